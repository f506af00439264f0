/*
 * Runs a record set over a cursor that descendants provide through the Internal* methods and
 * GetRecord. The set keeps a window of record buffers: buffers_[0, record_count_) hold the visible
 * records, and buffers_[buffer_count_] is a scratch buffer that every read fills before MoveBuffer
 * rotates it into place. Navigation refills the window and sends deDataSetChange or
 * deDataSetScroll; editing moves between states through SetState, which broadcasts deUpdateState.
 * Field writes pass through BeginFieldWrite and EndFieldWrite, and the resulting deFieldChange
 * marks the record modified, recalculates fields and reaches the data sources unless controls are
 * disabled.
 */
#include "framework/db/dataset.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "framework/core/string_utils.h"
#include "framework/db/blob_fields.h"
#include "framework/db/data_link.h"
#include "framework/db/data_source.h"
#include "framework/db/field.h"

namespace {

// Only edit and insert hold a record that the user is changing.
bool IsEditState(TDataSetState s) { return s == dsEdit || s == dsInsert; }

// States in which field values may be written; BeginFieldWrite accepts all of them, while
// UpdateRecord rejects the calculation and filter states.
bool IsWriteState(TDataSetState s) {
  switch (s) {
    case dsEdit:
    case dsInsert:
    case dsSetKey:
    case dsCalcFields:
    case dsFilter:
    case dsNewValue:
    case dsInternalCalc:
      return true;
    default:
      return false;
  }
}

}  // namespace

TDataSet::TDataSet(TComponent* AOwner)
    : TComponent(AOwner), fields_(this), field_defs_(std::make_unique<TFieldDefs>(this)) {}

TDataSet::~TDataSet() {
  Destroying();
  // Descendants close in their own destructors; what is left here needs no virtual call.
  for (TDataSource* source : std::vector<TDataSource*>(data_sources_)) {
    try {
      source->SetDataSet(nullptr);
    } catch (...) {
      // A link's handler failed while the set goes away; nothing is left to report it to.
    }
  }
  // Fields forget the set before the list is cleared.
  for (TField* field : fields_) field->data_set_ = nullptr;
  fields_.Clear();
  state_ = dsInactive;
}

// ---------------------------------------------------------------- activation

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError(dbmsg::DataSetClosed, this);
}

void TDataSet::CheckInactive() const {
  if (Active()) DatabaseError(dbmsg::DataSetOpen, this);
}

void TDataSet::SetActive(bool Value) {
  // While the set is being streamed, the wanted state is only remembered; Loaded applies it.
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csReading)) {
    streamed_active_ = Value;
    return;
  }
  if (Value == Active()) return;
  if (Value) {
    Fire(BeforeOpen);
    try {
      // During OpenCursor, sources report dsInactive, so links do not activate on a half-open set.
      state_ = dsOpening;
      base_state_ = dsOpening;
      OpenCursor();
    } catch (...) {
      state_ = dsInactive;
      base_state_ = dsInactive;
      // Releases whatever the failed open had set up; CloseCursor calls InternalClose only when
      // the cursor is open.
      CloseCursor();
      throw;
    }
    // A link that refuses the open set (a grid and a forward-only set, a control naming a
    // missing field) must not leave the others unaware or skip AfterOpen: the set stays open and
    // the first link error is raised at the end.
    std::exception_ptr link_error;
    try {
      SetState(dsBrowse);
    } catch (...) {
      link_error = std::current_exception();
    }
    try {
      Fire(AfterOpen);
    } catch (...) {
      // An AfterOpen error propagates unless a link already failed; in that case the link's error
      // wins.
      if (!link_error) throw;
    }
    if (link_error) std::rethrow_exception(link_error);
  } else {
    const bool destroying = ComponentState().Contains(csDestroying);
    // A set that is being destroyed fires no close events.
    if (!destroying) Fire(BeforeClose);
    // Links deactivate before CloseCursor destroys the default fields they may use.
    SetState(dsInactive);
    CloseCursor();
    if (!destroying) Fire(AfterClose);
  }
}

void TDataSet::Loaded() {
  TComponent::Loaded();
  if (streamed_active_) {
    streamed_active_ = false;
    SetActive(true);
  }
}

void TDataSet::OpenCursor() {
  // InternalOpen may bind the fields itself; CreateAndBindFields runs only when it did not.
  fields_bound_ = false;
  InternalOpen();
  if (!fields_bound_) CreateAndBindFields();
  // The window is as large as the largest link buffer count, with a minimum of 1, and
  // SetBufListSize adds the scratch buffer.
  int wanted = 1;
  for (TDataSource* source : data_sources_)
    for (TDataLink* link : source->links_) wanted = std::max(wanted, link->buffer_count_);
  SetBufListSize(wanted);
  buffer_count_ = wanted;
  ClearBuffers();
  InternalFirst();
  GetNextRecord();
  GetNextRecords();
  // Set after the reads, because the first read's ActivateBuffers clears bof_.
  bof_ = true;
}

void TDataSet::CloseCursor() {
  // Frees every buffer, the scratch buffer included.
  SetBufListSize(-1);
  buffer_count_ = 0;
  ClearBuffers();
  if (IsCursorOpen()) InternalClose();
  BindFields(false);
  // Only default fields are destroyed; persistent fields survive the close and are rebound on the
  // next open.
  if (default_fields_) DestroyFields();
  default_fields_ = false;
  fields_bound_ = false;
  modified_ = false;
}

void TDataSet::CreateAndBindFields() {
  InitFieldDefs();
  // Default fields are created only when the set has no fields at all.
  default_fields_ = fields_.Count() == 0;
  if (default_fields_) CreateFields();
  BindFields(true);
  fields_bound_ = true;
}

void TDataSet::InitFieldDefs() {
  InternalInitFieldDefs();
  field_defs_->SetUpdated(true);
}

void TDataSet::CreateFields() {
  for (int i = 0; i < field_defs_->Count(); ++i) {
    TFieldDef* def = field_defs_->Items(i);
    if (FindField(def->Name()) == nullptr) def->CreateField(this);
  }
}

void TDataSet::BindFields(bool Binding) {
  for (TField* field : fields_) {
    if (!Binding) {
      // An unbound field gets field number 0, while a bound non-data field gets -1.
      field->field_no_ = 0;
      continue;
    }
    if (field->FieldKind() == fkData) {
      // A data field must find a definition of the same name and of a type it accepts, or the open
      // fails.
      TFieldDef* def = field_defs_->FindByName(field->FieldName());
      if (def == nullptr)
        DatabaseError(FormatDbMessage(dbmsg::FieldNotFound, {field->DisplayName()}), this);
      if (!field->AcceptsType(def->DataType()))
        DatabaseError(FormatDbMessage(dbmsg::FieldTypeMismatch,
                                      {field->DisplayName(), FieldTypeName(field->DataType()),
                                       FieldTypeName(def->DataType())}),
                      this);
      // Sized types take their size from the definition.
      if (field->DataType() == ftString || field->DataType() == ftFixedChar ||
          field->DataType() == ftBytes || field->DataType() == ftVarBytes)
        field->size_ = def->Size();
      field->field_no_ = def->FieldNo();
    } else {
      field->field_no_ = -1;
      // A lookup field needs a lookup set, key fields, lookup key fields and a result field.
      if (field->Lookup() &&
          (field->LookupDataSet() == nullptr || field->KeyFields().empty() ||
           field->LookupKeyFields().empty() || field->LookupResultField().empty()))
        DatabaseError(FormatDbMessage(dbmsg::LookupInfoError, {field->DisplayName()}), this);
      if (field->Lookup() && field->LookupCache()) field->RefreshLookupList();
    }
  }
  LayoutCalcFields();
}

void TDataSet::LayoutCalcFields() {
  calc_fields_size_ = 0;
  internal_calc_ = false;
  for (TField* field : fields_) {
    if (field->FieldKind() == fkCalculated || field->FieldKind() == fkLookup) {
      // Calculated and lookup fields are packed into the calculation area at one byte more than
      // their DataSize each; example: two boolean fields get offsets 0 and 3, and the area is 6
      // bytes.
      field->offset_ = calc_fields_size_;
      calc_fields_size_ += field->DataSize() + 1;
    } else if (field->FieldKind() == fkInternalCalc) {
      // Internal calculated fields take no space here, but they make GetCalcFields run.
      internal_calc_ = true;
    }
  }
}

void TDataSet::DestroyFields() {
  // Walks a copy of the list and deletes only the fields this set owns.
  for (TField* field : std::vector<TField*>(fields_.begin(), fields_.end()))
    if (field->Owner() == this) delete field;  // default fields belong to the record set
}

void TDataSet::AddField(TField* Field) { fields_.Add(Field); }

void TDataSet::RemoveField(TField* Field) { fields_.Remove(Field); }

// ---------------------------------------------------------------- buffers

void TDataSet::SetBufListSize(int Value) {
  // Value window buffers plus one scratch buffer; -1 frees everything.
  const std::size_t wanted = Value < 0 ? 0 : static_cast<std::size_t>(Value) + 1;
  // Example: Value 3 keeps four buffers; shrinking frees from the end through FreeRecordBuffer,
  // and buffers_ then mirrors storage_ pointer for pointer.
  while (storage_.size() > wanted) {
    FreeRecordBuffer(storage_.back().get());
    storage_.pop_back();
  }
  while (storage_.size() < wanted) storage_.push_back(AllocRecordBuffer());
  buffers_.resize(storage_.size());
  for (std::size_t i = 0; i < storage_.size(); ++i) buffers_[i] = storage_[i].get();
}

void TDataSet::MoveBuffer(int CurIndex, int NewIndex) {
  // Moves one buffer, shifting the ones in between; storage_ and buffers_ stay in step.
  if (CurIndex == NewIndex) return;
  // Example on [A,B,C,D]: moving 0 to 3 gives [B,C,D,A], and moving 3 to 0 gives [D,A,B,C].
  auto rot = [&](auto& v) {
    if (CurIndex < NewIndex)
      std::rotate(v.begin() + CurIndex, v.begin() + CurIndex + 1, v.begin() + NewIndex + 1);
    else
      std::rotate(v.begin() + NewIndex, v.begin() + CurIndex, v.begin() + CurIndex + 1);
  };
  rot(storage_);
  rot(buffers_);
}

void TDataSet::SetBufferCount(int Value) {
  if (Value == buffer_count_) return;
  // A closed set only records the count; OpenCursor computes its own.
  if (!Active()) {
    buffer_count_ = Value;
    return;
  }
  if (Value < buffer_count_) {
    // The active record would fall outside the smaller window, so leading records are dropped
    // until it is the last one kept. Example: 10 buffers shrinking to 3 with active record 7 drops
    // 5, leaving active record 2 and shifting link sub-windows up by 5.
    if (active_record_ >= Value) {
      const int drop = active_record_ - Value + 1;
      for (int i = 0; i < drop; ++i) MoveBuffer(0, buffer_count_);
      record_count_ -= drop;
      active_record_ -= drop;
      for (TDataSource* source : data_sources_)
        for (TDataLink* link : source->links_) link->first_record_ -= drop;
    }
    record_count_ = std::min(record_count_, Value);
    // The scratch buffer must stay at the end: move it into the last slot kept.
    MoveBuffer(buffer_count_, Value);
    CursorPosChanged();
    SetBufListSize(Value);
    buffer_count_ = Value;
    UpdateLinkRanges(0);
    return;
  }
  SetBufListSize(Value);
  buffer_count_ = Value;
  int prior_added = 0;
  // Refills only in browse with records present; in edit or insert the window holds a record that
  // is not posted yet.
  if (record_count_ > 0 && state_ == dsBrowse) {
    GetNextRecords();
    // Records read in front shift every row down; that count moves the link sub-windows to match.
    prior_added = GetPriorRecords();
  }
  UpdateLinkRanges(prior_added);
}

void TDataSet::UpdateBufferCount() {
  // The set needs as many buffers as its hungriest link, and at least one.
  int wanted = 1;
  for (TDataSource* source : data_sources_)
    for (TDataLink* link : source->links_) wanted = std::max(wanted, link->buffer_count_);
  SetBufferCount(wanted);
}

void TDataSet::UpdateLinkRanges(int PriorAdded) {
  for (TDataSource* source : data_sources_)
    for (TDataLink* link : source->links_) {
      // Inactive links are skipped; they reset their sub-window when they activate.
      if (!link->active_) continue;
      link->first_record_ += PriorAdded;
      link->UpdateRange();
    }
}

void TDataSet::ClearBuffers() {
  record_count_ = 0;
  active_record_ = 0;
  // -1 means that no buffer matches the cursor position.
  current_record_ = -1;
  bof_ = true;
  eof_ = true;
}

void TDataSet::ActivateBuffers() {
  // The window holds one record, buffer 0, which is both active and current.
  record_count_ = 1;
  active_record_ = 0;
  current_record_ = 0;
  bof_ = false;
  eof_ = false;
}

void TDataSet::SetCurrentRecord(int Index) {
  // Skips the cursor call when the cursor already sits on this buffer's record.
  if (current_record_ == Index) return;
  TRecordBuffer buffer = buffers_[Index];
  // Ordinary and inserted records are found through the buffer; end placeholders move the cursor
  // to the matching end.
  switch (GetBookmarkFlag(buffer)) {
    case bfCurrent:
    case bfInserted:
      InternalSetToRecord(buffer);
      break;
    case bfBOF:
      InternalFirst();
      break;
    case bfEOF:
      InternalLast();
      break;
  }
  current_record_ = Index;
}

void TDataSet::UpdateCursorPos() {
  // Cursor operations on the active record (edit, post, delete, refresh) need the cursor on it
  // first.
  if (record_count_ > 0) SetCurrentRecord(active_record_);
}

bool TDataSet::GetNextRecord() {
  // Reading next continues from the last record of the window.
  if (record_count_ > 0) SetCurrentRecord(record_count_ - 1);
  TRecordBuffer scratch = buffers_[buffer_count_];
  // A failed read leaves the window unchanged.
  if (GetRecord(scratch, gmNext, true) != grOK) {
    CursorPosChanged();
    return false;
  }
  if (record_count_ == 0) {
    MoveBuffer(buffer_count_, 0);
    ActivateBuffers();
    return true;
  }
  if (record_count_ < buffer_count_) {
    MoveBuffer(buffer_count_, record_count_);
    ++record_count_;
  } else {
    // Example: full window [A,B,C] with active 2 reads D: A becomes the scratch buffer, the window
    // is [B,C,D] and the active record is 1 until MoveBy sets it.
    MoveBuffer(0, buffer_count_);  // the first record drops out and becomes the scratch buffer
    if (active_record_ > 0) --active_record_;
  }
  current_record_ = record_count_ - 1;
  return true;
}

bool TDataSet::GetPriorRecord() {
  // A forward-only set never reads backwards; Last and backward moves refuse it explicitly.
  if (unidirectional_) return false;
  // Reading backwards continues from the first record of the window.
  if (record_count_ > 0) SetCurrentRecord(0);
  TRecordBuffer scratch = buffers_[buffer_count_];
  if (GetRecord(scratch, gmPrior, true) != grOK) {
    CursorPosChanged();
    return false;
  }
  if (record_count_ == 0) {
    MoveBuffer(buffer_count_, 0);
    ActivateBuffers();
    return true;
  }
  // The new record goes in front; when the window is full the last one drops out.
  MoveBuffer(buffer_count_, 0);
  if (record_count_ < buffer_count_) ++record_count_;
  // The active record moves down one row to stay on the same record; when that record dropped out,
  // it is capped at the last row. Example: [B,C,D] with active 0 becomes [A,B,C] with active 1.
  active_record_ = std::min(active_record_ + 1, record_count_ - 1);
  current_record_ = 0;
  return true;
}

int TDataSet::GetNextRecords() {
  int added = 0;
  while (record_count_ < buffer_count_ && GetNextRecord()) ++added;
  return added;
}

int TDataSet::GetPriorRecords() {
  int added = 0;
  while (record_count_ < buffer_count_ && GetPriorRecord()) ++added;
  return added;
}

void TDataSet::CheckBiDirectional() const {
  if (unidirectional_) DatabaseError(dbmsg::DataSetUnidirectional, this);
}

// ---------------------------------------------------------------- navigation

void TDataSet::First() {
  // Posts or cancels any pending edit before the window is rebuilt.
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  try {
    InternalFirst();
    GetNextRecord();
    GetNextRecords();
  } catch (...) {
    // Links still hear that the window changed, so they do not paint buffers that are gone.
    bof_ = true;
    DataEvent(deDataSetChange, 0);
    throw;
  }
  // Set after reading, because ActivateBuffers cleared it.
  bof_ = true;
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBiDirectional();
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  try {
    InternalLast();
    GetPriorRecord();
    GetPriorRecords();
  } catch (...) {
    eof_ = true;
    DataEvent(deDataSetChange, 0);
    throw;
  }
  // Last leaves the active record on the bottom row of the window.
  if (record_count_ > 0) active_record_ = record_count_ - 1;
  eof_ = true;
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

// Returns the number of records actually passed, negative when moving backwards. Already at the
// end (or start) in that direction, or with Distance 0, nothing moves and no data event is sent,
// yet the scroll events still fire.
int TDataSet::MoveBy(int Distance) {
  CheckBrowseMode();
  if (Distance < 0) CheckBiDirectional();
  int moved = 0;
  DoBeforeScroll();
  if ((Distance > 0 && !eof_) || (Distance < 0 && !bof_)) {
    bof_ = false;
    eof_ = false;
    int scrolled = 0;
    try {
      while (Distance > 0) {
        // Inside the window only the row changes.
        if (active_record_ < record_count_ - 1) {
          ++active_record_;
        } else {
          // Reading into a full window drops a record off the other end, which counts as one row
          // of scroll.
          const bool full = record_count_ == buffer_count_;
          if (!GetNextRecord()) {
            eof_ = true;
            break;
          }
          if (full) ++scrolled;
          active_record_ = record_count_ - 1;
        }
        --Distance;
        ++moved;
      }
      while (Distance < 0) {
        if (active_record_ > 0) {
          --active_record_;
        } else {
          const bool full = record_count_ == buffer_count_;
          if (!GetPriorRecord()) {
            bof_ = true;
            break;
          }
          if (full) --scrolled;
          active_record_ = 0;
        }
        ++Distance;
        --moved;
      }
    } catch (...) {
      DataEvent(deDataSetChange, 0);
      throw;
    }
    // Example: window of 3, full, active on the last row, MoveBy(2) scrolls 2 and sends
    // deDataSetScroll(2); MoveBy(5) scrolls at least 3, so the whole window changed and links get
    // deDataSetChange.
    if (std::abs(scrolled) >= buffer_count_)
      DataEvent(deDataSetChange, 0);
    else
      DataEvent(deDataSetScroll, scrolled);
  }
  DoAfterScroll();
  return moved;
}

void TDataSet::Resync(TResyncMode Mode) {
  TRecordBuffer scratch = buffers_[buffer_count_];
  // rmExact requires the cursor's record to still exist; otherwise the next or prior record is
  // tried, and when neither exists the window becomes empty.
  if (Mode.Contains(rmExact)) {
    CursorPosChanged();
    if (GetRecord(scratch, gmCurrent, true) != grOK) DatabaseError(dbmsg::RecordNotFound, this);
  } else if (GetRecord(scratch, gmCurrent, false) != grOK &&
             GetRecord(scratch, gmNext, false) != grOK &&
             GetRecord(scratch, gmPrior, false) != grOK) {
    ClearBuffers();
    DataEvent(deDataSetChange, 0);
    return;
  }
  // Rows to refill above the record: centred for rmCenter (2 of 5 buffers), otherwise the active
  // record's current row.
  const int above = Mode.Contains(rmCenter) ? (buffer_count_ - 1) / 2
                                            : std::min(active_record_, buffer_count_ - 1);
  MoveBuffer(buffer_count_, 0);
  ActivateBuffers();
  try {
    // The loop body is empty; each GetPriorRecord puts one record above, up to above of them.
    for (int i = 0; i < above && GetPriorRecord(); ++i) {
    }
    // Fills the rest below, then above again when the data ended early.
    GetNextRecords();
    GetPriorRecords();
  } catch (...) {
    DataEvent(deDataSetChange, 0);
    throw;
  }
  bof_ = false;
  eof_ = false;
  DataEvent(deDataSetChange, 0);
}

// ---------------------------------------------------------------- editing

void TDataSet::CheckBrowseMode() {
  CheckActive();
  // Links may push their pending state first.
  DataEvent(deCheckBrowseMode, 0);
  switch (state_) {
    case dsEdit:
    case dsInsert:
      UpdateRecord();
      // An untouched edit or insert is cancelled instead of posted, so no empty record is written.
      if (modified_)
        Post();
      else
        Cancel();
      break;
    case dsSetKey:
      Post();
      break;
    default:
      break;
  }
}

void TDataSet::UpdateRecord() {
  if (!IsWriteState(state_) || state_ == dsCalcFields || state_ == dsFilter)
    DatabaseError(dbmsg::NotEditing, this);
  // Each link writes its control's pending value through TDataLink::UpdateRecord.
  DataEvent(deUpdateRecord, 0);
}

void TDataSet::CheckCanModify() {
  if (!GetCanModify()) DatabaseError(dbmsg::DataSetReadOnly, this);
}

void TDataSet::CheckOperation(const std::function<void()>& Operation,
                              const TDataSetErrorEvent& ErrorEvent) {
  // Only EDatabaseError is handed to ErrorEvent; other exceptions pass straight through.
  for (;;) {
    try {
      Operation();
      return;
    } catch (EDatabaseError& e) {
      TDataAction action = daFail;
      if (ErrorEvent) ErrorEvent(this, e, action);
      // daFail (the default without a handler) rethrows; any action other than daFail or daAbort
      // runs Operation again.
      if (action == daFail) throw;
      if (action == daAbort) Abort();
    }
  }
}

void TDataSet::BeginInsertAppend() {
  CheckBrowseMode();
  CheckCanModify();
  DoBeforeInsert();
  DoBeforeScroll();
}

void TDataSet::EndInsertAppend() {
  // The new record gets its defaults before the links hear of the insert state.
  state_ = dsInsert;
  base_state_ = dsInsert;
  modified_ = false;
  // Defaults set by DoOnNewRecord go through field writes that set modified_; it is cleared again
  // after them, so an untouched new record is cancelled rather than posted.
  ClearBlobsModified();
  try {
    DoOnNewRecord();
  } catch (...) {
    // A failing OnNewRecord returns to browse and resyncs, which drops the new buffer from the
    // window.
    state_ = dsBrowse;
    base_state_ = dsBrowse;
    modified_ = false;
    CursorPosChanged();
    UpdateCursorPos();
    Resync({});
    throw;
  }
  modified_ = false;
  DataEvent(deUpdateState, 0);
  DataEvent(deDataSetChange, 0);
  DoAfterInsert();
  DoAfterScroll();
}

void TDataSet::Insert() {
  BeginInsertAppend();
  const bool empty = record_count_ == 0;
  TBookmark before;
  if (!empty) {
    UpdateCursorPos();
    GetBookmarkData(buffers_[active_record_], before);
    // The scratch buffer is rotated into the active row and the rows below shift down; in a full
    // window the last record drops into the scratch slot.
    MoveBuffer(buffer_count_, active_record_);
    if (record_count_ < buffer_count_) ++record_count_;
  } else {
    MoveBuffer(buffer_count_, 0);
    record_count_ = 1;
    active_record_ = 0;
  }
  TRecordBuffer buffer = buffers_[active_record_];
  InternalInitRecord(buffer);
  ClearCalcFields(buffer);
  // An empty set marks the record bfBOF; otherwise it keeps the bookmark of the record it was
  // inserted before, flagged bfInserted.
  if (empty) {
    SetBookmarkFlag(buffer, bfBOF);
  } else {
    SetBookmarkFlag(buffer, bfInserted);
    SetBookmarkData(buffer, before);
  }
  bof_ = empty;
  eof_ = empty;
  InternalInsert();
  CursorPosChanged();
  EndInsertAppend();
}

void TDataSet::Append() {
  BeginInsertAppend();
  // With one-buffer links no record before the new one is read: emptiness decides Bof.
  const bool empty = record_count_ == 0;
  // The window is rebuilt from the end so that the new record is the last row.
  ClearBuffers();
  InternalLast();
  // Reads at most buffer_count_ - 1 records backward, leaving one row; example: 3 buffers read 2
  // prior records and the new record takes row 2.
  while (record_count_ < buffer_count_ - 1 && GetPriorRecord()) {
  }
  MoveBuffer(buffer_count_, record_count_);
  active_record_ = record_count_;
  ++record_count_;
  TRecordBuffer buffer = buffers_[active_record_];
  InternalInitRecord(buffer);
  ClearCalcFields(buffer);
  // bfEOF makes SetCurrentRecord move the cursor to the end for this record.
  SetBookmarkFlag(buffer, bfEOF);
  bof_ = empty;
  eof_ = true;
  CursorPosChanged();
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::DoOnNewRecord() {
  for (TField* field : fields_) {
    if (field->FieldKind() != fkData || field->DefaultExpression().empty()) continue;
    // Example: " 'abc' " trims to 'abc' and is dequoted to abc; unquoted text such as 42 is
    // assigned as it is.
    std::string text = Trim(field->DefaultExpression());
    if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'')
      text = AnsiDequotedStr(text, '\'');
    field->SetAsString(text);
  }
  Fire(OnNewRecord);
}

void TDataSet::Edit() {
  // Already editing or inserting: nothing to do.
  if (IsEditState(state_)) return;
  CheckActive();
  // Editing an empty set starts an insert.
  if (record_count_ == 0) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModify();
  Fire(BeforeEdit);
  CheckOperation(
      [this] {
        UpdateCursorPos();
        InternalEdit();
      },
      OnEditError);
  // Calculated fields are refreshed before links hear the edit state.
  GetCalcFields(ActiveBuffer());
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
  Fire(AfterEdit);
}

void TDataSet::InternalPost() {}

void TDataSet::Post() {
  UpdateRecord();
  // Post in key-entry state only gathers the control values.
  if (!IsEditState(state_)) return;
  Fire(BeforePost);
  // Required fields are checked before the store is asked to post.
  CheckRequiredFields();
  CheckOperation(
      [this] {
        UpdateCursorPos();
        InternalPost();
      },
      OnPostError);
  SetState(dsBrowse);
  // The window is rebuilt from the cursor, so the posted record appears where the store put it.
  Resync({});
  Fire(AfterPost);
}

void TDataSet::Cancel() {
  // Cancel outside edit or insert does nothing.
  if (!IsEditState(state_)) return;
  DoBeforeCancel();
  UpdateCursorPos();
  InternalCancel();
  SetState(dsBrowse);
  // Resync drops an inserted buffer and rereads an edited record from the store.
  Resync({});
  DoAfterCancel();
}

void TDataSet::Delete() {
  CheckActive();
  // Deleting an unposted insert or a key entry just cancels it.
  if (state_ == dsInsert || state_ == dsSetKey) {
    Cancel();
    return;
  }
  if (record_count_ == 0) DatabaseError(dbmsg::DataSetEmpty, this);
  CheckCanModify();
  DataEvent(deCheckBrowseMode, 0);
  Fire(BeforeDelete);
  DoBeforeScroll();
  CheckOperation(
      [this] {
        UpdateCursorPos();
        InternalDelete();
      },
      OnDeleteError);
  SetState(dsBrowse);
  Resync({});
  Fire(AfterDelete);
  DoAfterScroll();
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  Fire(BeforeRefresh);
  UpdateCursorPos();
  InternalRefresh();
  Resync({});
  Fire(AfterRefresh);
}

void TDataSet::SetFields(const std::vector<Variant>& Values) {
  // Values are positional; more values than fields is an error.
  if (Values.size() > static_cast<std::size_t>(fields_.Count()))
    DatabaseError(dbmsg::FieldIndexError, this);
  // Null or empty values leave their field as it is.
  for (std::size_t i = 0; i < Values.size(); ++i)
    if (!Values[i].IsNull() && !Values[i].IsEmpty())
      fields_.Fields(static_cast<int>(i))->SetValue(Values[i]);
}

void TDataSet::InsertRecord(const std::vector<Variant>& Values) { AddRecord(Values, false); }

void TDataSet::AppendRecord(const std::vector<Variant>& Values) { AddRecord(Values, true); }

void TDataSet::AddRecord(const std::vector<Variant>& Values, bool Append) {
  if (Append)
    this->Append();
  else
    Insert();
  try {
    SetFields(Values);
    Post();
  } catch (...) {
    // The caller hears of the first failure; a failing Cancel must not replace it.
    try {
      // Cancels only if still inserting; a Post that changed state is left as is.
      if (state_ == dsInsert) Cancel();
    } catch (...) {
    }
    throw;
  }
}

void TDataSet::CheckRequiredFields() {
  for (TField* field : fields_) {
    // Read-only and non-data fields are not required; focus moves to the first offending field
    // before the error is raised.
    if (field->Required() && !field->ReadOnly() && field->FieldKind() == fkData &&
        field->IsNull()) {
      field->FocusControl();
      DatabaseError(FormatDbMessage(dbmsg::FieldRequired, {field->DisplayName()}));
    }
  }
}

// ---------------------------------------------------------------- bookmarks

TBookmark TDataSet::Bookmark() {
  TBookmark result;
  // An inserted or appended record has no bookmark yet, so an empty one is returned.
  if (Active() && record_count_ > 0 && GetBookmarkFlag(ActiveBuffer()) == bfCurrent)
    GetBookmarkData(ActiveBuffer(), result);
  return result;
}

void TDataSet::GotoBookmark(const TBookmark& Bookmark) {
  if (Bookmark.empty()) return;
  CheckBrowseMode();
  DoBeforeScroll();
  InternalGotoBookmark(Bookmark);
  // The record must still exist, and it is shown in the middle of the window.
  Resync({rmExact, rmCenter});
  DoAfterScroll();
}

// Accepts no bookmark.
bool TDataSet::BookmarkValid(const TBookmark&) { return false; }

int TDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) {
  // Empty bookmarks sort after all others; example: "" against "x" gives 1, and two empty ones are
  // equal.
  if (Bookmark1.empty() || Bookmark2.empty()) {
    if (Bookmark1.empty() && Bookmark2.empty()) return 0;
    return Bookmark1.empty() ? 1 : -1;
  }
  // Non-empty bookmarks compare byte-wise, folded to -1, 0 or 1.
  const int c = Bookmark1.compare(Bookmark2);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// ---------------------------------------------------------------- controls and events

void TDataSet::DisableControls() {
  // Calls nest; the state is remembered at the outermost call.
  if (disable_count_ == 0) disable_state_ = state_;
  ++disable_count_;
}

void TDataSet::EnableControls() {
  if (disable_count_ == 0) return;
  // Only the outermost EnableControls resumes notifications.
  if (--disable_count_ != 0) return;
  // The window may have moved any distance meanwhile: after the state, every link re-places its
  // sub-window and repaints.
  std::exception_ptr state_error;
  // Links hear a state change only if the state differs from the one remembered when controls were
  // disabled.
  if (state_ != disable_state_) {
    try {
      DataEvent(deUpdateState, 0);
    } catch (...) {
      state_error = std::current_exception();
    }
  }
  DataEvent(deDataSetChange, 0);
  if (state_error) std::rethrow_exception(state_error);
}

void TDataSet::SetState(TDataSetState Value) {
  if (state_ == Value) return;
  state_ = Value;
  // Each state change clears Modified on the set and on every BLOB field.
  base_state_ = Value;
  modified_ = false;
  ClearBlobsModified();
  DataEvent(deUpdateState, 0);
}

void TDataSet::ClearBlobsModified() {
  // A BLOB field's Modified covers one edit: the store reads it at post, the next edit starts over.
  for (TField* field : fields_)
    if (auto* blob = dynamic_cast<TBlobField*>(field)) blob->SetModified(false);
}

TDataSetState TDataSet::SetTempState(TDataSetState Value) {
  // Changes the state with no events and leaves base_state_ alone; callers pair it with
  // RestoreState.
  const TDataSetState saved = state_;
  state_ = Value;
  return saved;
}

void TDataSet::RestoreState(TDataSetState Value) { state_ = Value; }

void TDataSet::DataEvent(TDataEvent Event, std::intptr_t Info) {
  if (Event == deFieldChange) {
    auto* field = reinterpret_cast<TField*>(Info);
    // Only data and internal calculated fields mark the record modified.
    if (field->FieldKind() == fkData || field->FieldKind() == fkInternalCalc) modified_ = true;
    // In key-entry state field writes trigger no recalculation or OnChange.
    if (state_ != dsSetKey) {
      if (auto_calc_fields_ && field->FieldKind() == fkData && calc_fields_size_ > 0 &&
          ActiveBuffer() != nullptr)
        GetCalcFields(ActiveBuffer());
      if (field->OnChange) field->OnChange(field);
    }
  }
  // Field-side effects still run while controls are disabled or during block reading; only the
  // notification of sources is suppressed.
  if (disable_count_ == 0 && state_ != dsBlockRead) NotifyDataSources(Event, Info);
}

void TDataSet::NotifyDataSources(TDataEvent Event, std::intptr_t Info) {
  // Every move sends events: a single source needs no snapshot.
  if (data_sources_.empty()) return;
  if (data_sources_.size() == 1) return data_sources_.front()->DataEvent(Event, Info);
  // A state change reaches every source even when one of them fails; the first error follows.
  std::exception_ptr first_error;
  // Iterates a copy, because a source's handler may detach sources.
  for (TDataSource* source : std::vector<TDataSource*>(data_sources_)) {
    if (std::find(data_sources_.begin(), data_sources_.end(), source) == data_sources_.end())
      continue;
    if (Event != deUpdateState) {
      source->DataEvent(Event, Info);
      continue;
    }
    try {
      source->DataEvent(Event, Info);
    } catch (...) {
      if (!first_error) first_error = std::current_exception();
    }
  }
  if (first_error) std::rethrow_exception(first_error);
}

void TDataSet::AddDataSource(TDataSource* Source) {
  data_sources_.push_back(Source);
  // The window grows to fit the new source's links.
  UpdateBufferCount();
}

void TDataSet::RemoveDataSource(TDataSource* Source) {
  data_sources_.erase(std::remove(data_sources_.begin(), data_sources_.end(), Source),
                      data_sources_.end());
  // A set that is being destroyed does not resize.
  if (!ComponentState().Contains(csDestroying)) UpdateBufferCount();
}

bool TDataSet::IsLinkedTo(const TDataSource* Source) const {
  // Walks this set's master sources; reaching Source means Source would feed itself.
  const TDataSource* s = DataSource();
  // The guard bounds the walk when sources form a loop.
  for (int guard = 0; s != nullptr && guard < 10000; ++guard) {
    if (s == Source) return true;
    s = s->DataSet() != nullptr ? s->DataSet()->DataSource() : nullptr;
  }
  return false;
}

// ---------------------------------------------------------------- fields

TField* TDataSet::FieldByName(const std::string& FieldName) const {
  TField* field = FindField(FieldName);
  if (field == nullptr) DatabaseError(FormatDbMessage(dbmsg::FieldNotFound, {FieldName}), this);
  return field;
}

void TDataSet::GetFieldList(std::vector<TField*>& List, const std::string& FieldNames) const {
  std::size_t pos = 0;
  // Example: "ID; Name;;" yields ID and Name; blank segments are skipped, an unknown name raises,
  // and empty text yields nothing.
  while (pos <= FieldNames.size()) {
    std::size_t end = FieldNames.find(';', pos);
    if (end == std::string::npos) end = FieldNames.size();
    const std::string name = Trim(std::string_view(FieldNames).substr(pos, end - pos));
    if (!name.empty()) List.push_back(FieldByName(name));
    pos = end + 1;
  }
}

Variant TDataSet::FieldValues(const std::string& FieldNames) const {
  std::vector<TField*> list;
  GetFieldList(list, FieldNames);
  // One name gives a plain value; several give a variant array indexed from 0.
  if (list.size() == 1) return list[0]->Value();
  Variant result = VarArrayCreate(0, static_cast<int>(list.size()) - 1, varVariant);
  for (std::size_t i = 0; i < list.size(); ++i)
    result.PutElement(static_cast<int>(i), list[i]->Value());
  return result;
}

void TDataSet::SetFieldValues(const std::string& FieldNames, const Variant& Value) {
  std::vector<TField*> list;
  GetFieldList(list, FieldNames);
  // A single field takes a non-array value directly; otherwise field i takes element i counted
  // from the array's low bound.
  if (list.size() == 1 && !Value.IsArray()) {
    list[0]->SetValue(Value);
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i)
    list[i]->SetValue(Value.GetElement(Value.LowBound() + static_cast<int>(i)));
}

void TDataSet::BeginFieldWrite(TField* Field, const void* Buffer) {
  // Writing outside every write state raises NotEditing.
  if (!IsWriteState(state_)) DatabaseError(dbmsg::NotEditing, this);
  if (Field->FieldKind() == fkCalculated || Field->FieldKind() == fkLookup) {
    // Calculated and lookup fields may be written only while fields are being calculated.
    if (state_ != dsCalcFields && state_ != dsInternalCalc)
      DatabaseError(FormatDbMessage(dbmsg::CalcFieldNotInCalcState, {Field->DisplayName()}));
    return;
  }
  // Only edit and insert check ReadOnly and validate; key entry, filter and new-value writes pass
  // unchecked.
  if (IsEditState(state_)) {
    if (Field->ReadOnly())
      DatabaseError(FormatDbMessage(dbmsg::FieldReadOnly, {Field->DisplayName()}));
    Field->Validate(Buffer);
  }
}

void TDataSet::EndFieldWrite(TField* Field) {
  // Writes made while calculating or filtering send no field change, so they neither mark the
  // record modified nor start another recalculation.
  if (state_ != dsCalcFields && state_ != dsFilter && state_ != dsNewValue &&
      state_ != dsInternalCalc)
    DataEvent(deFieldChange, reinterpret_cast<std::intptr_t>(Field));
}

void TDataSet::GetCalcFields(TRecordBuffer Buffer) {
  // Runs only if there is something to calculate.
  if (calc_fields_size_ == 0 && !internal_calc_) return;
  // dsCalcFields lets BeginFieldWrite accept calculated fields; calc_buffer_ names the buffer
  // being filled, and both are restored even on failure, so nested calls unwind correctly.
  const TDataSetState saved = SetTempState(dsCalcFields);
  TRecordBuffer saved_buffer = calc_buffer_;
  calc_buffer_ = Buffer;
  try {
    ClearCalcFields(Buffer);
    CalculateFields(Buffer);
  } catch (...) {
    calc_buffer_ = saved_buffer;
    RestoreState(saved);
    throw;
  }
  calc_buffer_ = saved_buffer;
  RestoreState(saved);
}

void TDataSet::CalculateFields(TRecordBuffer) {
  for (TField* field : fields_) {
    if (!field->Lookup()) continue;
    std::vector<TField*> keys;
    GetFieldList(keys, field->KeyFields());
    Variant key_values;
    // A single key gives a plain value and several keys give an array, matching what Lookup and
    // the cache expect.
    if (keys.size() == 1) {
      key_values = keys[0]->Value();
    } else {
      key_values = VarArrayCreate(0, static_cast<int>(keys.size()) - 1, varVariant);
      for (std::size_t i = 0; i < keys.size(); ++i)
        key_values.PutElement(static_cast<int>(i), keys[i]->Value());
    }
    bool any_null = false;
    for (TField* key : keys) any_null = any_null || key->IsNull();
    // A null key leaves the lookup field as ClearCalcFields left it.
    if (any_null) continue;
    // A cached list answers without touching the lookup set; otherwise that set must be open.
    if (field->LookupCache() && field->LookupList() != nullptr) {
      field->SetValue(field->LookupList()->ValueOfKey(key_values));
      continue;
    }
    if (field->LookupDataSet() == nullptr || !field->LookupDataSet()->Active()) continue;
    field->SetValue(field->LookupDataSet()->Lookup(field->LookupKeyFields(), key_values,
                                                   field->LookupResultField()));
  }
  // OnCalcFields is skipped only in dsInternalCalc.
  if (state_ != dsInternalCalc) Fire(OnCalcFields);
}

// ---------------------------------------------------------------- filtering, searching, misc

void TDataSet::SetFiltered(bool Value) { filtered_ = Value; }

void TDataSet::SetFilterOptions(TFilterOptions Value) { filter_options_ = Value; }

void TDataSet::SetOnFilterRecord(TFilterRecordEvent Value) { on_filter_record_ = std::move(Value); }

// Finds no record and reports false.
bool TDataSet::Locate(const std::string&, const Variant&, TLocateOptions) { return false; }

// Finds nothing and returns Null.
Variant TDataSet::Lookup(const std::string&, const Variant&, const std::string&) { return Null(); }

void TDataSet::SetBlockReadSize(int Value) {
  if (Value == block_read_size_) return;
  // Entering block read posts or cancels any edit and switches state directly, with no
  // deUpdateState; while in dsBlockRead, DataEvent notifies no sources.
  if (Value > 0) {
    CheckActive();
    CheckBrowseMode();
    block_read_size_ = Value;
    state_ = dsBlockRead;
    base_state_ = dsBlockRead;
  } else {
    block_read_size_ = 0;
    // Leaving block read returns to browse and rebuilds the window from the cursor.
    if (state_ == dsBlockRead) {
      state_ = dsBrowse;
      base_state_ = dsBrowse;
      CursorPosChanged();
      Resync({});
    }
  }
}

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField* Field, TBlobStreamMode) {
  // Raises NotBlob for every field.
  DatabaseError(FormatDbMessage(dbmsg::NotBlob, {Field->DisplayName()}), this);
}
