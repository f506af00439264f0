// Failures of the files beside the data: a full disk or a read-only lock file is an I/O error
// on the lock file (ORA-01114, the cause below it), not an internal error, and the lock file
// works again once the cause is gone; an empty database file is refused without being touched.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/embedded/engine/engine_fixture.h"

namespace engine_test {
namespace {

using ociembedded::LogonRequest;
using ociembedded::Server;

std::unique_ptr<ociembedded::Session> Admin(Server& server) {
  LogonRequest r;
  r.user = "admin";
  r.password = "secret";
  return server.Logon(r).session;
}

void RunSql(ociembedded::Session& s, const std::string& sql) {
  auto st = s.Prepare(sql);
  st->Execute({});
  Row r;
  if (st->Columns().size())
    while (st->Fetch(r)) {
    }
}

// A small filesystem of its own, so that filling it up touches nothing else.
class SmallFilesystem {
 public:
  explicit SmallFilesystem(const std::string& dir) : dir_(dir) {
    std::filesystem::create_directories(dir_);
    mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=4m") == 0;
    if (!mounted_) why_ = std::strerror(errno);
  }
  ~SmallFilesystem() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  // Writes a filler file until the filesystem has no room left.
  void Fill() {
    std::ofstream out(dir_ + "/filler", std::ios::binary);
    std::string block(4096, 'x');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
    }
  }
  void Free() { std::filesystem::remove(dir_ + "/filler"); }

 private:
  std::string dir_;
  bool mounted_ = false;
  std::string why_;
};

TEST(LockFileFaults, FullDiskIsAnIoErrorOnTheLockFileAndPassesWithTheSpace) {
  testing_support::TempDir tmp;
  SmallFilesystem fs(tmp.File("small"));
  if (!fs.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here: " << fs.Why();
  std::string db = tmp.File("small") + "/full.db";
  Server::CreateDatabase(db, "admin", "secret");
  {
    auto server = Server::Attach(db);
    auto s = Admin(*server);
    RunSql(*s, "create table t (id number primary key, v number)");
    RunSql(*s, "insert into t values (1, 10)");
    s->Commit();
    fs.Fill();
    OraError e = Catch([&] { RunSql(*s, "select v from t where id = 1 for update"); });
    EXPECT_EQ(e.Code(), 1114) << e.Text();
    EXPECT_NE(e.Text().find(db + ".locks"), std::string::npos) << e.Text();
    EXPECT_NE(e.Text().find("ORA-27072: File I/O error"), std::string::npos) << e.Text();
    EXPECT_NE(e.Text().find("No space left on device"), std::string::npos) << e.Text();
    fs.Free();
    EXPECT_EQ(Catch([&] { RunSql(*s, "select v from t where id = 1 for update"); }).Code(), 0);
    EXPECT_EQ(Catch([&] { RunSql(*s, "update t set v = 11 where id = 1"); }).Code(), 0);
    s->Commit();
  }
  // Reopened, the lock file is as usable as before.
  auto server = Server::Attach(db);
  auto s = Admin(*server);
  EXPECT_EQ(Catch([&] { RunSql(*s, "select v from t where id = 1 for update nowait"); }).Code(), 0);
  EXPECT_EQ(Catch([&] { RunSql(*s, "update t set v = 12 where id = 1"); }).Code(), 0);
  s->Commit();
}

class FileFaultsTest : public EngineTest {};

TEST_F(FileFaultsTest, LockingIsAnIoErrorOnTheLockFileWhileTheDataStaysWritable) {
  Exec("create table t (id number primary key, v number)");
  Exec("insert into t values (1, 10)");
  session_->Commit();
  session_.reset();
  std::string locks = server_->Path() + ".locks";
  // root ignores permission bits: a read-only bind mount of the file stands in for them.
  bool bound = false;
  if (::geteuid() == 0) {
    bound =
        ::mount(locks.c_str(), locks.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
        ::mount(nullptr, locks.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    if (!bound) GTEST_SKIP() << "cannot make the lock file read-only as root here";
  } else {
    ASSERT_EQ(::chmod(locks.c_str(), 0444), 0);
  }
  struct Unmount {
    std::string path;
    bool bound;
    ~Unmount() {
      if (bound) ::umount2(path.c_str(), MNT_DETACH);
    }
  } unmount{locks, bound};
  OraError e = Catch([&] {
    session_ = Logon("admin", "secret");
    RunSql(*session_, "select v from t where id = 1 for update");
  });
  EXPECT_EQ(e.Code(), 1114) << e.Text();
  EXPECT_NE(e.Text().find(locks), std::string::npos) << e.Text();
  if (!session_) session_ = Logon("admin", "secret");
  EXPECT_EQ(Catch([&] { RunSql(*session_, "insert into t values (2, 20)"); }).Code(), 0);
  session_->Commit();
}

TEST_F(FileFaultsTest, EmptyDatabaseFileIsRefusedAndLeftEmpty) {
  std::string empty = dir_.File("empty.db");
  std::ofstream(empty).close();
  OraError e = Catch([] { Server::Attach("empty"); });
  EXPECT_EQ(e.Code(), 1200) << e.Text();
  EXPECT_NE(e.Text().find("ORA-01110: data file 1: '"), std::string::npos) << e.Text();
  EXPECT_EQ(std::filesystem::file_size(empty), 0u);
  EXPECT_FALSE(std::filesystem::exists(empty + "-wal"));
}

}  // namespace
}  // namespace engine_test
