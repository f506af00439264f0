// The session's settings that reach the server: SQLTrace, OptimizerGoal and IsolationLevel as
// "alter session" statements on the session's own statement, and the auto-commit switch. A
// setting changed while logged off waits for the next logon.
#include <optional>
#include <string>

#include "oracle/session/session.h"
#include "oracle/session/session_scopes.h"
#include "oracle/session/session_statement.h"

namespace {

std::string SQLTraceText(TSQLTraceOption Value) { return Value == stTrue ? "true" : "false"; }

std::string OptimizerGoalText(TOptimizerGoalOption Value) {
  switch (Value) {
    case ogChoose:
      return "choose";
    case ogFirstRows:
      return "first_rows";
    case ogAllRows:
      return "all_rows";
    default:
      return "rule";
  }
}

std::string IsolationLevelText(TIsolationLevelOption Value) {
  return Value == ilSerializable ? "serializable" : "read committed";
}

}  // namespace

void TOracleSession::ExecuteInternalStatement(const std::string& Text, bool Busy) {
  std::optional<TSessionCursor> cursor;
  if (Busy) cursor.emplace(cursor_);
  if (!internal_statement_) internal_statement_ = MakeSessionStatement(this, "Query");
  internal_statement_->Execute(Text);
}

// Each setter sends its statement first: a value the server refused is not stored.
void TOracleSession::SetSQLTrace(TSQLTraceOption Value) {
  if (Value == sql_trace_) return;
  if (connected_ && Value != stUnchanged) SendSQLTrace(Value);
  sql_trace_ = Value;
}

void TOracleSession::SetOptimizerGoal(TOptimizerGoalOption Value) {
  if (Value == optimizer_goal_) return;
  if (connected_ && Value != ogUnchanged) SendOptimizerGoal(Value);
  optimizer_goal_ = Value;
}

void TOracleSession::SetIsolationLevel(TIsolationLevelOption Value) {
  if (Value == isolation_level_) return;
  if (connected_ && Value != ilUnchanged) SendIsolationLevel(Value);
  isolation_level_ = Value;
}

void TOracleSession::SendSQLTrace(TSQLTraceOption Value) {
  ExecuteInternalStatement("alter session set sql_trace = " + SQLTraceText(Value));
}

// Servers from release 8 on know only optimizer_mode; OCI7 mode may meet an older one, which
// knows only optimizer_goal.
void TOracleSession::SendOptimizerGoal(TOptimizerGoalOption Value) {
  const std::string text = " = " + OptimizerGoalText(Value);
  if (!oci8_mode_) {
    try {
      ExecuteInternalStatement("alter session set optimizer_goal" + text);
      return;
    } catch (const Exception&) {
      // Newer servers refuse the old name: the new one follows.
    }
  }
  ExecuteInternalStatement("alter session set optimizer_mode" + text);
}

void TOracleSession::SendIsolationLevel(TIsolationLevelOption Value) {
  ExecuteInternalStatement("alter session set isolation_level = " + IsolationLevelText(Value));
}

// In OCI8 mode the query reads the switch and commits on success itself.
void TOracleSession::SetAutoCommit(bool Value) {
  if (auto_commit_ == Value) return;
  auto_commit_ = Value;
  if (connected_ && !oci8_mode_) SendAutoCommit7(Value);
}

void TOracleSession::SendAutoCommit7(bool Value) {
  TReentrantLockGuard guard(&lock_, CallsNeedSessionLock());
  oci::SetAutoCommit7(LogonDataArea(), Value, Caller());
}

// The stored values stay what the user asked for, so that the next logon tries them again.
void TOracleSession::ApplyPendingSettings() {
  if (auto_commit_ && !oci8_mode_) SendAutoCommit7(true);
  if (sql_trace_ != stUnchanged) SendSQLTrace(sql_trace_);
  if (optimizer_goal_ != ogUnchanged) SendOptimizerGoal(optimizer_goal_);
  if (isolation_level_ != ilUnchanged) SendIsolationLevel(isolation_level_);
}

// A logon whose settings the server refuses is no logon: the session would run without them
// while its properties said otherwise.
void TOracleSession::ApplyPendingSettingsOrLogOff() {
  try {
    ApplyPendingSettings();
  } catch (...) {
    IgnoringErrors([this] { Disconnect(false); });
    throw;
  }
}
