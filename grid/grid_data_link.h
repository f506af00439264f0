// TQGridDataLink: the data grid's link to its data source. It forwards the record set's events
// to the grid and keeps the field map — one field index per column, -1 for a column whose
// field is missing — that the grid rebuilds at every layout. Owned by the grid; main thread
// only.
#pragma once

#include <vector>

#include "framework/core/exceptions.h"
#include "framework/db/data_link.h"

class TField;
class TQCustomDBGrid;

FRAMEWORK_EXCEPTION(EQDBGridError, Exception);

class TQGridDataLink : public TDataLink {
 public:
  explicit TQGridDataLink(TQCustomDBGrid* Grid);
  std::string ClassName() const override { return "TQGridDataLink"; }
  TQGridDataLink(const TQGridDataLink&) = delete;
  TQGridDataLink& operator=(const TQGridDataLink&) = delete;

  // The map's capacity; one more entry fails with the grid's column-limit error.
  static constexpr int kMaxMappedFields = 0x0FFFFFFF;

  void ClearMapping();
  // Appends a field (nullptr for a missing one); raises when the map is full.
  void AddMapping(TField* Field);
  int MappedCount() const { return static_cast<int>(map_.size()); }
  // Field index of a column; -1 for a missing field or an index outside the map.
  int MappedIndex(int Column) const;
  TField* Fields(int Column) const;
  bool SparseMap() const { return sparse_; }
  void SetSparseMap(bool Value) { sparse_ = Value; }
  // The grid shows the record set's default fields: default fields and no hole in the map.
  bool DefaultFields() const;

  // The current cell's text was changed in the editor and not yet written.
  bool Modified() const { return modified_; }
  void Modified(bool Value) { modified_ = Value; }
  // True while the editor's text is being written to the field.
  bool InUpdateData() const { return in_update_data_; }
  // Forgets a pending edit without writing it.
  void Reset();

 protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(int Distance) override;
  void FocusControl(TField** Field) override;
  void EditingChanged() override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void UpdateData() override;

 private:
  TQCustomDBGrid* grid_;
  std::vector<int> map_;
  bool sparse_ = false;
  bool modified_ = false;
  bool in_update_data_ = false;
};
