// TOracleDataSet: locking, comparing and re-reading a record against its row in the database
// (the lock-check-refresh routine), RefreshRecord, and the savepoint and commit steps around
// changes.
#include <cmath>
#include <cstring>

#include "framework/core/string_utils.h"
#include "framework/db/blob_fields.h"
#include "framework/db/field.h"
#include "oracle/client/oracle_error.h"
#include "oracle/dataset/dataset_messages.h"
#include "oracle/dataset/oracle_blob.h"
#include "oracle/dataset/oracle_dataset.h"
#include "oracle/dataset/record_data_list.h"
#include "oracle/dataset/record_layout.h"
#include "oracle/dataset/statement_split.h"
#include "oracle/dataset/updating_table.h"
#include "oracle/query/bind_names.h"
#include "oracle/query/type_codes.h"
#include "oracle/session/session.h"

namespace {
// Appended to the action's name to form the error raised when a record has no rowid to address its
// row with.
constexpr const char* kNoRowId =
    " cannot be performed without a rowid.\r\nProvide a rowid in the query or handle this action "
    "in the OnApplyRecord event";
// LockCheckRefresh reports an Oracle error with this code using the RecordLocked message instead
// of the server's own text.
constexpr int kResourceBusy = 54;
}  // namespace

// Gives the table that refresh, lock and check statements name. The UpdatingTable property is
// upper-cased with every double quote removed, so "Emp" becomes EMP. Otherwise the table is parsed
// from the main query's SQL. A cursor dataset has no SQL to parse, so it must set the property.
std::string TOracleDataSet::UpdatingTableText() {
  if (!Trim(updating_table_).empty()) {
    std::string name = UpperCase(updating_table_);
    std::erase(name, '"');
    return name;
  }
  if (cursor_variable_) DatabaseError("UpdatingTable property required for cursor dataset", this);
  return UpdatingTableName(main_query_->SQL()->Text());
}

// Declares on Query each bind variable its SQL names that this dataset also declares, using the
// dataset's type and current value. Names the dataset does not know, and names Query already
// declares (such as varnel__rowid), are left alone.
void TOracleDataSet::CopyVariablesUsedBy(TOracleQuery& Query) {
  for (const TBindName& bind : ScanBindNames(Query.SQL()->Text(), false)) {
    const int index = VariableIndex(bind.Name);
    if (index < 0 || Query.VariableIndex(bind.Name) >= 0) continue;
    Query.DeclareVariable(VariableName(index), VariableType(index));
    Query.SetVariable(VariableName(index), GetVariable(VariableName(index)));
  }
}

// Builds the statement that re-reads one row by its rowid. Without AllFields it is a select * from
// the updating table. With AllFields it is the main query itself, its condition parenthesised and
// and-ed with the rowid test. Lock adds nowait, so a row held by another session raises an error
// at once instead of waiting.
std::string TOracleDataSet::RefreshStatement(bool AllFields, bool Lock) {
  const std::string table = UpdatingTableText();
  if (!AllFields)
    return "select * from " + table + " where rowid = :varnel__rowid" +
           (Lock ? "\r\nfor update nowait" : "");
  std::string text = main_query_->SQL()->Text();
  // The marker is searched for in an upper-cased copy, so its case does not matter; the text from
  // the marker on is left out of the statement.
  const std::size_t end = UpperCase(text).find("/* END_REFRESH */");
  if (end != std::string::npos) text = Trim(text.substr(0, end));
  const TStatementParts parts = SplitStatement(text, cmKeepComments);
  // The alias under which the updating table appears in the query, used to qualify rowid and the
  // locked column.
  const std::string alias = TableAlias(text, table);
  std::string statement = parts.Head + "\r\n";
  // Example: the condition a = 1 or b = 2 becomes (a = 1 or b = 2) and (alias.rowid =
  // :varnel__rowid), so the or cannot take in the rowid test.
  if (!parts.Condition.empty())
    statement += parts.Keyword + " (" + parts.Condition + ")\r\nand\r\n(" + alias +
                 ".rowid = :varnel__rowid)";
  else
    statement += parts.Keyword + " " + alias + ".rowid = :varnel__rowid";
  // for update of names the first data field's column, so in a join only rows of that column's
  // table are locked. A dataset with no data field gets no lock clause.
  if (Lock) {
    for (TField* field : Fields())
      if (field->FieldKind() == fkData) {
        statement += "\r\nfor update of " + alias + "." + field->FieldName() + " nowait";
        break;
      }
  }
  return statement;
}

// Locks, checks or refreshes the cached record at Index against its database row, and returns
// whether a refresh changed any field. OnApplyRecord may handle each action first ('R', 'L', 'C');
// an action it handles is dropped. Whatever remains runs as one statement on the DML query, with a
// lock taken inside a savepoint so that an error can release it. Errors are raised through
// TranslateMessage with action 'L'.
bool TOracleDataSet::LockCheckRefresh(bool Lock, bool Check, int Index, bool AllFields,
                                      bool Refresh) {
  // A missing cache entry raises RecordNotFound before any savepoint is taken.
  char* record = CachedRecord(Index);
  if (record == nullptr) DatabaseError(dbmsg::RecordNotFound, this);
  const std::string rowid = RecordRowId(record);
  bool savepoint = false;
  try {
    // SetSavepoint returns true whenever a later rollback can undo the lock, even in cases where
    // it sends no savepoint statement.
    if (Lock) savepoint = SetSavepoint();
    bool applied = false;
    std::string unused;
    if (Refresh) {
      // A refresh overwrites the record with the row, so there is nothing left to compare against.
      Check = false;
      if (OnApplyRecord) {
        // Only the 'R' call is made inside a record-state scope on Index; the 'L' and 'C' calls
        // are not.
        const TRecordStateScope scope(*this, Index);
        OnApplyRecord(this, 'R', applied, unused);
      }
      if (applied) Refresh = false;
    }
    if (Lock && OnApplyRecord) {
      applied = false;
      OnApplyRecord(this, 'L', applied, unused);
      // A handled lock also clears Check, so the 'C' callback below is not made.
      if (applied) Lock = Check = false;
    }
    if (Check && OnApplyRecord) {
      applied = false;
      OnApplyRecord(this, 'C', applied, unused);
      if (applied) Check = false;
    }
    // When OnApplyRecord handled everything, no statement runs and false is returned, even after a
    // handled refresh.
    if (!Lock && !Check && !Refresh) return false;
    // The rowid is required only at this point, so a dataset without rowids can still work through
    // OnApplyRecord.
    if (Trim(rowid).empty()) DatabaseError(std::string("A lock, refresh or check") + kNoRowId);
    TOracleQuery& query = DMLQuery();
    query.SetStringFieldsOnly(StringFieldsOnly());
    // The DML query also runs the savepoint statements, so its old variables are removed before
    // the new text is set.
    query.DeleteVariables();
    query.SQL()->SetText(RefreshStatement(AllFields, Lock));
    query.DeclareVariable("varnel__rowid", otString);
    query.SetVariable("varnel__rowid", Variant(rowid));
    // With AllFields the main query's own bind variables appear in the statement, and they are
    // copied over here.
    CopyVariablesUsedBy(query);
    query.Execute();
    // No row for a lock or check means the row was deleted. A refresh of a deleted row simply
    // leaves the record as it is and returns false.
    if ((Lock || Check) && query.Eof())
      DatabaseError(TranslateMessage('L', 0, odsmsg::RecordDeleted));
    bool changed = false;
    if (Refresh && !query.Eof()) changed = CopyRefreshedValues(Index, query);
    // Check and Refresh are never both set here, so the comparison is against the cached record as
    // it was, not as refreshed.
    if (Check && !query.Eof() && !SameAsRow(record, query)) {
      // A changed row must not stay locked. The savepoint is rolled back here and then cleared, so
      // the catch below does not roll back a second time.
      if (savepoint) RollbackToSavepoint();
      savepoint = false;
      DatabaseError(TranslateMessage('L', 0, odsmsg::RecordChanged));
    }
    if (!Optimize()) query.Close();
    query.SetStringFieldsOnly(false);
    return changed;
  } catch (const EOracleError& e) {
    // A server error rolls back to the savepoint and is raised again, with kResourceBusy shown as
    // RecordLocked and any other code shown with the server's text.
    if (savepoint) RollbackQuietly();
    const std::string text = e.ErrorCode() == kResourceBusy ? odsmsg::RecordLocked : e.what();
    DatabaseError(TranslateMessage('L', e.ErrorCode(), text));
  } catch (...) {
    // Every other exception also rolls back to the savepoint before it propagates.
    if (savepoint) RollbackQuietly();
    throw;
  }
}

// Called from the catch blocks in LockCheckRefresh while an error is already propagating, so a
// failed rollback cannot replace that error.
void TOracleDataSet::RollbackQuietly() noexcept {
  try {
    RollbackToSavepoint();
  } catch (...) {
    // The error being reported is the one that matters.
  }
}

// The row's columns that the record's data fields show, by name; those the row lacks are skipped.
int TOracleDataSet::RowColumnOf(const TField* Field, TOracleQuery& Query) const {
  // The field number indexes field_infos_ directly, because item 0 is a placeholder; numbers
  // outside the list give -1.
  const int number = Field->FieldNo();
  if (number <= 0 || number >= field_infos_.Count()) return -1;
  const int column = Query.FieldIndex(field_infos_.Items(number).ColumnName);
  // A column whose Oracle type differs from the described one is treated as absent, so it is
  // neither compared nor copied.
  if (column < 0 || Query.FieldType(column) != field_infos_.Items(number).OracleType) return -1;
  return column;
}

// True when every data field of Record equals its column in the fetched row. Fields without a
// matching column are ignored, and the first difference stops the scan.
bool TOracleDataSet::SameAsRow(char* Record, TOracleQuery& Query) {
  bool same = true;
  {
    const TRecordStateScope scope(*this, Record);
    for (TField* field : Fields()) {
      if (field->FieldKind() != fkData) continue;
      const int column = RowColumnOf(field, Query);
      if (column >= 0 && !FieldEqualsColumn(field, Query, column)) {
        same = false;
        break;
      }
    }
  }
  return same;
}

// Compares one field with one fetched column, using tolerances per Oracle type. Nulls and blank
// text count as empty, and empty equals only empty. Floats match within a relative 1e-10, dates
// within one second and timestamps within one millisecond. Strings match after the fetched text is
// cut to the field's room and trailing blanks are trimmed. LONG RAW and BLOB columns match after
// the fetched bytes are decompressed.
bool TOracleDataSet::FieldEqualsColumn(TField* Field, TOracleQuery& Query, int Column) {
  const int type = Query.FieldType(Column);
  const bool text = IsTextField(Field->DataType());
  // Text is read only for text and BLOB fields; for other fields field_text stays empty and cannot
  // make them count as empty.
  const std::string field_text = Field->IsBlob() || text ? Field->AsString() : std::string();
  const bool field_empty =
      Field->IsNull() || ((text || Field->IsBlob()) && TrimRight(field_text).empty());
  std::string fetched_text;
  // An otString column is read as text even for a non-text field, so a blank string column counts
  // as empty.
  if (!Query.FieldIsNull(Column) && (text || Field->IsBlob() || type == otString))
    fetched_text = Query.FieldAsString(Column);
  const bool fetched_empty =
      Query.FieldIsNull(Column) ||
      ((text || Field->IsBlob() || type == otString) && TrimRight(fetched_text).empty());
  if (field_empty || fetched_empty) return field_empty == fetched_empty;
  switch (type) {
    case otFloat: {
      const double fetched = Query.FieldAsFloat(Column);
      const double value = Field->AsFloat();
      // Example: fetched 100 against value 100.000000001 differs by a relative 1e-11 and matches.
      // A fetched 0 cannot be divided by, so the value must instead be below 1e-10 in magnitude.
      return fetched == 0 ? std::fabs(value) < 1e-10
                          : std::fabs((value - fetched) / fetched) < 1e-10;
    }
    case otString: {
      std::string cut = fetched_text;
      // With DataSize 11 the fetched text is cut to 10 characters before comparing; a DataSize of
      // 0 or less leaves it uncut.
      const std::size_t room =
          Field->DataSize() > 0 ? std::size_t(Field->DataSize() - 1) : cut.size();
      if (cut.size() > room) cut.resize(room);
      return TrimRight(cut) == TrimRight(field_text);
    }
    case otDate:
      // Date-time values are in days, so multiplying by 86400 gives seconds; a difference of up to
      // one second, plus a small slack for rounding, still matches.
      return std::fabs(Field->AsDateTime() - Query.FieldAsDate(Column)) * 86400.0 <= 1.0 + 1e-6;
    case otTimestamp:
    case otTimestampTZ:
    case otTimestampLTZ:
      return std::fabs(Field->AsDateTime() - Query.FieldAsDate(Column)) * 86400000.0 <= 1.0 + 1e-6;
    case otLongRaw:
    case otBLOB:
      return DecompressedBlob(static_cast<TBlobField*>(Field), fetched_text) == field_text;
    default:
      // Other types: text and BLOB fields compare as exact strings, and the rest compare as
      // numbers.
      if (Field->IsBlob() || text) return fetched_text == field_text;
      return Field->AsFloat() == Query.FieldAsFloat(Column);
  }
}

// Writes every fetched column that differs, as judged by FieldEqualsColumn, into the cached record
// at Index, and returns whether any did. Both data and internal calculated fields take part. A
// null or empty text value clears the field. Non-BLOB text is right-trimmed when the session trims
// string fields. AfterRefreshRecord runs afterwards even when nothing changed.
bool TOracleDataSet::CopyRefreshedValues(int Index, TOracleQuery& Query) {
  if (!blob_fields_.empty()) RecordBlobs(CachedRecord(Index));
  const bool trim = Session() && Session()->Preferences()->TrimStringFields();
  bool changed = false;
  {
    const TRecordStateScope scope(*this, Index);
    for (TField* field : Fields()) {
      if (field->FieldKind() != fkData && field->FieldKind() != fkInternalCalc) continue;
      const int column = RowColumnOf(field, Query);
      if (column < 0 || FieldEqualsColumn(field, Query, column)) continue;
      changed = true;
      if (Query.FieldIsNull(column)) {
        field->Clear();
      } else if (IsTextField(field->DataType()) || field->IsBlob()) {
        std::string value = Query.FieldAsString(column);
        if (trim && !field->IsBlob()) value = TrimRight(value);
        if (value.empty())
          field->Clear();
        else
          field->SetAsString(value);
      } else {
        field->SetValue(Query.Field(column));
      }
    }
  }
  if (AfterRefreshRecord) AfterRefreshRecord(this);
  return changed;
}

// Re-reads the current record from its row. It does nothing when there is no current cached record
// or when a record is being inserted. A pending edit is cancelled afterwards; otherwise Resync
// redisplays the record.
void TOracleDataSet::RefreshRecord() {
  CheckActive();
  if (current_index_ < 0 || current_index_ >= CachedRecordCount() || State() == dsInsert) return;
  // Takes no lock and makes no check; roAllFields chooses the main query over a select * of the
  // updating table.
  LockCheckRefresh(false, false, current_index_, refresh_options_.Contains(roAllFields), true);
  if (State() == dsEdit)
    Cancel();
  else
    Resync({});
}

// Returns whether a later RollbackToSavepoint can undo work; the answer is false with cached
// updates or with no session.
bool TOracleDataSet::SetSavepoint() {
  if (cached_updates_ || !Session()) return false;
  if ((Session()->IsODBC() && !Session()->ODBCAdapterPresent()) ||
      (!Session()->InOCI8Mode() && Session()->AutoCommit()))
    return true;  // the rollback then undoes the whole transaction
  TOracleQuery& query = DMLQuery();
  query.DeleteVariables();
  // The name is fixed, so each new savepoint with it replaces the previous one.
  query.SQL()->SetText("savepoint VARNEL__LOCKPOINT");
  query.Execute();
  return true;
}

// Follows SetSavepoint's cases. Where no savepoint statement was sent, it rolls back the whole
// session, but only when changes commit on post.
void TOracleDataSet::RollbackToSavepoint() {
  if (cached_updates_ || !Session()) return;
  if ((Session()->IsODBC() && !Session()->ODBCAdapterPresent()) ||
      (!Session()->InOCI8Mode() && Session()->AutoCommit())) {
    if (commit_on_post_) Session()->Rollback();
    return;
  }
  TOracleQuery& query = DMLQuery();
  query.DeleteVariables();
  query.SQL()->SetText("rollback to savepoint VARNEL__LOCKPOINT");
  query.Execute();
}

// Commits after a change only when commit_on_post_ is set. It skips cached updates, a missing
// session, an MTS-controlled session, and auto-commit outside OCI8 mode.
void TOracleDataSet::CommitAfterChange() {
  if (!commit_on_post_ || cached_updates_ || !Session() || Session()->MTSControlled()) return;
  if (!Session()->InOCI8Mode() && Session()->AutoCommit()) return;
  Session()->RawCommit();
}
