// A rowid, once committed, is never handed out again for its table: not after the last row is
// deleted, not to another session, not after the database is reopened, whatever kind of INSERT
// (or MERGE) adds the next row.
#include <sqlite3.h>

#include <functional>
#include <set>

#include "tests/embedded/engine/engine_fixture.h"

namespace engine_test {
namespace {

class RowidReuse : public EngineTest {
 protected:
  RowidReuse() {
    Exec("create table t (id number primary key)");
    Exec("insert into t values (1)");
    Exec("insert into t values (2)");
    session_->Commit();
  }
  std::string RowidOf(int64_t id, ociembedded::Session* s = nullptr) {
    auto rows = Query("select rowid from t where id = :1", {I(id)}, s);
    return rows.size() == 1 ? rows[0][0].AsBytes() : "<none>";
  }
  void Reopen() {
    session_.reset();
    server_.reset();
    server_ = ociembedded::Server::Attach("testdb");
    session_ = Logon("admin", "secret");
  }
};

struct NextInsert {
  const char* name;
  bool reopen;      // close everything and attach again before inserting
  bool other;       // insert from a second session
  const char* sql;  // adds the row with id 3
};

TEST_F(RowidReuse, DeletedLastRowidIsNotReused) {
  const NextInsert cases[] = {
      {"same session", false, false, "insert into t values (3)"},
      {"other session", false, true, "insert into t values (3)"},
      {"after reopen", true, false, "insert into t values (3)"},
      {"insert select", false, false, "insert into t select 3 from dual"},
      {"merge", false, true,
       "merge into t using (select 3 id from dual) s on (t.id = s.id) "
       "when not matched then insert (id) values (s.id)"},
  };
  std::set<std::string> seen = {RowidOf(1)};
  bool first = true;
  for (const NextInsert& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) {
      Exec("insert into t values (2)");
      session_->Commit();
    }
    std::string deleted = RowidOf(2);
    EXPECT_TRUE(seen.insert(deleted).second) << deleted;
    Exec("delete from t where id = 2");
    session_->Commit();
    if (c.reopen) Reopen();
    std::unique_ptr<ociembedded::Session> other = c.other ? Logon("admin", "secret") : nullptr;
    Exec(c.sql, {}, other.get());
    (other ? other.get() : session_.get())->Commit();
    std::string added = RowidOf(3);
    EXPECT_TRUE(seen.insert(added).second) << added;
    Exec("delete from t where id = 3");
    session_->Commit();
    first = false;
  }
}

TEST_F(RowidReuse, RollbackAndMixedInsertsInOneTransactionNeverCollide) {
  std::string first = RowidOf(2);
  Exec("insert into t values (3)");
  session_->Rollback();
  // Every way of inserting shares one counter within the transaction.
  Exec("insert into t values (3)");
  Exec("insert into t select id + 10 from t where id < 3");
  Exec(
      "merge into t using (select 20 id from dual) s on (t.id = s.id) "
      "when not matched then insert (id) values (s.id)");
  Exec("insert into t values (4)");
  session_->Commit();
  auto rows = Query("select rowid from t");
  std::set<std::string> distinct;
  for (const Row& r : rows) distinct.insert(r[0].AsBytes());
  EXPECT_EQ(distinct.size(), rows.size());
  EXPECT_EQ(rows.size(), 7u);
  EXPECT_EQ(RowidOf(2), first);
}

TEST_F(RowidReuse, RowsCopiedByCreateTableAsSelectCountToo) {
  Exec("create table c as select id from t");
  std::string last = Text("select rowid from c where id = 2");
  Exec("delete from c where id = 2");
  session_->Commit();
  Exec("insert into c values (3)");
  session_->Commit();
  EXPECT_NE(Text("select rowid from c where id = 3"), last);
}

TEST_F(RowidReuse, DatabaseWithoutTheMarkTableStillWorks) {
  // As made before the mark table existed: it is created at the first commit that needs it.
  Reopen();
  session_.reset();
  server_.reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir_.Path() / "testdb.db").string().c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "DROP TABLE ora$rowid_hwm", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  server_ = ociembedded::Server::Attach("testdb");
  session_ = Logon("admin", "secret");
  Exec("insert into t values (3)");
  session_->Commit();
  std::string deleted = RowidOf(3);
  Exec("delete from t where id = 3");
  session_->Commit();
  Reopen();
  Exec("insert into t values (4)");
  session_->Commit();
  EXPECT_NE(RowidOf(4), deleted);
  EXPECT_EQ(Text("select count(*) from t"), "3");
}

}  // namespace
}  // namespace engine_test
