// Row and statement triggers: timing and order, :NEW/:OLD, INSERTING/UPDATING/DELETING, WHEN
// and UPDATE OF, errors raised in triggers (with Oracle's stack) undoing their statement, the
// mutating-table error, enabling, disabling and dropping, USER_TRIGGERS, INSTEAD OF on views.
#include "embedded/engine/lob_store.h"
#include "tests/embedded/engine/engine_fixture.h"

namespace engine_test {
namespace {

// Exercises triggers entirely through SQL. The fixture creates table T with two committed rows, a
// TRAIL table and a sequence, and Recorder installs triggers that each append one line to TRAIL
// numbered from that sequence. Trail returns those lines in sequence order joined with '|' and
// then empties TRAIL, so each check sees only the firings since the previous call. Tests compare
// trails, affected-row counts, dictionary views and exact multi-line error stacks, and several
// rely on a failed statement being undone while earlier work in the transaction stays.
class TriggersTest : public EngineTest {
 protected:
  TriggersTest() {
    Exec("create table t (id number primary key, v number, name varchar2(20))");
    Exec("create table trail (n number, what varchar2(100))");
    Exec("create sequence trail_seq");
    Exec("insert into t values (1, 10, 'a')");
    Exec("insert into t values (2, 20, 'b')");
    Exec("commit");
  }

  // A trigger that records its firing in TRAIL as "<tag> <event>[ <detail>]".
  void Recorder(const std::string& name, const std::string& header, const std::string& detail) {
    // The tag is written as a string literal and detail is pasted in as a PL/SQL expression after
    // a space. For example, detail ":new.v" on an insert of v = 30 records "ar I 30". An empty
    // detail records only the tag and event letter, and create or replace lets a test redefine a
    // trigger under the same name.
    Exec("create or replace trigger " + name + " " + header +
         "\ndeclare e varchar2(1);\nbegin\n"
         "  if inserting then e := 'I'; elsif updating then e := 'U'; elsif deleting then "
         "e := 'D'; end if;\n"
         "  insert into trail values (trail_seq.nextval, '" +
         name + " ' || e" + (detail.empty() ? "" : " || ' ' || " + detail) + ");\nend;");
  }

  std::string Trail() {
    std::string r;
    for (const Row& row : Query("select what from trail order by n"))
      r += (r.empty() ? "" : "|") + std::string(row[0].AsBytes());
    // Emptying TRAIL after reading keeps later Trail() calls from repeating earlier firings. The
    // sequence keeps rising, which still orders new lines correctly.
    Exec("delete from trail");
    return r;
  }
};

TEST_F(TriggersTest, FillsTheKeyFromASequenceAndTheOwnerFromUser) {
  Exec("create sequence solution_seq start with 100");
  Exec(
      "create table solution (id number not null primary key, owner varchar2(30) not null, "
      "title varchar2(50))");
  Exec(
      "create or replace trigger solution_bi before insert on solution for each row\n"
      "begin\n"
      "  if :new.id is null then\n"
      "    select solution_seq.nextval into :new.id from dual;\n"
      "  end if;\n"
      "  :new.owner := user;\n"
      "end;");
  // The insert is prepared so LastRowId can identify the row whose id the trigger filled in.
  auto st = session_->Prepare("insert into solution (title) values (:t)");
  st->Execute({T("first")});
  // The sequence starts at 100, so the first generated id is 100, and the owner comes from user
  // rather than from the statement.
  EXPECT_EQ(Text("select id || ' ' || owner from solution where rowid = :r", {T(st->LastRowId())}),
            "100 ADMIN");
  Exec("insert into solution (id, owner, title) values (7, 'SOMEONE', 'second')");
  Exec("insert into solution (title) select 'copy ' || title from solution");
  // All four rows count as ADMIN, including id 7, because the trigger overwrites an explicit
  // owner. Only the two copied rows draw ids, 101 and 102.
  EXPECT_EQ(Text("select count(*) from solution where owner = 'ADMIN'"), "4");
  EXPECT_EQ(Text("select min(id) || '-' || max(id) from solution where title like 'copy%'"),
            "101-102");
}

TEST_F(TriggersTest, StatementAndRowTriggersFireInOracleOrder) {
  Recorder("bs", "before insert or update or delete on t", "");
  Recorder("br", "before insert or update or delete on t for each row",
           ":old.id || '/' || :old.v || '>' || :new.id || '/' || :new.v");
  Recorder("ar", "after insert or update or delete on t for each row", ":new.v");
  Recorder("as", "after insert or update or delete on t", "");
  struct Case {
    const char* sql;
    uint64_t rows;
    const char* trail;
  } cases[] = {
      {"insert into t values (3, 30, 'c')", 1, "bs I|br I />3/30|ar I 30|as I"},
      {"update t set v = v + 1 where id <= 2", 2,
       "bs U|br U 1/10>1/11|ar U 11|br U 2/20>2/21|ar U 21|as U"},
      {"delete from t where id = 1", 1, "bs D|br D 1/11>/|ar D |as D"},
      {"update t set v = 0 where id = 99", 0, "bs U|as U"},
  };
  // Exec returns the affected-row count, which must match before the trail is compared.
  for (const Case& c : cases) {
    // Statement triggers fire once, and row triggers fire before and after each row in turn. For
    // an insert, :old is null and the detail reads " />3/30". For a delete, :new is null, giving
    // "1/11>/" and "ar D " with a trailing space. An update touching no rows still fires both
    // statement triggers.
    EXPECT_EQ(Exec(c.sql), c.rows) << c.sql;
    EXPECT_EQ(Trail(), c.trail) << c.sql;
  }
}

TEST_F(TriggersTest, BeforeRowTriggersChangeTheNewRow) {
  Exec(
      "create trigger t_norm before insert or update on t for each row\n"
      "begin :new.name := upper(:new.name); :new.v := nvl(:new.v, 0) * 2; end;");
  Exec("insert into t (id, name) values (3, 'abc')");
  // For row 1 the SET gives (10 + 1) * 2 - 1 = 21, and the trigger doubles it to 42 and
  // upper-cases the name. Row 3's missing v becomes nvl(null, 0) * 2 = 0.
  Exec("update t set name = 'xy', v = ((v) + 1) * 2 - (1) where id = 1");
  std::string r;
  for (const Row& row : Query("select id, v, name from t order by id"))
    r += std::to_string(row[0].AsInteger()) + ":" + std::to_string(row[1].AsInteger()) + ":" +
         std::string(row[2].AsBytes()) + ";";
  EXPECT_EQ(r, "1:42:XY;2:20:b;3:0:ABC;");
}

TEST_F(TriggersTest, WhenClauseAndUpdateOfChooseTheRows) {
  Recorder("big", "after update on t for each row when (new.v > 15 and old.v is not null)",
           ":new.id");
  Recorder("named", "before update of name on t for each row", ":new.id");
  // v becomes 11 and 21, so only row 2 passes new.v > 15. "named" stays silent because name is not
  // in the SET list.
  Exec("update t set v = v + 1");
  EXPECT_EQ(Trail(), "big U 2");
  // Setting name fires "named" before the row and "big" after it, since 100 > 15.
  Exec("update t set name = 'z', v = 100 where id = 1");
  EXPECT_EQ(Trail(), "named U 1|big U 1");
}

TEST_F(TriggersTest, AnErrorInATriggerUndoesItsStatementWithOraclesStack) {
  Exec(
      "create trigger t_guard before update on t for each row\n"
      "begin\n"
      "  if :new.v > 15 then\n"
      "    raise_application_error(-20001, 'too big: ' || :new.v);\n"
      "  end if;\n"
      "end;");
  Exec("insert into trail values (0, 'before')");
  OraError e = Error("update t set v = v - 1");  // row 1 passes, row 2 fails
  EXPECT_EQ(e.Code(), 20001);
  EXPECT_EQ(e.Text(),
            "ORA-20001: too big: 19\n"
            "ORA-06512: at \"ADMIN.T_GUARD\", line 3\n"
            "ORA-04088: error during execution of trigger 'ADMIN.T_GUARD'");
  // The sum is still 10 + 20 = 30, so row 1's change was undone along with row 2's.
  EXPECT_EQ(Text("select sum(v) from t"), "30");
  EXPECT_EQ(Text("select count(*) from trail"), "1");  // the transaction's earlier work stays
  // Raised from a block: the trigger's frame sits under the block's.
  OraError b = Error("begin\n  update t set v = 100;\nend;");
  EXPECT_EQ(b.Text(),
            "ORA-20001: too big: 100\n"
            "ORA-06512: at \"ADMIN.T_GUARD\", line 3\n"
            "ORA-04088: error during execution of trigger 'ADMIN.T_GUARD'\n"
            "ORA-06512: at line 2");
}

TEST_F(TriggersTest, RowTriggersMayNotReadTheirMutatingTable) {
  Exec(
      "create trigger t_count after insert or update on t for each row\n"
      "declare n number;\n"
      "begin\n"
      "  select count(*) into n from t;\n"
      "end;");
  // The row trigger queries T while T is being updated, which must fail with the mutating-table
  // stack.
  OraError e = Error("update t set v = 1");
  EXPECT_EQ(e.Code(), 4091);
  EXPECT_EQ(e.Text(),
            "ORA-04091: table ADMIN.T is mutating, trigger/function may not see it\n"
            "ORA-06512: at \"ADMIN.T_COUNT\", line 3\n"
            "ORA-04088: error during execution of trigger 'ADMIN.T_COUNT'");
  // INSERT … SELECT makes the table mutating too, unlike the single-row VALUES insert that
  // follows.
  EXPECT_EQ(Error("insert into t select 5, 5, 'x' from dual").Code(), 4091);
  // A single-row INSERT … VALUES does not make the table mutating; statement triggers may read.
  EXPECT_EQ(Exec("insert into t values (3, 30, 'c')"), 1u);
  Exec("drop trigger t_count");
  Recorder("t_stmt", "after update on t", "(select to_char(count(*)) from t)");
  // The statement-level trigger reads count(*) after the update, giving 3: the two fixture rows
  // plus the one inserted just above.
  EXPECT_EQ(Exec("update t set v = 1"), 3u);
  EXPECT_EQ(Trail(), "t_stmt U 3");
}

TEST_F(TriggersTest, EnableDisableDropAndTheDictionary) {
  Recorder("t_a", "after insert on t for each row", "");
  // "before delete or update of v" is a statement trigger, and the dictionary must list its events
  // as "UPDATE OR DELETE".
  Recorder("t_b", "before delete or update of v on t", "");
  struct Row2 {
    const char* name;
    const char* type;
    const char* event;
    const char* status;
  } expected[] = {{"T_A", "AFTER EACH ROW", "INSERT", "ENABLED"},
                  {"T_B", "BEFORE STATEMENT", "UPDATE OR DELETE", "ENABLED"}};
  auto rows = Query(
      "select trigger_name, trigger_type, triggering_event, status, table_name, table_owner, "
      "base_object_type from user_triggers order by trigger_name");
  ASSERT_EQ(rows.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(rows[i][0].AsBytes(), expected[i].name);
    EXPECT_EQ(rows[i][1].AsBytes(), expected[i].type);
    EXPECT_EQ(rows[i][2].AsBytes(), expected[i].event);
    EXPECT_EQ(rows[i][3].AsBytes(), expected[i].status);
    EXPECT_EQ(rows[i][4].AsBytes(), "T");
    EXPECT_EQ(rows[i][5].AsBytes(), "ADMIN");
    EXPECT_EQ(rows[i][6].AsBytes(), "TABLE");
  }
  EXPECT_EQ(Text("select object_type from user_objects where object_name = 'T_A'"), "TRIGGER");

  Exec("alter trigger t_a disable");
  EXPECT_EQ(Text("select status from user_triggers where trigger_name = 'T_A'"), "DISABLED");
  Exec("insert into t values (3, 30, 'c')");
  // A disabled trigger stays in the dictionary but records nothing.
  EXPECT_EQ(Trail(), "");
  Exec("alter trigger t_a enable");
  Exec("insert into t values (4, 40, 'd')");
  EXPECT_EQ(Trail(), "t_a I");
  Exec("alter table t disable all triggers");
  Exec("delete from t where id = 4");
  EXPECT_EQ(Trail(), "");
  Exec("alter table t enable all triggers");
  Exec("delete from t where id = 3");
  EXPECT_EQ(Trail(), "t_b D");

  Exec("drop trigger t_a");
  EXPECT_EQ(Error("drop trigger t_a").Text(), "ORA-04080: trigger 'T_A' does not exist");
  EXPECT_EQ(Error("alter trigger nosuch enable").Code(), 4080);
  // A trigger may share its name with a table; dropping the table drops its triggers.
  Recorder("trail", "after insert on t", "");
  // Dropping T must remove every trigger on it, including the one sharing its name with table
  // TRAIL, from both dictionary views.
  Exec("drop table t");
  EXPECT_EQ(Text("select count(*) from user_triggers"), "0");
  EXPECT_EQ(Text("select count(*) from user_objects where object_type = 'TRIGGER'"), "0");
}

TEST_F(TriggersTest, CreateTriggerErrors) {
  Exec("create view tv as select id, v from t");
  Exec("create trigger dup before insert on t begin null; end;");
  struct Case {
    const char* sql;
    const char* text;
  } cases[] = {
      {"create trigger x instead of insert on t begin null; end;",
       "ORA-25002: cannot create INSTEAD OF triggers on tables"},
      {"create trigger x before insert on tv for each row begin null; end;",
       "ORA-25001: cannot create this trigger type on views"},
      {"create trigger x before insert on t begin :new.v := 1; end;",
       "ORA-04082: NEW or OLD references not allowed in table level triggers"},
      {"create trigger x before insert on t when (new.v > 1) begin null; end;",
       "ORA-04077: WHEN clause cannot be used with table level triggers"},
      {"create trigger dup before insert on t begin null; end;",
       "ORA-04081: trigger 'DUP' already exists"},
      {"create trigger x before insert on nosuch begin null; end;",
       "ORA-00942: table or view does not exist"},
      {"create trigger x insert on t begin null; end;",
       "ORA-04071: missing BEFORE, AFTER or INSTEAD OF keyword"},
      {"create trigger x before select on t begin null; end;", "ORA-04072: invalid trigger type"},
      {"create trigger x before insert t begin null; end;", "ORA-00969: missing ON keyword"},
      {"create trigger x before update of nosuch on t begin null; end;",
       "ORA-00904: \"NOSUCH\": invalid identifier"},
  };
  // Each statement must fail with its exact message.
  for (const Case& c : cases) EXPECT_EQ(Error(c.sql).Text(), c.text) << c.sql;
  // The count stays at 1, meaning only "dup" exists and none of the failing statements left a
  // trigger behind.
  EXPECT_EQ(Text("select count(*) from user_triggers"), "1");

  // A body that does not compile is created invalid; firing it fails.
  EXPECT_EQ(Error("create trigger bad before insert on t begin x := ; end;").Code(), 24344);
  // A trigger created with compile errors still exists and makes every insert on T fail until it
  // is replaced.
  EXPECT_EQ(Error("insert into t values (9, 9, 'x')").Text(),
            "ORA-04098: trigger 'ADMIN.BAD' is invalid and failed re-validation");
  Exec("create or replace trigger bad before insert on t begin null; end;");
  EXPECT_EQ(Exec("insert into t values (9, 9, 'x')"), 1u);
}

TEST_F(TriggersTest, InsteadOfTriggersCarryOutDmlOnAView) {
  Exec("create view totals as select name, sum(v) total, count(*) n from t group by name");
  Exec(
      "create trigger totals_io instead of insert or update or delete on totals\n"
      "begin\n"
      "  if inserting then\n"
      "    insert into t values (:new.n, :new.total, :new.name);\n"
      "  elsif updating then\n"
      "    update t set name = :new.name where name = :old.name;\n"
      "  else\n"
      "    delete from t where name = :old.name;\n"
      "  end if;\n"
      "end;");
  // The trigger maps the view columns onto T: id from n (7), v from total (5), name from name.
  EXPECT_EQ(Exec("insert into totals (name, total, n) values ('c', 5, 7)"), 1u);
  EXPECT_EQ(Text("select v || name from t where id = 7"), "5c");
  // After the insert the groups are a = 10, b = 20 and c = 5, so two view rows match total >= 10.
  // Each one renames its base rows, leaving two 'z' rows in T.
  EXPECT_EQ(Exec("update totals set name = 'z' where total >= 10"), 2u);
  EXPECT_EQ(Text("select count(*) from t where name = 'z'"), "2");
  // Now a single 'z' group remains, so one view row is deleted while both of its base rows go,
  // leaving only 'c'.
  EXPECT_EQ(Exec("delete from totals where name = 'z'"), 1u);
  EXPECT_EQ(Text("select count(*) from t"), "1");
  EXPECT_EQ(Text("select trigger_type || '/' || base_object_type from user_triggers"),
            "INSTEAD OF/VIEW");
}

TEST_F(TriggersTest, ATriggerMayNotEndTheTransaction) {
  struct Case {
    const char* body;
    const char* first_line;
  } cases[] = {
      {"commit;", "ORA-04092: cannot COMMIT in a trigger"},
      {"rollback;", "ORA-04092: cannot ROLLBACK in a trigger"},
      {"savepoint s;", "ORA-04092: cannot SET SAVEPOINT in a trigger"},
  };
  for (const Case& c : cases) {
    Exec(std::string("create or replace trigger t_end before delete on t begin ") + c.body +
         " end;");
    // Each body ends or marks the transaction. The statement must fail, and because of the
    // trigger's stack only the first line is compared.
    OraError e = Error("delete from t");
    EXPECT_EQ(e.Text().substr(0, e.Text().find('\n')), c.first_line) << c.body;
    // Both fixture rows remain after each failed delete.
    EXPECT_EQ(Text("select count(*) from t"), "2") << c.body;
  }
}

TEST_F(TriggersTest, ReturningALobGivesAWritableLocator) {
  Exec("create table docs (id number primary key, body clob)");
  Exec("create sequence docs_seq");
  Exec(
      "create trigger docs_bi before insert on docs for each row\n"
      "begin :new.id := docs_seq.nextval; end;");
  Exec("create view my_docs as select id, body text from docs");
  // The same checks run against the base table and against a view that renames body to text.
  for (std::string target : {"docs (body)", "my_docs (text)"}) {
    auto st = session_->Prepare("insert into " + target + " values (empty_clob()) returning id, " +
                                (target[0] == 'd' ? "body" : "text") + " into :i, :b");
    std::vector<std::vector<Value>> out;
    // Two null values serve as placeholders for the RETURNING binds. out[0] receives the id set by
    // the trigger, and out[1] receives the LOB.
    st->Execute({Value(), Value()}, &out);
    ASSERT_EQ(out.size(), 2u) << target;
    ASSERT_EQ(out[1].size(), 1u) << target;
    ASSERT_EQ(out[1][0].kind(), Value::Kind::Lob) << target;
    // Writing through the returned locator must change the stored row, proving the locator is
    // writable and points at that row's LOB.
    session_->Lobs().Write(out[1][0].AsInteger(), 0, "hello");
    EXPECT_EQ(Text("select body from docs where id = :i", {out[0][0]}), "hello") << target;
  }
}

TEST_F(TriggersTest, TriggersCascadeThroughOtherTables) {
  Exec("create table t2 (id number, note varchar2(20))");
  Exec(
      "create trigger t_copy after insert on t for each row\n"
      "begin insert into t2 values (:new.id, 'from t'); end;");
  Recorder("t2_ins", "after insert on t2 for each row", ":new.id");
  // The insert on T fires t_copy, whose own insert on T2 fires t2_ins, so the trail shows the
  // second-level trigger.
  Exec("insert into t values (5, 50, 'e')");
  EXPECT_EQ(Trail(), "t2_ins I 5");
  EXPECT_EQ(Text("select note from t2"), "from t");
}

}  // namespace
}  // namespace engine_test
