// EXECUTE IMMEDIATE (DDL, DML, queries INTO, USING binds IN/OUT/IN OUT, RETURNING INTO, dynamic
// blocks) and DBMS_LOCK.SLEEP / DBMS_SESSION.SLEEP ending on OCIBreak.
#include <chrono>
#include <future>
#include <thread>

#include "embedded/engine/plsql_builtins.h"
#include "embedded/engine/session_impl.h"
#include "tests/embedded/engine/plsql_fixture.h"

namespace engine_test {
namespace {

// Fixture with no tables of its own; the first case below creates the one the others use.
class PlSqlDynamicSqlTest : public PlSqlTest {};

// Cases run in order on one session: the first creates dyn and a later one drops it. The second
// insert binds :a twice by position, so id 2 gets s = 'two' || 'x' = 'twox'. In the dynamic block,
// x, y and z take out b, in a (5) and in out c ('x') in that order. So x = 5*2 + 1 = 11 and z =
// 'x' || 5, giving '11x5'. After the drop, the same table is reported as missing.
TEST_F(PlSqlDynamicSqlTest, ExecuteImmediate) {
  struct Case {
    const char* block;
    const char* expected;
  } cases[] = {
      {"begin execute immediate 'create table dyn (id number primary key, s varchar2(10))'; "
       "end;",
       ""},
      // Binds by position in SQL: a name used twice takes two arguments.
      {"declare n number := 2; begin\n"
       "  execute immediate 'insert into dyn values (:a, :b)' using 1, 'one';\n"
       "  execute immediate 'insert into dyn values (:a, :a || ''x'')' using n, 'two';\n"
       "  :r := sql%rowcount; end;",
       "R=1"},
      {"declare v varchar2(10); begin execute immediate 'select s from dyn where id = :1' into "
       "v using 2; :r := v; end;",
       "R='twox'"},
      {"declare i number; v varchar2(10); begin\n"
       "  execute immediate 'select id, s from dyn where id = :1' into i, v using 1;\n"
       "  :r := i || v; end;",
       "R='1one'"},
      {"declare v varchar2(10); begin execute immediate 'update dyn set s = upper(s) where id = "
       ":i returning s into :o' using 1 returning into v; :r := v || sql%rowcount; end;",
       "R='ONE1'"},
      {"declare v varchar2(10); begin execute immediate 'delete from dyn where id = :i "
       "returning s into :o' using 2, out v; :r := v; end;",
       "R='twox'"},
      // A dynamic block binds each name once, by name; OUT and IN OUT arguments come back.
      {"declare a number := 5; b number; c varchar2(10) := 'x'; begin\n"
       "  execute immediate 'begin :x := :y * 2; :z := :z || :y; :x := :x + 1; end;'\n"
       "    using out b, in a, in out c;\n  :r := b || c; end;",
       "R='11x5'"},
      {"declare v number; begin execute immediate 'select id from dyn where id = 99' into v; "
       "end;",
       "ORA-01403: no data found\nORA-06512: at line 1"},
      {"begin execute immediate 'insert into dyn values (:a, :b)' using 3; end;",
       "ORA-01008: not all variables bound\nORA-06512: at line 1"},
      {"begin execute immediate 'insert into dyn values (3, ''y'')' using 3; end;",
       "ORA-01006: bind variable does not exist\nORA-06512: at line 1"},
      {"begin execute immediate 'select * from no_such_table'; end;",
       "ORA-00942: table or view does not exist\nORA-06512: at line 1"},
      {"begin execute immediate 'insert into dyn values (1, ''a'');'; end;",
       "ORA-00911: invalid character\nORA-06512: at line 1"},
      {"declare t varchar2(20) := 'dyn'; begin execute immediate 'drop table ' || t; end;", ""},
      {"begin execute immediate 'select 1 from dyn'; end;",
       "ORA-00942: table or view does not exist\nORA-06512: at line 1"},
  };
  // Each case's block is printed when its result differs.
  for (const Case& c : cases) EXPECT_EQ(Run(c.block), c.expected) << c.block;
}

TEST_F(PlSqlDynamicSqlTest, SleepEndsOnBreak) {
  // A short sleep and a zero-second sleep both return normally, so the block goes on to set :r.
  EXPECT_EQ(Run("begin dbms_lock.sleep(0.01); dbms_session.sleep(seconds => 0); :r := 1; end;"),
            "R=1");
  // A negative duration is refused with ORA-06502.
  EXPECT_EQ(Run("begin dbms_lock.sleep(-1); end;"),
            "ORA-06502: PL/SQL: numeric or value error\nORA-06512: at line 1");
  // A break from another thread ends a long sleep at once.
  auto* impl = static_cast<ociembedded::SessionImpl*>(session_.get());
  // Set once the block starts to run, so the breaker thread waits for execution to begin rather
  // than breaking before Run.
  std::promise<void> running;
  ociembedded::RegisterBuiltin(
      {"TEST_HOOK.SLEEPING", {}, false, [&](ociembedded::SessionImpl&, auto&) {
         running.set_value();
         return Value();
       }});
  std::thread breaker([&] {
    running.get_future().wait();
    // Gives the block 20 ms to reach the long sleep before Break is called.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    impl->Break();
  });
  // A 600-second sleep ends only when the break arrives, so the test's run time shows whether the
  // break ended it.
  std::string r = Run("begin test_hook.sleeping; dbms_lock.sleep(600); end;");
  // Joined before the result is checked, so the thread and the promise it uses outlive their last
  // use.
  breaker.join();
  EXPECT_EQ(r, "ORA-01013: user requested cancel of current operation\nORA-06512: at line 1");
  // The session stays usable after the cancel: a zero-second sleep returns and the next statement
  // runs.
  EXPECT_EQ(Run("begin dbms_lock.sleep(0); :r := 'after'; end;"), "R='after'");
}

}  // namespace
}  // namespace engine_test
