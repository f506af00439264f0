// Modes of a database's files: private by default whatever the umask, shared when the database
// file was widened on purpose.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "embedded/engine/server.h"
#include "embedded/engine/session.h"
#include "embedded/engine/statement.h"
#include "tests/support/file_modes.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using testing_support::ModeOf;
using testing_support::ScopedUmask;

// Attaches the database as its administrator and leaves a write open, so that its journals and
// its lock file exist.
struct TOpenWrite {
  // The constructor attaches, logs on as admin, then creates t and inserts into it. The files
  // checked afterwards exist once this constructor returns.
  explicit TOpenWrite(const std::string& Connect) : server(ociembedded::Server::Attach(Connect)) {
    ociembedded::LogonRequest request;
    request.user = "admin";
    request.password = "secret";
    session = server->Logon(request).session;
    session->Prepare("CREATE TABLE t (n NUMBER)")->Execute({});
    session->Prepare("INSERT INTO t VALUES (1)")->Execute({});
  }
  // server is declared before session, so the session is destroyed first.
  std::unique_ptr<ociembedded::Server> server;
  std::unique_ptr<ociembedded::Session> session;
};

// The parameter is the umask applied for the test. umask_ is declared after dir_, so the temporary
// directory is created under the process's own umask.
class DatabaseFilesTest : public testing::TestWithParam<mode_t> {
 protected:
  testing_support::TempDir dir_;
  ScopedUmask umask_{GetParam()};
};

TEST_P(DatabaseFilesTest, DatabaseCreatedByDefaultIsOwnerOnly) {
  const fs::path data = dir_.Path() / "share" / "embedded";
  // "private" is a bare name, and the database files are looked for under this data directory.
  testing_support::ScopedEnv env("ROZW_EMBEDDED_DATA_DIR", data.string());
  ociembedded::Server::CreateDatabase("private", "admin", "secret");
  TOpenWrite open("private");

  EXPECT_EQ(ModeOf(dir_.Path() / "share"), 0700u);
  EXPECT_EQ(ModeOf(data), 0700u);
  // Whatever the umask, the database, its journals and its lock file are owner read/write only.
  for (const char* file : {"private.db", "private.db-wal", "private.db-shm", "private.db.locks"})
    EXPECT_EQ(ModeOf(data / file), 0600u) << file;
}

TEST_P(DatabaseFilesTest, DatabaseWidenedOnPurposeSharesItsLocksAndJournals) {
  const fs::path database = dir_.Path() / "shared.db";
  ociembedded::Server::CreateDatabase(database.string(), "admin", "secret");
  // CreateDatabase alone does not create the lock file, so the open below creates it.
  ASSERT_FALSE(fs::exists(database.string() + ".locks"));
  // The database is widened to group read/write before its first open. The journals and lock file
  // created by that open take the same mode.
  fs::permissions(database, fs::perms(0660));
  TOpenWrite open(database.string());
  EXPECT_EQ(ModeOf(database), 0660u) << "an existing database keeps its mode";
  for (const char* suffix : {"-wal", "-shm", ".locks"})
    EXPECT_EQ(ModeOf(database.string() + suffix), 0660u) << suffix;
}

INSTANTIATE_TEST_SUITE_P(Umasks, DatabaseFilesTest, testing::Values(0000, 0022, 0077),
                         [](const testing::TestParamInfo<mode_t>& info) {
                           // The test name spells the umask as four octal digits, for example 0022
                           // gives "umask0" + "0" + "2" + "2" = "umask0022".
                           return "umask0" + std::to_string(info.param >> 6 & 7) +
                                  std::to_string(info.param >> 3 & 7) +
                                  std::to_string(info.param & 7);
                         });

}  // namespace
