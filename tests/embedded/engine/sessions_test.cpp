// Transactions, visibility and row locks between sessions of one process and of two processes.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/embedded/engine/engine_fixture.h"

namespace engine_test {
namespace {

// Two rows are committed before a second session logs on to the same server. Because of this, both
// sessions start from the same committed data.
class SessionsTest : public EngineTest {
 protected:
  SessionsTest() {
    Exec("create table acc (id number primary key, bal number)");
    Exec("insert into acc values (1, 100)");
    Exec("insert into acc values (2, 200)");
    session_->Commit();
    other_ = Logon("admin", "secret");
  }
  // The second session, used to observe the first session's locks and uncommitted changes.
  std::unique_ptr<ociembedded::Session> other_;
};

TEST_F(SessionsTest, UncommittedChangesStayPrivate) {
  Exec("update acc set bal = 0 where id = 1");
  EXPECT_TRUE(session_->InTransaction());
  EXPECT_EQ(Text("select bal from acc where id = 1"), "0");
  // The statement is prepared once on the other session and executed twice. The second execution
  // runs after the commit and sees the new value 0.
  auto st = other_->Prepare("select bal from acc where id = 1");
  st->Execute({});
  Row r;
  ASSERT_TRUE(st->Fetch(r));
  EXPECT_EQ(r[0].AsInteger(), 100);
  session_->Commit();
  EXPECT_FALSE(session_->InTransaction());
  st->Execute({});
  ASSERT_TRUE(st->Fetch(r));
  EXPECT_EQ(r[0].AsInteger(), 0);
}

TEST_F(SessionsTest, RowLocksConflictAcrossSessions) {
  Query("select * from acc where id = 1 for update");
  EXPECT_EQ(Error("select * from acc where id = 1 for update nowait", {}, other_.get()).Text(),
            "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
  // Without NOWAIT the other session waits for the lock held on row 1, then fails with 30006 when
  // the wait times out.
  EXPECT_EQ(Error("select * from acc for update", {}, other_.get()).Code(), 30006);
  // Other rows stay free.
  EXPECT_EQ(Error("select * from acc where id = 2 for update nowait", {}, other_.get()).Code(), 0);
  // Rolling back releases the other session's lock on row 2. The commit then releases row 1, so
  // the NOWAIT lock that follows succeeds.
  other_->Rollback();
  session_->Commit();
  EXPECT_EQ(Error("select * from acc where id = 1 for update nowait", {}, other_.get()).Code(), 0);
}

TEST_F(SessionsTest, DmlLocksRowsAndWritersWaitForTheOpenTransaction) {
  Exec("update acc set bal = bal + 1 where id = 2");
  // The update alone is enough to lock row 2, with no SELECT FOR UPDATE.
  EXPECT_EQ(Error("select * from acc where id = 2 for update nowait", {}, other_.get()).Code(), 54);
  // SQLite has one writer: a second writer waits for the open transaction, then gives up.
  EXPECT_EQ(Error("update acc set bal = 5 where id = 1", {}, other_.get()).Text(),
            "ORA-30006: resource busy; acquire with WAIT timeout expired");
  session_->Rollback();
  // Once the first transaction is rolled back, the other session's update goes through, and Exec
  // returns its row count of 1.
  EXPECT_EQ(Exec("update acc set bal = 5 where id = 1", {}, other_.get()), 1u);
  other_->Commit();
}

TEST_F(SessionsTest, RollbackToSavepointUndoesLaterWorkAndLocks) {
  Exec("update acc set bal = 1 where id = 1");
  Exec("savepoint a");
  Exec("update acc set bal = 2 where id = 2");
  Exec("rollback to savepoint a");
  // The update of row 2 came after the savepoint, so only row 1 stays changed. The sum is 1 + 200
  // = 201.
  EXPECT_EQ(Text("select sum(bal) from acc"), "201");
  // The lock on row 2 was taken after savepoint a and is released by the rollback to it. The lock
  // on row 1 was taken before the savepoint and is kept, so that row still gives 54.
  EXPECT_EQ(Error("select * from acc where id = 2 for update nowait", {}, other_.get()).Code(), 0);
  EXPECT_EQ(Error("select * from acc where id = 1 for update nowait", {}, other_.get()).Code(), 54);
  // An unknown savepoint gives 01086, and the error text shows the name upper-cased.
  EXPECT_EQ(Error("rollback to b").Text(),
            "ORA-01086: savepoint 'B' never established in this session or is invalid");
  // The other session drops the row-2 lock it took above, and the full rollback then ends the
  // first transaction. This leaves the savepoint case below starting with no locks.
  other_->Rollback();
  // A savepoint set before any write, then a lock and a write: both undone.
  session_->Rollback();
  // The savepoint is set before any lock or write in the transaction. Rolling back to it must
  // still undo both the update and the row lock.
  Exec("savepoint VARNEL__LOCKPOINT");
  Query("select * from acc where rowid = (select rowid from acc where id = 1) for update nowait");
  Exec("update acc set bal = 7 where id = 1");
  Exec("rollback to savepoint VARNEL__LOCKPOINT");
  EXPECT_EQ(Text("select bal from acc where id = 1"), "100");
  EXPECT_EQ(Error("select * from acc where id = 1 for update nowait", {}, other_.get()).Code(), 0);
}

TEST_F(SessionsTest, CursorsSurviveCommitAndRollback) {
  auto st = session_->Prepare("select id from acc order by id");
  st->Execute({});
  Row r;
  ASSERT_TRUE(st->Fetch(r));
  Exec("insert into acc values (3, 300)");
  session_->Commit();
  Exec("delete from acc");
  session_->Rollback();
  // The cursor had fetched id 1 before the commit and the rollback. It still yields only the rows
  // present when it was executed: id 2, then the end, so the committed id 3 never appears.
  // RowCount counts the two rows fetched.
  ASSERT_TRUE(st->Fetch(r));
  EXPECT_EQ(r[0].AsInteger(), 2);
  EXPECT_FALSE(st->Fetch(r));
  EXPECT_EQ(st->RowCount(), 2u);
}

TEST_F(SessionsTest, StatementOutlivingItsSessionFailsCleanly) {
  auto st = other_->Prepare("select id from acc");
  st->Execute({});
  // Destroying the session leaves the statement object alive. After that, fetching and executing
  // both fail with 3114.
  other_.reset();
  Row r;
  EXPECT_EQ(Catch([&] { st->Fetch(r); }).Code(), 3114);
  EXPECT_EQ(Catch([&] { st->Execute({}); }).Code(), 3114);
}

TEST_F(SessionsTest, KilledSessionFailsThenIsGone) {
  Query("select * from acc where id = 1 for update");
  // After the kill, the session's first call reports 3113 and later calls report 3114. The kill
  // also frees the row lock it held.
  EXPECT_TRUE(ociembedded::Server::KillSession(session_->Id()));
  EXPECT_EQ(Error("select 1 from dual").Code(), 3113);
  EXPECT_EQ(Error("select 1 from dual").Code(), 3114);
  EXPECT_EQ(Error("select * from acc where id = 1 for update nowait", {}, other_.get()).Code(), 0);
}

// Runs in a second process started by the test below (SQLite connections must not cross a
// fork, so the holder is a fresh exec of this program): locks row 1 and waits on its stdin.
TEST(LockHolderProcess, HoldsRowLockUntilStdinCloses) {
  // Only the parent test sets this variable, so in a normal run this test skips itself.
  const char* dir = std::getenv("ROZW_LOCK_HOLDER_DIR");
  if (!dir) GTEST_SKIP() << "only runs as the helper process of the cross-process lock test";
  // The data directory is pointed at the parent's directory, so Attach("testdb") opens the same
  // database as the parent.
  testing_support::ScopedEnv env("ROZW_EMBEDDED_DATA_DIR", dir);
  auto server = ociembedded::Server::Attach("testdb");
  ociembedded::LogonRequest req;
  req.user = "admin";
  req.password = "secret";
  auto s = server->Logon(req).session;
  auto st = s->Prepare("select * from acc where id = 1 for update");
  st->Execute({});
  // The pipe's write end is inherited across exec as a plain descriptor number, passed in through
  // the environment.
  int fd = std::atoi(std::getenv("ROZW_LOCK_HOLDER_FD"));
  // Writing "L" tells the parent that the row lock is now held.
  ASSERT_EQ(write(fd, "L", 1), 1);
  char c;
  (void)!read(0, &c, 1);
  _exit(0);  // dies holding the lock: no commit, no cleanup
}

// The child replaces itself with a fresh exec of this test binary, filtered to the helper test.
// Row 1's lock is then held by another process that holds its own SQLite connection.
TEST_F(SessionsTest, LocksOfAnotherProcessAreSeenAndFreedWhenItDies) {
  int to_child[2], to_parent[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(to_parent), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The read end of to_child becomes the child's stdin, and its stdout goes to /dev/null.
    dup2(to_child[0], 0);
    close(to_child[1]);
    close(to_parent[0]);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    setenv("ROZW_LOCK_HOLDER_DIR", dir_.Path().c_str(), 1);
    setenv("ROZW_LOCK_HOLDER_FD", std::to_string(to_parent[1]).c_str(), 1);
    execl("/proc/self/exe", "holder", "--gtest_filter=LockHolderProcess.*", "--gtest_brief=1",
          static_cast<char*>(nullptr));
    // This line is reached only if execl fails.
    _exit(127);
  }
  close(to_child[0]);
  // The parent closes its copy of to_parent's write end. If the child dies without writing, the
  // read below then sees end of file and does not block forever.
  close(to_parent[1]);
  char c = 0;
  bool signalled = read(to_parent[0], &c, 1) == 1 && c == 'L';
  EXPECT_TRUE(signalled);
  if (signalled) {
    // The lock taken in the other process is visible here as 54.
    EXPECT_EQ(Error("select * from acc where id = 1 for update nowait").Code(), 54);
  }
  // Closing the write end gives the helper end of file, so it exits still holding the lock.
  // waitpid makes sure it is gone before the lock is checked again.
  close(to_child[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(Error("select * from acc where id = 1 for update nowait").Code(), 0);
  close(to_parent[0]);
}

// The fixture wraps server logon. Try returns the outcome together with any warning, and Code
// turns a thrown error into its code, or 0 when the logon succeeds.
class AccountsTest : public EngineTest {
 protected:
  ociembedded::LogonOutcome Try(const std::string& user, const std::string& pw,
                                ociembedded::Privilege priv = ociembedded::Privilege::Normal,
                                bool external = false) {
    ociembedded::LogonRequest r;
    r.user = user;
    r.password = pw;
    r.privilege = priv;
    r.external = external;
    return server_->Logon(r);
  }
  int Code(const std::string& user, const std::string& pw,
           ociembedded::Privilege priv = ociembedded::Privilege::Normal) {
    return Catch([&] { Try(user, pw, priv); }).Code();
  }
};

TEST_F(AccountsTest, LogonErrorsFollowAccountState) {
  Exec("create user scott identified by Tiger");
  Exec("create user locked identified by pw account lock");
  Exec("create user old identified by pw password expire");
  Exec("grant create session to scott, locked, old");
  // Passwords are compared with their case kept. A wrong password and an unknown user both give
  // 1017, while an empty password gives 1005.
  EXPECT_EQ(Code("scott", "tiger"), 1017);  // passwords are case-sensitive
  EXPECT_EQ(Code("scott", "Tiger"), 0);
  EXPECT_EQ(Code("SCOTT", ""), 1005);
  EXPECT_EQ(Code("nobody", "x"), 1017);
  EXPECT_EQ(Catch([&] { Try("locked", "pw"); }).Text(), "ORA-28000: the account is locked");
  EXPECT_EQ(Catch([&] { Try("old", "pw"); }).Text(), "ORA-28001: the password has expired");
  // Changing the password with the wrong old one fails with 28008. With the right old one, the
  // change also clears the expiry, so the next logon succeeds.
  EXPECT_EQ(Catch([&] { server_->ChangePassword("old", "wrong", "new"); }).Code(), 28008);
  server_->ChangePassword("old", "pw", "new");
  EXPECT_EQ(Code("old", "new"), 0);
  Exec("alter user locked account unlock");
  EXPECT_EQ(Code("locked", "pw"), 0);
  Exec("alter user scott identified by lion");
  EXPECT_EQ(Code("scott", "lion"), 0);
  // Logon still succeeds under a password lifetime, but the outcome carries a warning. The warning
  // is 28002 with the day count when the flag is true, and 28011 when it is false.
  server_->SetPasswordLifetime("scott", 3, true);
  EXPECT_EQ(Try("scott", "lion").warning_text, "ORA-28002: the password will expire within 3 days");
  server_->SetPasswordLifetime("scott", 5, false);
  EXPECT_EQ(Try("scott", "lion").warning_code, 28011);
  Exec("drop user scott");
  EXPECT_EQ(Code("scott", "lion"), 1017);
}

TEST_F(AccountsTest, SysdbaExternalAndUnknownDatabases) {
  // A SYSDBA logon by admin runs as SYS. A user without that privilege gets 1031.
  auto sys = Try("admin", "secret", ociembedded::Privilege::SysDba);
  EXPECT_EQ(sys.session->UserName(), "SYS");
  Exec("create user plain identified by pw");
  EXPECT_EQ(Code("plain", "pw", ociembedded::Privilege::SysDba), 1031);
  const char* os = std::getenv("USER");
  // USER is forced to be non-empty. The external account name is OPS$ followed by that OS user,
  // upper-cased, and it has no account until the create below, which gives 1017 before it.
  testing_support::ScopedEnv user("USER", os && *os ? os : "tester");
  std::string ext = "OPS$" + std::string(os && *os ? os : "tester");
  for (char& ch : ext) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(Catch([&] { Try("", "", ociembedded::Privilege::Normal, true); }).Code(), 1017);
  Exec("create user \"" + ext + "\" identified externally");
  Exec("grant create session to \"" + ext + "\"");
  EXPECT_EQ(Try("", "", ociembedded::Privilege::Normal, true).session->UserName(), ext);
  // An unknown or empty connect name gives 12154. The empty name resolves only once
  // ROZW_EMBEDDED_DEFAULT_DB is set, and a path to the database file also attaches.
  EXPECT_EQ(Catch([] { ociembedded::Server::Attach("no_such_db"); }).Text(),
            "ORA-12154: TNS:could not resolve the connect identifier specified");
  EXPECT_EQ(Catch([&] { ociembedded::Server::Attach(""); }).Code(), 12154);
  testing_support::ScopedEnv def("ROZW_EMBEDDED_DEFAULT_DB", "testdb");
  EXPECT_NE(ociembedded::Server::Attach(""), nullptr);
  EXPECT_NE(ociembedded::Server::Attach(dir_.File("testdb.db")), nullptr);
}

}  // namespace
}  // namespace engine_test
