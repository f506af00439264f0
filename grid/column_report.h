// TQColumnReport: the report settings of a grid column (caption visibility, totals line), kept and
// copied with the column for report generation; the grid itself reads only Visible, for its saved
// layout. Owned by its TQColumn. Main thread only.
#pragma once

#include <string>

#include "framework/core/object.h"
#include "grid/column_types.h"

class TQColumn;

class TQColumnReport : public TPersistent {
 public:
  explicit TQColumnReport(TQColumn* Column) : column_(Column) {}
  std::string ClassName() const override { return "TQColumnReport"; }
  void Assign(const TPersistent* Source) override;

  TQColumn* Column() const { return column_; }

  bool AutoHeight() const { return auto_height_; }
  void SetAutoHeight(bool Value);
  TDialogOptions DialogOptions() const { return dialog_options_; }
  void SetDialogOptions(TDialogOptions Value);
  const std::string& TotalMask() const { return total_mask_; }
  void SetTotalMask(const std::string& Value);
  const std::string& TotalText() const { return total_text_; }
  void SetTotalText(const std::string& Value);
  TTotalType TotalType() const { return total_type_; }
  void SetTotalType(TTotalType Value);
  bool Visible() const { return visible_; }
  void SetVisible(bool Value);

  void RestoreDefaults();

 private:
  void Changed();

  TQColumn* column_;
  bool auto_height_ = false;
  TDialogOptions dialog_options_ = DefaultDialogOptions;
  std::string total_mask_;
  std::string total_text_;
  TTotalType total_type_ = ttNone;
  bool visible_ = true;
};
