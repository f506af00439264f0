// PlSqlLobs: LOB locators made while a PL/SQL call runs (SELECT INTO and FETCH of LOB columns,
// RETURNING, text turned into a temporary LOB by a DBMS_LOB write). They belong to the session's
// LobStore; the outermost block releases those that no host bind hands back to its caller, so a
// block run in a loop does not pile up locators. Session thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "embedded/engine/plsql_runtime.h"
#include "embedded/engine/statement.h"
#include "embedded/engine/value.h"

namespace ociembedded {
class SessionImpl;
}

namespace ociembedded::plsql {

// Records a locator made for PL/SQL (anything but Value::Lob is ignored).
void TrackLob(SessionImpl& session, const Value& v);

// Replaces the values of the LOB columns of the row just fetched from `st` for which `wanted`
// is true by locators of the row (tracked).
void LocateRow(SessionImpl& session, Statement& st, Row& row, const std::vector<bool>& wanted);

// A LOB value as text (CLOB) or bytes (BLOB); other values unchanged.
Value LobContentsOf(SessionImpl& session, const Value& v);

// A temporary CLOB (BLOB when `blob`) holding a text or bytes value, for a CLOB/BLOB variable
// that holds a plain value (`v := 'abc'`) or for EMPTY_CLOB()/EMPTY_BLOB(); tracked.
Value TemporaryFor(SessionImpl& session, const Value& v, bool blob);

// Around the outermost block of a call: on leaving, releases the tracked locators that are not
// the value (or a table element) of one of `binds`.
class BlockLobScope {
 public:
  BlockLobScope(SessionImpl& session, const std::map<std::string, HostBind>& binds);
  ~BlockLobScope();
  BlockLobScope(const BlockLobScope&) = delete;
  BlockLobScope& operator=(const BlockLobScope&) = delete;

 private:
  SessionImpl& session_;
  const std::map<std::string, HostBind>& binds_;
  bool outermost_;
};

}  // namespace ociembedded::plsql
