// The engine side of block binds (shared IN OUT placeholders, index-by table binds, REF
// cursors), DBMS_OUTPUT, OCIBreak inside loops, and the blocks the data-access layer sends.
#include <thread>

#include "embedded/engine/plsql_builtins.h"
#include "embedded/engine/session_impl.h"
#include "tests/embedded/engine/plsql_fixture.h"

namespace engine_test {
namespace {

using ociembedded::Placeholder;

// Item rows 1 to 3, labelled item1 to item3, are committed, so any rollback inside a test leaves
// them in place.
class PlSqlBindsTest : public PlSqlTest {
 protected:
  PlSqlBindsTest() {
    Exec("create table item (id number primary key, label varchar2(20))");
    for (int i = 1; i <= 3; ++i)
      Exec("insert into item values (" + std::to_string(i) + ", 'item" + std::to_string(i) + "')");
    Exec("commit");
  }
};

TEST_F(PlSqlBindsTest, PlaceholdersOfOneNameShareOneValue) {
  // Each occurrence of a name is its own placeholder, four here, yet all occurrences of :a hold
  // one value.
  auto st = session_->Prepare("begin :a := :a + 1; :b := :a * 10; end;");
  ASSERT_EQ(st->Placeholders().size(), 4u);
  std::vector<std::vector<Value>> out;
  // :a starts at 1; the 999 given at the fourth position does not take effect. Trace: a = 1 + 1 =
  // 2, b = 2 * 10 = 20, and every :a reports 2.
  st->Execute({I(1), I(1), Value(), I(999)}, &out);
  EXPECT_EQ(Show(out[0][0]), "2");
  EXPECT_EQ(Show(out[1][0]), "2");
  EXPECT_EQ(Show(out[2][0]), "20");
  EXPECT_EQ(Show(out[3][0]), "2");
}

TEST_F(PlSqlBindsTest, IndexByTableBinds) {
  auto st = session_->Prepare(
      "begin :n := :t.count; for i in 1..:t.count loop :t(i) := :t(i) || '!'; end loop; "
      ":t(:t.count + 1) := 'new'; end;");
  // Remembers the position of the last T placeholder; the table's output is read from there.
  size_t t = 0;
  for (size_t i = 0; i < st->Placeholders().size(); ++i)
    if (st->Placeholders()[i].name == "T") t = i;
  for (size_t i = 0; i < st->Placeholders().size(); ++i)
    if (st->Placeholders()[i].name == "T") st->BindTable(i, {T("a"), T("b")}, 3);
  std::vector<std::vector<Value>> out;
  // All inputs are Null; the table placeholders take their values from BindTable instead.
  st->Execute(std::vector<Value>(st->Placeholders().size()), &out);
  ASSERT_EQ(out[t].size(), 3u) << Show(out[t][0]) << Show(out[t][1]) << Show(out[0][0]);
  EXPECT_EQ(Show(out[t][0]), "'a!'");
  EXPECT_EQ(Show(out[t][2]), "'new'");
  // :n is read before the append, so it shows the count of the two bound elements.
  EXPECT_EQ(Show(out[0][0]), "2");

  auto small = session_->Prepare("begin :t(1) := 'x'; :t(2) := 'y'; end;");
  // Both occurrences of T get room for one element, so writing :t(2) goes past it.
  small->BindTable(0, {}, 1);
  small->BindTable(1, {}, 1);
  OraError e = Catch([&] { small->Execute({Value(), Value()}, &out); });
  EXPECT_EQ(e.Text(),
            "ORA-06513: PL/SQL: index for PL/SQL table out of range for host language "
            "array");
  auto query = session_->Prepare("select :x from dual");
  // A table bind is refused for a plain query, with code 6550.
  EXPECT_EQ(Catch([&] { query->BindTable(0, {}, 1); }).Code(), 6550);
}

TEST_F(PlSqlBindsTest, RefCursorIsHandedOverOnce) {
  auto st = session_->Prepare(
      "begin open :c for select id, label from item where id >= :lo "
      "order by id; end;");
  std::vector<std::vector<Value>> out;
  // :c gets a Null input and :lo gets 2, so the cursor holds items 2 and 3.
  st->Execute({Value(), I(2)}, &out);
  ASSERT_EQ(out[0][0].kind(), Value::Kind::Cursor);
  // A cursor value carries an integer id; TakeCursor turns that id into a cursor object once.
  int64_t id = out[0][0].AsInteger();
  auto cursor = session_->TakeCursor(id);
  ASSERT_EQ(cursor->Columns().size(), 2u);
  EXPECT_EQ(cursor->Columns()[1].name, "LABEL");
  Row r;
  std::string labels;
  while (cursor->Fetch(r)) labels += r[1].AsBytes() + ";";
  EXPECT_EQ(labels, "item2;item3;");
  // A second take of the same id fails with 1001, as does an id that was never handed out.
  EXPECT_EQ(Catch([&] { session_->TakeCursor(id); }).Code(), 1001);
  EXPECT_EQ(Catch([&] { session_->TakeCursor(12345); }).Code(), 1001);
  // A cursor local to the block is opened, fetched and closed inside it, so only the fetched label
  // comes back.
  EXPECT_EQ(Run("declare c sys_refcursor; v varchar2(20); begin open c for select label from "
                "item where id = 3; fetch c into v; close c; :r := v; end;"),
            "R='item3'");
}

TEST_F(PlSqlBindsTest, DbmsOutputBuffersLinesPerSession) {
  // Before enable, put_line keeps nothing: get_line returns a null line with status 1.
  EXPECT_EQ(Run("begin dbms_output.put_line('lost'); dbms_output.get_line(:l, :s); end;"),
            "L=<null>,S=1");
  // put('a') and put(1) form the line "a1", which new_line ends. 'open' is never ended by a new
  // line.
  EXPECT_EQ(Run("begin dbms_output.enable; dbms_output.put('a'); dbms_output.put(1); "
                "dbms_output.new_line; dbms_output.put_line('second'); dbms_output.put('open'); "
                "end;"),
            "");
  auto other = Logon("admin", "secret");
  auto probe = other->Prepare("begin dbms_output.get_line(:l, :s); end;");
  std::vector<std::vector<Value>> out;
  probe->Execute({Value(), Value()}, &out);
  // The other session never enabled output, so it reads status 1 and none of this session's lines.
  EXPECT_EQ(Show(out[1][0]), "1");  // another session's buffer is its own
  EXPECT_EQ(Run("begin dbms_output.get_line(:l, :s); end;"), "L='a1',S=0");
  // Five lines are asked for and one comes back: 'open' is not returned, as no new line ended it.
  EXPECT_EQ(Run("declare type t is table of varchar2(100) index by binary_integer; lines t; "
                "n integer := 5; begin dbms_output.get_lines(lines, n); :n := n; "
                ":first := lines(1); end;"),
            "N=1,FIRST='second'");
  // 300 lines of 10 characters make 3000 bytes, more than the 2000-byte limit set by enable(2000),
  // so the loop fails with ORU-10027.
  EXPECT_EQ(Run("begin dbms_output.enable(2000); for i in 1..300 loop "
                "dbms_output.put_line('0123456789'); end loop; end;"),
            "ORA-20000: ORU-10027: buffer overflow, limit of 2000 bytes\nORA-06512: at line 1");
  // After disable, put_line keeps nothing, so get_line again returns a null line and status 1.
  EXPECT_EQ(Run("begin dbms_output.disable; dbms_output.put_line('x'); "
                "dbms_output.get_line(:l, :s); end;"),
            "L=<null>,S=1");
}

TEST_F(PlSqlBindsTest, BreakInterruptsAnEndlessLoop) {
  // A test-only package subprogram stands in for a second thread calling OCIBreak.
  ociembedded::RegisterBuiltin(
      {"TEST_HOOK.BREAK_NOW", {}, false, [](ociembedded::SessionImpl& s, auto&) {
         s.Break();
         return Value();
       }});
  EXPECT_EQ(Run("declare n number := 0; begin loop n := n + 1; if n = 1000 then "
                "test_hook.break_now; end if; end loop; end;"),
            "ORA-01013: user requested cancel of current operation\nORA-06512: at line 1");
  // The break is not left pending: the next block on the same session runs to its end.
  EXPECT_EQ(Run("begin for i in 1..3 loop null; end loop; :r := 'runs again'; end;"),
            "R='runs again'");
}

TEST_F(PlSqlBindsTest, BlocksOfTheDataDictionaryServices) {
  Exec("create table ord (id number primary key, qty number)");
  Exec("insert into ord values (1, 5)");
  // Check-constraint test with a column that is not a field, read by rowid.
  std::string rowid = Text("select rowid from ord where id = 1");
  const char* check =
      "begin\r\n"
      "  select QTY into :QTY from ORD where rowid = :varnel__rowid;\r\n"
      "  if not (:QTY > 0) then\r\n"
      "    :error := 2290;\r\n"
      "  else\r\n"
      "    :error := 0;\r\n"
      "  end if;\r\n"
      "exception\r\n"
      "  when others then :error := 0;\r\n"
      "end;";
  // The map key is the upper-case placeholder name, the form Placeholders() reports for
  // :varnel__rowid.
  EXPECT_EQ(Run(check, {{"VARNEL__ROWID", T(rowid)}}),
            "QTY=5,VARNEL__ROWID='" + rowid + "',ERROR=0");
  Exec("update ord set qty = -1");
  // With qty -1 the condition fails, so the block reports 2290 in :error.
  EXPECT_EQ(Run(check, {{"VARNEL__ROWID", T(rowid)}}),
            "QTY=-1,VARNEL__ROWID='" + rowid + "',ERROR=2290");
  // No row has this rowid, so the SELECT INTO raises no_data_found. The WHEN OTHERS handler sets
  // :error to 0, and QTY stays null.
  EXPECT_EQ(Run(check, {{"VARNEL__ROWID", T("AAAAAAAAAAAAAAAAAA")}}),
            "QTY=<null>,VARNEL__ROWID='AAAAAAAAAAAAAAAAAA',ERROR=0");

  // Default values of a new record.
  Exec(
      "create table dflt (id number default 7, d date default sysdate, s varchar2(5) default "
      "'abc')");
  auto st = session_->Prepare("begin\r\n  :ID := 7;\r\n  :D := sysdate;\r\n  :S := 'abc';\r\nend;");
  std::vector<std::vector<Value>> out;
  // Three Null inputs for :ID, :D and :S; the block sets all three.
  st->Execute({Value(), Value(), Value()}, &out);
  EXPECT_EQ(Show(out[0][0]), "7");
  // Show prints every date as "date", so the kind is checked instead of the value.
  EXPECT_EQ(out[1][0].kind(), Value::Kind::Date);
  EXPECT_EQ(Show(out[2][0]), "'abc'");

  // The empty-collection block of a nested-table detail: the engine has no collection types, so
  // the constructor is an unknown function of the UPDATE, reported with the block's line.
  const char* nested =
      "begin\r\n"
      "  update ord\r\n"
      "  set qty = qty_list(null)\r\n"
      "  where qty is null\r\n"
      "  and (id = :id);\r\n"
      "end;";
  // The UPDATE starts on the block's second line, which the ORA-06512 line names.
  EXPECT_EQ(Run(nested, {{"ID", I(1)}}),
            "ORA-00904: \"QTY_LIST\": invalid identifier\nORA-06512: at line 2");
}

}  // namespace
}  // namespace engine_test
