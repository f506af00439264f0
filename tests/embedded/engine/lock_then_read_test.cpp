// SELECT … FOR UPDATE returns each row as committed when its lock is granted: sessions waiting
// for another's lock (threads here, processes below) read what it committed, never the value
// from before the wait, so read-then-write-back loses no update.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "tests/embedded/engine/engine_fixture.h"
#include "tests/embedded/engine/wait_watch.h"

namespace engine_test {
namespace {

class LockThenReadTest : public EngineTest {
 protected:
  LockThenReadTest() {
    ociembedded::EngineConfig cfg = ociembedded::Config();
    cfg.lock_wait_ms = 60000;  // the waits here end when the holder commits
    ociembedded::SetConfig(cfg);
    Exec("create table counter (id number primary key, v number)");
    Exec("create table tag (id number primary key, name varchar2(10))");
    Exec("insert into counter values (1, 0)");
    Exec("insert into counter values (2, 7)");
    Exec("insert into tag values (1, 'one')");
    session_->Commit();
    other_ = Logon("admin", "secret");
  }
  std::unique_ptr<ociembedded::Session> other_;
};

Value RunQuery(ociembedded::Session& s, const std::string& sql, int* rows) {
  auto st = s.Prepare(sql);
  st->Execute({});
  Row r;
  Value first;
  *rows = 0;
  while (st->Fetch(r))
    if ((*rows)++ == 0) first = r[0];
  return first;
}

Value RunBlock(ociembedded::Session& s, const std::string& block, int* rows) {
  auto st = s.Prepare(block);
  std::vector<std::vector<Value>> out;
  st->Execute({Value()}, &out);
  *rows = 1;
  return out.at(0).at(0);
}

// While the first session holds row 1 and then commits an increment, the second runs one of the
// locking forms; it must return the committed value.
TEST_F(LockThenReadTest, EveryLockingFormReadsTheValueCommittedBeforeItsLock) {
  using Run = std::function<Value(ociembedded::Session&, int*)>;
  auto query = [](std::string sql) -> Run {
    return [sql](ociembedded::Session& s, int* rows) { return RunQuery(s, sql, rows); };
  };
  struct Case {
    const char* name;
    Run run;
  } cases[] = {
      {"plain", query("select v from counter where id = 1 for update")},
      {"of column", query("select v from counter where id = 1 for update of v")},
      {"wait n", query("select v from counter where id = 1 for update wait 30")},
      {"nowait", query("select v from counter where id = 1 for update nowait")},
      {"ansi join", query("select c.v from counter c join tag t on t.id = c.id "
                          "where c.id = 1 for update of c.v")},
      {"old join", query("select c.v from counter c, tag t where t.id = c.id and c.id = 1 "
                         "for update")},
      {"plsql cursor",
       [](ociembedded::Session& s, int* rows) {
         return RunBlock(s,
                         "declare cursor c is select v from counter where id = 1 for update; "
                         "n number; begin open c; fetch c into n; close c; :n := n; end;",
                         rows);
       }},
  };
  int64_t expected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool nowait = std::string(c.name) == "nowait";
    WaitWatch watch;
    Query("select v from counter where id = 1 for update");
    Value seen;
    int rows = 0;
    OraError failure(0, "");
    std::thread waiter;
    if (nowait) {
      // NOWAIT fails while the lock is held; the retry after the commit must read anew.
      EXPECT_EQ(Catch([&] { c.run(*other_, &rows); }).Code(), 54);
    } else {
      waiter = std::thread([&] { failure = Catch([&] { seen = c.run(*other_, &rows); }); });
      watch.AwaitWaiting(other_->Id(), "row lock");
    }
    Exec("update counter set v = v + 1 where id = 1");
    session_->Commit();
    ++expected;
    if (nowait)
      failure = Catch([&] { seen = c.run(*other_, &rows); });
    else
      waiter.join();
    EXPECT_EQ(failure.Code(), 0) << failure.Text();
    EXPECT_EQ(rows, 1);
    ASSERT_FALSE(seen.IsNull());
    EXPECT_EQ(seen.AsInteger(), expected);
    other_->Rollback();
  }
}

// A row that no longer qualifies once its lock is granted is neither returned nor kept locked.
TEST_F(LockThenReadTest, RowThatStopsQualifyingWhileWaitingIsDroppedAndUnlocked) {
  WaitWatch watch;
  Query("select v from counter where id = 1 for update");
  std::vector<Row> rows;
  OraError failure(0, "");
  std::thread waiter([&] {
    failure = Catch(
        [&] { rows = Query("select id from counter where v = 0 for update", {}, other_.get()); });
  });
  watch.AwaitWaiting(other_->Id(), "row lock");
  Exec("update counter set v = 5 where id = 1");
  session_->Commit();
  waiter.join();
  EXPECT_EQ(failure.Code(), 0) << failure.Text();
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(Error("select v from counter where id = 1 for update nowait").Code(), 0);
}

// ---- several processes incrementing one row through FOR UPDATE and a write-back ----

// Runs in a child process started by the test below: `count` times reads the counter FOR
// UPDATE (NOWAIT with retries when asked), writes back read + 1 and commits, and reports every
// value it read on the pipe.
TEST(IncrementerProcess, IncrementsThroughForUpdate) {
  const char* dir = std::getenv("ROZW_INCREMENTER_DIR");
  if (!dir) GTEST_SKIP() << "only runs as a helper process of the increment test";
  testing_support::ScopedEnv env("ROZW_EMBEDDED_DATA_DIR", dir);
  ociembedded::EngineConfig cfg;
  cfg.lock_wait_ms = 120000;
  ociembedded::SetConfig(cfg);
  int count = std::atoi(std::getenv("ROZW_INCREMENTER_COUNT"));
  bool nowait = std::getenv("ROZW_INCREMENTER_NOWAIT") != nullptr;
  int fd = std::atoi(std::getenv("ROZW_INCREMENTER_FD"));
  auto server = ociembedded::Server::Attach("testdb");
  ociembedded::LogonRequest req;
  req.user = "admin";
  req.password = "secret";
  auto s = server->Logon(req).session;
  auto sel = s->Prepare(std::string("select v from counter where id = 1 for update") +
                        (nowait ? " nowait" : ""));
  auto upd = s->Prepare("update counter set v = :v where id = 1");
  for (int i = 0; i < count; ++i) {
    Row r;
    for (;;) {
      try {
        sel->Execute({});
        ASSERT_TRUE(sel->Fetch(r));
        break;
      } catch (const OraError& e) {
        if (e.Code() != 54) _exit(2);
      }
    }
    int64_t v = r[0].AsInteger();
    upd->Execute({Value::Integer(v + 1)});
    s->Commit();
    std::string line = std::to_string(v) + "\n";
    if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
  }
  s.reset();
  server.reset();
  _exit(0);
}

struct IncrementCase {
  int processes;
  int increments;
  bool nowait;
};

class IncrementTest : public EngineTest, public ::testing::WithParamInterface<IncrementCase> {};

TEST_P(IncrementTest, ConcurrentIncrementsLoseNothingAndNeverReadStaleValues) {
  const IncrementCase& c = GetParam();
  Exec("create table counter (id number primary key, v number)");
  Exec("insert into counter values (1, 0)");
  session_->Commit();
  std::vector<pid_t> pids;
  std::vector<int> pipes;
  for (int p = 0; p < c.processes; ++p) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      setenv("ROZW_INCREMENTER_DIR", dir_.Path().c_str(), 1);
      setenv("ROZW_INCREMENTER_FD", std::to_string(fds[1]).c_str(), 1);
      setenv("ROZW_INCREMENTER_COUNT", std::to_string(c.increments).c_str(), 1);
      if (c.nowait) setenv("ROZW_INCREMENTER_NOWAIT", "1", 1);
      execl("/proc/self/exe", "incrementer", "--gtest_filter=IncrementerProcess.*",
            "--gtest_brief=1", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    pids.push_back(pid);
    pipes.push_back(fds[0]);
  }
  std::vector<int64_t> seen;
  for (int fd : pipes) {
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    close(fd);
    for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
      seen.push_back(std::stoll(text.substr(at, nl - at)));
  }
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  const int64_t total = int64_t{c.processes} * c.increments;
  // Each value read once: a value read twice was stale for one of its readers.
  std::sort(seen.begin(), seen.end());
  std::vector<int64_t> expected(static_cast<size_t>(total));
  for (int64_t i = 0; i < total; ++i) expected[static_cast<size_t>(i)] = i;
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(Text("select v from counter where id = 1"), std::to_string(total));
}

INSTANTIATE_TEST_SUITE_P(Processes, IncrementTest,
                         ::testing::Values(IncrementCase{2, 200, false},
                                           IncrementCase{8, 50, false}, IncrementCase{8, 25, true}),
                         [](const auto& info) {
                           return std::to_string(info.param.processes) + "x" +
                                  std::to_string(info.param.increments) +
                                  (info.param.nowait ? "Nowait" : "Wait");
                         });

}  // namespace
}  // namespace engine_test
