// LOB locators in binds and defines: a bind or define of SQLT_CLOB, SQLT_BLOB or SQLT_BFILEE
// whose elements are OCILobLocator* (pointers to descriptors) receives locators from fetches and
// RETURNING … INTO, and passes them as input values. A LOB value meeting a non-locator output bind
// is read whole. Used by StmtHandle under its connection's mutex.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <vector>

#include "embedded/engine/statement.h"
#include "embedded/oci/bind_handle.h"
#include "embedded/oci/client_buffers.h"
#include "embedded/oci/connection.h"
#include "embedded/oci/define_handle.h"

namespace ociembedded::oci {

bool IsLobLocatorType(ub2 dty);

// The input value of one element of a locator bind: Value::Lob, or Null for a null indicator or an
// uninitialised locator. Throws ORA-22275 for a locator of another session.
Value LobBindValue(const std::shared_ptr<Connection>& connection, const ClientBuffers& b,
                   ub4 element);

// Fills the descriptor of one element with `v` (a Value::Lob, or a fetched value of select-list
// `column` when `engine` is given) and its indicator.
void WriteLobElement(const std::shared_ptr<Connection>& connection, Statement* engine,
                     size_t column, ClientBuffers& t, ub4 element, const Value& v);

// Tells the engine which select-list positions are defined as locators (before executes and
// fetches), so that it need not read their contents with the rows.
void MarkLocatorDefines(Statement& engine, const std::map<ub4, DefineHandle*>& defines);

// `v` itself, or for a Value::Lob its whole contents as text or bytes.
Value LobContents(Connection& connection, const Value& v);

// The locator ids among `outputs` of binds that take locators (they stay with the descriptors).
std::set<int64_t> LocatorOutputIds(const std::vector<BindHandle*>& binds,
                                   const std::vector<std::vector<Value>>& outputs);

// LobContents for a LOB that meets a non-locator bind: the locator the engine made for it is
// released unless `keep` names it (a client's descriptor or a locator bind holds it).
Value TakeLobContents(Connection& connection, const Value& v, const std::set<int64_t>& keep);

}  // namespace ociembedded::oci
