// TOracleSession: one connection to an Oracle server and the transaction running on it. It finds
// and loads the client library, logs on in OCI8 mode (handles) or OCI7 mode (logon data area),
// commits and rolls back, and tells its dependents when it logs off or goes away. Its services
// (settings sent as SQL, probes, message texts, password change, connection check) run on its
// own statements; it can share another session's connection or take one from the transaction
// server. Every session is in the process-wide session list until destroyed; at program end the
// list logs them all off before the client library is unloaded.
// Main thread. With ThreadSafe, several threads may use it: logon and logoff hold the
// process-wide client lock (never while its events run), and in OCI7 mode every client call holds
// the session lock (SessionLock), taken and given back by the session itself.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/core/component.h"
#include "framework/core/flag_set.h"
#include "framework/core/ui_hooks.h"
#include "ociapi/oci7_data_areas.h"
#include "ociapi/oci_types.h"
#include "oracle/client/client_handle.h"
#include "oracle/client/oci_calls.h"
#include "oracle/client/oracle_error.h"
#include "oracle/client/reentrant_lock.h"
#include "oracle/session/numeric_mapping.h"
#include "oracle/session/session_dependent.h"
#include "oracle/session/session_preferences.h"

enum TConnectAsOption { caNormal, caSYSDBA, caSYSOPER };
enum TNullValueOption { nvUnAssigned, nvNull };
enum TSQLTraceOption { stUnchanged, stTrue, stFalse };
enum TOptimizerGoalOption { ogUnchanged, ogChoose, ogFirstRows, ogAllRows, ogRule };
enum TIsolationLevelOption { ilUnchanged, ilReadCommitted, ilSerializable };
enum TBytesPerCharacterOption { bcAutoDetect, bc1Byte, bc2Bytes, bc3Bytes, bc4Bytes };
enum TSessionPoolingOption { spNone, spInternal, spMTS };
enum TMTSOption { moImplicit, moUniqueServer };
using TMTSOptions = TFlagSet<TMTSOption>;
enum TCheckConnectionResult { ccOK, ccError, ccReconnected };

class TOracleSession;
class TSessionStatement;
using TOracleSessionEvent = std::function<void(TOracleSession* Sender)>;

class TOracleSession : public TComponent {
 public:
  explicit TOracleSession(TComponent* AOwner);
  ~TOracleSession() override;
  std::string ClassName() const override { return "TOracleSession"; }

  // ---- Published properties --------------------------------------------------------------------
  const std::string& LogonUsername() const { return logon_username_; }
  void SetLogonUsername(const std::string& Value);
  const std::string& LogonPassword() const { return logon_password_; }
  void SetLogonPassword(const std::string& Value);
  const std::string& LogonDatabase() const { return logon_database_; }
  void SetLogonDatabase(const std::string& Value);
  TConnectAsOption ConnectAs() const { return connect_as_; }
  void SetConnectAs(TConnectAsOption Value) { connect_as_ = Value; }
  bool Connected() const { return connected_; }
  void SetConnected(bool Value);
  bool DesignConnection() const { return design_connection_; }
  void SetDesignConnection(bool Value) { design_connection_ = Value; }
  bool RollbackOnDisconnect() const { return rollback_on_disconnect_; }
  void SetRollbackOnDisconnect(bool Value) { rollback_on_disconnect_ = Value; }
  bool ThreadSafe() const { return thread_safe_; }
  void SetThreadSafe(bool Value);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor Value) { cursor_ = Value; }
  TNullValueOption NullValue() const { return null_value_; }
  void SetNullValue(TNullValueOption Value) { null_value_ = Value; }
  TSQLTraceOption SQLTrace() const { return sql_trace_; }
  void SetSQLTrace(TSQLTraceOption Value);
  TOptimizerGoalOption OptimizerGoal() const { return optimizer_goal_; }
  void SetOptimizerGoal(TOptimizerGoalOption Value);
  TIsolationLevelOption IsolationLevel() const { return isolation_level_; }
  void SetIsolationLevel(TIsolationLevelOption Value);
  TBytesPerCharacterOption BytesPerCharacter() const { return bytes_per_character_; }
  void SetBytesPerCharacter(TBytesPerCharacterOption Value) {
    bytes_per_character_ = Value;
    bytes_per_character_cache_ = 0;
  }
  TSessionPreferences* Preferences() { return &preferences_; }
  const TSessionPreferences* Preferences() const { return &preferences_; }
  void SetPreferences(const TSessionPreferences* Value) { preferences_.Assign(Value); }
  TSessionPoolingOption Pooling() const { return pooling_; }
  void SetPooling(TSessionPoolingOption Value);
  TMTSOptions MTSOptions() const { return mts_options_; }
  void SetMTSOptions(TMTSOptions Value);
  bool StatementCache() const { return statement_cache_; }
  void SetStatementCache(bool Value);
  int StatementCacheSize() const { return statement_cache_size_; }
  void SetStatementCacheSize(int Value);
  const std::string& MessageTable() const { return message_table_; }
  void SetMessageTable(const std::string& Value) { message_table_ = Value; }
  // True while the connection comes from outside (external handles, a pool, MTS).
  bool Shared() const { return external_lda_ != nullptr || external_svc_ != nullptr; }

  TOracleSessionEvent BeforeLogOn;
  TOracleSessionEvent AfterLogOn;
  TOracleSessionEvent OnChange;

  // ---- Operations ------------------------------------------------------------------------------
  void LogOn();
  // Completes whether or not the server answers: handles are freed, OnChange and the dependents'
  // notices happen, and only then is the first error raised.
  void LogOff();
  // Do nothing when not connected.
  void Commit();
  void Rollback();
  // The same without the connected test (record sets' commit-on-post and lock release).
  void RawCommit();
  void RawRollback();
  // Changes the password of LogonUsername: in OCI8 mode also before logon (an expired password),
  // in OCI7 mode through the session's own statement. Loads the client library.
  void ChangePassword(const std::string& NewPassword);
  // Whether the connection still answers; a dead one is logged off and, with Reconnect, logged on
  // again. Errors other than the server's propagate.
  TCheckConnectionResult CheckConnection(bool Reconnect);
  // The text of Oracle message Code, in the client's words. Loads the client library.
  std::string MessageText(int Code);

  // ---- Sharing a connection --------------------------------------------------------------------
  // A session given an external logon data area (OCI7) or service context (OCI8) uses that
  // connection and never logs on or off at the server itself; its log-off forgets the handle.
  // Setting one logs off, then (when not null) logs on over it. Reading one needs a connection in
  // the matching mode.
  Lda_Def* ExternalLDA();
  void SetExternalLDA(Lda_Def* Value);
  OCISvcCtx* ExternalSVC();
  void SetExternalSVC(OCISvcCtx* Value);
  // Gives Other this session's logon values and connection (same transaction).
  void Share(TOracleSession* Other);
  // Logs on if a stored Connected = true waits for the end of loading (record sets call it
  // before they activate).
  void ApplyPendingConnect();

  // Message of a logon that succeeded with a password warning (28002, 28011); "" otherwise.
  const std::string& LogonWarning() const { return logon_warning_; }
  // The session's legacy ODBC flags (from LogonUsername / LogonDatabase).
  bool IsODBC() const { return odbc_; }
  bool ODBCAdapterPresent() const { return odbc_adapter_; }
  bool Downgraded() const { return downgraded_; }

  // ---- For the layer's own classes -------------------------------------------------------------
  bool InOCI8Mode() const { return oci8_mode_; }
  // Last error number: from the primary error handle (OCI8) or the logon data area (OCI7).
  int ErrorStatus();
  // What an EOracleError is built from for the last call.
  TOracleErrorSource ErrorSource();
  sword LastStatus() const { return last_status_; }
  // Records Status and raises its error (with Sender) when it failed.
  void Check(sword Status, TObject* Sender = nullptr);
  // Whom the client calls of this session report to (the door raises their failures).
  oci::TCaller Caller(TObject* Sender = nullptr) {
    return {this, Sender ? Sender : this, &last_status_};
  }
  OCIEnv* EnvironmentHandle() const { return env_.Get(); }
  OCISvcCtx* ServiceContextHandle() const { return svc_.Get(); }
  OCIServer* ServerHandle() const { return server_.Get(); }
  OCISession* UserSessionHandle() const { return user_session_.Get(); }
  OCIError* ErrorHandle() const { return err_.Get(); }
  // The logon data area in use: the external one while shared, else the session's own.
  Lda_Def* LogonDataArea() { return external_lda_ ? external_lda_ : &lda_; }
  TReentrantLock& SessionLock() { return lock_; }
  void Lock() { lock_.Acquire(); }
  void Unlock() { lock_.Release(); }
  // Whether client calls hold the session lock: thread-safe sessions in OCI7 mode (in OCI8 mode
  // the threaded environment serialises them).
  bool CallsNeedSessionLock() const { return thread_safe_ && !oci8_mode_; }

  // ---- Services for queries and record sets ----------------------------------------------------
  // Bytes per character of the connection: the BytesPerCharacter option, or under bcAutoDetect
  // the probe's answer (run once per connection; any failure answers 1).
  int BytesPerCharacterInUse();
  // The longest string a bind or define may hold: 4000 (OCI8) or 2000 (OCI7) bytes, in characters.
  int MaxStringSize();
  // The greatest length of a date in the session's default format (probed once per connection;
  // 40 when the probe fails or the session is not connected).
  int DateFormatLength();
  // How a NUMBER column of Precision and Scale is fetched under the session's preferences.
  TNumericMapping NumericColumnMapping(int Precision, int Scale, bool ForceString) const;
  // OCI8 mode with a 9.2 client, and the session's StatementCache (false for a shared session).
  bool StatementCacheInUse() const;
  // Statements commit on success (OCI8) or the connection auto-commits (OCI7).
  bool AutoCommit() const { return auto_commit_; }
  void SetAutoCommit(bool Value);
  // Runs Text on the session's own statement ("Query", made on first use and kept), with the
  // busy cursor when Busy. Raises EOracleError.
  void ExecuteInternalStatement(const std::string& Text, bool Busy = true);
  // Set while a transaction-server connection enlists implicitly: commit and rollback are the
  // coordinator's.
  bool MTSControlled() const { return mts_controlled_; }

  void RegisterDependent(TSessionDependentKind Kind, TOracleSessionDependent* Dependent);
  void UnregisterDependent(TOracleSessionDependent* Dependent);

 protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Raise BeforeLogOn / AfterLogOn when assigned.
  virtual void DoBeforeLogOn();
  virtual void DoAfterLogOn();

 private:
  bool DesignGuard() const;
  bool BeingRead() const;
  bool NotifyAfterLogOn() const;
  void SetLogonValue(std::string& Field, const std::string& Value);
  void UpdateODBCFlags();
  void PrepareClientLibrary();
  void LogOnDirect();
  std::string ApplyConnectString();
  void LogOn8();
  void LogOn7(const std::string& Connect);
  void AttachServer();
  void CreateEnvironment();
  void AllocateHandles();
  void DowngradeIfOldServer();
  void AcceptPasswordWarning();
  void ApplyStatementCacheSize();
  void AdoptExternalSVC();
  void LogOnPooled();
  OCISvcCtx* ObtainMTSConnection();
  void ReleaseMTSConnection(OCISvcCtx* Svc);
  void ApplyPendingSettings();
  void ApplyPendingSettingsOrLogOff();
  void SendSQLTrace(TSQLTraceOption Value);
  void SendOptimizerGoal(TOptimizerGoalOption Value);
  void SendIsolationLevel(TIsolationLevelOption Value);
  void SendAutoCommit7(bool Value);
  void LogOffSharers();
  void Disconnect(bool Notify);
  void EndSharedConnection();
  void DisconnectDependents();
  void EndSession();
  void FreeHandles() noexcept;
  void DetachServer();
  void Changed();
  void CheckNotConnected(const char* Property) const;
  std::vector<std::pair<TSessionDependentKind, TOracleSessionDependent*>> DependentsSnapshot();
  bool IsDependent(const TOracleSessionDependent* Dependent);

  std::string logon_username_, logon_password_, logon_database_;
  TConnectAsOption connect_as_ = caNormal;
  bool connected_ = false;
  bool design_connection_ = false;
  bool rollback_on_disconnect_ = false;
  bool thread_safe_ = false;
  TCursor cursor_ = crHourGlass;
  TNullValueOption null_value_ = nvUnAssigned;
  TSQLTraceOption sql_trace_ = stUnchanged;
  TOptimizerGoalOption optimizer_goal_ = ogUnchanged;
  TIsolationLevelOption isolation_level_ = ilUnchanged;
  TBytesPerCharacterOption bytes_per_character_ = bc1Byte;
  TSessionPreferences preferences_{this};
  TSessionPoolingOption pooling_ = spNone;
  TMTSOptions mts_options_{moImplicit, moUniqueServer};
  bool statement_cache_ = false;
  int statement_cache_size_ = 20;
  std::string message_table_;
  Lda_Def* external_lda_ = nullptr;
  OCISvcCtx* external_svc_ = nullptr;
  // The session's server handles belong to the external connection: forgotten, never freed.
  bool borrowed_handles_ = false;
  OCISvcCtx* mts_connection_ = nullptr;  // obtained through the transaction server

  bool oci8_mode_ = true;
  // Declared so that the environment goes last.
  TClientHandle<OCIEnv, OCI_HTYPE_ENV> env_;
  TClientHandle<OCISvcCtx, OCI_HTYPE_SVCCTX> svc_;
  TClientHandle<OCIError, OCI_HTYPE_ERROR> err_;
  TClientHandle<OCIError, OCI_HTYPE_ERROR> err2_;  // attribute settings and detach
  TClientHandle<OCIServer, OCI_HTYPE_SERVER> server_;
  TClientHandle<OCISession, OCI_HTYPE_SESSION> user_session_;
  bool attached_ = false;
  Lda_Def lda_{};
  Hda_Def hda_{};
  bool downgraded_ = false;
  sword last_status_ = OCI_SUCCESS;
  std::string logon_warning_;
  bool pending_connect_ = false;
  bool odbc_ = false;
  bool odbc_adapter_ = false;
  bool mts_controlled_ = false;
  bool auto_commit_ = false;
  int bytes_per_character_cache_ = 0;
  int date_format_length_cache_ = -1;
  bool probing_ = false;  // a probe's own query is being described
  bool destroying_ = false;
  bool in_loaded_ = false;
  std::unique_ptr<TSessionStatement> internal_statement_;

  std::mutex dependents_mutex_;
  std::vector<std::pair<TSessionDependentKind, TOracleSessionDependent*>> dependents_;
  TReentrantLock lock_;
};

// True when a server version text names a release older than 8 ("Release 7.3.4", "Oracle7"); a
// text without a release number counts as new.
bool ServerVersionBefore8(const std::string& VersionText);
