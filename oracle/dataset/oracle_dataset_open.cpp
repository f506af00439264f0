// TOracleDataSet: opening, describing the select list into field definitions, and closing.
#include <algorithm>

#include "framework/core/string_utils.h"
#include "framework/db/field.h"
#include "oracle/dataset/dataset_messages.h"
#include "oracle/dataset/oracle_blob.h"
#include "oracle/dataset/oracle_dataset.h"
#include "oracle/dataset/record_data_list.h"
#include "oracle/dataset/record_layout.h"
#include "oracle/query/type_codes.h"
#include "oracle/session/session.h"

namespace {
// The two server type codes that FindRowIdColumn accepts as a row-id column when no column is
// named ROWID.
constexpr int kServerTypeRowId = 11;
constexpr int kServerTypeURowId = 104;
// The string size given to reference columns by AddFieldDef.
constexpr int kReferenceFieldSize = 256;

// Only fields of these kinds get a slot in the data area in LayoutRecord; calculated and lookup
// fields use the calc area.
bool IsDataField(const TField* Field) {
  return Field->FieldKind() == fkData || Field->FieldKind() == fkInternalCalc;
}
}  // namespace

// The order matters: fields must exist before descriptors link to them, the layout needs those
// fields, and the edit blob list and the cache are sized from the layout's blob_fields_,
// record_bytes_ and data_size_.
void TOracleDataSet::InternalOpen() {
  opening_ = true;
  current_index_ = -1;
  compressed_bytes_ = compressed_to_ = 0;
  // Bookmarks are 32-bit integers.
  SetBookmarkSize(sizeof(std::int32_t));
  try {
    CreateAndBindFields();
    CompleteDescriptors();
    LayoutRecord();
    edit_blobs_.reset(new TBlobList);
    for (const TField* field : blob_fields_) edit_blobs_->Add(const_cast<TField*>(field));
    cache_ = std::make_unique<TRecordDataList>(record_bytes_, data_size_, unidirectional_);
    cache_->SetFiltering(Filtered());
    // Cached updates need the row-id column outside design time, so opening without one fails.
    if (cached_updates_ && !ComponentState().Contains(csDesigning) && rowid_column_ < 0)
      DatabaseError(odstext::CachedUpdatesNeedRowId, this);
    queried_master_id_ = -1;
    first_state_update_pending_ = true;
    server_count_valid_ = false;
    count_delta_ = 0;
    // In QBE mode the set opens with its fields but without querying.
    if (!qbe_mode_) Requery(true);
  } catch (...) {
    opening_ = false;
    if (after_query_owed_) FireAfterQueryQuietly();
    InternalClose();
    throw;
  }
  opening_ = false;
}

// opening_ tells DescribeQuery whether to execute the query or only describe it.
void TOracleDataSet::InternalInitFieldDefs() { DescribeQuery(opening_); }

void TOracleDataSet::DescribeQuery(bool Opening) {
  FieldDefs().Clear();
  BindMasterValues();
  // The query is run only when opening outside QBE mode with a usable master record; otherwise it
  // is only described.
  const bool run = Opening && !qbe_mode_ && HasUsableMasterRecord();
  if (run) {
    // This marks that the BeforeQuery just fired is owed a matching AfterQuery, which the failure
    // path in InternalOpen uses.
    after_query_owed_ = true;
    if (BeforeQuery) BeforeQuery(this);
  }
  cursor_variable_ = HasCursorVariable();
  executed_while_describing_ = false;
  if (cursor_variable_) PrepareCursorQuery();
  TOracleQuery& query = *FetchQuery();
  // A query with a cursor variable is not described: it is either run here or was already executed
  // by PrepareCursorQuery.
  if (run)
    query.Execute();
  else if (!cursor_variable_)
    query.Describe();
  FindRowIdColumn(query);
  AddDescriptors(query);
  qbe_definition_.Synchronize(FieldDefs());
}

bool TOracleDataSet::HasCursorVariable() const {
  for (int i = 0; i < main_query_->VariableCount(); ++i)
    if (main_query_->VariableType(i) == otCursor) return true;
  return false;
}

// The cursor query copies the main query's settings and is bound to the first cursor variable
// only.
void TOracleDataSet::PrepareCursorQuery() {
  if (!cursor_query_) cursor_query_ = std::make_unique<TOracleQuery>(nullptr);
  cursor_query_->SetName("CursorQuery");
  cursor_query_->SetReadBuffer(main_query_->ReadBuffer());
  cursor_query_->SetSession(main_query_->Session());
  cursor_query_->SetOptimize(main_query_->Optimize());
  cursor_query_->SetCursor(main_query_->Cursor());
  cursor_query_->SetStringFieldsOnly(main_query_->StringFieldsOnly());
  for (int i = 0; i < main_query_->VariableCount(); ++i) {
    if (main_query_->VariableType(i) != otCursor) continue;
    main_query_->SetComplexVariable(main_query_->VariableName(i), cursor_query_.get());
    break;
  }
  // Executing the main query opens the cursor, so executed_while_describing_ records that it has
  // already run.
  main_query_->Execute();
  executed_while_describing_ = true;
}

// A column named ROWID (in any case) wins; otherwise the first column of either row-id server type
// is used, and -1 means there is none.
void TOracleDataSet::FindRowIdColumn(TOracleQuery& Query) {
  rowid_column_ = -1;
  for (int i = 0; i < Query.FieldCount() && rowid_column_ < 0; ++i)
    if (SameText(Query.FieldName(i), "ROWID")) rowid_column_ = i;
  for (int i = 0; i < Query.FieldCount() && rowid_column_ < 0; ++i) {
    const int type = Query.FieldInternalType(i);
    if (type == kServerTypeRowId || type == kServerTypeURowId) rowid_column_ = i;
  }
}

void TOracleDataSet::AddDescriptors(TOracleQuery& Query) {
  field_infos_.Clear();
  // The placeholder at index 0 makes field numbers start at 1, which is why CompleteDescriptors
  // and LayoutRecord accept only numbers above 0.
  field_infos_.Add().DescriptorKind = dkPlaceholder;
  for (int i = 0; i < Query.FieldCount(); ++i) {
    // The row-id column gets neither a descriptor nor a field definition.
    if (i == rowid_column_) continue;
    const int type = Query.FieldType(i);
    if (type == otObject || type == otReference)
      DatabaseError("Object and reference columns (" + Query.FieldName(i) + ") are " +
                        odstext::NotSupportedYet,
                    this);
    // The name is made unique because two columns may share a name; ColumnName keeps the original.
    const std::string name = field_infos_.UniqueName(Query.FieldName(i));
    TOracleFieldInfo& info = field_infos_.Add();
    info.Name = name;
    info.ColumnName = Query.FieldName(i);
    info.OracleType = type;
    info.ServerType = Query.FieldInternalType(i);
    info.Size = Query.FieldSize(i);
    info.Scale = Query.FieldScale(i);
    info.Precision = Query.FieldPrecision(i);
    info.TypeName = Query.FieldTypeName(i);
    info.NotNull = !Query.FieldOptional(i);
    info.ColumnIndex = i;
    // XMLTYPE columns are handled as CLOBs and flagged as XML.
    if (UpperCase(info.TypeName) == "SYS.XMLTYPE") {
      info.IsXml = true;
      info.OracleType = otCLOB;
    }
    // The descriptor's index becomes the field number; with no row-id column, query column 0 gets
    // number 1.
    AddFieldDef(field_infos_.Count() - 1);
  }
}

void TOracleDataSet::AddFieldDef(int Index) {
  const TOracleFieldInfo& info = field_infos_.Items(Index);
  const TSessionPreferences* preferences = Session() ? Session()->Preferences() : nullptr;
  TFieldType type = ftUnknown;
  int size = 0;
  switch (info.OracleType) {
    case otInteger: {
      const int setting = preferences ? preferences->SmallIntPrecision() : -1;
      // A setting of 0 means 4, so precision 4 gives ftSmallint and precision 5 gives ftInteger.
      const int limit = setting == 0 ? 4 : setting;
      type = info.Precision <= limit ? ftSmallint : ftInteger;
      break;
    }
    case otFloat:
      type = ftFloat;
      break;
    case otString: {
      // A string at least 1 long that is over a nonzero MaxStringFieldSize becomes a memo of size
      // 0; for example, a maximum of 2000 turns a 4000-byte column into a memo.
      size = std::max(info.Size, 1);
      const int most = preferences ? preferences->MaxStringFieldSize() : 0;
      type = most != 0 && most < size ? ftMemo : ftString;
      if (type == ftMemo) size = 0;
      break;
    }
    case otLong:
      type = ftMemo;
      break;
    case otDate:
    case otTimestamp:
    case otTimestampTZ:
    case otTimestampLTZ:
      type = ftDateTime;
      break;
    case otLongRaw:
      type = ftBlob;
      break;
    case otReference:
      type = ftString;
      size = kReferenceFieldSize;
      break;
    case otCLOB:
      type = ftOraClob;
      break;
    case otBLOB:
    case otBFile:
      type = ftOraBlob;
      break;
    default:
      // Other types get no field definition, though their descriptor stays in the list.
      return;
  }
  // A field is required only when the dictionary requires fields and the column is NOT NULL.
  FieldDefs().Add(info.Name, type, size, dictionary_.RequiredFields() && info.NotNull, Index);
}

void TOracleDataSet::CompleteDescriptors() {
  for (TField* field : Fields()) {
    const int number = field->FieldNo();
    // Field numbers outside the descriptor range, including 0, link to no descriptor.
    if (number <= 0 || number >= field_infos_.Count()) continue;
    TOracleFieldInfo& info = field_infos_.Items(number);
    info.Field = field;
    info.QBEField = qbe_definition_.FindField(field->FieldName());
    // Records the field's ReadOnly and Required as they stood when it was linked.
    info.SavedReadOnly = field->ReadOnly();
    info.SavedRequired = field->Required();
  }
  for (int i = 1; i < field_infos_.Count(); ++i) {
    TOracleFieldInfo& info = field_infos_.Items(i);
    // Column descriptors that no field claimed are marked dkColumnNoField.
    if (info.DescriptorKind == dkColumn && info.Field == nullptr)
      info.DescriptorKind = dkColumnNoField;
  }
  // A key the server fills in the insert cannot be required of the client.
  if (TField* key = SequenceTarget(); key && sequence_field_.ApplyMoment() == amOnServer)
    key->SetRequired(false);
}

void TOracleDataSet::LayoutRecord() {
  data_size_ = 0;
  blob_fields_.clear();
  for (TField* field : Fields()) {
    if (!IsDataField(field)) continue;
    // Each data field takes DataSize bytes plus one flag byte; for example, sizes 4 and 8 give
    // offsets 0 and 5 and a data_size_ of 14.
    field->SetOffset(static_cast<int>(data_size_));
    if (field->FieldNo() > 0 && field->FieldNo() < field_infos_.Count())
      field_infos_.Items(field->FieldNo()).DataOffset = static_cast<int>(data_size_);
    data_size_ += static_cast<std::size_t>(field->DataSize()) + 1;
    if (field->IsBlob()) blob_fields_.push_back(field);
  }
  // record_bytes_ is worked out from the data area size and the calc area size.
  record_bytes_ = RecordBytes(data_size_, static_cast<std::size_t>(CalcFieldsSize()));
  PlanStores();
}

void TOracleDataSet::InternalClose() {
  UpdateKeyFieldProtection(true);
  cache_.reset();
  next_record_id_ = 0;
  first_record_id_ = 1;
  current_index_ = -1;
  filter_record_ = nullptr;
  first_rows_ready_ = false;
  server_count_valid_ = false;
  // The loop walks a copy of details_, so it is unaffected if the list changes during a refresh.
  for (TOracleDataSet* detail : std::vector<TOracleDataSet*>(details_))
    if (detail->Active()) detail->RefreshForMaster();
  AskMasterForProtection();
  cursor_query_.reset();
  edit_blobs_.reset();
  blob_fields_.clear();
  // The descriptors drop their field pointers on close; CompleteDescriptors sets them again on the
  // next open.
  for (int i = 1; i < field_infos_.Count(); ++i) {
    field_infos_.Items(i).Field = nullptr;
    field_infos_.Items(i).QBEField = nullptr;
  }
}
