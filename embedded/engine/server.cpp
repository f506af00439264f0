/*
 * Attaches a database and handles account work that needs no session: logon, password change and
 * password lifetime. Each of these opens its own short-lived connection through Connection, which
 * closes it on scope exit, also when an OraError is thrown. Account rows are read from ora$users
 * by LoadAccount under names folded by FoldName. Logon checks credentials first, then the
 * requested privilege, and then, for normal logons only, the lock, expiry and CREATE SESSION
 * rules. Only after all of these does it build a SessionImpl that shares the Database.
 */
#include "embedded/engine/server.h"

#include <pwd.h>
#include <unistd.h>

#include <cmath>

#include "embedded/engine/database.h"
#include "embedded/engine/datetime.h"
#include "embedded/engine/engine_config.h"
#include "embedded/engine/password_hash.h"
#include "embedded/engine/privilege_catalog.h"
#include "embedded/engine/session_impl.h"
#include "embedded/engine/sqlite_util.h"

namespace ociembedded {

bool KillSessionById(uint64_t id);

namespace {

// A name in double quotes keeps its case without the quotes ("Scott" gives Scott); any other name
// is upper-cased (scott gives SCOTT). A lone quote character takes the upper-case path.
std::string FoldName(const std::string& name) {
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
    return name.substr(1, name.size() - 2);
  std::string r = name;
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

// The USER environment variable comes first, then the password entry of the effective user id, and
// "UNKNOWN" when neither gives a name.
std::string OsUser() {
  if (const char* u = std::getenv("USER"); u && *u) return u;
  if (struct passwd* pw = ::getpwuid(::geteuid())) return pw->pw_name;
  return "UNKNOWN";
}

struct Account {
  std::string name, salt, hash, status, expiry;
  int64_t id = 0;
  bool external = false, sysdba = false, sysoper = false;
};

// Returns false when no row matches; a NULL expiry comes back as "", which Logon treats as no
// expiry.
bool LoadAccount(sqlite3* db, const std::string& name, Account* a) {
  SqliteStmt st(
      db,
      "SELECT name, user_id, salt, hash, external, status, coalesce(expiry, ''), sysdba, sysoper "
      "FROM ora$users WHERE name = ?");
  st.Bind(1, name);
  if (!st.Step()) return false;
  a->name = st.Text(0);
  a->id = st.Int(1);
  a->salt = st.Text(2);
  a->hash = st.Text(3);
  a->external = st.Int(4) != 0;
  a->status = st.Text(5);
  a->expiry = st.Text(6);
  a->sysdba = st.Int(7) != 0;
  a->sysoper = st.Int(8) != 0;
  return true;
}

// Days (rounded up) until the stored expiry text, negative when past.
int DaysLeft(const std::string& expiry) {
  DateTime d;
  // Text that does not parse counts as 1 << 20 days, far beyond any warning. Examples of the
  // rounding: 2.3 days left gives 3, and 1.2 days past gives -1.
  if (!ParseStored(expiry, &d)) return 1 << 20;
  double left = (ToJulianSeconds(d) - ToJulianSeconds(Now())) / 86400.0;
  return static_cast<int>(std::ceil(left));
}

class Connection {
 public:
  explicit Connection(const Database& db) : db_(db.Connect()) {}
  ~Connection() { sqlite3_close(db_); }
  sqlite3* get() const { return db_; }

 private:
  sqlite3* db_;
};

}  // namespace

Server::Server(std::shared_ptr<Database> db) : db_(std::move(db)) {}
Server::~Server() = default;

std::unique_ptr<Server> Server::Attach(const std::string& connect) {
  std::string path = Database::Resolve(connect);
  return std::unique_ptr<Server>(new Server(Database::Open(path)));
}

const std::string& Server::Path() const { return db_->Path(); }

std::string Server::VersionText() const { return Config().version_text; }

std::string Server::CreateDatabase(const std::string& connect, const std::string& admin_user,
                                   const std::string& admin_password, bool char_semantics) {
  return Database::Create(connect, admin_user, admin_password, char_semantics);
}

bool Server::KillSession(uint64_t session_id) { return KillSessionById(session_id); }

LogonOutcome Server::Logon(const LogonRequest& request) {
  Connection conn(*db_);
  Account a;
  std::string user;
  if (request.external) {
    // The OS user is folded and prefixed: USER=alice looks up OPS$ALICE, and that account must be
    // marked external.
    user = "OPS$" + FoldName(OsUser());
    if (!LoadAccount(conn.get(), user, &a) || !a.external)
      throw OraError(1017, "invalid username/password; logon denied");
  } else {
    // The empty password is checked before the lookup, so it reports ORA-01005 even for an unknown
    // user.
    if (request.password.empty()) throw OraError(1005, "null password given; logon denied");
    user = FoldName(request.user);
    // External accounts and accounts with an empty hash cannot log on with a password; every
    // failure here gives the same ORA-01017.
    if (user.empty() || !LoadAccount(conn.get(), user, &a) || a.external || a.hash.empty() ||
        !VerifyPassword(a.salt, a.hash, request.password))
      throw OraError(1017, "invalid username/password; logon denied");
  }
  // Privilege checks come before the status checks, and SYSDBA and SYSOPER logons skip the lock
  // and expiry rules below.
  if (request.privilege == Privilege::SysDba && !a.sysdba)
    throw OraError(1031, "insufficient privileges");
  if (request.privilege == Privilege::SysOper && !a.sysoper)
    throw OraError(1031, "insufficient privileges");
  LogonOutcome out;
  if (request.privilege == Privilege::Normal) {
    if (a.status.find("LOCKED") != std::string::npos)
      throw OraError(28000, "the account is locked");
    bool grace = a.status.find("GRACE") != std::string::npos;
    int left = a.expiry.empty() ? (1 << 20) : DaysLeft(a.expiry);
    // Example: "EXPIRED(GRACE)" with 3 days left logs on with ORA-28002 "within 3 days"; with 0
    // days left it is refused. "OPEN" with 5 days left gets ORA-28011, and with 8 days left no
    // warning.
    if (a.status.find("EXPIRED") != std::string::npos && !grace)
      throw OraError(28001, "the password has expired");
    if (grace && left <= 0) throw OraError(28001, "the password has expired");
    if (grace) {
      out.warning_code = 28002;
      out.warning_text =
          "ORA-28002: the password will expire within " + std::to_string(left) + " days";
    } else if (left <= 7) {
      out.warning_code = 28011;
      out.warning_text = "ORA-28011: the account will expire soon; change your password now";
    }
  }
  // CREATE SESSION is required only for normal logons.
  if (request.privilege == Privilege::Normal) RequireCreateSession(conn.get(), a.name);
  // SYSDBA sessions are SYS, SYSOPER sessions are PUBLIC, whoever authenticated.
  std::string session_user = a.name;
  int64_t uid = a.id;
  if (request.privilege == Privilege::SysDba) {
    session_user = "SYS";
    uid = 0;
  } else if (request.privilege == Privilege::SysOper) {
    session_user = "PUBLIC";
    uid = 1;
  }
  out.session = std::make_unique<SessionImpl>(db_, session_user, uid);
  return out;
}

void Server::ChangePassword(const std::string& user_in, const std::string& old_password,
                            const std::string& new_password) {
  Connection conn(*db_);
  std::string user = FoldName(user_in);
  Account a;
  if (!LoadAccount(conn.get(), user, &a) || a.external)
    throw OraError(1017, "invalid username/password; logon denied");
  // A wrong old password gives ORA-28008, and it is checked before the new password is looked at.
  if (!VerifyPassword(a.salt, a.hash, old_password)) throw OraError(28008, "invalid old password");
  if (new_password.empty()) throw OraError(988, "missing or invalid password(s)");
  std::string salt = NewSalt();
  // The new status keeps only a lock, so EXPIRED and GRACE are cleared together with the expiry.
  std::string status = a.status.find("LOCKED") != std::string::npos ? "LOCKED" : "OPEN";
  // The update may wait up to the configured time for another writer's lock on the file before it
  // fails.
  sqlite3_busy_timeout(conn.get(), Config().lock_wait_ms);
  SqliteStmt up(
      conn.get(),
      "UPDATE ora$users SET salt = ?, hash = ?, status = ?, expiry = NULL WHERE name = ?");
  up.Bind(1, salt).Bind(2, HashPassword(salt, new_password)).Bind(3, status).Bind(4, user).Step();
}

void Server::SetPasswordLifetime(const std::string& user_in, int days, bool grace) {
  Connection conn(*db_);
  std::string user = FoldName(user_in);
  Account a;
  if (!LoadAccount(conn.get(), user, &a))
    throw OraError(1918, "user '" + user + "' does not exist");
  // The expiry is set one minute short of the requested days. Example: days = 7, and a logon right
  // after sees ceil(6.9993) = 7 days, so ORA-28011 applies; days = 0 puts the expiry a minute in
  // the past.
  DateTime when = FromSeconds(ToJulianSeconds(Now()) + days * 86400.0 - 60);
  std::string expiry = FormatStored(when, false);
  SqliteStmt up(conn.get(), "UPDATE ora$users SET expiry = ?, status = ? WHERE name = ?");
  // The status is replaced outright, not merged with the one stored before.
  up.Bind(1, expiry).Bind(2, std::string(grace ? "EXPIRED(GRACE)" : "OPEN")).Bind(3, user).Step();
}

}  // namespace ociembedded
