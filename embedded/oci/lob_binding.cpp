/*
 * Moves LOB locators between client descriptor arrays and engine values. Input binds read the
 * engine locator a descriptor names. Fetches and output binds fill descriptors with engine locator
 * ids, or release ids that no descriptor takes. Values meeting non-locator buffers are read whole
 * through LobContents.
 */
#include "embedded/oci/lob_binding.h"

#include <cstring>

#include "embedded/engine/lob_store.h"
#include "embedded/engine/ora_error.h"
#include "embedded/oci/lob_locator.h"

namespace ociembedded::oci {
namespace {

// Each element holds a descriptor pointer, copied out byte by byte because the client's buffer
// need not be aligned for a pointer. A slot the buffers do not provide gives nullptr. Any pointer
// that is not a live LOB or FILE descriptor, a null pointer included, gives ORA-22275.
LobLocator* DescriptorAt(const ClientBuffers& t, ub4 element) {
  const char* slot = t.ValueAt(element);
  if (slot == nullptr) return nullptr;
  void* address = nullptr;
  std::memcpy(&address, slot, sizeof address);
  LobLocator* loc = LobLocator::Find(address);
  if (loc == nullptr) throw OraError(22275, "invalid LOB locator specified");
  return loc;
}

void SetIndicator(ClientBuffers& t, ub4 element, bool null) {
  if (sb2* ind = t.IndicatorAt(element)) *ind = null ? -1 : 0;
  if (ub2* len = t.LengthAt(element)) *len = null ? 0 : sizeof(void*);
  if (ub2* rcode = t.RcodeAt(element)) *rcode = 0;
}

}  // namespace

bool IsLobLocatorType(ub2 dty) {
  return dty == SQLT_CLOB || dty == SQLT_BLOB || dty == SQLT_BFILEE || dty == SQLT_CFILEE;
}

Value LobBindValue(const std::shared_ptr<Connection>& connection, const ClientBuffers& b,
                   ub4 element) {
  const sb2* ind = b.IndicatorAt(element);
  // A null indicator is honoured before the slot is read, so the slot's contents do not matter
  // then.
  if (ind != nullptr && *ind == -1) return Value();
  LobLocator* loc = DescriptorAt(b, element);
  if (loc == nullptr) return Value();
  // A BFILE that so far has only a name gets its engine locator here, now that a connection is
  // known.
  loc->EnsureAttached(connection);
  if (!loc->IsInit()) return Value();
  // Checked after IsInit because Owner also throws for a locator that names nothing. It throws as
  // well when the owning session has ended.
  if (loc->Owner() != connection) throw OraError(22275, "invalid LOB locator specified");
  return Value::Lob(loc->Id());
}

void WriteLobElement(const std::shared_ptr<Connection>& connection, Statement* engine,
                     size_t column, ClientBuffers& t, ub4 element, const Value& v) {
  LobLocator* loc = DescriptorAt(t, element);
  LobStore& lobs = connection->EngineSession().Lobs();
  Value located = engine ? engine->LobLocator(column, v) : v;
  if (located.IsNull()) {
    if (loc) loc->Clear();
    // Only a fetch (engine given) requires an indicator for a NULL. An output bind without
    // indicators just gets no indicator written.
    if (t.IndicatorAt(element) == nullptr && engine)
      throw OraError(1405, "fetched column value is NULL");
    SetIndicator(t, element, true);
    return;
  }
  if (located.kind() != Value::Kind::Lob) {
    // A value that is not yet a locator becomes a new engine LOB of the buffer's kind holding its
    // bytes. Kinds other than Raw and Text start empty.
    LobKind kind = t.dty == SQLT_BLOB ? LobKind::Blob : LobKind::Clob;
    std::string bytes = located.kind() == Value::Kind::Raw || located.kind() == Value::Kind::Text
                            ? located.AsBytes()
                            : std::string();
    located = Value::Lob(lobs.ForValue(kind, std::move(bytes)));
  }
  int64_t id = located.AsInteger();
  // With no descriptor to hold the id, the engine locator is released at once.
  if (loc == nullptr) {
    lobs.Release(id);
  } else if (loc->IsInit() && loc->Id() == id) {
    // A bound temporary LOB handed back by a block: the descriptor keeps it.
  } else {
    // Attach releases whatever the descriptor named before.
    loc->Attach(connection, id, lobs.Kind(id));
  }
  SetIndicator(t, element, false);
}

void MarkLocatorDefines(Statement& engine, const std::map<ub4, DefineHandle*>& defines) {
  std::vector<size_t> columns;
  // Define positions are 1-based and the engine's columns 0-based. BFILE and CFILE defines are
  // left out of the list.
  for (const auto& [position, define] : defines)
    if (IsLobLocatorType(define->dty) && define->dty != SQLT_BFILEE && define->dty != SQLT_CFILEE)
      columns.push_back(position - 1);
  engine.FetchLocators(columns);
}

Value LobContents(Connection& connection, const Value& v) {
  if (v.kind() != Value::Kind::Lob) return v;
  LobStore& lobs = connection.EngineSession().Lobs();
  int64_t id = v.AsInteger();
  // An id the store no longer knows reads as NULL.
  if (!lobs.Known(id)) return Value();
  std::string bytes = lobs.Contents(id);
  bool binary = lobs.Kind(id) == LobKind::Blob || lobs.Kind(id) == LobKind::BFile;
  return binary ? Value::Raw(std::move(bytes)) : Value::Text(std::move(bytes));
}

std::set<int64_t> LocatorOutputIds(const std::vector<BindHandle*>& binds,
                                   const std::vector<std::vector<Value>>& outputs) {
  std::set<int64_t> ids;
  for (size_t i = 0; i < binds.size() && i < outputs.size(); ++i) {
    if (!IsLobLocatorType(binds[i]->dty)) continue;
    for (const Value& v : outputs[i])
      if (v.kind() == Value::Kind::Lob) ids.insert(v.AsInteger());
  }
  return ids;
}

Value TakeLobContents(Connection& connection, const Value& v, const std::set<int64_t>& keep) {
  // The contents are read before the release, since the release forgets the locator.
  Value contents = LobContents(connection, v);
  if (v.kind() == Value::Kind::Lob && keep.count(v.AsInteger()) == 0)
    connection.EngineSession().Lobs().Release(v.AsInteger());
  return contents;
}

}  // namespace ociembedded::oci
