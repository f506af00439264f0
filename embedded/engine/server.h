// Server: an attached embedded database (one SQLite file), the counterpart of OCIServerAttach.
// Resolves the database name (data directory, default database, or a path), authenticates accounts
// and starts sessions. Several Servers may attach the same file, in this and other processes.
// Thread-safe: the OCI layer may attach and log on from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "embedded/engine/ora_error.h"

namespace ociembedded {

class Session;
class Database;

enum class Privilege { Normal, SysDba, SysOper };

struct LogonRequest {
  std::string user;       // as typed; folded to upper case unless quoted
  std::string password;
  bool external = false;  // OCI_CRED_EXT: an account identified externally, chosen by the OS user
  Privilege privilege = Privilege::Normal;
};

// What a successful logon reports besides the session: ORA-28002 (grace period) or ORA-28011
// (expires soon) as a warning the OCI layer returns as OCI_SUCCESS_WITH_INFO.
struct LogonOutcome {
  std::unique_ptr<Session> session;
  int warning_code = 0;
  std::string warning_text;  // "ORA-28002: the password will expire within 7 days"
};

class Server {
 public:
  // Opens the database named by `connect` ("" = the default database). Throws ORA-12154 when the
  // name resolves to no database.
  static std::unique_ptr<Server> Attach(const std::string& connect);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Throws ORA-01017 (bad credentials), ORA-01005 (null password), ORA-28000 (locked),
  // ORA-28001 (expired).
  LogonOutcome Logon(const LogonRequest& request);
  // Also allowed without a session (after ORA-28001). Throws ORA-28008 for a wrong old password.
  void ChangePassword(const std::string& user, const std::string& old_password,
                      const std::string& new_password);
  // "Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production" unless configured.
  std::string VersionText() const;

  // Creates a database file (a name in the data directory, or a path) with its administrator,
  // who may log on AS SYSDBA. Returns the file's path. Throws ORA-01501 if it exists.
  static std::string CreateDatabase(const std::string& connect, const std::string& admin_user,
                                    const std::string& admin_password, bool char_semantics = false);
  // Diagnostics: kills a live session of this process by its Id(); false if there is none.
  static bool KillSession(uint64_t session_id);
  // Sets when an account's password expires: in `days` (ORA-28011 at logon while fewer than 8
  // days are left), or, with `grace`, puts it in its grace period (ORA-28002).
  void SetPasswordLifetime(const std::string& user, int days, bool grace);
  // The resolved path of the database file.
  const std::string& Path() const;

 private:
  explicit Server(std::shared_ptr<Database> db);
  std::shared_ptr<Database> db_;
};

}  // namespace ociembedded
