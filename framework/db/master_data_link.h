// TDetailDataLink and TMasterDataLink: the link a detail record set keeps to its master's data
// source. The master link resolves FieldNames (";"-separated) to the master's fields when the
// master opens and calls OnMasterChange when the master moves or one of those fields changes,
// OnMasterDisable when the master closes; the master's browse-mode check reaches the detail.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/db/data_link.h"

class TDataSet;
class TField;

class TDetailDataLink : public TDataLink {
 public:
  std::string ClassName() const override { return "TDetailDataLink"; }
  virtual TDataSet* DetailDataSet() const { return nullptr; }
};

class TMasterDataLink : public TDetailDataLink {
 public:
  explicit TMasterDataLink(TDataSet* ADataSet) : detail_(ADataSet) {}
  std::string ClassName() const override { return "TMasterDataLink"; }

  TDataSet* DetailDataSet() const override { return detail_; }
  const std::string& FieldNames() const { return field_names_; }
  void SetFieldNames(const std::string& Value);
  // The master's fields named by FieldNames while the master is open.
  const std::vector<TField*>& Fields() const { return fields_; }

  std::function<void(TObject* Sender)> OnMasterChange;
  std::function<void(TObject* Sender)> OnMasterDisable;

 protected:
  void ActiveChanged() override;
  void CheckBrowseMode() override;
  void LayoutChanged() override { ActiveChanged(); }
  void RecordChanged(TField* Field) override;

 private:
  void DoMasterChange();
  void DoMasterDisable();

  TDataSet* detail_;
  std::string field_names_;
  std::vector<TField*> fields_;
};
