/*
 * Implements TOracleSession: its connection properties, logon through OCI8 or the older OCI7
 * interface, log-off, commit and rollback, and the notification of registered dependents. LogOn
 * runs LogOnDirect under the client-library lock and raises BeforeLogOn, AfterLogOn and OnChange
 * around it. A shared session begins no session of its own and uses its owner's connection.
 * Disconnect ends the session, detaches from the server and frees the handles, keeping the first
 * error so that every step still runs. Dependents live in a mutex-guarded list; each notification
 * walks a snapshot and re-checks membership, because notifying one dependent may unregister
 * another.
 */
#include "oracle/session/session.h"

#include <cstring>
#include <exception>

#include "framework/core/string_utils.h"
#include "oracle/client/client_library.h"
#include "oracle/client/connect_string.h"
#include "oracle/client/oracle_home.h"
#include "oracle/session/session_list.h"
#include "oracle/session/session_scopes.h"
#include "oracle/session/session_statement.h"

namespace {

// The two codes that AcceptPasswordWarning treats as a warning on a successful logon rather than
// as a failure.
constexpr int kPasswordWillExpire = 28002;
constexpr int kPasswordExpiresSoon = 28011;

// Runs the steps of an operation that must complete, keeping the first error for the end.
class TFirstError {
 public:
  template <class F>
  void Run(F&& Step) noexcept {
    try {
      Step();
    } catch (...) {
      // Only the first exception is kept and later ones are dropped. Run itself never throws, so
      // each following step still runs.
      if (!error_) error_ = std::current_exception();
    }
  }
  void RaiseIfAny() const {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  std::exception_ptr error_;
};

}  // namespace

// Example: "Oracle7 Server Release 7.3.4" is true through "ORACLE7". "Oracle Database 10g Release
// 10.2.0" reads the digits "10", stops at the dot and gives false. A text without "RELEASE " or
// without digits after it also gives false.
bool ServerVersionBefore8(const std::string& VersionText) {
  const std::string upper = UpperCase(VersionText);
  if (upper.find("ORACLE7") != std::string::npos) return true;
  const std::size_t at = upper.find("RELEASE ");
  if (at == std::string::npos) return false;
  std::size_t i = at + 8;
  while (i < upper.size() && upper[i] == ' ') ++i;
  int release = 0, digits = 0;
  // At most six digits are read, so release cannot overflow an int.
  for (; i < upper.size() && upper[i] >= '0' && upper[i] <= '9' && digits < 6; ++i, ++digits)
    release = release * 10 + (upper[i] - '0');
  return digits > 0 && release < 8;
}

TOracleSession::TOracleSession(TComponent* AOwner) : TComponent(AOwner) {
  // An owner whose class name contains REMOTEDATAMODULE limits string fields to 255.
  if (AOwner && ContainsText(AOwner->ClassName(), "REMOTEDATAMODULE"))
    preferences_.SetMaxStringFieldSize(255);
  AddSession(this);
}

TOracleSession::~TOracleSession() {
  // With destroying_ set, LogOff passes Notify = false, so OnChange is not raised on a session
  // that is being destroyed.
  destroying_ = true;
  IgnoringErrors([this] { LogOff(); });
  // A dependent may take others with it (a query frees its columns' locators): each is told only
  // while it is still registered.
  for (auto& [kind, dependent] : DependentsSnapshot())
    if (IsDependent(dependent))
      IgnoringErrors([this, d = dependent] { d->SessionDestroying(this); });
  {
    std::lock_guard<std::mutex> guard(dependents_mutex_);
    // Cleared only after the notifications, so each dependent is told before it is forgotten.
    dependents_.clear();
  }
  // The internal statement is freed before the server is detached and the handles are freed.
  internal_statement_.reset();
  IgnoringErrors([this] { DetachServer(); });
  FreeHandles();
  RemoveSession(this);
}

// ---- Properties -------------------------------------------------------------------------------

bool TOracleSession::BeingRead() const {
  return ComponentState().Contains(csReading) || ComponentState().Contains(csLoading);
}

// True while a stream is being read outside the designer with design_connection_ set. Logon values
// and Connected from that stream are then ignored.
bool TOracleSession::DesignGuard() const {
  return design_connection_ && !ComponentState().Contains(csDesigning) &&
         ComponentState().Contains(csReading);
}

void TOracleSession::SetLogonValue(std::string& Field, const std::string& Value) {
  // Equal values return early, so the registry lookup in UpdateODBCFlags is not repeated.
  if (DesignGuard() || Field == Value) return;
  Field = Value;
  UpdateODBCFlags();
}

void TOracleSession::SetLogonUsername(const std::string& Value) {
  SetLogonValue(logon_username_, Value);
}
void TOracleSession::SetLogonPassword(const std::string& Value) {
  SetLogonValue(logon_password_, Value);
}
void TOracleSession::SetLogonDatabase(const std::string& Value) {
  SetLogonValue(logon_database_, Value);
}

void TOracleSession::UpdateODBCFlags() {
  odbc_ = ContainsText(logon_database_, "ODBC:") || ContainsText(logon_username_, "ODBC:");
  // The adapter counts as present only when the registry value is non-empty. Without it,
  // PrepareClientLibrary switches to the legacy library.
  odbc_adapter_ = odbc_ && !ReadMachineRegistryString("SOFTWARE\\ORACLE", "OCA60").empty();
}

void TOracleSession::SetConnected(bool Value) {
  if (BeingRead()) {
    // While reading, a request to connect is only recorded, and Loaded carries it out. A request
    // to disconnect is ignored and leaves any pending connect in place.
    if (Value && !DesignGuard()) pending_connect_ = true;
    return;
  }
  pending_connect_ = false;
  if (Value == connected_ || DesignGuard()) return;
  if (Value)
    LogOn();
  else
    LogOff();
}

void TOracleSession::CheckNotConnected(const char* Property) const {
  if (connected_)
    throw Exception(std::string("Cannot change ") + Property + " property when connected");
}

void TOracleSession::SetThreadSafe(bool Value) {
  if (Value == thread_safe_) return;
  // Takes effect only at the next logon, so a change is refused while connected. Setting the same
  // value returns before the check.
  CheckNotConnected("ThreadSafe");
  thread_safe_ = Value;
}

void TOracleSession::SetPooling(TSessionPoolingOption Value) {
  if (Value == pooling_) return;
  CheckNotConnected("Pooling");
  pooling_ = Value;
}

void TOracleSession::SetMTSOptions(TMTSOptions Value) {
  if (Value == mts_options_) return;
  CheckNotConnected("MTSOptions");
  mts_options_ = Value;
}

void TOracleSession::SetStatementCache(bool Value) {
  if (Value == statement_cache_) return;
  CheckNotConnected("StatementCache");
  statement_cache_ = Value;
}

void TOracleSession::SetStatementCacheSize(int Value) {
  // The value is always stored. While disconnected it is applied by LogOnDirect at the next logon.
  statement_cache_size_ = Value;
  if (connected_ && StatementCacheInUse()) ApplyStatementCacheSize();
}

void TOracleSession::ApplyStatementCacheSize() {
  // A negative size is sent as 0.
  ub4 size = static_cast<ub4>(statement_cache_size_ < 0 ? 0 : statement_cache_size_);
  oci::AttrSet(svc_.Get(), OCI_HTYPE_SVCCTX, &size, 0, OCI_ATTR_STMTCACHESIZE, err_.Get(),
               Caller());
}

// ---- Loading ----------------------------------------------------------------------------------

void TOracleSession::Loaded() {
  TComponent::Loaded();
  if (pending_connect_) {
    // Loaded raises the notifications itself, once, below.
    in_loaded_ = true;
    struct TReset {
      bool& Flag;
      ~TReset() { Flag = false; }
    } reset{in_loaded_};
    pending_connect_ = false;
    // In the designer a failed logon is reported without stopping the load; at run time it
    // propagates to the loader.
    if (ComponentState().Contains(csDesigning)) {
      try {
        LogOn();
      } catch (...) {
        HandleException(std::current_exception());
      }
    } else {
      LogOn();
    }
  }
  // This also runs for a session that was already connected while loading, so AfterLogOn and
  // OnChange are raised exactly once after the load.
  if (connected_) {
    DoAfterLogOn();
    Changed();
  }
}

bool TOracleSession::NotifyAfterLogOn() const { return !BeingRead() && !in_loaded_; }

// Carries out a connect recorded during reading, for callers that need it before Loaded runs.
void TOracleSession::ApplyPendingConnect() {
  if (!pending_connect_) return;
  pending_connect_ = false;
  LogOn();
}

void TOracleSession::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
}

void TOracleSession::DoBeforeLogOn() {
  if (BeforeLogOn) BeforeLogOn(this);
}

void TOracleSession::DoAfterLogOn() {
  if (AfterLogOn) AfterLogOn(this);
}

void TOracleSession::Changed() {
  if (OnChange) OnChange(this);
}

// ---- Errors -----------------------------------------------------------------------------------

int TOracleSession::ErrorStatus() {
  if (!oci8_mode_) return LogonDataArea()->rc;
  if (last_status_ != OCI_ERROR && last_status_ != OCI_SUCCESS_WITH_INFO) return 0;
  char buffer[4001];
  sb4 code = 0;
  if (oci::ErrorGet(err_.Get(), OCI_HTYPE_ERROR, code, buffer) == OCI_INVALID_HANDLE) return 0;
  return code;
}

TOracleErrorSource TOracleSession::ErrorSource() {
  if (oci8_mode_) return TOracleErrorSource::FromHandle(err_.Get());
  return TOracleErrorSource::FromLogonDataArea(LogonDataArea(), LogonDataArea()->rc);
}

void TOracleSession::Check(sword Status, TObject* Sender) {
  last_status_ = Status;
  oci::CheckStatus(Status, this, ErrorSource(), Sender ? Sender : this);
}

// ---- Logon ------------------------------------------------------------------------------------

void TOracleSession::PrepareClientLibrary() {
  if (odbc_ && !odbc_adapter_) UseLegacyClientLibrary("ora73.dll");
  TSessionCursor cursor(cursor_);
  LoadClientLibrary();
}

void TOracleSession::LogOn() {
  // A shared session that is not connected yet takes the plain path, which adopts its connection.
  if (pooling_ != spNone && (connected_ || !Shared())) {
    LogOnPooled();
    return;
  }
  DoBeforeLogOn();
  // The failure is kept so the lock can be released first. The events are still raised with their
  // errors ignored, and then the logon error is rethrown.
  std::exception_ptr failure;
  {
    // Released before the events: a handler may wait for a thread that loads the library.
    TReentrantLockGuard client_lock(&ClientLibraryLock(), thread_safe_);
    try {
      LogOnDirect();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (NotifyAfterLogOn()) {
    if (failure) {
      IgnoringErrors([this] { DoAfterLogOn(); });
      IgnoringErrors([this] { Changed(); });
    } else {
      DoAfterLogOn();
      Changed();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

void TOracleSession::LogOnDirect() {
  PrepareClientLibrary();
  // Logging off first means a repeated logon ends any earlier session and frees its handles.
  LogOff();
  // Decided at every logon: OCI7 is used when preferred or when OCI8 is not available, and also
  // for ODBC or an external logon data area.
  oci8_mode_ = !preferences_.UseOCI7() && OCI8Available() && !odbc_ && !external_lda_;
  downgraded_ = false;
  if (Shared()) {
    // Nobody logs on here: the logon data area holds the owner's last result, not ours.
    logon_warning_.clear();
    last_status_ = OCI_SUCCESS;
    if (external_svc_) AdoptExternalSVC();
  } else {
    const std::string connect = ApplyConnectString();
    std::memset(&hda_, 0, sizeof hda_);
    std::memset(&lda_, 0, 4);
    {
      TSessionCursor cursor(cursor_);
      if (oci8_mode_)
        LogOn8();
      else
        LogOn7(connect);
    }
    AcceptPasswordWarning();
  }
  // Applied to both own and shared connections whenever the cache is in use.
  if (StatementCacheInUse()) ApplyStatementCacheSize();
  // Set before ApplyPendingSettingsOrLogOff, which may log off again.
  connected_ = true;
  if (!Shared()) ApplyPendingSettingsOrLogOff();
}

// Splits a whole connect string in LogonUsername into the logon properties; returns the OCI7
// connect text.
std::string TOracleSession::ApplyConnectString() {
  // A whole connect string in the username replaces the three logon properties and is returned
  // unchanged. Otherwise the text is composed: user "u", password "p", database "d" and caSYSDBA
  // give "u/p@d as SYSDBA".
  const TConnectString parsed = ParseConnectString(logon_username_);
  if (parsed.IsConnectString) {
    const std::string whole = logon_username_;
    logon_username_ = parsed.Username;
    logon_password_ = parsed.Password;
    logon_database_ = parsed.Database;
    connect_as_ = parsed.Role == "SYSDBA"    ? caSYSDBA
                  : parsed.Role == "SYSOPER" ? caSYSOPER
                                             : caNormal;
    UpdateODBCFlags();
    return whole;
  }
  std::string connect = logon_username_;
  if (!logon_password_.empty()) connect += "/" + logon_password_;
  if (!logon_database_.empty()) connect += "@" + logon_database_;
  if (connect_as_ != caNormal) connect += connect_as_ == caSYSDBA ? " as SYSDBA" : " as SYSOPER";
  return connect;
}

void TOracleSession::CreateEnvironment() {
  // The environment is created once and reused until FreeHandles releases it.
  if (env_) return;
  // From OCI 8.1 on, the environment is created in object mode and made threaded for a thread-safe
  // session. Older clients initialise it, without mutexes when the session is not thread-safe.
  if (OCI81Available())
    oci::EnvCreate(env_.Address(), OCI_OBJECT | (thread_safe_ ? OCI_THREADED : 0), Caller());
  else
    oci::EnvInit(env_.Address(), thread_safe_ ? OCI_DEFAULT : OCI_ENV_NO_MUTEX, Caller());
}

void TOracleSession::AllocateHandles() {
  err_.Allocate(env_.Get(), Caller());
  err2_.Allocate(env_.Get(), Caller());
  svc_.Allocate(env_.Get(), Caller());
  server_.Allocate(env_.Get(), Caller());
  user_session_.Allocate(env_.Get(), Caller());
}

void TOracleSession::AttachServer() {
  CreateEnvironment();
  AllocateHandles();
  // An existing attachment is detached before attaching again.
  if (attached_) {
    attached_ = false;
    oci::ServerDetach(server_.Get(), err2_.Get(), Caller());
  }
  oci::ServerAttach(server_.Get(), err_.Get(), logon_database_, Caller());
  // Set right after the attach, so DetachServer undoes it even when a later AttrSet raises.
  attached_ = true;
  oci::AttrSet(svc_.Get(), OCI_HTYPE_SVCCTX, server_.Get(), 0, OCI_ATTR_SERVER, err2_.Get(),
               Caller());
  oci::AttrSet(svc_.Get(), OCI_HTYPE_SVCCTX, user_session_.Get(), 0, OCI_ATTR_SESSION, err2_.Get(),
               Caller());
}

void TOracleSession::LogOn8() {
  ub4 mode = connect_as_ == caSYSDBA ? OCI_SYSDBA : connect_as_ == caSYSOPER ? OCI_SYSOPER : 0;
  if (statement_cache_ && OCI92Available()) mode |= OCI_STMT_CACHE;
  AttachServer();
  // Without a username and password, the session uses external credentials, such as
  // operating-system authentication.
  ub4 credentials = OCI_CRED_EXT;
  if (!logon_username_.empty() || !logon_password_.empty()) {
    credentials = OCI_CRED_RDBMS;
    oci::AttrSet(user_session_.Get(), OCI_HTYPE_SESSION, logon_username_.data(),
                 static_cast<ub4>(logon_username_.size()), OCI_ATTR_USERNAME, err2_.Get(),
                 Caller());
    oci::AttrSet(user_session_.Get(), OCI_HTYPE_SESSION, logon_password_.data(),
                 static_cast<ub4>(logon_password_.size()), OCI_ATTR_PASSWORD, err2_.Get(),
                 Caller());
  }
  // The status is stored, not checked. AcceptPasswordWarning decides whether it counts as success.
  last_status_ = oci::SessionBegin(svc_.Get(), err_.Get(), user_session_.Get(), credentials, mode);
  if (!oci::Failed(last_status_)) DowngradeIfOldServer();
}

// An OCI8 logon that reached a server older than release 8 goes on in OCI7 mode over the same
// connection.
void TOracleSession::DowngradeIfOldServer() {
  // The checks inside the version query can change last_status_. The logon's own status is
  // restored for AcceptPasswordWarning.
  const sword saved = last_status_;
  const std::string version =
      oci::ServerVersion(svc_.Get(), err2_.Get(), OCI_HTYPE_SVCCTX, Caller());
  if (ServerVersionBefore8(version) && OCI7Available()) {
    oci::SvcCtxToLda(svc_.Get(), err_.Get(), &lda_, Caller());
    oci8_mode_ = false;
    downgraded_ = true;
  }
  last_status_ = saved;
}

void TOracleSession::LogOn7(const std::string& Connect) {
  last_status_ =
      OLogAvailable() ? oci::Olog(&lda_, &hda_, Connect) : oci::Orlon(&lda_, &hda_, Connect);
  // A failed logon that left rc at 0 gets rc 1, so ErrorStatus and AcceptPasswordWarning see a
  // failure.
  if (last_status_ != OCI_SUCCESS && lda_.rc == 0) lda_.rc = 1;
}

// A logon that succeeded with a password warning counts as successful; its message waits for the
// logon dialog.
void TOracleSession::AcceptPasswordWarning() {
  // On a password warning the status and rc are reset, so later checks see a successful logon and
  // the message is kept in logon_warning_.
  const int code = ErrorStatus();
  if (code == kPasswordWillExpire || code == kPasswordExpiresSoon) {
    logon_warning_ = CreateOracleError(this, this, ErrorSource()).Message();
    last_status_ = OCI_SUCCESS;
    lda_.rc = 0;
    return;
  }
  logon_warning_.clear();
  // A downgraded session began with an OCI8 logon, so its error is read from the OCI8 error
  // handle.
  if (oci8_mode_ || downgraded_) {
    if (oci::Failed(last_status_))
      RaiseOracleError(this, TOracleErrorSource::FromHandle(err_.Get()), this);
  } else if (last_status_ != OCI_SUCCESS) {
    RaiseOracleError(this, ErrorSource(), this);
  }
}

// ---- Log-off ----------------------------------------------------------------------------------

void TOracleSession::LogOff() { Disconnect(!destroying_); }

void TOracleSession::Disconnect(bool Notify) {
  TFirstError first;
  if (connected_) {
    if (!Shared()) {
      // Only a session with its own connection logs off its sharers and, if configured, rolls
      // back; errors in the rollback are ignored.
      LogOffSharers();
      if (rollback_on_disconnect_) IgnoringErrors([this] { RawRollback(); });
    }
    // Dependents are told while connected_ is still true.
    DisconnectDependents();
    connected_ = false;
    // The cached values are reset so that the next connection computes them again.
    bytes_per_character_cache_ = 0;
    date_format_length_cache_ = -1;
    {
      TSessionCursor cursor(cursor_);
      TReentrantLockGuard client_lock(&ClientLibraryLock(), thread_safe_);
      if (Shared())
        first.Run([this] { EndSharedConnection(); });
      else
        first.Run([this] { EndSession(); });
    }
    if (Notify) first.Run([this] { Changed(); });
  }
  // Runs even when not connected, which undoes the attachment left by a failed logon.
  first.Run([this] { DetachServer(); });
  FreeHandles();
  for (auto& [kind, dependent] : DependentsSnapshot())
    if (IsDependent(dependent))
      IgnoringErrors([this, d = dependent] { d->SessionDisconnected(this); });
  first.RaiseIfAny();
}

void TOracleSession::EndSession() {
  // A downgraded session is turned back into a service context so that it ends through SessionEnd.
  if (downgraded_) {
    downgraded_ = false;
    oci8_mode_ = true;
    oci::LdaToSvcCtx(svc_.Address(), err_.Get(), LogonDataArea(), Caller());
  }
  if (oci8_mode_) {
    oci::SessionEnd(svc_.Get(), err_.Get(), user_session_.Get(), Caller());
  } else {
    TReentrantLockGuard session_lock(&lock_, CallsNeedSessionLock());
    oci::Ologof(LogonDataArea(), Caller());
  }
}

void TOracleSession::DetachServer() {
  if (!attached_) return;
  attached_ = false;
  // err2_ may not be allocated, so err_ is used instead.
  oci::ServerDetach(server_.Get(), err2_ ? err2_.Get() : err_.Get(), Caller());
}

void TOracleSession::FreeHandles() noexcept {
  // Handles borrowed from the owner's connection are released rather than freed; only the two
  // error handles belong to this session.
  if (borrowed_handles_) {
    // The error handles are ours, made in the owner's environment.
    err_.Free();
    err2_.Free();
    user_session_.Release();
    server_.Release();
    svc_.Release();
    env_.Release();
    borrowed_handles_ = false;
  }
  user_session_.Free();
  server_.Free();
  err_.Free();
  err2_.Free();
  svc_.Free();
  env_.Free();
}

std::vector<std::pair<TSessionDependentKind, TOracleSessionDependent*>>
TOracleSession::DependentsSnapshot() {
  std::lock_guard<std::mutex> guard(dependents_mutex_);
  // Returns a copy made under the lock, so callbacks run without holding the mutex.
  return dependents_;
}

bool TOracleSession::IsDependent(const TOracleSessionDependent* Dependent) {
  std::lock_guard<std::mutex> guard(dependents_mutex_);
  for (const auto& entry : dependents_)
    if (entry.second == Dependent) return true;
  return false;
}

void TOracleSession::DisconnectDependents() {
  const auto dependents = DependentsSnapshot();
  // Dependents are notified by kind: queries, then data sets, then scripts, then the others.
  for (TSessionDependentKind kind : {sdQuery, sdDataSet, sdScript, sdOther})
    for (auto& [k, dependent] : dependents)
      if (k == kind && IsDependent(dependent))
        IgnoringErrors([this, d = dependent] { d->SessionDisconnecting(this); });
}

void TOracleSession::RegisterDependent(TSessionDependentKind Kind,
                                       TOracleSessionDependent* Dependent) {
  std::lock_guard<std::mutex> guard(dependents_mutex_);
  // A repeated registration is ignored and keeps the kind given first.
  for (auto& entry : dependents_)
    if (entry.second == Dependent) return;
  dependents_.emplace_back(Kind, Dependent);
}

void TOracleSession::UnregisterDependent(TOracleSessionDependent* Dependent) {
  std::lock_guard<std::mutex> guard(dependents_mutex_);
  std::erase_if(dependents_, [Dependent](const auto& e) { return e.second == Dependent; });
}

// ---- Transactions -----------------------------------------------------------------------------

void TOracleSession::Commit() {
  // Does nothing when not connected. Disconnect calls RawRollback directly.
  if (connected_) RawCommit();
}

void TOracleSession::Rollback() {
  if (connected_) RawRollback();
}

void TOracleSession::RawCommit() {
  if (mts_controlled_) throw Exception("Cannot commit an MTS Controlled Transaction");
  // The session lock is taken only when CallsNeedSessionLock() is true.
  TReentrantLockGuard session_lock(&lock_, CallsNeedSessionLock());
  if (oci8_mode_)
    oci::TransCommit(svc_.Get(), err_.Get(), Caller());
  else
    oci::Ocom(LogonDataArea(), Caller());
}

void TOracleSession::RawRollback() {
  if (mts_controlled_) throw Exception("Cannot rollback an MTS Controlled Transaction");
  TReentrantLockGuard session_lock(&lock_, CallsNeedSessionLock());
  if (oci8_mode_)
    oci::TransRollback(svc_.Get(), err_.Get(), Caller());
  else
    oci::Orol(LogonDataArea(), Caller());
}
