// TOracleDataSet: writing a posted or deleted record to its updating table with statements built
// here (an update of the changed columns, an insert of the non-empty ones, a delete by rowid or
// key), LOB values travelling as temporary LOBs or written through the locators the statement
// returns, under the locking mode's lock, savepoint and commit.
#include "framework/core/string_utils.h"
#include "framework/db/blob_fields.h"
#include "framework/db/field.h"
#include "oracle/client/client_library.h"
#include "oracle/client/oracle_error.h"
#include "oracle/dataset/dataset_messages.h"
#include "oracle/dataset/oracle_blob.h"
#include "oracle/dataset/oracle_dataset.h"
#include "oracle/dataset/record_data_list.h"
#include "oracle/dataset/record_layout.h"
#include "oracle/query/lob_locator.h"
#include "oracle/query/type_codes.h"
#include "oracle/session/session.h"

namespace {
// The query lets go of the statement's variables (and so of its LOB locators) before they die.
class TForgetVariables {
 public:
  // Held for the whole of ApplyUpdate or ApplyInsert, so the query drops its variables whether the
  // method returns normally or throws.
  explicit TForgetVariables(TOracleQuery& Query) : query_(Query) {}
  ~TForgetVariables() { query_.DeleteVariables(); }
  TForgetVariables(const TForgetVariables&) = delete;
  TForgetVariables& operator=(const TForgetVariables&) = delete;

 private:
  TOracleQuery& query_;
};

}  // namespace

// Statement text is split so the returning clause can be added at the end. Lines holds the body.
// Returning and Into are parallel lists that RunApplyStatement joins into "returning ... into
// ...". Locators owns every LOB locator bound to the query, both temporary and returned, so the
// query's pointers stay valid until the statement is finished.
struct TOracleDataSet::TApplyStatement {
  std::vector<std::string> Lines;
  // Returning[i] is written into the bind Into[i]; ValueExpression and RunApplyStatement always
  // push to both lists together.
  std::vector<std::string> Returning, Into;
  // Locators the statement returns, to be filled after it ran: field and locator.
  std::vector<std::pair<TField*, TLOBLocator*>> Writes;
  // Owning the locators here keeps each one alive past Query.Execute and WriteReturnedLOBs.
  std::vector<std::unique_ptr<TLOBLocator>> Locators;
};

// Only data fields whose number indexes field_infos_ and whose descriptor is a column of the table
// appear in an insert, update or change test. Number 0 and any number at or past Count() are left
// out.
bool TOracleDataSet::TakesPart(const TField* Field) const {
  const int number = Field->FieldNo();
  return Field->FieldKind() == fkData && number > 0 && number < field_infos_.Count() &&
         field_infos_.Items(number).DescriptorKind == dkColumn;
}

// Null always counts as empty. Non-text fields count as empty only when null, so a numeric 0 is
// still written. With TrimStringFields on, a string of trailing blanks such as "   " also counts
// as empty.
bool TOracleDataSet::ValueEmpty(const TField* Field) {
  if (Field->IsNull()) return true;
  if (!IsTextField(Field->DataType())) return false;
  const bool trim = Session() && Session()->Preferences()->TrimStringFields();
  return (trim ? TrimRight(Field->AsString()) : Field->AsString()).empty();
}

// Temporary LOBs need OCI 8.1 and a session whose TemporaryLOB preference is not tlNone.
bool TOracleDataSet::TemporaryLOBsAvailable() const {
  return OCI81Available() && Session() && Session()->Preferences()->TemporaryLOB() != tlNone;
}

// The expression that writes Field's current value, with its variable declared on Query.
std::string TOracleDataSet::ValueExpression(TField* Field, TOracleQuery& Query,
                                            TApplyStatement& Statement) {
  // The bind is named after the field number, so field 3 binds as :v3.
  const TOracleFieldInfo& info = field_infos_.Items(Field->FieldNo());
  const std::string name = "v" + std::to_string(Field->FieldNo());
  const std::string placeholder = ":" + name;
  const int type = info.OracleType;
  // A LOB value can take one of three routes. It can be a temporary LOB filled now and bound
  // directly. An XML column can take a string passed through sys.xmltype.createxml. Otherwise the
  // column gets an empty LOB whose locator the statement returns, and the value is written through
  // it afterwards.
  if (type == otCLOB || type == otBLOB) {
    // BLOB bytes pass through CompressedBlob, so StoreBlob's DecompressedBlob reads them back in
    // the same form. CLOB text goes unchanged.
    const std::string bytes =
        type == otBLOB ? CompressedBlob(static_cast<TBlobField*>(Field), Field->AsString())
                       : Field->AsString();
    // XML columns never take the temporary-LOB route, even when temporary LOBs are available.
    if (TemporaryLOBsAvailable() && !info.IsXml) {
      auto lob = TLOBLocator::CreateTemporary(
          Session(), Session()->Preferences()->TemporaryLOB() == tlCache, type);
      lob->SetAsString(bytes);
      Query.DeclareVariable(name, type);
      Query.SetComplexVariable(name, lob.get());
      Statement.Locators.push_back(std::move(lob));
      return placeholder;
    }
    if (info.IsXml) {
      Query.DeclareVariable(name, otString);
      Query.SetVariable(name, Variant(bytes));
      return "sys.xmltype.createxml(" + placeholder + ")";
    }
    // The column is first set to empty_clob() or empty_blob(). The returning clause fills this
    // locator, and WriteReturnedLOBs writes the value through it after Execute.
    auto lob = std::make_unique<TLOBLocator>(Session(), type);
    Query.DeclareVariable(name, type);
    Query.SetComplexVariable(name, lob.get());
    Statement.Returning.push_back(info.ColumnName);
    Statement.Into.push_back(placeholder);
    Statement.Writes.emplace_back(Field, lob.get());
    Statement.Locators.push_back(std::move(lob));
    return type == otCLOB ? "empty_clob()" : "empty_blob()";
  }
  switch (type) {
    case otLong:
      Query.DeclareVariable(name, otLong);
      Query.SetVariable(name, Variant(Field->AsString()));
      break;
    case otLongRaw:
      Query.DeclareVariable(name, otLongRaw);
      Query.SetVariable(name, VarFromBytes(std::string_view(CompressedBlob(
                                  static_cast<TBlobField*>(Field), Field->AsString()))));
      break;
    default:
      // Reference columns bind as strings; every other type binds as its own Oracle type with the
      // field's Variant.
      Query.DeclareVariable(name, type == otReference ? otString : type);
      Query.SetVariable(name, Field->Value());
  }
  return placeholder;
}

std::string TOracleDataSet::EmptyExpression(const TOracleFieldInfo& Info) const {
  // With NullLOBIsEmpty on, an empty non-XML CLOB or BLOB is written as an empty LOB rather than
  // null. ApplyInsert compares the result with "null" to decide whether to list the column at all.
  const bool empty_lob = Session() && Session()->Preferences()->NullLOBIsEmpty() && !Info.IsXml;
  if (empty_lob && Info.OracleType == otCLOB) return "empty_clob()";
  if (empty_lob && Info.OracleType == otBLOB) return "empty_blob()";
  return "null";
}

// "where rowid = :varnel__rowid", or the unique-key terms with the values as fetched.
void TOracleDataSet::AddKeyCondition(TOracleQuery& Query, std::vector<std::string>& Lines,
                                     char* Record) {
  // Without UniqueFields, the row is found by the rowid cached with the record. Otherwise it is
  // found by the key values.
  if (Trim(unique_fields_).empty()) {
    Lines.push_back("where rowid = :varnel__rowid");
    Query.DeclareVariable("varnel__rowid", otString);
    Query.SetVariable("varnel__rowid", Variant(RecordRowId(Record)));
    return;
  }
  std::vector<TField*> keys;
  GetFieldList(keys, unique_fields_);
  // With no key fields the where clause would be empty, so this stops before any statement is
  // built.
  if (keys.empty()) DatabaseError("No UniqueFields are present in dataset", this);
  {
    // Fields read from Record while the scope lives. For an update this is the record as fetched,
    // so a key the user changed still finds the row under its old value.
    const TRecordStateScope scope(*this, Record);
    std::string terms;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      TField* key = keys[i];
      std::string term;
      // An empty key becomes "is null", since "= null" matches nothing. Keys A holding 5 and B
      // holding null give "where A = :varnel__key1\r\nand B is null".
      if (ValueEmpty(key)) {
        term = key->FieldName() + " is null";
      } else {
        const std::string name = "varnel__key" + std::to_string(i + 1);
        const int number = key->FieldNo();
        // A key whose number falls outside field_infos_ binds as a string.
        const int type = number > 0 && number < field_infos_.Count()
                             ? field_infos_.Items(number).OracleType
                             : otString;
        Query.DeclareVariable(name, type);
        Query.SetVariable(name, key->Value());
        term = key->FieldName() + " = :" + name;
      }
      terms += (i ? "\r\nand " : "") + term;
    }
    Lines.push_back("where " + terms);
  }
}

// Whether Field's current value differs from the value as fetched.
bool TOracleDataSet::FieldChanged(TField* Field, char* Fetched) {
  // BLOB fields report their own modified flag instead of having values compared.
  if (Field->IsBlob()) return static_cast<TBlobField*>(Field)->Modified();
  const bool trim = Session() && Session()->Preferences()->TrimStringFields();
  const bool empty_now = ValueEmpty(Field);
  const Variant now = Field->Value();
  bool empty_then = false;
  Variant then;
  {
    const TRecordStateScope scope(*this, Fetched);
    empty_then = ValueEmpty(Field);
    then = Field->Value();
  }
  // When either side is empty, the field has changed only if exactly one side is. Null against ""
  // therefore counts as unchanged, and so does null against "  " when trimming is on.
  if (empty_now || empty_then) return empty_now != empty_then;
  // Text is compared as strings, ignoring trailing blanks when trimming. Other types are compared
  // through VarSameValue.
  if (IsTextField(Field->DataType()))
    return trim ? TrimRight(now.AsString()) != TrimRight(then.AsString())
                : now.AsString() != then.AsString();
  return !VarSameValue(now, then);
}

// Runs after Execute has filled each returned locator. Empty values are skipped because the
// statement already left an empty LOB in the column.
void TOracleDataSet::WriteReturnedLOBs(TApplyStatement& Statement) {
  for (auto& [field, lob] : Statement.Writes) {
    const std::string value =
        lob->LOBType() == otCLOB
            ? field->AsString()
            : CompressedBlob(static_cast<TBlobField*>(field), field->AsString());
    if (!value.empty()) lob->SetAsString(value);
  }
}

void TOracleDataSet::RunApplyStatement(TOracleQuery& Query, TApplyStatement& Statement,
                                       bool LearnRowId) {
  // In OCI8 mode without UniqueFields the row's rowid is returned into :varnel__rowid, and
  // ApplyInsert reads it from there. An update already declared that variable in AddKeyCondition,
  // so it is declared only when missing.
  if (Session()->InOCI8Mode() && Trim(unique_fields_).empty() && LearnRowId) {
    Statement.Returning.push_back("rowid");
    Statement.Into.push_back(":varnel__rowid");
    if (Query.VariableIndex("varnel__rowid") < 0) Query.DeclareVariable("varnel__rowid", otString);
  }
  // Statement.Lines is copied so the returning clause goes only into the text sent. Returning
  // {DOC, rowid} with Into {:v4, :varnel__rowid} adds "returning DOC, rowid into :v4,
  // :varnel__rowid".
  std::vector<std::string> lines = Statement.Lines;
  if (!Statement.Returning.empty()) {
    std::string columns, into;
    for (std::size_t i = 0; i < Statement.Returning.size(); ++i) {
      columns += (i ? ", " : "") + Statement.Returning[i];
      into += (i ? ", " : "") + Statement.Into[i];
    }
    lines.push_back("returning " + columns + " into " + into);
  }
  Query.SQL()->Clear();
  for (const std::string& line : lines) Query.SQL()->Add(line);
  CopyVariablesUsedBy(Query);
  Query.Execute();
}

// Only changed columns are set: empty ones through EmptyExpression, others through
// ValueExpression. WriteRecord has already found at least one changed field with the same test, so
// assignments is not empty there.
void TOracleDataSet::ApplyUpdate(TOracleQuery& Query, char* Fetched) {
  TApplyStatement statement;
  // Declared after statement so it is destroyed first. The query drops its variables before the
  // locators in statement.Locators are freed.
  TForgetVariables forget(Query);
  std::string assignments;
  for (TField* field : Fields()) {
    if (!TakesPart(field) || !FieldChanged(field, Fetched)) continue;
    const TOracleFieldInfo& info = field_infos_.Items(field->FieldNo());
    const std::string value =
        ValueEmpty(field) ? EmptyExpression(info) : ValueExpression(field, Query, statement);
    assignments += (assignments.empty() ? "" : ", ") + info.ColumnName + " = " + value;
  }
  statement.Lines.push_back("update " + UpdatingTableText());
  statement.Lines.push_back("set " + assignments);
  AddKeyCondition(Query, statement.Lines, Fetched);
  RunApplyStatement(Query, statement, true);
  // Rows are checked before any LOB is written, so a missing or ambiguous row stops before
  // anything goes through the returned locators.
  CheckRowsChanged(Query, 'U');
  WriteReturnedLOBs(statement);
}

// One row, and only one, must have changed: none means another user deleted it; more means the
// unique fields do not identify it, and the change is undone (to the savepoint taken before it).
void TOracleDataSet::CheckRowsChanged(TOracleQuery& Query, char Action) {
  // An error raised here reaches the catch handlers of WriteRecord or DeleteRecord, which roll
  // back when they took a savepoint or lock.
  const int rows = Query.RowsProcessed();
  if (rows == 0) DatabaseError(TranslateMessage(Action, 0, odsmsg::RecordDeleted));
  if (rows > 1)
    DatabaseError("The UniqueFields (" + unique_fields_ + ") identify " + std::to_string(rows) +
                  " rows; the change was undone");
}

// server_filled_ ends true when any column's value comes from the server rather than the record: a
// default expression, the sequence's nextval, or a column left out of the list.
std::string TOracleDataSet::ApplyInsert(TOracleQuery& Query) {
  TApplyStatement statement;
  TForgetVariables forget(Query);
  server_filled_ = false;
  std::string columns, values;
  for (TField* field : Fields()) {
    if (!TakesPart(field)) continue;
    const TOracleFieldInfo& info = field_infos_.Items(field->FieldNo());
    std::string value;
    // A column's value is chosen in this order: the record's own value, the field's
    // DefaultExpression, the server-side sequence, then an empty LOB. Failing all of these, the
    // column is omitted. A null NUMBER with no default and no sequence is omitted and sets
    // server_filled_.
    if (!ValueEmpty(field)) {
      value = ValueExpression(field, Query, statement);
    } else if (!Trim(field->DefaultExpression()).empty()) {
      value = field->DefaultExpression();
      server_filled_ = true;
    } else if (field == SequenceTarget() && sequence_field_.ApplyMoment() == amOnServer) {
      value = Trim(sequence_field_.Sequence()) + ".nextval";
      server_filled_ = true;
    } else if (EmptyExpression(info) != "null") {
      value = EmptyExpression(info);
    } else {
      server_filled_ = true;  // the column's default, if any, is the server's
      continue;
    }
    columns += (columns.empty() ? "" : ", ") + info.ColumnName;
    values += (values.empty() ? "" : ", ") + value;
  }
  statement.Lines = {"insert into " + UpdatingTableText(), "  (" + columns + ")", "values",
                     "  (" + values + ")"};
  RunApplyStatement(Query, statement, true);
  WriteReturnedLOBs(statement);
  std::vector<TField*> keys;
  // GetFieldList is also asked on ODBC with empty UniqueFields. When it yields keys, the rowid
  // comes from a select on them. Otherwise it comes from the returned :varnel__rowid in OCI8 mode,
  // or else from the query's RowId.
  if (!Trim(unique_fields_).empty() || Session()->IsODBC()) GetFieldList(keys, unique_fields_);
  if (!keys.empty()) return KeyQueryRowId(Query, keys);
  if (Session()->InOCI8Mode() && Trim(unique_fields_).empty())
    return Query.GetVariable("varnel__rowid").AsString();
  return Query.RowId();
}

// The rowid of the row just inserted, looked up by the current values of Keys: where rows are
// known by their key, the insert's own rowid is not taken for it.
std::string TOracleDataSet::KeyQueryRowId(TOracleQuery& Query, const std::vector<TField*>& Keys) {
  // The insert's variables are dropped, since this select binds variables named after the key
  // fields. Keys ID = 7 and NAME null give "select rowid from T where / ID = :ID / and NAME is
  // null". Exactly one row must match.
  Query.DeleteVariables();
  Query.SQL()->Clear();
  Query.SQL()->Add("select rowid from " + UpdatingTableText() + " where");
  for (std::size_t i = 0; i < Keys.size(); ++i) {
    TField* key = Keys[i];
    const std::string& name = key->FieldName();
    std::string term = name + " is null";
    if (!ValueEmpty(key)) {
      const int number = key->FieldNo();
      const int type = number > 0 && number < field_infos_.Count()
                           ? field_infos_.Items(number).OracleType
                           : otString;
      Query.DeclareVariable(name, type == otReference ? otString : type);
      Query.SetVariable(name, key->Value());
      term = name + " = :" + name;
    }
    Query.SQL()->Add((i ? "and " : "") + term);
  }
  CopyVariablesUsedBy(Query);
  Query.Execute();
  if (Query.Eof()) DatabaseError(odstext::NoRowIdFound);
  const std::string rowid = Query.FieldAsString(0);
  Query.Next();
  if (!Query.Eof()) DatabaseError(odstext::SeveralRowIdsFound);
  return rowid;
}

// For an insert, any non-empty taking-part value counts; for an update, any changed one. False
// means the post has nothing to send.
bool TOracleDataSet::HasSomethingToWrite(bool Inserting, char* Fetched) {
  for (TField* field : Fields()) {
    if (!TakesPart(field)) continue;
    if (Inserting ? !ValueEmpty(field) : FieldChanged(field, Fetched)) return true;
  }
  return false;
}

// Writes the active record (Action 'I' or 'U') to the database; the cache follows in InternalPost.
void TOracleDataSet::WriteRecord(char Action) {
  // For an update the cached record holds the values as fetched, and the active buffer holds the
  // edits. An insert has no fetched record.
  char* fetched = Action == 'U' ? CachedRecord(current_index_) : nullptr;
  if (!HasSomethingToWrite(Action == 'I', fetched)) {
    if (locking_mode_ == lmLockImmediate) CommitAfterChange();
    return;
  }
  bool savepoint = false;
  try {
    // Updates under lmCheckImmediate or lmLockDelayed lock and check the row now, and that permits
    // a rollback on failure. Otherwise SetSavepoint reports whether a savepoint was taken.
    if (Action == 'U' && (locking_mode_ == lmCheckImmediate || locking_mode_ == lmLockDelayed)) {
      LockCheckRefresh(true, true, current_index_, false, false);
      savepoint = true;
    } else {
      savepoint = SetSavepoint();
    }
    bool applied = false;
    std::string new_rowid;
    // The handler may write the record itself by setting applied. For an insert it may also hand
    // back the new rowid to store with the record.
    if (OnApplyRecord) OnApplyRecord(this, Action, applied, new_rowid);
    if (applied) {
      if (Action == 'I' && !new_rowid.empty()) SetRecordRowId(ActiveBuffer(), new_rowid);
    } else {
      TOracleQuery& query = DMLQuery();
      query.DeleteVariables();
      if (Action == 'U') {
        ApplyUpdate(query, fetched);
      } else {
        const std::string rowid = ApplyInsert(query);
        if (!rowid.empty()) SetRecordRowId(ActiveBuffer(), rowid);
      }
      // Unless Optimize is on, the DML query is closed after each statement.
      if (!Optimize()) query.Close();
    }
    CommitAfterChange();
  } catch (const EOracleError& e) {
    if (savepoint) RollbackQuietly();
    DatabaseError(TranslateMessage(Action, e.ErrorCode(), e.what()));
  } catch (...) {
    if (savepoint) RollbackQuietly();
    throw;
  }
}

void TOracleDataSet::DeleteRecord() {
  bool locked = false;
  try {
    // Every locking mode locks the row first, and that permits a rollback if the delete fails.
    if (locking_mode_ != lmNone) {
      LockCheckRefresh(true, true, current_index_, false, false);
      locked = true;
    } else if (!Trim(unique_fields_).empty()) {
      locked = SetSavepoint();  // a key may match more rows than the one meant
    }
    bool applied = false;
    std::string unused;
    if (OnApplyRecord) OnApplyRecord(this, 'D', applied, unused);
    if (!applied) {
      char* record = CachedRecord(current_index_);
      // The rowid column must be present even when the delete goes by UniqueFields, because this
      // check comes before AddKeyCondition chooses between them.
      if (rowid_column_ < 0 || RecordRowId(record).empty())
        DatabaseError(std::string("A delete cannot be performed without a rowid.\r\nProvide a ") +
                      "rowid in the query or handle this action in the OnApplyRecord event");
      TOracleQuery& query = DMLQuery();
      query.DeleteVariables();
      std::vector<std::string> lines{"delete from " + UpdatingTableText()};
      AddKeyCondition(query, lines, record);
      query.SQL()->Clear();
      for (const std::string& line : lines) query.SQL()->Add(line);
      CopyVariablesUsedBy(query);
      query.Execute();
      CheckRowsChanged(query, 'D');
      if (!Optimize()) query.Close();
    }
    CommitAfterChange();
  } catch (const EOracleError& e) {
    if (locked) RollbackQuietly();
    DatabaseError(TranslateMessage('D', e.ErrorCode(), e.what()));
  } catch (...) {
    if (locked) RollbackQuietly();
    throw;
  }
}
