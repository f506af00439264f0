// Waiting writers get the database's writer slot in the order they asked for it, and nothing a
// dead process held (row locks, the slot, its place in the queue) blocks anyone, even while
// the process is a zombie its parent has not reaped.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "tests/embedded/engine/engine_fixture.h"
#include "tests/embedded/engine/wait_watch.h"

namespace engine_test {
namespace {

class WriterQueueTest : public EngineTest {
 protected:
  WriterQueueTest() {
    ociembedded::EngineConfig cfg = ociembedded::Config();
    cfg.lock_wait_ms = 60000;
    ociembedded::SetConfig(cfg);
    Exec("create table grants (seq number, writer number)");
    Exec("create sequence grant_seq");
    Exec("create table acc (id number primary key, bal number)");
    Exec("insert into acc values (1, 100)");
    session_->Commit();
  }
};

TEST_F(WriterQueueTest, WaitingWritersAreServedInArrivalOrder) {
  constexpr int kWriters = 6;
  WaitWatch watch;
  Exec("insert into grants values (grant_seq.nextval, 0)");  // holds the slot
  std::vector<std::unique_ptr<ociembedded::Session>> sessions;
  std::vector<std::thread> threads;
  std::vector<OraError> failures(kWriters, OraError(0, ""));
  for (int w = 1; w <= kWriters; ++w) {
    sessions.push_back(Logon("admin", "secret"));
    ociembedded::Session* s = sessions.back().get();
    threads.emplace_back([this, s, w, &failures] {
      failures[static_cast<size_t>(w - 1)] = Catch([&] {
        Exec("insert into grants values (grant_seq.nextval, :w)", {I(w)}, s);
        s->Commit();
      });
    });
    // The next writer arrives only once this one is in line.
    watch.AwaitWaiting(s->Id(), "writer slot");
  }
  session_->Commit();
  for (auto& t : threads) t.join();
  for (const OraError& e : failures) EXPECT_EQ(e.Code(), 0) << e.Text();
  std::vector<int64_t> order;
  for (const Row& r : Query("select writer from grants order by seq"))
    order.push_back(r[0].AsInteger());
  EXPECT_EQ(order, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(WriterQueueTest, WriterGivesUpAfterTheWaitAndLeavesTheQueue) {
  ociembedded::EngineConfig cfg = ociembedded::Config();
  cfg.lock_wait_ms = 50;
  ociembedded::SetConfig(cfg);
  Exec("insert into grants values (1, 0)");
  auto other = Logon("admin", "secret");
  EXPECT_EQ(Catch([&] { Exec("insert into grants values (2, 1)", {}, other.get()); }).Code(),
            30006);
  session_->Commit();
  // Its ticket is gone: it is not waiting behind itself, nor is anyone behind it.
  EXPECT_EQ(Catch([&] { Exec("insert into grants values (2, 1)", {}, other.get()); }).Code(), 0);
  EXPECT_EQ(Catch([&] { Exec("insert into grants values (3, 0)"); }).Code(), 30006);
  other->Commit();
  EXPECT_EQ(Catch([&] { Exec("insert into grants values (3, 0)"); }).Code(), 0);
}

// Runs in a child process started by the zombie test: locks row 1, then writes and so queues
// behind the parent, which holds the writer slot; reports both on the pipe and waits to be killed.
TEST(QueuedHolderProcess, LocksARowAndQueuesForTheSlot) {
  const char* dir = std::getenv("ROZW_QUEUED_HOLDER_DIR");
  if (!dir) GTEST_SKIP() << "only runs as the helper process of the zombie test";
  testing_support::ScopedEnv env("ROZW_EMBEDDED_DATA_DIR", dir);
  static int fd = std::atoi(std::getenv("ROZW_QUEUED_HOLDER_FD"));
  ociembedded::EngineConfig cfg;
  cfg.lock_wait_ms = 600000;
  cfg.on_wait = [](uint64_t, const char* what) {
    if (std::string(what) == "writer slot") (void)!write(fd, "Q", 1);
  };
  ociembedded::SetConfig(cfg);
  auto server = ociembedded::Server::Attach("testdb");
  ociembedded::LogonRequest req;
  req.user = "admin";
  req.password = "secret";
  auto s = server->Logon(req).session;
  auto st = s->Prepare("select * from acc where id = 1 for update");
  st->Execute({});
  ASSERT_EQ(write(fd, "L", 1), 1);
  s->Prepare("insert into grants values (99, 99)")->Execute({});
  _exit(0);  // not reached: the parent kills it while it waits
}

char ProcessState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

TEST_F(WriterQueueTest, KilledProcessHoldsNothingBeforeItsParentReapsIt) {
  ociembedded::EngineConfig cfg = ociembedded::Config();
  cfg.lock_wait_ms = 2000;
  ociembedded::SetConfig(cfg);
  Exec("insert into grants values (1, 0)");  // the child will queue behind this
  int to_parent[2];
  ASSERT_EQ(pipe(to_parent), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(to_parent[0]);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    setenv("ROZW_QUEUED_HOLDER_DIR", dir_.Path().c_str(), 1);
    setenv("ROZW_QUEUED_HOLDER_FD", std::to_string(to_parent[1]).c_str(), 1);
    execl("/proc/self/exe", "holder", "--gtest_filter=QueuedHolderProcess.*", "--gtest_brief=1",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(to_parent[1]);
  char got[2] = {0, 0};
  bool ready = read(to_parent[0], &got[0], 1) == 1 && read(to_parent[0], &got[1], 1) == 1;
  ASSERT_TRUE(ready && got[0] == 'L' && got[1] == 'Q');
  auto other = Logon("admin", "secret");
  EXPECT_EQ(Error("select * from acc where id = 1 for update nowait", {}, other.get()).Code(), 54);

  kill(pid, SIGKILL);
  siginfo_t info{};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);  // not reaped
  EXPECT_EQ(ProcessState(pid), 'Z');
  session_->Commit();
  EXPECT_EQ(Error("select * from acc where id = 1 for update nowait", {}, other.get()).Code(), 0);
  // The dead child's ticket heads the queue; the next writer must not wait behind it.
  EXPECT_EQ(Catch([&] { Exec("update acc set bal = 1 where id = 1", {}, other.get()); }).Code(), 0);
  other->Commit();

  int status = 0;
  waitpid(pid, &status, 0);
  close(to_parent[0]);
  EXPECT_TRUE(WIFSIGNALED(status));
}

}  // namespace
}  // namespace engine_test
