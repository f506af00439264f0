/*
 * Keeps one control's view of a data source: whether the link is active or editing, and which
 * sub-window of the set's record buffers it shows. Activation and editing are derived in
 * UpdateState from the source's state, its Enabled flag, ReadOnly and the Refused flag. Data
 * events arrive from TDataSource::NotifyDataLinks through DataEvent, which re-clamps FirstRecord
 * before it calls the virtual callbacks. The set and the source reach into active_, buffer_count_
 * and first_record_ directly, when buffers are added or dropped.
 */
#include "framework/db/data_link.h"

#include <algorithm>

#include "framework/db/data_source.h"
#include "framework/db/dataset.h"

TDataLink::~TDataLink() {
  // Detaching makes the source forget this link and lets the set shrink its buffer count.
  if (data_source_ != nullptr) data_source_->RemoveDataLink(this);
}

void TDataLink::SetDataSource(TDataSource* Value) {
  if (Value == data_source_) return;
  // A fixed source cannot be changed here; data_source_ itself is set by AddDataLink and cleared
  // by RemoveDataLink.
  if (data_source_fixed_) return;
  if (data_source_ != nullptr) data_source_->RemoveDataLink(this);
  if (Value != nullptr) Value->AddDataLink(this);
}

TDataSet* TDataLink::DataSet() const {
  return data_source_ != nullptr ? data_source_->DataSet() : nullptr;
}

void TDataLink::SetReadOnly(bool Value) {
  if (Value == read_only_) return;
  read_only_ = Value;
  UpdateState();
}

int TDataLink::ActiveRecord() const {
  if (!active_) return 0;
  // Example: set active record 7 and FirstRecord 5 give row 2.
  return DataSet()->active_record_ - first_record_;
}

void TDataLink::SetActiveRecord(int Value) {
  if (!active_) return;
  TDataSet* ds = DataSet();
  // In key-entry state the active buffer holds the search key, so it is not moved.
  if (ds->State() == dsSetKey) return;
  ds->active_record_ = Value + first_record_;
}

void TDataLink::SetBufferCount(int Value) {
  // At least one buffer; an active link makes the set grow or shrink its window to the largest
  // need among links, then re-places its own sub-window.
  Value = std::max(1, Value);
  if (Value == buffer_count_) return;
  buffer_count_ = Value;
  if (active_) {
    DataSet()->UpdateBufferCount();
    UpdateRange();
  }
}

int TDataLink::RecordCount() const {
  if (!active_) return 0;
  // Example: sub-window of 3 starting at 8 in a set holding 10 records gives 2.
  return std::max(0, std::min(buffer_count_, DataSet()->record_count_ - first_record_));
}

bool TDataLink::Bof() const { return active_ && DataSet()->Bof(); }

bool TDataLink::Eof() const { return active_ && DataSet()->Eof(); }

int TDataLink::MoveBy(int Distance) { return active_ ? DataSet()->MoveBy(Distance) : 0; }

bool TDataLink::Edit() {
  // Returns whether the resulting state change reached this link; a read-only link, or a source
  // with AutoEdit off, leaves editing_ false.
  if (!read_only_ && data_source_ != nullptr) data_source_->Edit();
  return editing_;
}

void TDataLink::UpdateRecord() {
  // While updating_ is set, field-change events do not reach RecordChanged, so the control's own
  // write does not reload its value.
  updating_ = true;
  try {
    UpdateData();
  } catch (...) {
    updating_ = false;
    throw;
  }
  updating_ = false;
}

void TDataLink::RetryActivation() {
  refused_ = false;
  UpdateState();
}

void TDataLink::UpdateRange() {
  TDataSet* ds = DataSet();
  const int a = ds->active_record_;
  // Example: active record 5, link buffers 3, set buffers 10: lo 3, hi min(5, 7) = 5, so a
  // FirstRecord of 0 becomes 3 and one of 4 stays 4.
  const int lo = std::max(0, a - buffer_count_ + 1);
  const int hi = std::max(lo, std::min(a, std::max(0, ds->buffer_count_ - buffer_count_)));
  first_record_ = std::clamp(first_record_, lo, hi);
}

void TDataLink::SetActive(bool Value) {
  if (Value == active_) return;
  active_ = Value;
  // The sub-window restarts at the top and is re-placed after the set's buffer count is updated
  // for this link.
  first_record_ = 0;
  if (!active_) {
    ActiveChanged();
    return;
  }
  DataSet()->UpdateBufferCount();
  UpdateRange();
  try {
    ActiveChanged();
  } catch (...) {
    // The control refused the set: it stays inactive until the set closes or it is re-attached,
    // instead of failing again at every state change. It hears that it is inactive, so that it
    // drops what it set up before it threw; the first error is the one that counts.
    active_ = false;
    refused_ = true;
    try {
      ActiveChanged();
    } catch (...) {
    }
    throw;
  }
}

void TDataLink::SetEditing(bool Value) {
  if (Value == editing_) return;
  editing_ = Value;
  EditingChanged();
}

void TDataLink::UpdateState() {
  TDataSet* ds = DataSet();
  const bool available = data_source_ != nullptr && data_source_->Enabled() && ds != nullptr &&
                         data_source_->State() != dsInactive;
  // A set that closes, a disabled source or a detached link clears the refusal, so the next
  // activation is tried again.
  if (!available) refused_ = false;
  SetActive(available && !refused_);
  const TDataSetState s = data_source_ != nullptr ? data_source_->State() : dsInactive;
  // Editing needs an active, writable link and a set in edit, insert or key-entry state.
  SetEditing(active_ && !read_only_ && (s == dsEdit || s == dsInsert || s == dsSetKey));
}

void TDataLink::DataEvent(TDataEvent Event, std::intptr_t Info) {
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  // An inactive link ignores every event except state changes.
  if (!active_) return;
  switch (Event) {
    case deFieldChange:
    case deRecordChange:
      if (!updating_) RecordChanged(reinterpret_cast<TField*>(Info));
      break;
    case deDataSetChange:
      UpdateRange();
      DataSetChanged();
      break;
    case deLayoutChange:
      UpdateRange();
      LayoutChanged();
      break;
    case deDataSetScroll: {
      // The set's window moved Info records up; follow the same records, then clamp.
      const int follow = first_record_ - static_cast<int>(Info);
      first_record_ = follow;
      UpdateRange();
      DataSetScrolled(first_record_ - follow);
      break;
    }
    case deUpdateRecord:
      UpdateRecord();
      break;
    case deCheckBrowseMode:
      CheckBrowseMode();
      break;
    case deFocusControl:
      FocusControl(reinterpret_cast<TField**>(Info));
      break;
    default:
      break;
  }
}
