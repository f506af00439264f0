/*
 * Connects one record set to many data links. The source tracks the set's state as its own state_,
 * and passes data events on to its links before it raises OnDataChange or OnUpdateData. Adding or
 * removing a link makes the set recompute its buffer count, and the link re-derives its activation
 * from the source's state. A free notification clears the set when the set is destroyed, so no
 * dangling pointer is left.
 */
#include "framework/db/data_source.h"

#include <algorithm>
#include <exception>

#include "framework/db/data_link.h"
#include "framework/db/database_error.h"
#include "framework/db/dataset.h"

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
  // After Destroying, UpdateState skips OnStateChange, because it tests csDestroying.
  Destroying();
  try {
    // Dropping the set sends dsInactive to every link, so each one deactivates before it is
    // detached.
    SetDataSet(nullptr);
  } catch (...) {
    // A link's handler failed while the source goes away; nothing is left to report it to.
  }
  while (!links_.empty()) RemoveDataLink(links_.back());
}

void TDataSource::SetDataSet(TDataSet* Value) {
  if (Value == data_set_) return;
  // Value->IsLinkedTo walks Value's chain of master sources; finding this source there means the
  // set would feed itself.
  if (Value != nullptr && Value->IsLinkedTo(this)) DatabaseError(dbmsg::CircularDataLink, this);
  if (data_set_ != nullptr) {
    data_set_->RemoveDataSource(this);
    RemoveFreeNotification(data_set_);
  }
  data_set_ = Value;
  if (data_set_ != nullptr) {
    FreeNotification(data_set_);
    // AddDataSource makes the new set size its buffers for this source's links before they hear
    // the new state.
    data_set_->AddDataSource(this);
  }
  UpdateState();
}

void TDataSource::SetEnabled(bool Value) {
  if (Value == enabled_) return;
  enabled_ = Value;
  UpdateState();
}

void TDataSource::Edit() {
  // A browsing state_ implies a set is attached, because state_ is dsInactive without one.
  if (auto_edit_ && state_ == dsBrowse) data_set_->Edit();
}

bool TDataSource::IsLinkedTo(const TDataSet* ADataSet) const {
  // Follows the chain of master sources starting at this source's record set.
  const TDataSet* ds = data_set_;
  // The guard bounds the walk when sets form a loop.
  for (int guard = 0; ds != nullptr && guard < 10000; ++guard) {
    if (ds == ADataSet) return true;
    TDataSource* master = ds->DataSource();
    ds = master != nullptr ? master->DataSet() : nullptr;
  }
  return false;
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == data_set_) {
    data_set_ = nullptr;
    UpdateState();
  }
}

void TDataSource::UpdateState() {
  TDataSetState value = dsInactive;
  if (enabled_ && data_set_ != nullptr) value = data_set_->State();
  // Links stay inactive while the set opens its cursor; they activate when the set reaches browse
  // state.
  if (value == dsOpening) value = dsInactive;
  if (value == state_) return;
  state_ = value;
  std::exception_ptr link_error;
  try {
    // The handler still runs after a failing link, and the link's error is rethrown last.
    NotifyDataLinks(deUpdateState, 0);
  } catch (...) {
    link_error = std::current_exception();
  }
  if (OnStateChange && !ComponentState().Contains(csDestroying)) OnStateChange(this);
  if (link_error) std::rethrow_exception(link_error);
}

void TDataSource::DataEvent(TDataEvent Event, std::intptr_t Info) {
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  // An inactive source forwards nothing but state changes.
  if (state_ == dsInactive) return;
  NotifyDataLinks(Event, Info);
  switch (Event) {
    case deFieldChange:
      // A change to one field passes that field; record-wide changes below pass nullptr.
      if (OnDataChange) OnDataChange(this, reinterpret_cast<TField*>(Info));
      break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      if (OnDataChange) OnDataChange(this, nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(this);
      break;
    default:
      break;
  }
}

void TDataSource::NotifyDataLinks(TDataEvent Event, std::intptr_t Info) {
  if (links_.empty()) return;
  // One link needs no snapshot; its error propagates at once.
  if (links_.size() == 1) return links_.front()->DataEvent(Event, Info);
  // A callback may detach links (or this source's set); walk a snapshot and skip the gone.
  // A state change is told to every link even when one throws; the first error follows.
  const std::vector<TDataLink*> snapshot = links_;
  std::exception_ptr first_error;
  for (TDataLink* link : snapshot) {
    if (std::find(links_.begin(), links_.end(), link) == links_.end()) continue;
    if (Event != deUpdateState) {
      // An error from any other event stops the walk and propagates at once.
      link->DataEvent(Event, Info);
      continue;
    }
    try {
      link->DataEvent(Event, Info);
    } catch (...) {
      if (!first_error) first_error = std::current_exception();
    }
  }
  if (first_error) std::rethrow_exception(first_error);
}

void TDataSource::AddDataLink(TDataLink* Link) {
  links_.push_back(Link);
  Link->data_source_ = this;
  // The set grows its window first, so that the link's UpdateRange sees enough buffers.
  if (data_set_ != nullptr) data_set_->UpdateBufferCount();
  Link->UpdateState();
}

void TDataSource::RemoveDataLink(TDataLink* Link) {
  links_.erase(std::remove(links_.begin(), links_.end(), Link), links_.end());
  Link->data_source_ = nullptr;
  Link->UpdateState();
  // A set that is being destroyed is not resized.
  if (data_set_ != nullptr && !data_set_->ComponentState().Contains(csDestroying))
    data_set_->UpdateBufferCount();
}
