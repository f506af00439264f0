// TOpenDialog: asks the user for one or more files to open. Execute shows a QFileDialog, or asks
// the open-dialog hook when one is installed (tests choose the files there). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/core/component.h"
#include "framework/core/flag_set.h"
#include "framework/core/string_list.h"

enum TOpenOption {
  ofReadOnly,
  ofAllowMultiSelect,
  ofFileMustExist,
  ofPathMustExist,
  ofHideReadOnly,
  ofEnableSizing
};
using TOpenOptions = TFlagSet<TOpenOption>;

class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* AOwner);
  ~TOpenDialog() override;
  std::string ClassName() const override { return "TOpenDialog"; }

  // True when the user chose; FileName is the first file and Files all of them.
  virtual bool Execute();

  const std::string& FileName() const { return file_name_; }
  void SetFileName(const std::string& Value) { file_name_ = Value; }
  TStrings* Files() { return files_.get(); }
  // "Text files (*.txt)|*.txt|All files|*": description and pattern pairs.
  const std::string& Filter() const { return filter_; }
  void SetFilter(const std::string& Value) { filter_ = Value; }
  int FilterIndex() const { return filter_index_; }
  void SetFilterIndex(int Value) { filter_index_ = Value; }
  const std::string& InitialDir() const { return initial_dir_; }
  void SetInitialDir(const std::string& Value) { initial_dir_ = Value; }
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& Value) { title_ = Value; }
  const std::string& DefaultExt() const { return default_ext_; }
  void SetDefaultExt(const std::string& Value) { default_ext_ = Value; }
  TOpenOptions Options() const { return options_; }
  void SetOptions(TOpenOptions Value) { options_ = Value; }

  // The Qt name filter of Filter ("Text files (*.txt);;All files (*)").
  std::string QtNameFilter() const;

 private:
  std::string file_name_;
  std::unique_ptr<TStringList> files_;
  std::string filter_;
  int filter_index_ = 1;
  std::string initial_dir_;
  std::string title_;
  std::string default_ext_;
  TOpenOptions options_{ofHideReadOnly};
};

// The hook fills Dialog.Files (and FileName) and answers whether the user chose.
using TOpenDialogHook = std::function<bool(TOpenDialog& Dialog)>;
TOpenDialogHook SetOpenDialogHook(TOpenDialogHook Hook);
