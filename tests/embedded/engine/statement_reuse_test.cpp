// A prepared statement executed again and again: each execution sees its own inputs and reports
// its own rowid; and the storage text of dates read back on every fetch.
#include "embedded/engine/datetime.h"
#include "tests/embedded/engine/engine_fixture.h"

namespace engine_test {
namespace {

class StatementReuse : public EngineTest {
 protected:
  StatementReuse() { Exec("create table t (id number(10), name varchar2(10), d date)"); }

  // The rowid of the row with the given id, read through a bound parameter.
  std::string RowidOf(int64_t id) { return Text("select rowid from t where id = :1", {I(id)}); }
};

TEST_F(StatementReuse, EachExecutionBindsItsOwnInputs) {
  auto ins = session_->Prepare("insert into t (id, name) values (:id, :name)");
  ins->Execute({I(1), T("one")});
  ins->Execute({I(2), T("two")});
  ins->Execute({I(3), Value::Null()});
  auto sel = session_->Prepare("select name from t where id = :a or name = :b");
  // Each execution must use only its own inputs. (1, "two") matches ids 1 and 2, (3, "none")
  // matches id 3, and (9, "one") matches id 1.
  for (auto [in, expected] : std::vector<std::pair<std::vector<Value>, size_t>>{
           {{I(1), T("two")}, 2}, {{I(3), T("none")}, 1}, {{I(9), T("one")}, 1}}) {
    sel->Execute(in);
    size_t n = 0;
    Row r;
    while (sel->Fetch(r)) ++n;
    EXPECT_EQ(n, expected);
  }
  EXPECT_EQ(Text("select count(*) from t where name is null"), "1");
}

TEST_F(StatementReuse, LastRowIdFollowsEveryExecutionAndFetch) {
  auto ins = session_->Prepare("insert into t (id) values (:1)");
  ins->Execute({I(1)});
  std::string first = ins->LastRowId();
  ins->Execute({I(2)});
  std::string second = ins->LastRowId();
  EXPECT_EQ(first, RowidOf(1));
  EXPECT_EQ(second, RowidOf(2));

  // An update that touches nothing keeps the previous rowid.
  auto upd = session_->Prepare("update t set name = 'x' where id = :1");
  // The update touches row 1, so its last rowid is that row's rowid. An execution that updates
  // nothing, with RowCount 0, leaves it unchanged.
  upd->Execute({I(1)});
  EXPECT_EQ(upd->LastRowId(), first);
  upd->Execute({I(99)});
  EXPECT_EQ(upd->RowCount(), 0u);
  EXPECT_EQ(upd->LastRowId(), first);

  auto sel = session_->Prepare("select id from t order by id");
  sel->Execute({});
  Row r;
  // For a query, the last rowid follows the row most recently fetched.
  ASSERT_TRUE(sel->Fetch(r));
  EXPECT_EQ(sel->LastRowId(), first);
  ASSERT_TRUE(sel->Fetch(r));
  EXPECT_EQ(sel->LastRowId(), second);
}

TEST_F(StatementReuse, DatesReadBackFromStorage) {
  auto ins = session_->Prepare("insert into t (id, d) values (:1, :2)");
  // A leap day, the first possible date and the last possible date, each stored and read back as a
  // Date value.
  std::vector<ociembedded::OraDate> dates = {
      {2024, 2, 29, 23, 59, 59}, {1, 1, 1, 0, 0, 0}, {9999, 12, 31, 12, 0, 1}};
  for (size_t i = 0; i < dates.size(); ++i)
    ins->Execute({I(static_cast<int64_t>(i)), Value::Date(dates[i])});
  auto rows = Query("select d from t order by id");
  ASSERT_EQ(rows.size(), dates.size());
  for (size_t i = 0; i < dates.size(); ++i) {
    ASSERT_EQ(rows[i][0].kind(), Value::Kind::Date) << i;
    EXPECT_EQ(rows[i][0].AsDate(), dates[i]) << i;
  }
}

TEST(StoredDateText, ParsesWhatFormatStoredWritesAndRejectsTheRest) {
  struct Case {
    const char* text;
    bool ok;
    ociembedded::OraDate date;
    uint32_t nanos;
    int zone_minutes;
  };
  // Fields may have one digit, a fraction is scaled to nanoseconds (.5 gives 500000000), and a
  // -05:30 offset gives -330 minutes. Text is rejected for an impossible date, hour 24, a
  // three-digit or non-numeric second, a non-numeric year, or a missing day.
  const Case cases[] = {
      {"2024-02-29 23:59:59", true, {2024, 2, 29, 23, 59, 59}, 0, 0},
      {"2024-01-05", true, {2024, 1, 5, 0, 0, 0}, 0, 0},
      {"2024-1-5 1:2:3", true, {2024, 1, 5, 1, 2, 3}, 0, 0},
      {"2024-01-05 12:34:56.5", true, {2024, 1, 5, 12, 34, 56}, 500000000, 0},
      {"2024-01-05 12:34:56.123456789-05:30", true, {2024, 1, 5, 12, 34, 56}, 123456789, -330},
      {"2023-02-29 00:00:00", false, {}, 0, 0},
      {"2024-01-05 24:00:00", false, {}, 0, 0},
      {"2024-01-05 12:34:567", false, {}, 0, 0},
      {"2024-01-05 12:34:5x", false, {}, 0, 0},
      {"abcd-01-05 00:00:00", false, {}, 0, 0},
      {"2024-01", false, {}, 0, 0},
  };
  for (const Case& c : cases) {
    ociembedded::DateTime d;
    ASSERT_EQ(ociembedded::ParseStored(c.text, &d), c.ok) << c.text;
    // Rejected text is checked only for its result, not for what it left in d.
    if (!c.ok) continue;
    EXPECT_EQ(d.date, c.date) << c.text;
    EXPECT_EQ(d.nanos, c.nanos) << c.text;
    EXPECT_EQ(d.zone_minutes, c.zone_minutes) << c.text;
  }
}

}  // namespace
}  // namespace engine_test
