/*
 * Resolves connect strings to database files. One Database object is shared per canonical path
 * through a process-wide registry of weak pointers. Connections are opened in WAL mode with the
 * configured lock wait. Sequence numbers come from blocks reserved in a separate lock file under
 * the object's mutex, which also guards the cached catalog snapshot. Create writes a new file with
 * its catalog tables, users and privilege catalog in one transaction and removes the file on
 * failure.
 */
#include "embedded/engine/database.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "embedded/engine/database_files.h"
#include "embedded/engine/dictionary.h"
#include "embedded/engine/engine_config.h"
#include "embedded/engine/password_hash.h"
#include "embedded/engine/privilege_catalog.h"
#include "embedded/engine/row_locks.h"
#include "embedded/engine/sqlite_util.h"

namespace ociembedded {
namespace {

// Function-local statics are built on first use; this mutex guards every access to the registry
// map.
std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
// Weak pointers let a Database be destroyed once its last user releases it; the expired slot is
// refilled by the next Open.
std::map<std::string, std::weak_ptr<Database>>& Registry() {
  static std::map<std::string, std::weak_ptr<Database>> r;
  return r;
}

// Only regular files count; directories and missing paths give false.
bool IsFile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Trim(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t b = 0;
  while (b < s.size() && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  return s.substr(b);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string NamePath(const std::string& name) {
  std::string dir = DataDirectory();
  // Tries name.db, then its lowercase form with .db, then both without a suffix, returning the
  // first regular file found: Sales tries Sales.db, sales.db, Sales, then sales.
  for (const std::string& cand : {name + ".db", Lower(name) + ".db", name, Lower(name)})
    if (IsFile(dir + "/" + cand)) return dir + "/" + cand;
  return std::string();
}

// SQLite would take an empty file for a new database and write a header into it.
void RefuseEmptyFile(const std::string& path) {
  struct stat st;
  // Returns quietly for a missing or non-empty file; only a zero-length file is refused.
  if (::stat(path.c_str(), &st) != 0 || st.st_size != 0) return;
  OraError e(1200, "actual file size of 0 is smaller than correct size of 1 blocks");
  e.AddLine(1110, "data file 1: '" + path + "'");
  throw e;
}

[[noreturn]] void NotResolved() {
  throw OraError(12154, "TNS:could not resolve the connect identifier specified");
}

}  // namespace

std::string Database::Resolve(const std::string& connect_in) {
  std::string connect = Trim(connect_in);
  // An empty connect string falls back to the configured default, then to the environment
  // variable; either is trimmed.
  if (connect.empty()) {
    std::string def = Config().default_database;
    if (def.empty())
      if (const char* e = std::getenv("ROZW_EMBEDDED_DEFAULT_DB")) def = e;
    def = Trim(def);
    if (def.empty()) NotResolved();
    connect = def;
  }
  // A slash makes the string a path that must name an existing regular file; otherwise it is a
  // name looked up in the data directory.
  if (connect.find('/') != std::string::npos) {
    if (!IsFile(connect)) NotResolved();
    // Canonical paths let different spellings of one file share a registry entry.
    return std::filesystem::weakly_canonical(connect).string();
  }
  std::string p = NamePath(connect);
  if (p.empty()) NotResolved();
  return std::filesystem::weakly_canonical(p).string();
}

std::shared_ptr<Database> Database::Open(const std::string& path) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  // operator[] creates an empty slot for a new path. lock fails on it or on an expired pointer, so
  // a new Database fills the slot.
  auto& slot = Registry()[path];
  if (auto db = slot.lock()) return db;
  auto db = std::make_shared<Database>(path);
  slot = db;
  return db;
}

Database::Database(std::string path) : path_(std::move(path)) {
  RefuseEmptyFile(path_);
  CreateLockFileLike(LockFile(), path_);
  sqlite3* c = Connect();
  try {
    // A file without the meta table fails here; the error is reported as an unresolvable connect
    // identifier.
    char_semantics_ =
        QueryInt(c, "SELECT value FROM ora$meta WHERE key = 'char_semantics'", 0) != 0;
  } catch (...) {
    sqlite3_close(c);
    throw OraError(12154, "TNS:could not resolve the connect identifier specified");
  }
  sqlite3_close(c);
}

Database::~Database() { sqlite3_close(aux_); }

sqlite3* Database::Connect() const {
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(db);
    throw OraError(12154, "TNS:could not resolve the connect identifier specified");
  }
  // SQLite retries a locked database for up to the configured wait before it reports SQLITE_BUSY.
  sqlite3_busy_timeout(db, Config().lock_wait_ms);
  try {
    // Foreign keys and recursive triggers stay off; cache_size -8000 asks for about 8000 KiB of
    // page cache.
    Exec(db,
         "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=OFF;"
         "PRAGMA recursive_triggers=OFF; PRAGMA cache_size=-8000;");
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  return db;
}

std::shared_ptr<const Catalog> Database::CatalogFor(sqlite3* db, int64_t version) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Checks the cache under the mutex but loads outside it, so other sessions are not blocked
    // during the queries.
    if (catalog_ && catalog_->version == version) return catalog_;
  }
  auto cat = Catalog::Load(db, version);
  std::lock_guard<std::mutex> lock(mutex_);
  // Only a newer snapshot replaces the cached one, so a slower load of an older version cannot
  // overwrite it; the caller still gets what it loaded.
  if (!catalog_ || catalog_->version < version) catalog_ = cat;
  return cat;
}

int64_t Database::NextValue(const CatObject& seq) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The lock-file connection is opened on the first sequence call and closed in the destructor.
  if (!aux_) aux_ = OpenLockFile(LockFile());
  SeqCache& c = seqs_[seq.id];
  // An increment of 0 is treated as 1.
  int64_t inc = seq.seq_inc == 0 ? 1 : seq.seq_inc;
  if (c.left <= 0) {
    // A cache of 0 or 1 reserves one number at a time.
    int64_t block = seq.seq_cache > 1 ? seq.seq_cache : 1;
    int64_t first = 0;
    InLockFileTransaction(aux_, [&] {
      SqliteStmt sel(aux_, "SELECT next FROM seqs WHERE obj = ?");
      sel.Bind(1, seq.id);
      int64_t next = sel.Step() ? sel.Int(0) : seq.seq_start;
      // The limit is MAXVALUE when counting up and MINVALUE when counting down.
      bool past_max = inc > 0 ? next > seq.seq_max : next < seq.seq_min;
      if (past_max) {
        if (!seq.seq_cycle)
          throw OraError(8004, "sequence " + seq.name + ".NEXTVAL " +
                                   (inc > 0 ? "exceeds MAXVALUE" : "goes below MINVALUE") +
                                   " and cannot be instantiated");
        // Cycling restarts at MINVALUE when counting up, or at MAXVALUE when counting down.
        next = inc > 0 ? seq.seq_min : seq.seq_max;
      }
      // Never hand out a block that runs past the limit.
      int64_t room = inc > 0 ? (seq.seq_max - next) / inc + 1 : (next - seq.seq_min) / -inc + 1;
      if (block > room) block = room;
      SqliteStmt up(aux_, "INSERT OR REPLACE INTO seqs(obj, next) VALUES(?, ?)");
      // Stores the first value past the block, so the next reservation starts after it.
      up.Bind(1, seq.id).Bind(2, next + inc * block).Step();
      first = next;
    });
    c.next = first;  // only once the block is committed
    c.left = block;
  }
  // Hands out the cached value and advances; when left reaches 0, the next call reserves a new
  // block.
  int64_t v = c.next;
  c.next += inc;
  --c.left;
  return v;
}

int64_t Database::LastNumber(int64_t obj) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!aux_) aux_ = OpenLockFile(LockFile());
  SqliteStmt sel(aux_, "SELECT next FROM seqs WHERE obj = ?");
  sel.Bind(1, obj);
  // Gives the stored next value, which lies past any block already reserved, or 0 when nothing is
  // stored.
  return sel.Step() ? sel.Int(0) : 0;
}

void Database::CreateSequenceState(int64_t obj, int64_t start) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!aux_) aux_ = OpenLockFile(LockFile());
  SqliteStmt up(aux_, "INSERT OR REPLACE INTO seqs(obj, next) VALUES(?, ?)");
  up.Bind(1, obj).Bind(2, start).Step();
  // Drops the cached block so that the next NextValue starts from the new stored value.
  seqs_.erase(obj);
}

void Database::DropSequenceState(int64_t obj) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!aux_) aux_ = OpenLockFile(LockFile());
  SqliteStmt del(aux_, "DELETE FROM seqs WHERE obj = ?");
  del.Bind(1, obj).Step();
  // Forgets the cached block as well, so a sequence later made with the same id starts fresh.
  seqs_.erase(obj);
}

std::string Database::Create(const std::string& connect_in, const std::string& admin_user,
                             const std::string& admin_password, bool char_semantics) {
  std::string connect = Trim(connect_in);
  if (connect.empty()) throw OraError(1501, "CREATE DATABASE failed");
  std::string path;
  // A path with a slash is used as given; a bare name becomes name.db in the data directory, whose
  // directories are created first.
  if (connect.find('/') != std::string::npos) {
    path = connect;
  } else {
    std::string dir = DataDirectory();
    CreatePrivateDirectories(dir);
    path = dir + "/" + connect + ".db";
  }
  // An existing file is never overwritten.
  if (IsFile(path)) throw OraError(1501, "CREATE DATABASE failed");
  std::string user = admin_user;
  // The admin name is upper-cased; the password is kept as given.
  for (char& c : user) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (user.empty() || admin_password.empty())
    throw OraError(1005, "null password given; logon denied");
  // Made here first so that its mode (which SQLite gives its journals too) does not follow the
  // umask.
  if (!CreatePrivateDatabaseFile(path)) throw OraError(1501, "CREATE DATABASE failed");
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(db);
    std::error_code ec;
    // Removes the file made just above so that a failed create leaves nothing behind.
    std::filesystem::remove(path, ec);
    throw OraError(1501, "CREATE DATABASE failed");
  }
  try {
    Exec(db, "PRAGMA journal_mode=WAL; BEGIN IMMEDIATE");
    CreateCatalogTables(db);
    SqliteStmt meta(db, "INSERT INTO ora$meta VALUES('char_semantics', ?)");
    meta.Bind(1, int64_t(char_semantics ? 1 : 0)).Step();
    const char* ins =
        "INSERT INTO ora$users(name, user_id, salt, hash, external, status, created, sysdba, "
        "sysoper) "
        "VALUES(?, ?, ?, ?, 0, 'OPEN', datetime('now','localtime'), ?, ?)";
    // An empty password stores an empty hash beside a fresh salt.
    auto add_user = [&](const std::string& name, int64_t id, const std::string& pw, bool dba) {
      std::string salt = NewSalt();
      SqliteStmt st(db, ins);
      st.Bind(1, name).Bind(2, id).Bind(3, salt).Bind(
          4, pw.empty() ? std::string() : HashPassword(salt, pw));
      st.Bind(5, int64_t(dba ? 1 : 0)).Bind(6, int64_t(dba ? 1 : 0)).Step();
    };
    // SYS and PUBLIC get fixed ids 0 and 1; any other admin gets 100, and the next user id is set
    // to 101 below.
    add_user("SYS", 0, "", true);
    add_user("PUBLIC", 1, "", false);
    // When the admin is SYS, its placeholder credentials are replaced just below by a hash of the
    // admin password.
    if (user != "SYS")
      add_user(user, 100, admin_password, true);
    else
      Exec(db, "UPDATE ora$users SET salt = 'x', hash = '' WHERE name = 'SYS'");
    if (user == "SYS") {
      std::string salt = NewSalt();
      SqliteStmt st(db, "UPDATE ora$users SET salt = ?, hash = ? WHERE name = 'SYS'");
      st.Bind(1, salt).Bind(2, HashPassword(salt, admin_password)).Step();
    }
    CreatePrivilegeCatalog(db, user);
    // Sets the next user id and commits in one Exec; any failure before the commit lands in the
    // catch, which removes the file.
    Exec(db, "UPDATE ora$meta SET value = 101 WHERE key = 'next_user'; COMMIT");
  } catch (...) {
    sqlite3_close(db);
    std::filesystem::remove(path);
    throw;
  }
  sqlite3_close(db);
  return std::filesystem::weakly_canonical(path).string();
}

}  // namespace ociembedded
