// The diagnostics C API for tests (see diagnostics.h).
#include "embedded/oci/diagnostics.h"

#include <cstring>

#include "embedded/engine/engine_config.h"
#include "embedded/engine/server.h"
#include "embedded/oci/api_support.h"
#include "embedded/oci/service_context_handle.h"
#include "embedded/oci/user_session_handle.h"

using namespace ociembedded;
using namespace ociembedded::oci;

void ociembedded_set_statement_log(int on) { Diagnostics::Instance().SetStatementLog(on != 0); }

size_t ociembedded_statement_log(char* buf, size_t size) {
  std::string log = Diagnostics::Instance().StatementLog();
  // The log may be cut short to fit `size`; the full length is returned so the caller can retry
  // with a larger buffer.
  CopyOut(log, reinterpret_cast<OraText*>(buf), size);
  return log.size();
}

void ociembedded_clear_statement_log(void) { Diagnostics::Instance().ClearStatementLog(); }

unsigned long ociembedded_call_count(const char* entry_point) {
  // A null entry-point name counts as zero calls.
  return entry_point ? Diagnostics::Instance().Count(entry_point) : 0;
}

void ociembedded_reset_call_counts(void) { Diagnostics::Instance().ResetCounts(); }

sword ociembedded_kill_session(OCISvcCtx* svc) {
  auto* context = Lookup<SvcCtxHandle>(svc);
  if (context == nullptr) return OCI_INVALID_HANDLE;
  UserSessionHandle* session = SessionHandleOf(*context);
  // Returns OCI_ERROR when the context has no linked session or the session has no connection.
  if (session == nullptr || !session->GetConnection()) return OCI_ERROR;
  session->GetConnection()->Kill();
  return OCI_SUCCESS;
}

void ociembedded_set_server_version(const char* text) {
  // The configuration is copied, changed and written back whole. A null text restores the version
  // text of a default EngineConfig.
  EngineConfig config = Config();
  config.version_text = text ? std::string(text) : EngineConfig().version_text;
  SetConfig(config);
}

int ociembedded_set_lock_wait_timeout(unsigned milliseconds) {
  EngineConfig config = Config();
  // The unsigned value is cast to int, and the function always reports 0.
  config.lock_wait_ms = static_cast<int>(milliseconds);
  SetConfig(config);
  return 0;
}

int ociembedded_create_database(const char* path, const char* admin_user,
                                const char* admin_password) {
  // Null arguments return 1005 without touching the engine. An OraError returns its own code, and
  // any other exception returns 600.
  if (path == nullptr || admin_user == nullptr || admin_password == nullptr) return 1005;
  try {
    Server::CreateDatabase(path, admin_user, admin_password);
    return 0;
  } catch (const OraError& e) {
    return e.Code();
  } catch (...) {
    return 600;
  }
}

int ociembedded_set_password_lifetime(const char* connect, const char* user, int days, int grace) {
  if (connect == nullptr || user == nullptr) return 1005;
  try {
    // Attaches to the connect string only for this change; a nonzero `grace` becomes true.
    Server::Attach(connect)->SetPasswordLifetime(user, days, grace != 0);
    return 0;
  } catch (const OraError& e) {
    return e.Code();
  } catch (...) {
    return 600;
  }
}
