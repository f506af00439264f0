// The PL/SQL blocks and returning statements the data-access layer sends, run verbatim with the
// variables it binds (strings of 4001 bytes as SQLT_STR, integers as 4-byte SQLT_INT, dates as
// 7-byte SQLT_DAT, every one with an indicator): owner resolution, check constraints, default
// values, nested-table initialisation and the insert, update and delete statements of a post.
#include <map>

#include "tests/embedded/oci/plsql_variable.h"
#include "tests/embedded/system_blocks.h"

namespace oci_e2e {
namespace {

// Joins the lines with newlines and drops the one after the last, so Lines({"a", "b"}) is "a\nb".
std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\n";
  text.pop_back();
  return text;
}

// The owner and table of a name: own tables, own views, own synonyms, public synonyms, else nulls.
const std::string kOwnerBlock = [] {
  // Built once during static initialisation from the shared block text, joined the same way as
  // Lines.
  std::string text;
  for (const char* line : system_blocks::kOwnerResolution) text += std::string(line) + "\n";
  text.pop_back();
  return text;
}();

class SystemBlocks : public DatabaseFixture {
 protected:
  void SetUp() override { s = Admin(); }

  // 4001 bytes leave room for 4000 characters plus the terminator SQLT_STR adds.
  Variable String(const std::string& name) { return Variable(name, SQLT_STR, 4001); }

  std::unique_ptr<Session> s;
};

TEST_F(SystemBlocks, OwnerResolutionFindsTablesViewsSynonymsOrNothing) {
  // One object of each kind the block resolves: a table in another schema, an own table, an own
  // view, a private synonym and a public synonym, both synonyms naming the other schema's table.
  s->Run("create user other identified by pw");
  s->Run("create table other.orders (id number)");
  s->Run("create table emp (id number)");
  s->Run("create view emp_v as select id from emp");
  s->Run("create synonym ord for other.orders");
  s->Run("create public synonym pub_ord for other.orders");
  // NOTHING_HERE matches none of the objects, so both outputs are expected null, compared as the
  // text "<null>".
  const std::map<std::string, std::pair<std::string, std::string>> cases = {
      {"EMP", {"ADMIN", "EMP"}},
      {"EMP_V", {"ADMIN", "EMP_V"}},
      {"ORD", {"OTHER", "ORDERS"}},
      {"PUB_ORD", {"OTHER", "ORDERS"}},
      {"NOTHING_HERE", {"<null>", "<null>"}},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    // Fresh variables for every case, so nothing one case's block assigned carries into the next.
    Variable owner = String(":TABLE_OWNER"), table = String(":TABLE_NAME"), look = String(":NAME");
    look.SetText(0, name);
    // The owner starts as "stale" so each case proves the block overwrites it, including with
    // null.
    owner.SetText(0, "stale");
    ASSERT_EQ(RunBlock(*s, kOwnerBlock, {&owner, &table, &look}), OCI_SUCCESS) << s->ErrorText();
    EXPECT_EQ(owner.Text(), expected.first);
    EXPECT_EQ(table.Text(), expected.second);
    EXPECT_EQ(look.Text(), name) << "an input the block does not assign comes back unchanged";
  }
}

TEST_F(SystemBlocks, CheckConstraintBlockReportsBothOutcomes) {
  s->Run(
      "create table acct (id number primary key, lo number, hi number, "
      "constraint acct_range check (lo <= hi), constraint acct_lo check (lo > 0))");
  // Row 1 has hi = 10, the value the edited-record block reads by rowid.
  s->Run("insert into acct values (1, 5, 10)");
  // A new record: every constraint column is a field.
  const std::string new_record = Lines({
      "begin",
      "  if not (:LO > 0) then",
      "    :error := 2290;",
      "  else",
      "    :error := 0;",
      "  end if;",
      "end;",
  });
  // An edited record whose other column is read by rowid.
  const std::string edited = Lines({
      "begin",
      "  select HI into :HI from ACCT where rowid = :varnel__rowid;",
      "  if not (:LO <= :HI) then",
      "    :error := 2290;",
      "  else",
      "    :error := 0;",
      "  end if;",
      "exception",
      "  when others then :error := 0;",
      "end;",
  });
  std::string rowid = s->Scalar("select rowid from acct where id = 1");
  struct Case {
    const std::string* block;
    int lo;
    bool lo_null;
    const char* rowid;
    int32_t error;
  };
  // The new-record block checks only lo > 0: 3 passes, -3 violates. The edited block compares LO
  // with the stored hi of 10: 7 passes, 11 violates; a rowid that finds no row raises in the
  // select and the handler reports 0.
  const Case cases[] = {
      {&new_record, 3, false, nullptr, 0},
      {&new_record, -3, false, nullptr, 2290},
      {&new_record, 0, true, nullptr, 0},  // an unknown condition does not violate
      {&edited, 7, false, rowid.c_str(), 0},
      {&edited, 11, false, rowid.c_str(), 2290},
      {&edited, 11, false, "AAAAAAAAEAAAAAAAAA", 0},  // the row is gone: not checked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.block + " with LO " + std::to_string(c.lo));
    // :HI and :VARNEL__ROWID are bound only for the edited block, the only one of the two that
    // names them.
    Variable lo(":LO", SQLT_INT, 4), hi(":HI", SQLT_INT, 4), error(":ERROR", SQLT_INT, 4),
        rid = String(":VARNEL__ROWID");
    // The null case skips SetNumber and relies on a fresh Variable being null; not (null > 0) is
    // unknown, so the else branch sets 0.
    if (!c.lo_null) lo.SetNumber<int32_t>(0, c.lo);
    std::vector<Variable*> vars = {&lo, &error};
    if (c.rowid) {
      rid.SetText(0, c.rowid);
      vars.push_back(&hi);
      vars.push_back(&rid);
    }
    ASSERT_EQ(RunBlock(*s, *c.block, vars), OCI_SUCCESS) << s->ErrorText();
    // Every path through both blocks assigns :error, so it never comes back null.
    EXPECT_EQ(error.ind[0], 0);
    EXPECT_EQ(error.Number<int32_t>(), c.error);
  }
}

TEST_F(SystemBlocks, DefaultValuesBlockEvaluatesTheDictionaryExpressions) {
  // Three columns have defaults and note has none, so the dictionary query yields exactly three
  // rows.
  s->Run(
      "create table ord (id number, status varchar2(10) default 'NEW', "
      "qty number default 2 * 3, created date default trunc(sysdate), note varchar2(5))");
  // The expressions come from the dictionary as the record set reads them.
  OCIStmt* q = s->Prepare(
      Lines({"select column_name, data_default from sys.all_tab_columns",
             "where owner = :owner and table_name = :table_name", "and data_default is not null"}));
  Variable owner = String(":OWNER"), table = String(":TABLE_NAME");
  owner.SetText(0, "ADMIN");
  table.SetText(0, "ORD");
  ASSERT_EQ(owner.Bind(*s, q), OCI_SUCCESS);
  ASSERT_EQ(table.Bind(*s, q), OCI_SUCCESS);
  // One slot per returned row: 31 bytes hold a 30-character column name with its terminator.
  char column[3][31] = {}, expression[3][200] = {};
  OCIDefine *d1 = nullptr, *d2 = nullptr;
  Oci().OCIDefineByPos(q, &d1, s->err, 1, column, sizeof column[0], SQLT_STR, nullptr, nullptr,
                       nullptr, OCI_DEFAULT);
  Oci().OCIDefineByPos(q, &d2, s->err, 2, expression, sizeof expression[0], SQLT_STR, nullptr,
                       nullptr, nullptr, OCI_DEFAULT);
  // Three iterations fetch all three rows into the define arrays with this one execute; the rows
  // come in no fixed order, and the loop below goes by name.
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, q, s->err, 3, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  s->Free(q);

  std::string block = "begin\n";
  std::map<std::string, Variable> vars;
  for (int i = 0; i < 3; ++i) {
    std::string name = column[i];
    // For QTY, whose default is 2 * 3, this adds ":QTY := 2 * 3;" to the block.
    block += "  :" + name + " := " + expression[i] + ";\n";
    // Each default gets the bind type the data-access layer uses for its column: a 7-byte SQLT_DAT
    // for the date, an 8-byte SQLT_FLT for the number, 4001-byte text otherwise.
    ub2 dty = name == "CREATED" ? SQLT_DAT : name == "QTY" ? SQLT_FLT : SQLT_STR;
    sb4 size = dty == SQLT_DAT ? 7 : dty == SQLT_FLT ? 8 : 4001;
    vars.emplace(name, Variable(":" + name, dty, size));
  }
  block += "end;";
  std::vector<Variable*> bound;
  for (auto& [name, v] : vars) bound.push_back(&v);
  ASSERT_EQ(RunBlock(*s, block, bound), OCI_SUCCESS) << block << "\n" << s->ErrorText();
  EXPECT_EQ(vars.at("STATUS").Text(), "NEW");
  // 2 * 3 is 6, which a double holds exactly, so EXPECT_EQ can compare it.
  EXPECT_EQ(vars.at("QTY").Number<double>(), 6.0);
  Variable today(":D", SQLT_DAT, 7);
  // The expected date is computed by its own block and compared as raw 7-byte values.
  ASSERT_EQ(RunBlock(*s, "begin :d := trunc(sysdate); end;", {&today}), OCI_SUCCESS);
  EXPECT_EQ(vars.at("CREATED").Bytes(), today.Bytes());
}

TEST_F(SystemBlocks, NestedTableInitialisationNeedsObjectTypes) {
  sword rc = s->Exec("create type item_list as table of varchar2(20)");
  // The test cannot run without object types, so a failed CREATE TYPE skips it instead of failing.
  if (rc != OCI_SUCCESS) GTEST_SKIP() << "object types are not supported: " << s->ErrorText();
  s->Run("create table basket (id number, items item_list) nested table items store as basket_i");
  // Row 1 has no items, so items is null and the update's condition matches it.
  s->Run("insert into basket (id) values (1)");
  Variable id(":ID", SQLT_INT, 4);
  id.SetNumber<int32_t>(0, 1);
  ASSERT_EQ(RunBlock(*s,
                     Lines({"begin", "  update basket", "  set items = item_list(null)",
                            "  where items is null", "  and (id = :id);", "end;"}),
                     {&id}),
            OCI_SUCCESS)
      << s->ErrorText();
}

TEST_F(SystemBlocks, PostStatementsReturnTheRowid) {
  s->Run("create table item (id number primary key, name varchar2(20), qty number default 1)");
  s->Run("create sequence item_seq");
  Variable v1(":V1", SQLT_STR, 4001), rowid = String(":VARNEL__ROWID");
  v1.SetText(0, "first");
  // The placeholders match the variables regardless of case: ":V1" binds :v1.
  ASSERT_EQ(RunBlock(*s,
                     Lines({"insert into item", "  (ID, NAME)", "values",
                            "  (item_seq.nextval, :v1)", "returning rowid into :varnel__rowid"}),
                     {&v1, &rowid}),
            OCI_SUCCESS)
      << s->ErrorText();
  // A non-null rowid came back, in its 18-character text form.
  ASSERT_EQ(rowid.ind[0], 0);
  EXPECT_EQ(rowid.Text().size(), 18u);
  // qty was left to its default of 1, so the row reads "first1".
  EXPECT_EQ(s->Scalar("select name || qty from item where rowid = '" + rowid.Text() + "'"),
            "first1");

  // The rowid is the key of the update and comes back through the same variable.
  Variable v2(":V2", SQLT_STR, 4001);
  v2.SetText(0, "second");
  std::string before = rowid.Text();
  // The same placeholder appears in WHERE and RETURNING; binding the one variable covers both, so
  // it is input and output at once.
  OCIStmt* upd = s->Prepare(Lines({"update item", "set NAME = :v2", "where rowid = :varnel__rowid",
                                   "returning rowid into :varnel__rowid"}));
  ASSERT_EQ(v2.Bind(*s, upd), OCI_SUCCESS);
  ASSERT_EQ(rowid.Bind(*s, upd), OCI_SUCCESS);
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, upd, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS)
      << s->ErrorText();
  ub4 rows = 0;
  Oci().OCIAttrGet(upd, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, s->err);
  EXPECT_EQ(rows, 1u);
  // Updating a column does not move the row, so the rowid returned equals the one sent.
  EXPECT_EQ(rowid.Text(), before);
  EXPECT_EQ(s->Scalar("select name from item"), "second");

  // The delete of a row that is gone processes no row; the client reports it.
  OCIStmt* del = s->Prepare("delete from item\nwhere rowid = :varnel__rowid");
  ASSERT_EQ(rowid.Bind(*s, del), OCI_SUCCESS);
  // The first run deletes the row (1 row); the second finds none yet still returns OCI_SUCCESS,
  // with a row count of 0.
  for (ub4 expected : {1u, 0u}) {
    ASSERT_EQ(Oci().OCIStmtExecute(s->svc, del, s->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
              OCI_SUCCESS)
        << s->ErrorText();
    Oci().OCIAttrGet(del, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, s->err);
    EXPECT_EQ(rows, expected);
  }
  s->Free(upd);
  s->Free(del);
}

}  // namespace
}  // namespace oci_e2e
