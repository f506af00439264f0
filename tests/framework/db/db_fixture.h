// Shared fixture of the record-set tests: an in-memory set of numbered records and data links
// that write every callback into one event log, next to the set's own Before/After events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/db/data_link.h"
#include "framework/db/data_source.h"
#include "framework/db/field.h"
#include "framework/db/memory_dataset.h"

using EventLog = std::vector<std::string>;

class RecordingLink : public TDataLink {
 public:
  RecordingLink(std::string Name, EventLog* Log) : name_(std::move(Name)), log_(Log) {}

 protected:
  void ActiveChanged() override { Add("Active"); }
  void CheckBrowseMode() override { Add("CheckBrowse"); }
  void DataSetChanged() override { Add("Changed"); }
  void DataSetScrolled(int Distance) override { Add("Scrolled(" + std::to_string(Distance) + ")"); }
  void EditingChanged() override { Add("Editing"); }
  void LayoutChanged() override { Add("Layout"); }
  void RecordChanged(TField* Field) override {
    Add("Record(" + (Field ? Field->FieldName() : std::string()) + ")");
  }
  void UpdateData() override { Add("UpdateData"); }

 private:
  void Add(const std::string& What) { log_->push_back(name_ + ":" + What); }
  std::string name_;
  EventLog* log_;
};

// Records the set's Before/After events into the log.
inline void LogDataSetEvents(TDataSet& ds, EventLog& log) {
  auto hook = [&log](const char* name) { return [&log, name](TDataSet*) { log.push_back(name); }; };
  ds.BeforeOpen = hook("BeforeOpen");
  ds.AfterOpen = hook("AfterOpen");
  ds.BeforeClose = hook("BeforeClose");
  ds.AfterClose = hook("AfterClose");
  ds.BeforeInsert = hook("BeforeInsert");
  ds.AfterInsert = hook("AfterInsert");
  ds.BeforeEdit = hook("BeforeEdit");
  ds.AfterEdit = hook("AfterEdit");
  ds.BeforePost = hook("BeforePost");
  ds.AfterPost = hook("AfterPost");
  ds.BeforeCancel = hook("BeforeCancel");
  ds.AfterCancel = hook("AfterCancel");
  ds.BeforeDelete = hook("BeforeDelete");
  ds.AfterDelete = hook("AfterDelete");
  ds.BeforeScroll = hook("BeforeScroll");
  ds.AfterScroll = hook("AfterScroll");
  ds.BeforeRefresh = hook("BeforeRefresh");
  ds.AfterRefresh = hook("AfterRefresh");
  ds.OnNewRecord = hook("OnNewRecord");
}

// An open in-memory set with fields ID (integer) and NAME (string) holding IDs 1..Count.
inline std::unique_ptr<TMemoryDataSet> MakeNumberedSet(int Count,
                                                       const std::string& Name = "Numbers") {
  auto ds = std::make_unique<TMemoryDataSet>(nullptr);
  ds->SetName(Name);
  ds->FieldDefs().Add("ID", ftInteger);
  ds->FieldDefs().Add("NAME", ftString, 20);
  ds->Open();
  for (int i = 1; i <= Count; ++i) {
    ds->Append();
    ds->FieldByName("ID")->SetAsInteger(i);
    ds->FieldByName("NAME")->SetAsString("r" + std::to_string(i));
    ds->Post();
  }
  ds->First();
  return ds;
}
