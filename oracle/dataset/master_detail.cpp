// TOracleDataSet: master-detail linking. A detail's variables receive the master's current values;
// the master re-queries its details when it moves (once per real change, cascading down chains),
// protects its key fields while details have records, and posts pending detail edits first.
#include "framework/core/string_utils.h"
#include "framework/db/field.h"
#include "oracle/dataset/dataset_messages.h"
#include "oracle/dataset/oracle_dataset.h"
#include "oracle/dataset/record_data_list.h"
#include "oracle/query/type_codes.h"

namespace {
// Server type code that BindMasterValues treats as a blank-padded character column.
constexpr int kServerTypeChar = 96;

// Splits a ';'-separated list and trims each name, dropping empty ones: "a;; b ;" gives {"a",
// "b"}. The <= bound lets the part after the last ';' be read.
std::vector<std::string> SplitNames(const std::string& Names) {
  std::vector<std::string> result;
  std::size_t start = 0;
  while (start <= Names.size()) {
    std::size_t end = Names.find(';', start);
    if (end == std::string::npos) end = Names.size();
    std::string name = Trim(std::string_view(Names).substr(start, end - start));
    if (!name.empty()) result.push_back(std::move(name));
    start = end + 1;
  }
  return result;
}
}  // namespace

// ---------------------------------------------------------------- the link

void TOracleDataSet::SetMaster(TOracleDataSet* Value) {
  // Reassigning the current master does nothing; a link that would close a cycle raises before the
  // old link changes.
  if (Value == master_) return;
  if (Value && (Value == this || Value->IsInMasterChain(this)))
    throw EDatabaseError(odstext::CircularMaster);
  // The dataset closes before it is relinked, so it never stays open on the old master's values.
  Close();
  if (master_) {
    std::erase(master_->details_, this);
    master_->RemoveFreeNotification(this);
  }
  master_ = Value;
  if (master_) {
    master_->details_.push_back(this);
    master_->FreeNotification(this);
  }
  master_link_.SetDataSource(master_ ? master_->own_source_ : nullptr);
}

bool TOracleDataSet::IsInMasterChain(const TOracleDataSet* DataSet) const {
  for (const TOracleDataSet* m = this; m != nullptr; m = m->master_)
    if (m == DataSet) return true;
  return false;
}

// Having no master counts as usable. A master that is inserting or in QBE mode has no key to
// follow.
bool TOracleDataSet::HasUsableMasterRecord() const {
  if (master_ == nullptr) return true;
  if (!master_->Active() || master_->cache_ == nullptr || master_->IsEmpty()) return false;
  return master_->State() != dsInsert && !master_->qbe_mode_;
}

// Without detail names, the master field names serve as variable names. Extra detail names beyond
// the master fields are dropped.
std::vector<std::string> TOracleDataSet::DetailVariableNames(int MasterFieldCount) const {
  std::vector<std::string> names = SplitNames(detail_fields_);
  if (names.empty()) return SplitNames(master_fields_);
  if (static_cast<int>(names.size()) > MasterFieldCount)
    names.resize(std::size_t(MasterFieldCount));
  return names;
}

void TOracleDataSet::BindMasterValues() {
  if (master_ == nullptr || !master_->Active()) return;
  std::vector<TField*> fields;
  master_->GetFieldList(fields, master_fields_);
  const std::vector<std::string> names = DetailVariableNames(static_cast<int>(fields.size()));
  for (std::size_t i = 0; i < names.size() && i < fields.size(); ++i) {
    TField* field = fields[i];
    const int number = field->FieldNo();
    // FieldNo is checked against field_infos_ before indexing, because calculated or lookup fields
    // can have numbers outside it.
    const bool char_column = number > 0 && number < master_->field_infos_.Count() &&
                             master_->field_infos_.Items(number).ServerType == kServerTypeChar;
    const int variable = VariableIndex(names[i]);
    const bool declared_char = variable >= 0 && VariableType(variable) == otChar;
    if (char_column && !declared_char && !field->IsNull()) {
      // A blank-padded key still matches after TrimStringFields trimmed it.
      std::string text = field->AsString();
      const int size = master_->field_infos_.Items(number).Size;
      if (static_cast<int>(text.size()) < size) text.append(std::size_t(size) - text.size(), ' ');
      SetVariable(names[i], Variant(text));
    } else {
      SetVariable(names[i], field->Value());
    }
  }
}

// ---------------------------------------------------------------- following the master

void TOracleDataSet::DataEvent(TDataEvent Event, std::intptr_t Info) {
  // Events raised while key protection is being changed are swallowed entirely, including the
  // inherited handling.
  if (updating_protection_) return;
  if (!details_.empty()) {
    if (Event == deDataSetChange || Event == deDataSetScroll) {
      RefreshDetails();
      first_state_update_pending_ = false;
    } else if (Event == deUpdateState && first_state_update_pending_) {
      RefreshDetails();
    }
  }
  TDataSet::DataEvent(Event, Info);
}

void TOracleDataSet::RefreshDetails() {
  if (ControlsDisabled()) return;
  const int current = CurrentRecordId();
  // Iterates over a copy, because refreshing runs code that can change details_ (SetMaster erases
  // from it and appends to it).
  for (TOracleDataSet* detail : std::vector<TOracleDataSet*>(details_)) {
    if (detail->Active() && !detail->qbe_mode_) {
      // Skips a detail that was already queried for this master record; queried_master_id_ == -1
      // forces the refresh.
      if (detail->HasUsableMasterRecord() && current == detail->queried_master_id_) continue;
      detail->RefreshForMaster();
    } else {
      // An inactive or QBE detail is not re-queried; its fetch is marked finished instead.
      detail->FetchQuery()->MarkEof();
    }
  }
}

void TOracleDataSet::RefreshForMaster() {
  // The detail refreshes without restoring its position, and keep_position_ is reset on both the
  // success path and the failure path.
  keep_position_ = false;
  try {
    Refresh();
  } catch (...) {
    keep_position_ = true;
    throw;
  }
  keep_position_ = true;
}

void TOracleDataSet::InvalidateDetails() {
  for (TOracleDataSet* detail : details_) detail->queried_master_id_ = -1;
}

void TOracleDataSet::RebindDetails() {
  for (TOracleDataSet* detail : details_)
    if (detail->Active()) detail->BindMasterValues();
}

// ---------------------------------------------------------------- key protection

void TOracleDataSet::UpdateKeyFieldProtection(bool Release) {
  if (qbe_mode_ || details_.empty() || ComponentState().Contains(csDesigning)) return;
  if (!Active() && !Release) return;
  updating_protection_ = true;
  try {
    // First restores every linked key field's saved read-only state, then locks again only the
    // keys of details that hold records.
    for (const TOracleDataSet* detail : details_)
      for (const std::string& name : SplitNames(detail->master_fields_))
        if (TField* field = FindField(name);
            field && field->FieldNo() > 0 && field->FieldNo() < field_infos_.Count())
          field->SetReadOnly(field_infos_.Items(field->FieldNo()).SavedReadOnly);
    if (!Release)
      for (const TOracleDataSet* detail : details_) {
        // A detail that is inserting its first record counts as having rows.
        const bool has_rows = detail->CachedRecordCount() > 0 || detail->State() == dsInsert;
        if (!has_rows) continue;
        for (const std::string& name : SplitNames(detail->master_fields_))
          if (TField* field = FindField(name)) field->SetReadOnly(true);
      }
  } catch (...) {
    updating_protection_ = false;
    throw;
  }
  updating_protection_ = false;
}

void TOracleDataSet::AskMasterForProtection() {
  if (master_) master_->UpdateKeyFieldProtection();
}

// ---------------------------------------------------------------- new detail records and posting

void TOracleDataSet::DoOnNewRecord() {
  if (qbe_mode_) {
    // In QBE mode only the single query-by-example record may exist.
    if (CachedRecordCount() > 0) DatabaseError(odsmsg::QBENotAllowed, this);
    return;
  }
  if (master_) CopyMasterKeys();
  if (sequence_field_.ApplyMoment() == amOnNewRecord) FillSequence();
  TDataSet::DoOnNewRecord();
}

void TOracleDataSet::CopyMasterKeys() {
  std::vector<TField*> master_fields;
  master_->GetFieldList(master_fields, master_fields_);
  for (TField* field : master_fields) {
    // A master key that is null or blank text aborts the insert, with focus on that field.
    const bool blank =
        field->IsNull() || ((field->DataType() == ftString || field->DataType() == ftMemo) &&
                            Trim(field->AsString()).empty());
    if (!blank) continue;
    field->FocusControl();
    DatabaseError(FormatDbMessage(dbmsg::FieldRequired, {field->DisplayName()}));
  }
  const std::vector<std::string> names = SplitNames(detail_fields_);
  // setting_defaults_ marks these assignments as defaults while the copied keys are set; it is
  // cleared on failure too.
  setting_defaults_ = true;
  try {
    for (std::size_t i = 0; i < names.size() && i < master_fields.size(); ++i)
      FieldByName(names[i])->SetValue(master_fields[i]->Value());
  } catch (...) {
    setting_defaults_ = false;
    throw;
  }
  setting_defaults_ = false;
}

// Recurses first, so the deepest pending edits post before their masters' details.
void TOracleDataSet::PostDetails() {
  for (TOracleDataSet* detail : std::vector<TOracleDataSet*>(details_)) {
    if (!detail->Active() || detail->qbe_mode_) continue;
    detail->PostDetails();
    if (detail->State() == dsEdit || detail->State() == dsInsert) detail->Post();
  }
}
