// TDataLink: how a control (grid, navigator, edit box, detail record set) follows a data source.
// Each link keeps its own sub-window of BufferCount records inside the record set's window,
// starting at FirstRecord; after every event it moves that sub-window just enough to keep the
// active record inside and reports through the virtual callbacks. A link whose ActiveChanged
// throws is left inactive (Refused). Not a component: controls own their links as members or
// std::unique_ptr. Main thread only.
#pragma once

#include <cstdint>

#include "framework/core/object.h"
#include "framework/db/db_types.h"

class TDataSet;
class TDataSource;
class TField;

class TDataLink : public TPersistent {
 public:
  TDataLink() = default;
  ~TDataLink() override;
  std::string ClassName() const override { return "TDataLink"; }

  TDataSource* DataSource() const { return data_source_; }
  void SetDataSource(TDataSource* Value);
  TDataSet* DataSet() const;
  bool DataSourceFixed() const { return data_source_fixed_; }
  void SetDataSourceFixed(bool Value) { data_source_fixed_ = Value; }

  bool Active() const { return active_; }
  bool Editing() const { return editing_; }
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool Value);
  bool VisualControl() const { return visual_control_; }
  void SetVisualControl(bool Value) { visual_control_ = Value; }

  // Row of the record set's active record inside this link's sub-window.
  int ActiveRecord() const;
  // Makes Value's row the record set's active buffer (painting); set it back afterwards.
  void SetActiveRecord(int Value);
  int BufferCount() const { return buffer_count_; }
  void SetBufferCount(int Value);
  int FirstRecord() const { return first_record_; }
  // Valid records in this link's sub-window.
  int RecordCount() const;
  // Named like the record set's: EOF is a C macro.
  bool Bof() const;
  bool Eof() const;
  int MoveBy(int Distance);
  // Enters edit state through the data source; false when the link or set cannot edit.
  bool Edit();
  // Asks this link to write its pending value (UpdateData) while guarding against re-entry.
  void UpdateRecord();
  // The link stays inactive because its ActiveChanged threw when it was to become active; it is
  // tried again when the set reopens, the link is re-attached or RetryActivation is called.
  bool Refused() const { return refused_; }
  // Tries to activate a refused link now; raises what ActiveChanged raises.
  void RetryActivation();

 protected:
  virtual void ActiveChanged() {}
  virtual void CheckBrowseMode() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int) { DataSetChanged(); }
  // A control that takes the focus for *Field sets *Field to nullptr.
  virtual void FocusControl(TField** Field) { (void)Field; }
  virtual void EditingChanged() {}
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField*) {}
  virtual void UpdateData() {}

 private:
  friend class TDataSource;
  friend class TDataSet;

  void DataEvent(TDataEvent Event, std::intptr_t Info);
  void UpdateState();
  void SetActive(bool Value);
  void SetEditing(bool Value);
  // Keeps FirstRecord <= ActiveRecord < FirstRecord + BufferCount, moving it as little as possible.
  void UpdateRange();

  TDataSource* data_source_ = nullptr;
  bool data_source_fixed_ = false;
  bool active_ = false;
  bool editing_ = false;
  bool read_only_ = false;
  bool updating_ = false;
  bool visual_control_ = false;
  bool refused_ = false;  // ActiveChanged threw while activating
  int buffer_count_ = 1;
  int first_record_ = 0;
};
