// CURSOR(subquery) columns through the engine API: the outer values and binds a nested query
// reads reach it with their types, and cursor expressions anywhere else are refused.
#include "tests/embedded/engine/engine_fixture.h"

namespace engine_test {
namespace {

class CursorExpression : public EngineTest {
 protected:
  // For each row of `sql`, the first column of every row of its cursor column `column`, as text.
  std::vector<std::vector<std::string>> Nested(const std::string& sql, size_t column,
                                               const std::vector<Value>& in = {}) {
    auto st = session_->Prepare(sql);
    EXPECT_EQ(st->CursorColumns(), std::vector<size_t>{column});
    EXPECT_EQ(st->Columns()[column].data_type, 116);
    st->Execute(in);
    std::vector<std::vector<std::string>> result;
    Row r;
    while (st->Fetch(r)) {
      auto nested = st->OpenCursor(column, r[column]);
      std::vector<std::string> rows;
      Row n;
      while (nested->Fetch(n)) {
        const Value& v = n[0];
        rows.push_back(v.IsNull()                         ? "<null>"
                       : v.kind() == Value::Kind::Integer ? std::to_string(v.AsInteger())
                                                          : v.AsBytes());
      }
      result.push_back(rows);
    }
    return result;
  }
};

TEST_F(CursorExpression, OuterValuesAndBindsReachTheNestedQuery) {
  Exec("create table t (id number, name varchar2(20), born date)");
  Exec("insert into t values (1, 'it''s', date '2020-02-29')");
  Exec("insert into t values (2, null, null)");
  struct Case {
    std::string sql;
    size_t column;
    std::vector<Value> in;
    std::vector<std::vector<std::string>> expected;
  } cases[] = {
      // Text with a quote, a NULL, a date compared as a date.
      {"select t.id, cursor(select t.name || '!' from dual) from t order by t.id",
       1,
       {},
       {{"it's!"}, {"!"}}},
      {"select cursor(select count(*) from t x where x.born = t.born) from t order by id",
       0,
       {},
       {{"1"}, {"0"}}},
      {"select cursor(select to_char(t.born + 1, 'YYYY-MM-DD') from dual) from t where id = 1",
       0,
       {},
       {{"2020-03-01"}}},
      // A bind of the statement, used only inside the cursor, and one used outside as well.
      {"select cursor(select :a + t.id from dual) from t order by id",
       0,
       {I(10)},
       {{"11"}, {"12"}}},
      {"select cursor(select name from t where id = :b) from t where id = :b",
       0,
       {I(1), I(1)},
       {{"it's"}}},
      // An unqualified outer column, as Oracle resolves it.
      {"select cursor(select name from dual) from t order by id", 0, {}, {{"it's"}, {"<null>"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(Nested(c.sql, c.column, c.in), c.expected);
  }
}

TEST_F(CursorExpression, RefusedOutsideTheSelectListOfAQuery) {
  Exec("create table t (id number)");
  struct Case {
    std::string sql;
    int code;
  } cases[] = {
      {"select 1 from dual union select cursor(select 1 from dual) from dual", 22902},
      {"select * from (select cursor(select 1 from dual) c from dual)", 22902},
      {"insert into t select cursor(select 1 from dual) from dual", 22902},
      {"select 1 from dual order by cursor(select 1 from dual)", 22902},
      {"select cursor(1) from dual", 936},
      {"select cursor from dual", 904},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(Error(c.sql).Code(), c.code) << Error(c.sql).what();
  }
}

}  // namespace
}  // namespace engine_test
