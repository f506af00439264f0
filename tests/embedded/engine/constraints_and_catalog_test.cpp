// Constraint and type errors with Oracle's exact texts, describe, DDL and the dictionary views.
#include "tests/embedded/engine/engine_fixture.h"

namespace engine_test {
namespace {

// Each test starts from three tables. Child's CHILD_FK and cascaded's CASCADED_FK both point at
// parent row 1, and child row 10 and cascaded row 1 depend on it. This is why deleting parent 1 or
// dropping parent fails unless those references are removed first.
class SchemaTest : public EngineTest {
 protected:
  SchemaTest() {
    Exec(
        "create table parent (id number(6) constraint parent_pk primary key, code varchar2(10) "
        "unique)");
    Exec(
        "create table child (id number(6) primary key, parent_id number(6) constraint child_fk "
        "references parent(id),"
        " name varchar2(10) not null, qty number default 5, constraint qty_ck check (qty between 0 "
        "and 100))");
    // The reference has no column list, and it carries on delete cascade. Deleting parent 1
    // therefore removes this row silently instead of failing, which
    // UniqueAllowsSeveralNullsAndCascadeDeletes relies on.
    Exec(
        "create table cascaded (pid number constraint cascaded_fk references parent on delete "
        "cascade)");
    Exec("insert into parent values (1, 'A')");
    // qty is left out, so the row takes the default 5. ConstraintViolationsUseOracleTexts later
    // reads that 5 back.
    Exec("insert into child (id, parent_id, name) values (10, 1, 'x')");
    Exec("insert into cascaded values (1)");
  }
};

TEST_F(SchemaTest, ConstraintViolationsUseOracleTexts) {
  // Each case pairs a failing statement with the complete expected message, owner included.
  // Lengths are counted in bytes: 'zażółćgęśl' is 10 characters, but z, a, g and l take one byte
  // each and the six accented letters two each in UTF-8, giving the reported 16.
  struct Case {
    const char* sql;
    const char* text;
  } cases[] = {
      {"insert into parent values (1, 'B')",
       "ORA-00001: unique constraint (ADMIN.PARENT_PK) violated"},
      {"insert into child (id, parent_id, name, qty) values (11, 1, 'y', 101)",
       "ORA-02290: check constraint (ADMIN.QTY_CK) violated"},
      {"insert into child (id, parent_id, name) values (11, 7, 'y')",
       "ORA-02291: integrity constraint (ADMIN.CHILD_FK) violated - parent key not found"},
      {"delete from parent where id = 1",
       "ORA-02292: integrity constraint (ADMIN.CHILD_FK) violated - child record found"},
      {"insert into child (id, parent_id) values (11, 1)",
       "ORA-01400: cannot insert NULL into (\"ADMIN\".\"CHILD\".\"NAME\")"},
      {"update child set name = null",
       "ORA-01407: cannot update (\"ADMIN\".\"CHILD\".\"NAME\") to NULL"},
      {"insert into child (id, name) values (11, 'abcdefghijkl')",
       "ORA-12899: value too large for column \"ADMIN\".\"CHILD\".\"NAME\" (actual: 12, maximum: "
       "10)"},
      {"insert into child (id, name) values (11, 'zażółćgęśl')",
       "ORA-12899: value too large for column \"ADMIN\".\"CHILD\".\"NAME\" (actual: 16, maximum: "
       "10)"},
      {"select nosuch from child", "ORA-00904: \"NOSUCH\": invalid identifier"},
      {"select c.nosuch from child c", "ORA-00904: \"C\".\"NOSUCH\": invalid identifier"},
      {"select id from parent, child", "ORA-00918: column ambiguously defined"},
      {"select * from nosuch", "ORA-00942: table or view does not exist"},
      {"insert into child (id) values (1, 2)", "ORA-00913: too many values"},
      {"insert into child (id, name) values (1)", "ORA-00947: not enough values"},
      {"select nosuch_seq.nextval from dual", "ORA-02289: sequence does not exist"},
  };
  // Error prepares, executes and fetches to the end, so a failure raised at any of those steps
  // counts. The statement is streamed as the failure message so a mismatch names its case.
  for (const Case& c : cases) EXPECT_EQ(Error(c.sql).Text(), c.text) << c.sql;
  // A failed statement leaves nothing behind.
  EXPECT_EQ(Text("select count(*) from child"), "1");
  // Both the qty = 101 insert and the null update failed. Row 10 therefore still has its default
  // qty, which shows that nothing from them was applied.
  EXPECT_EQ(Text("select qty from child"), "5");
}

// code is unique, but the rows 2 and 3 left code null without clashing with each other. The
// repeated 'A' breaks the constraint, which was declared without a name, so it is reported under a
// generated SYS_C name.
TEST_F(SchemaTest, UniqueAllowsSeveralNullsAndCascadeDeletes) {
  Exec("insert into parent (id) values (2)");
  Exec("insert into parent (id) values (3)");
  EXPECT_EQ(Error("insert into parent values (4, 'A')").Text(),
            "ORA-00001: unique constraint (ADMIN.SYS_C0001000) violated");
  // CHILD_FK has no cascade, so child row 10 must go first or the parent delete fails with
  // ORA-02292.
  Exec("delete from child");
  // Only the parent row is counted, although the cascade also removed the row in cascaded.
  EXPECT_EQ(Exec("delete from parent where id = 1"), 1u);
  EXPECT_EQ(Text("select count(*) from cascaded"), "0");
}

// Columns() describes a prepared statement's select list. The group by lists every column, so t.*
// can stand beside count(*). count(*) and 1 + 1 come back as plain numbers with no precision. The
// unaliased expression is named by its text without blanks ("1 + 1" becomes "1+1").
TEST_F(SchemaTest, DescribeReportsDeclaredTypes) {
  Exec(
      "create table types (n number, n5 number(5), n72 number(7,2), f float(20), d date, v "
      "varchar2(30),"
      " c char(3), nv nvarchar2(4), r raw(8), ts timestamp, l long)");
  auto st = session_->Prepare(
      "select t.*, count(*) over_all_alias, 1 + 1 from types t group by n, n5, n72, f, d, v, c, "
      "nv, r, ts, l");
  const auto& cols = st->Columns();
  struct Expect {
    const char* name;
    int type, size, precision, scale;
  } expected[] = {{"N", 2, 22, 0, -127},  {"N5", 2, 22, 5, 0}, {"N72", 2, 22, 7, 2},
                  {"F", 2, 22, 20, -127}, {"D", 12, 7, 0, 0},  {"V", 1, 30, 0, 0},
                  {"C", 96, 3, 0, 0},     {"NV", 1, 4, 0, 0},  {"R", 23, 8, 0, 0},
                  {"TS", 187, 11, 0, 6},  {"L", 8, 0, 0, 0},   {"OVER_ALL_ALIAS", 2, 22, 0, -127},
                  {"1+1", 2, 22, 0, -127}};
  // Asserting the count first keeps the loop from indexing past expected.
  ASSERT_EQ(cols.size(), std::size(expected));
  for (size_t i = 0; i < cols.size(); ++i) {
    EXPECT_EQ(cols[i].name, expected[i].name);
    EXPECT_EQ(cols[i].data_type, expected[i].type) << cols[i].name;
    EXPECT_EQ(cols[i].data_size, expected[i].size) << cols[i].name;
    EXPECT_EQ(cols[i].precision, expected[i].precision) << cols[i].name;
    EXPECT_EQ(cols[i].scale, expected[i].scale) << cols[i].name;
  }
  // Index 7 is NV. Its expected type code equals V's, so charset_form is the field that sets the
  // NVARCHAR2 column apart.
  EXPECT_EQ(cols[7].charset_form, 2);
}

TEST_F(SchemaTest, DictionaryViewsDescribeTheSchema) {
  EXPECT_EQ(Text("select count(*) from user_tables where table_name in ('PARENT', 'CHILD')"), "2");
  auto cols = Query(
      "select column_name, data_type, data_length, data_precision, data_scale, nullable, "
      "data_default "
      "from sys.all_tab_columns where owner = 'ADMIN' and table_name = 'CHILD' order by column_id");
  // Rows follow column_id (ID, PARENT_ID, NAME, QTY) and fields follow the select list. For
  // example, cols[2][5] is NAME's nullable flag, which is "N" because of not null.
  ASSERT_EQ(cols.size(), 4u);
  EXPECT_EQ(cols[1][0].AsBytes(), "PARENT_ID");
  // data_precision 6 comes from number(6).
  EXPECT_EQ(cols[1][3].AsInteger(), 6);
  EXPECT_EQ(cols[2][2].AsInteger(), 10);
  EXPECT_EQ(cols[2][5].AsBytes(), "N");
  // QTY is a bare number, so its precision is null. Its data_default is the text of the default,
  // "5".
  EXPECT_TRUE(cols[3][3].IsNull());
  EXPECT_EQ(cols[3][6].AsBytes(), "5");
  // Filtering out SYS_C names drops the primary key and the not null constraint, leaving exactly
  // CHILD_FK and QTY_CK in name order.
  auto cons = Query(
      "select constraint_name, constraint_type, r_owner, r_constraint_name, search_condition, "
      "status "
      "from all_constraints where owner = 'ADMIN' and table_name = 'CHILD' and constraint_name not "
      "like 'SYS_C%' "
      "order by constraint_name");
  ASSERT_EQ(cons.size(), 2u);
  EXPECT_EQ(cons[0][0].AsBytes(), "CHILD_FK");
  EXPECT_EQ(cons[0][1].AsBytes(), "R");
  // r_constraint_name names the key the foreign key points at, here parent's primary key.
  EXPECT_EQ(cons[0][3].AsBytes(), "PARENT_PK");
  // The check's search condition is kept as written, in lower case.
  EXPECT_EQ(cons[1][4].AsBytes(), "qty between 0 and 100");
  EXPECT_EQ(cons[1][5].AsBytes(), "ENABLED");
  // Type C counts QTY_CK and also the not null on NAME, which the views list as a check
  // constraint. The primary key is type P and is not counted.
  EXPECT_EQ(Text("select count(*) from user_constraints where table_name = 'CHILD' and "
                 "constraint_type = 'C'"),
            "2");
  // The single key column ID at position 1 concatenates to "ID1".
  EXPECT_EQ(Text("select column_name || position from all_cons_columns where constraint_name = "
                 "'PARENT_PK'"),
            "ID1");
  // The three tables are the ones the fixture created.
  EXPECT_EQ(Text("select count(*) from all_objects where owner = user and object_type = 'TABLE'"),
            "3");
  EXPECT_EQ(Text("select username from all_users where username = 'ADMIN'"), "ADMIN");
}

TEST_F(SchemaTest, SequencesSynonymsAndViews) {
  Exec("create sequence s start with 10 increment by 5");
  // currval is only defined after this session has called nextval.
  EXPECT_EQ(Error("select s.currval from dual").Text(),
            "ORA-08002: sequence S.CURRVAL is not yet defined in this session");
  EXPECT_EQ(Text("select s.nextval from dual"), "10");
  EXPECT_EQ(Text("select s.nextval from dual"), "15");
  EXPECT_EQ(Text("select s.currval from dual"), "15");
  EXPECT_EQ(Text("select increment_by from user_sequences where sequence_name = 'S'"), "5");
  // Rollback leaves the sequence at 15, so the owner-qualified nextval continues to 20 (15 plus
  // the increment 5).
  session_->Rollback();  // sequences are not transactional
  EXPECT_EQ(Text("select admin.s.nextval from dual"), "20");
  Exec("create view pv as select id, code from parent where id > 0");
  // Everyone can use the public synonym, while kids lives in admin's schema only.
  Exec("create public synonym everyone_parent for admin.parent");
  Exec("create synonym kids for child");
  EXPECT_EQ(Text("select code from pv"), "A");
  EXPECT_EQ(Text("select count(*) from kids"), "1");
  EXPECT_EQ(Text("select text from user_views where view_name = 'PV'"),
            "select id, code from parent where id > 0");
  EXPECT_EQ(Text("select table_name from all_synonyms where owner = 'PUBLIC' and synonym_name = "
                 "'EVERYONE_PARENT'"),
            "PARENT");
  Exec("create user other identified by pw");
  Exec("grant create session to other");
  // other may read child only, and only through this grant.
  Exec("grant select on child to other");
  auto other = Logon("other", "pw");
  // This runs as admin, since Text always uses session_, and resolves through the public synonym.
  EXPECT_EQ(Text("select count(*) from everyone_parent"), "1");
  // From other's own schema the private synonym kids is not found, so the statement fails with 942
  // like any unknown table.
  EXPECT_EQ(Error("select count(*) from kids", {}, other.get()).Code(), 942);
  // Once current_schema is admin, an unqualified kids resolves to admin's synonym, and the grant
  // on child allows the read. The statement is prepared on other directly because Text has no
  // session parameter.
  Exec("alter session set current_schema = admin", {}, other.get());
  auto st = other->Prepare("select count(*) from kids");
  st->Execute({});
  Row r;
  ASSERT_TRUE(st->Fetch(r));
  EXPECT_EQ(r[0].AsInteger(), 1);
}

TEST_F(SchemaTest, AlterAndDropTables) {
  Exec("alter table parent add (note varchar2(20) default 'n/a')");
  // The existing row takes the new column's default.
  EXPECT_EQ(Text("select note from parent"), "n/a");
  Exec("alter table parent add constraint note_ck check (note <> 'bad')");
  // Code 2290 is the check violation seen in ConstraintViolationsUseOracleTexts.
  EXPECT_EQ(Error("update parent set note = 'bad'").Code(), 2290);
  Exec("alter table parent drop constraint note_ck");
  Exec("update parent set note = 'bad'");
  Exec("alter table parent drop column note");
  EXPECT_EQ(Error("select note from parent").Code(), 904);
  // child and cascaded still have foreign keys on parent, so a plain drop fails with 2449.
  EXPECT_EQ(Error("drop table parent").Code(), 2449);
  // Cascade constraints also drops the foreign keys, which is why the orphan insert that follows
  // succeeds.
  Exec("drop table parent cascade constraints");
  Exec("insert into child (id, parent_id, name) values (11, 99, 'orphan')");
  // Truncate empties the table but keeps it, so creating another child fails with 955.
  Exec("truncate table child");
  EXPECT_EQ(Text("select count(*) from child"), "0");
  EXPECT_EQ(Error("create table child (x number)").Code(), 955);
}

// Constraints and indexes have their own namespaces: they may be named like a table.
TEST_F(SchemaTest, ConstraintsAndIndexesMayBeNamedLikeTables) {
  // The primary key constraint is named t, the same as its table.
  Exec("create table t (id number, code varchar2(5), constraint t primary key (id))");
  Exec("create table u (id number constraint u unique)");
  // This index takes the name of the existing table child.
  Exec("create index child on t (code)");
  Exec("insert into t values (1, 'a')");
  EXPECT_EQ(Error("insert into t values (1, 'b')").Text(),
            "ORA-00001: unique constraint (ADMIN.T) violated");
  // The type P concatenated with the table name T gives "PT".
  EXPECT_EQ(Text("select constraint_type || table_name from user_constraints where "
                 "constraint_name = 'T'"),
            "PT");
  EXPECT_EQ(Text("select table_name from user_indexes where index_name = 'CHILD'"), "T");
  EXPECT_EQ(Text("select count(*) from child"), "1");  // the table, not the index
  Exec("create index x_idx on u (id)");
  // A table may also take the name of an existing index.
  Exec("create table x_idx (n number)");
  Exec("insert into x_idx values (7)");
  EXPECT_EQ(Text("select n from x_idx"), "7");
  Exec("drop index child");
  Exec("alter table t drop constraint t");
  // With its primary key gone, t accepts a second row with id 1.
  Exec("insert into t values (1, 'b')");
  Exec("drop table t");
  EXPECT_EQ(Text("select count(*) from user_indexes where index_name in ('T', 'CHILD')"), "0");
}

TEST_F(SchemaTest, AlterTableModifiesColumns) {
  Exec("create table m (n number(5,2), s varchar2(10), c char(3), e varchar2(5), d date)");
  // 123.45 has three integer digits and two decimals, which fits number(5,2).
  Exec("insert into m (n, s, c) values (123.45, 'abcdef', 'x')");
  // Widening keeps the data; the new limits are enforced and described.
  Exec("alter table m modify (n number(7,3), s varchar2(20))");
  // Widening a char column pads stored values to the new length, so 'x' becomes 'x' followed by
  // four blanks.
  Exec("alter table m modify c char(5)");
  EXPECT_EQ(Text("select c || '|' from m"), "x    |");
  // 20 characters fit varchar2(20), and 1234.567 (four integer digits, three decimals) fits
  // number(7,3), neither of which the old limits allowed.
  Exec("update m set s = rpad('y', 20, 'y'), n = 1234.567");
  EXPECT_EQ(Text("select n from m"), "1234.567");
  EXPECT_EQ(Error("update m set s = rpad('y', 21, 'y')").Code(), 12899);
  EXPECT_EQ(Text("select data_type || data_length from user_tab_columns where table_name = 'M' "
                 "and column_name = 'S'"),
            "VARCHAR220");
  // An empty column may change its type; one holding values may not.
  Exec("alter table m modify e number");
  // The text '42' is converted on the way into the now-numeric column and reads back as an
  // integer.
  Exec("update m set e = '42'");
  EXPECT_EQ(Scalar("select e from m").kind(), Value::Kind::Integer);
  // The new default affects only later inserts. The first row keeps d null, so only the row
  // inserted next counts.
  Exec("alter table m modify d default sysdate");
  Exec("insert into m (n) values (1)");
  EXPECT_EQ(Text("select count(*) from m where d is not null"), "1");
  // Every n is non-null at this point (1234.567 and 1), so not null can be enabled.
  Exec("alter table m modify n not null");
  EXPECT_EQ(Error("insert into m (s) values ('z')").Code(), 1400);
  Exec("alter table m modify n null");
  // This row leaves n null and gives s a value. The cases below see s holding 20 y's, null and
  // 'z', and n holding values. That is why the type change, the lower precision, the shorter
  // length and the not null on s all fail, and "modify n null" fails because n is already
  // nullable.
  Exec("insert into m (s) values ('z')");
  struct Case {
    const char* sql;
    const char* text;
  } errors[] = {
      {"alter table m modify s number",
       "ORA-01439: column to be modified must be empty to change datatype"},
      {"alter table m modify n number(3)",
       "ORA-01440: column to be modified must be empty to decrease precision or scale"},
      {"alter table m modify s varchar2(5)",
       "ORA-01441: cannot decrease column length because some value is too big"},
      {"alter table m modify s not null",
       "ORA-02296: cannot enable (ADMIN.SYS_C0001004) - null values found"},
      {"alter table m modify n null",
       "ORA-01451: column to be modified to NULL cannot be modified to NULL"},
      {"alter table m modify nosuch number", "ORA-00904: \"NOSUCH\": invalid identifier"},
      {"alter table m modify s", "ORA-00905: missing keyword"},
      {"alter table parent modify id null",
       "ORA-01451: column to be modified to NULL cannot be modified to NULL"},
  };
  // parent.id, a primary key column, gets the same 1451 as the already nullable n.
  for (const auto& c : errors) EXPECT_EQ(Error(c.sql).Text(), c.text) << c.sql;
}

TEST_F(SchemaTest, RenameColumnsAndObjects) {
  Exec("alter table child rename column name to label");
  EXPECT_EQ(Text("select label from child"), "x");
  EXPECT_EQ(Error("select name from child").Code(), 904);
  // The not null constraint follows the rename, and its message uses the new name LABEL.
  EXPECT_EQ(Error("insert into child (id, parent_id) values (11, 1)").Text(),
            "ORA-01400: cannot insert NULL into (\"ADMIN\".\"CHILD\".\"LABEL\")");
  EXPECT_EQ(Error("insert into child (id, parent_id, label) values (11, 7, 'y')").Code(), 2291);
  // 957 because qty is already a column of child.
  EXPECT_EQ(Error("alter table child rename column label to qty").Code(), 957);
  EXPECT_EQ(Error("alter table child rename column nosuch to other").Code(), 904);
  // The table keeps its rows, keys and constraints under its new name.
  Exec("alter table parent rename to ancestor");
  EXPECT_EQ(Error("select * from parent").Code(), 942);
  // Code 1 is the unique violation, so the primary key survived the rename. The 2292 on the next
  // line shows CHILD_FK still points at the table.
  EXPECT_EQ(Error("insert into ancestor values (1, 'B')").Code(), 1);
  EXPECT_EQ(Error("delete from ancestor where id = 1").Code(), 2292);
  // The rename statement also accepts a table, and parent gets its name back here.
  Exec("rename ancestor to parent");
  Exec("create sequence s1");
  Exec("create view v1 as select id from parent");
  Exec("rename s1 to s2");
  Exec("rename v1 to v2");
  // The renamed sequence has never been used, so it starts at 1.
  EXPECT_EQ(Text("select s2.nextval from dual"), "1");
  EXPECT_EQ(Text("select count(*) from v2"), "1");
  EXPECT_EQ(Text("select count(*) from user_objects where object_name in ('S1', 'V1')"), "0");
  // The new name is taken by the table child.
  EXPECT_EQ(Error("rename v2 to child").Code(), 955);
  EXPECT_EQ(Error("rename nosuch to other").Text(), "ORA-04043: object NOSUCH does not exist");
}

TEST_F(SchemaTest, RowidsAreStableAndComparableWithText) {
  std::string rid = Text("select rowid from parent where id = 1");
  // Rowids are handled as 18-character text.
  ASSERT_EQ(rid.size(), 18u);
  // A rowid bound as text compares equal to the rowid pseudo-column, both directly and through a
  // table alias in a join.
  EXPECT_EQ(Text("select code from parent where rowid = :1", {T(rid)}), "A");
  EXPECT_EQ(Text("select p.code from parent p, child c where c.parent_id = p.id and p.rowid = :1",
                 {T(rid)}),
            "A");
  // The rowid also keeps working when exposed as a named column of an inline view.
  EXPECT_EQ(
      Text("select code from (select p.rowid rid, p.* from parent p) where rid = :1", {T(rid)}),
      "A");
  EXPECT_EQ(Text("select count(*) from child where rowid = :1", {T(rid)}),
            "0");  // another table's rowid
  // Text that cannot be read as a rowid fails with 1410 rather than matching nothing.
  EXPECT_EQ(Error("select * from parent where rowid = 'garbage'").Code(), 1410);
  auto fetched = session_->Prepare("select code from parent where id = 1");
  fetched->Execute({});
  Row row;
  ASSERT_TRUE(fetched->Fetch(row));
  // After a fetch, LastRowId reports the rowid of the row just fetched.
  EXPECT_EQ(fetched->LastRowId(), rid);
  // Never reused, even for a new row after a delete.
  Exec("insert into parent (id) values (2)");
  std::string second = Text("select rowid from parent where id = 2");
  Exec("delete from parent where id = 2");
  Exec("insert into parent (id) values (3)");
  // The rowid freed by deleting row 2 is not handed to the next insert.
  EXPECT_NE(Text("select rowid from parent where id = 3"), second);
}

TEST_F(SchemaTest, ReturningIntoReportsRowidAndColumns) {
  auto ins = session_->Prepare(
      "insert into parent (id, code) values (:id, :code) returning rowid, id * 2 into :rid, "
      ":twice");
  // The four placeholders are :id, :code, :rid and :twice in order, and :rid at index 2 is an
  // output.
  ASSERT_EQ(ins->Placeholders().size(), 4u);
  EXPECT_TRUE(ins->Placeholders()[2].output);
  std::vector<std::vector<Value>> out;
  // Output placeholders get null Values as inputs. out receives one vector of values per
  // placeholder.
  ins->Execute({I(5), T("E"), Value(), Value()}, &out);
  ASSERT_EQ(out.size(), 4u);
  ASSERT_EQ(out[2].size(), 1u);
  EXPECT_EQ(out[2][0].AsBytes(), ins->LastRowId());
  // 5 * 2 = 10 is evaluated on the inserted row.
  EXPECT_EQ(out[3][0].AsInteger(), 10);
  // The same name in WHERE (input) and RETURNING (output), as generated updates do.
  auto upd = session_->Prepare(
      "update parent set code = :code where rowid = :varnel__rowid returning rowid into "
      ":varnel__rowid");
  std::vector<std::vector<Value>> out2;
  // The repeated name counts as two placeholders. Index 1 carries the input rowid and index 2
  // receives the returned one.
  upd->Execute({T("F"), out[2][0], Value()}, &out2);
  EXPECT_EQ(upd->RowCount(), 1u);
  // The update touches the same row, so the rowid comes back unchanged.
  EXPECT_EQ(out2[2][0].AsBytes(), out[2][0].AsBytes());
  EXPECT_EQ(Text("select code from parent where id = 5"), "F");
}

TEST_F(SchemaTest, MergeInsertSelectAndUpdateWithSubquery) {
  Exec("create table src (id number, code varchar2(10))");
  Exec("insert into src values (1, 'M1')");
  Exec("insert into src values (7, 'M7')");
  // id 1 matches and its code becomes M1, while id 7 has no parent row and is inserted.
  Exec(
      "merge into parent p using src s on (p.id = s.id) when matched then update set p.code = "
      "s.code "
      "when not matched then insert (id, code) values (s.id, s.code)");
  EXPECT_EQ(Text("select code from parent where id = 1"), "M1");
  EXPECT_EQ(Text("select code from parent where id = 7"), "M7");
  // This adds ids 101 and 107 with lower-case codes, so parent holds 1, 7, 101 and 107, four rows.
  Exec("insert into parent (id, code) select id + 100, lower(code) from src");
  EXPECT_EQ(Text("select count(*) from parent"), "4");
  // The parent with code M1 is id 1, so child row 10 is updated to qty 7, the largest id in src.
  Exec(
      "update child set qty = (select max(id) from src) where parent_id in (select id from parent "
      "where code = 'M1')");
  EXPECT_EQ(Text("select qty from child"), "7");
  Exec("comment on table parent is 'parents'");
  EXPECT_EQ(Text("select comments from user_tab_comments where table_name = 'PARENT'"), "parents");
}

}  // namespace
}  // namespace engine_test
