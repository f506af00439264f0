// TOracleSessionDependent: what a session needs of the queries, record sets, scripts and other
// components that run on it. They register with their session; at log-off the session asks each
// to release its server resources, and when the session is destroyed each is told to forget it.
// Main thread, like the session.
#pragma once

class TOracleSession;

enum TSessionDependentKind { sdQuery, sdDataSet, sdScript, sdOther };

class TOracleSessionDependent {
 public:
  virtual ~TOracleSessionDependent() = default;
  // Log-off: close cursors, close (or, when detachable, keep) record sets… Errors are ignored by
  // the session.
  virtual void SessionDisconnecting(TOracleSession* Session) = 0;
  // The session is being destroyed: set its session to none.
  virtual void SessionDestroying(TOracleSession* Session) = 0;
  // After log-off: told that the session went away (detached record sets).
  virtual void SessionDisconnected(TOracleSession* /*Session*/) {}
};
