// The statement handle's PL/SQL paths against a scripted engine session: what reaches
// Statement::BindTable and Execute, how table entries and REF cursors come back into the client's
// buffers and handles, and the errors on the way. The engine side is a script, so these run
// whatever the engine's interpreter supports.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

#include "embedded/oci/connection.h"
#include "embedded/oci/statement_handle.h"

namespace ociembedded::oci {
namespace {

using Outputs = std::vector<std::vector<Value>>;

// State shared between a test and the scripted engine. It holds the inputs the block last
// received, the tables bound per placeholder index with their maximum size, the body run in place
// of the block, and the cursors the session can hand out by id.
struct Script {
  std::vector<Value> inputs;
  std::map<size_t, std::pair<std::vector<Value>, size_t>> tables;
  std::function<void(Outputs&)> run;
  std::map<int64_t, std::vector<Row>> cursors;
};

// A query that replays given rows under one numeric ID column. The session returns it for a REF
// cursor.
class ScriptedQuery : public Statement {
 public:
  explicit ScriptedQuery(std::vector<Row> rows) : rows_(std::move(rows)) {
    ColumnInfo id;
    id.name = "ID";
    id.data_type = 2;
    id.data_size = 22;
    columns_.push_back(id);
  }
  uint16_t StatementType() const override { return 1; }
  uint16_t FunctionCode() const override { return 3; }
  const std::vector<Placeholder>& Placeholders() const override { return none_; }
  const std::vector<ColumnInfo>& Columns() const override { return columns_; }
  void Execute(const std::vector<Value>&, Outputs*) override {}
  void BindTable(size_t, std::vector<Value>, size_t) override {}
  // Hands out rows in order. RowCount is the number of rows handed out so far, and CloseCursor
  // skips to the end.
  bool Fetch(Row& row) override {
    if (next_ >= rows_.size()) return false;
    row = rows_[next_++];
    return true;
  }
  void CloseCursor() override { next_ = rows_.size(); }
  uint64_t RowCount() const override { return next_; }
  const std::string& LastRowId() const override { return rowid_; }

 private:
  std::vector<Row> rows_;
  size_t next_ = 0;
  std::vector<ColumnInfo> columns_;
  std::vector<Placeholder> none_;
  std::string rowid_;
};

// Stands in for a PL/SQL block. It has one placeholder per occurrence found by the scanner, so a
// name used three times takes three indexes.
class ScriptedBlock : public Statement {
 public:
  ScriptedBlock(Script& script, std::string_view sql) : script_(script) {
    for (const PlaceholderRef& p : ScanPlaceholders(sql))
      placeholders_.push_back({p.name, p.offset, false});
  }
  uint16_t StatementType() const override { return 8; }
  uint16_t FunctionCode() const override { return 34; }
  const std::vector<Placeholder>& Placeholders() const override { return placeholders_; }
  const std::vector<ColumnInfo>& Columns() const override { return none_; }
  void Execute(const std::vector<Value>& inputs, Outputs* outputs) override {
    script_.inputs = inputs;
    // One empty output per placeholder is created before the script runs, so the script can assign
    // by occurrence index. The check installed by the handle runs afterward and can fail the
    // execute.
    outputs->assign(placeholders_.size(), {});
    script_.run(*outputs);
    if (check_) check_(*outputs);  // as the engine does before the block counts as done
  }
  void SetOutputCheck(OutputCheck check) override { check_ = std::move(check); }
  // Records one table binding per placeholder index; a later binding for the same index replaces
  // the earlier one.
  void BindTable(size_t index, std::vector<Value> elements, size_t max) override {
    script_.tables[index] = {std::move(elements), max};
  }
  bool Fetch(Row&) override { return false; }
  void CloseCursor() override {}
  uint64_t RowCount() const override { return 1; }
  const std::string& LastRowId() const override { return rowid_; }

 private:
  Script& script_;
  OutputCheck check_;
  std::vector<Placeholder> placeholders_;
  std::vector<ColumnInfo> none_;
  std::string rowid_;
};

class ScriptedSession : public Session {
 public:
  explicit ScriptedSession(Script& script) : script_(script) {}
  const std::string& UserName() const override { return user_; }
  uint64_t Id() const override { return 1; }
  std::unique_ptr<Statement> Prepare(std::string_view sql) override {
    return std::make_unique<ScriptedBlock>(script_, sql);
  }
  // Moves the cursor's rows into a query and erases the entry, so an id can be taken only once. An
  // unknown id throws 1001.
  std::unique_ptr<Statement> TakeCursor(int64_t id) override {
    auto it = script_.cursors.find(id);
    if (it == script_.cursors.end()) throw OraError(1001, "invalid cursor");
    auto query = std::make_unique<ScriptedQuery>(std::move(it->second));
    script_.cursors.erase(it);
    return query;
  }
  void Commit() override {}
  void Rollback() override {}
  void Break() override {}
  void Kill() override {}
  bool InTransaction() const override { return false; }
  // LOB and describe calls are not scripted and throw 3001.
  LobStore& Lobs() override { throw OraError(3001, "unimplemented feature"); }
  ProcedureDescription DescribeProcedure(std::string_view) override {
    throw OraError(3001, "unimplemented feature");
  }

 private:
  Script& script_;
  std::string user_ = "ADMIN";
};

class BlockStatement : public ::testing::Test {
 protected:
  // The session keeps a reference to `script`. `script` is declared before `connection`, so it is
  // built first and destroyed last.
  BlockStatement()
      : connection(std::make_shared<Connection>(nullptr,
                                                std::make_unique<ScriptedSession>(script))) {}
  ~BlockStatement() override {
    for (StmtHandle* h : handles) HandleRegistry::Instance().Free(h);
    connection->Close();
  }
  // An empty sql leaves the handle unprepared.
  StmtHandle* NewStatement(const std::string& sql = "") {
    auto* h = HandleRegistry::Instance().Adopt(std::make_unique<StmtHandle>(nullptr));
    if (!sql.empty()) h->Prepare(sql);
    handles.push_back(h);
    return h;
  }
  sword Execute(StmtHandle* stmt) {
    errors.Clear();
    try {
      return stmt->Execute(connection, 1, 0, OCI_DEFAULT, errors);
    } catch (const OraError& e) {
      errors.Set(e);
      return OCI_ERROR;
    }
  }
  // The code of the first record, or 0 when the stack is empty.
  int Code() const { return errors.Records().empty() ? 0 : errors.Records()[0].code; }

  Script script;
  std::shared_ptr<Connection> connection;
  std::vector<StmtHandle*> handles;
  ErrorStack errors;
};

// Sets up a bind as a PL/SQL table. The element size is one array element and the maximum is N.
// The current count is read and written through `count`. `ind`, `len` and `rcode` may each be
// null.
template <typename T, size_t N>
void BindTable(BindHandle* b, ub2 dty, T (&values)[N], sb2* ind, ub2* len, ub2* rcode, ub4* count) {
  b->value = values;
  b->value_size = sizeof values[0];
  b->dty = dty;
  b->indicators = ind;
  b->lengths = len;
  b->rcodes = rcode;
  b->max_elements = N;
  b->current_elements = count;
}

// The text uses :t three times and :n once, so :t takes placeholder indexes 0, 1 and 3 and :n
// takes index 2. The script returns {5, NULL, 5} for each :t and 3 for :n.
TEST_F(BlockStatement, TableEntriesGoInAndComeBackWithTheirCount) {
  StmtHandle* stmt = NewStatement("begin :t(3) := :t(1); :n := 3; :t(2) := null; end;");
  int32_t t[4] = {5, 6, 0, 0}, n = 0;
  sb2 ind[4] = {0, -1, 0, 0}, n_ind = 0;
  ub2 len[4] = {4, 4, 0, 0}, rcode[4] = {9, 9, 9, 9};
  ub4 count = 2;
  BindTable(stmt->BindByName(nullptr, ":t"), SQLT_INT, t, ind, len, rcode, &count);
  BindHandle* bn = stmt->BindByName(nullptr, ":n");
  bn->value = &n;
  bn->value_size = sizeof n;
  bn->dty = SQLT_INT;
  bn->indicators = &n_ind;
  script.run = [](Outputs& out) {
    out[0] = out[1] = out[3] = {Value::Integer(5), Value::Null(), Value::Integer(5)};
    out[2] = {Value::Integer(3)};
  };
  ASSERT_EQ(Execute(stmt), OCI_SUCCESS) << errors.Records()[0].text;
  // Every occurrence of :t is the table; its first `count` entries went in.
  ASSERT_EQ(script.tables.size(), 3u);
  // Only the first `count` = 2 entries go in: 5, then NULL from its indicator -1. The maximum sent
  // is the array size, 4.
  EXPECT_EQ(script.tables[0].first,
            (std::vector<Value>{Value::Integer(5), Value::Null()}));
  EXPECT_EQ(script.tables[0].second, 4u);
  EXPECT_EQ(script.tables[1].first, script.tables[0].first);
  EXPECT_TRUE(script.inputs[0].IsNull()) << "a table is not also sent as a scalar";
  // The count becomes 3, the length of the returned table. Entry 2 receives 5 with indicator 0 and
  // length 4, and return codes are cleared only for the entries written.
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(t[0], 5);
  EXPECT_EQ(ind[1], -1);
  EXPECT_EQ(t[2], 5);
  EXPECT_EQ(ind[2], 0);
  EXPECT_EQ(rcode[0], 0);
  EXPECT_EQ(len[2], 4);
  EXPECT_EQ(rcode[3], 9) << "entries past the count are not written";
  EXPECT_EQ(n, 3);
}

// A table binding serves a single run, so 2 iterations, or 1 iteration with a row offset of 1,
// both throw before the block runs.
TEST_F(BlockStatement, ATableIsBoundForOneRunOfTheBlockOnly) {
  StmtHandle* stmt = NewStatement("begin :t(1) := 1; end;");
  int32_t t[2] = {};
  ub4 count = 0;
  BindTable(stmt->BindByName(nullptr, ":t"), SQLT_INT, t, nullptr, nullptr, nullptr, &count);
  bool ran = false;
  script.run = [&](Outputs&) { ran = true; };
  for (auto [iters, rowoff] : {std::pair<ub4, ub4>{2, 0}, {1, 1}}) {
    EXPECT_THROW(stmt->Execute(connection, iters, rowoff, OCI_DEFAULT, errors), OraError);
  }
  EXPECT_FALSE(ran);
}

// A table that comes back empty sets the count to 0 and leaves the element bytes as they were.
TEST_F(BlockStatement, AnEmptyTableComesBackEmptyWithoutTouchingItsElements) {
  StmtHandle* stmt = NewStatement("begin :t.delete; end;");
  char t[2][5] = {"keep", "keep"};
  ub4 count = 2;
  BindTable(stmt->BindByName(nullptr, ":t"), SQLT_STR, t, nullptr, nullptr, nullptr, &count);
  script.run = [](Outputs&) {};
  ASSERT_EQ(Execute(stmt), OCI_SUCCESS) << errors.Records()[0].text;
  EXPECT_EQ(count, 0u);
  EXPECT_STREQ(t[0], "keep");
}

TEST_F(BlockStatement, ATableEntryTooLongFailsTheCallAndLeavesTheBuffers) {
  StmtHandle* stmt = NewStatement("begin\n  :t(2) := 'too long';\nend;");
  char t[3][4] = {"a", "b", "c"};
  sb2 ind[3] = {};
  ub4 count = 1;
  BindTable(stmt->BindByName(nullptr, ":t"), SQLT_STR, t, ind, nullptr, nullptr, &count);
  script.run = [](Outputs& out) { out[0] = {Value::Text("ok"), Value::Text("too long")}; };
  ASSERT_EQ(Execute(stmt), OCI_ERROR);
  EXPECT_EQ(Code(), 6502);
  EXPECT_EQ(errors.Records().back().text, "ORA-06512: at line 2");
  EXPECT_STREQ(t[0], "a");
  EXPECT_EQ(count, 1u);
}

// The bind value is the address of the client's pointer to a second statement handle. The script
// returns cursor 7. The handle takes cursor 7 from the session and turns the second handle into a
// query over its rows, dropping the old text.
TEST_F(BlockStatement, TheCursorBindHandsTheQueryToTheClientsHandle) {
  StmtHandle* stmt = NewStatement("begin open :c for select id from t; end;");
  StmtHandle* cursor = NewStatement("select 'old text' from dual");
  void* client_pointer = const_cast<void*>(cursor->ClientAddress());
  sb2 ind = -1;
  BindHandle* b = stmt->BindByName(nullptr, ":c");
  b->value = &client_pointer;
  b->dty = SQLT_RSET;
  b->indicators = &ind;
  script.cursors[7] = {{Value::Integer(1)}, {Value::Integer(2)}, {Value::Integer(3)}};
  script.run = [](Outputs& out) { out[0] = {Value::Cursor(7)}; };
  ASSERT_EQ(Execute(stmt), OCI_SUCCESS) << errors.Records()[0].text;
  EXPECT_TRUE(script.inputs[0].IsNull());
  EXPECT_EQ(ind, 0);
  EXPECT_TRUE(script.cursors.empty()) << "the cursor was taken from the session";

  EXPECT_EQ(cursor->StatementType(), OCI_STMT_SELECT);
  EXPECT_EQ(cursor->FunctionCode(), 3);
  EXPECT_EQ(cursor->Sql(), "");
  ASSERT_EQ(cursor->Columns().size(), 1u);
  int32_t ids[2] = {};
  DefineHandle* d = cursor->DefineAt(nullptr, 1);
  d->value = ids;
  d->value_size = sizeof ids[0];
  d->dty = SQLT_INT;
  // There are 3 rows in total. The first fetch of 2 gets ids 1 and 2. The second fetch gets only
  // id 3, into ids[0], and returns OCI_NO_DATA with 1 row fetched and a row count of 3.
  EXPECT_EQ(cursor->Fetch(2, OCI_FETCH_NEXT, errors), OCI_SUCCESS);
  EXPECT_EQ(ids[1], 2);
  EXPECT_EQ(cursor->Fetch(2, OCI_FETCH_NEXT, errors), OCI_NO_DATA);
  EXPECT_EQ(ids[0], 3);
  EXPECT_EQ(cursor->RowsFetched(), 1u);
  EXPECT_EQ(cursor->RowCount(), 3u);
  // A handle that came from a cursor cannot be executed again.
  EXPECT_THROW(cursor->Execute(connection, 1, 0, OCI_DEFAULT, errors), OraError);
}

struct CursorCase {
  const char* what;
  Value output;
  int code;  // 0: success with a NULL indicator
};

// A NULL output leaves the handle unopened with indicator -1, and asking for its columns throws. A
// text gives 932, and an unknown cursor id gives 1001.
TEST_F(BlockStatement, CursorOutputsThatAreNoCursor) {
  const CursorCase cases[] = {
      {"not opened", Value::Null(), 0},
      {"a text", Value::Text("x"), 932},
      {"a cursor the session does not know", Value::Cursor(99), 1001},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh handles for each case, so one case's result does not carry into the next.
    StmtHandle* stmt = NewStatement("begin :c := :c; end;");
    StmtHandle* cursor = NewStatement("select 1 from dual");
    void* client_pointer = const_cast<void*>(cursor->ClientAddress());
    sb2 ind = 0;
    BindHandle* b = stmt->BindByName(nullptr, ":c");
    b->value = &client_pointer;
    b->dty = SQLT_RSET;
    b->indicators = &ind;
    script.run = [&](Outputs& out) { out[0] = {c.output}; };
    EXPECT_EQ(Execute(stmt), c.code == 0 ? OCI_SUCCESS : OCI_ERROR);
    EXPECT_EQ(Code(), c.code);
    if (c.code == 0) {
      EXPECT_EQ(ind, -1);
      EXPECT_THROW(cursor->Columns(), OraError);
    }
  }
}

// A null pointer, a pointer to something that is not a handle, and the statement's own address all
// give 1001, and the block never runs.
TEST_F(BlockStatement, ACursorBindMustPointAtAnotherStatementHandle) {
  StmtHandle* stmt = NewStatement("begin open :c for select 1 from dual; end;");
  int not_a_handle = 0;
  void* pointers[] = {nullptr, &not_a_handle, const_cast<void*>(stmt->ClientAddress())};
  bool ran = false;
  script.run = [&](Outputs&) { ran = true; };
  for (void*& p : pointers) {
    BindHandle* b = stmt->BindByName(nullptr, ":c");
    b->value = &p;
    b->dty = SQLT_RSET;
    EXPECT_EQ(Execute(stmt), OCI_ERROR);
    EXPECT_EQ(Code(), 1001);
  }
  EXPECT_FALSE(ran) << "the block must not run with a bad cursor target";
}

}  // namespace
}  // namespace ociembedded::oci
