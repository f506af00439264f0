/*
 * Records the LOB locators made during a PL/SQL call in per-session state and frees them when the
 * outermost block ends. TrackLob appends ids to the session's MadeLobs; LocateRow and TemporaryFor
 * create locators and record them through it. BlockLobScope counts nesting depth in that same
 * state, and only the scope that found the depth at zero releases anything. It releases every
 * recorded id except those still held by a host bind's value or table element, then empties the
 * list. LobContentsOf reads a locator back as bytes or text.
 */
#include "embedded/engine/plsql_lobs.h"

#include <set>
#include <vector>

#include "embedded/engine/lob_store.h"
#include "embedded/engine/session_impl.h"

namespace ociembedded::plsql {
namespace {

// Shared by every call on the session. `ids` may repeat an id, and `scopes` is the current
// BlockLobScope nesting depth.
struct MadeLobs {
  std::vector<int64_t> ids;
  int scopes = 0;
};

bool IsLobColumn(const ColumnInfo& c) { return c.data_type == 112 || c.data_type == 113; }

}  // namespace

void TrackLob(SessionImpl& session, const Value& v) {
  if (v.kind() == Value::Kind::Lob) session.PackageState<MadeLobs>().ids.push_back(v.AsInteger());
}

void LocateRow(SessionImpl& session, Statement& st, Row& row, const std::vector<bool>& wanted) {
  const auto& columns = st.Columns();
  for (size_t i = 0; i < row.size() && i < columns.size() && i < wanted.size(); ++i) {
    // Values that are already locators are skipped, so they are not located or recorded a second
    // time.
    if (!wanted[i] || !IsLobColumn(columns[i]) || row[i].kind() == Value::Kind::Lob) continue;
    row[i] = st.LobLocator(i, row[i]);
    TrackLob(session, row[i]);
  }
}

Value LobContentsOf(SessionImpl& session, const Value& v) {
  if (v.kind() != Value::Kind::Lob) return v;
  LobStore& lobs = session.Lobs();
  int64_t id = v.AsInteger();
  std::string bytes = lobs.Contents(id);
  LobKind kind = lobs.Kind(id);
  // BLOB and BFILE contents come back as raw bytes; every other kind comes back as text.
  if (kind == LobKind::Blob || kind == LobKind::BFile) return Value::Raw(std::move(bytes));
  return Value::Text(std::move(bytes));
}

Value TemporaryFor(SessionImpl& session, const Value& v, bool blob) {
  LobStore& lobs = session.Lobs();
  int64_t id = lobs.NewTemporary(blob ? LobKind::Blob : LobKind::Clob);
  Value lob = Value::Lob(id);
  TrackLob(session, lob);
  bool bytes = v.kind() == Value::Kind::Text || v.kind() == Value::Kind::Raw;
  // A null, non-text or empty value leaves the new temporary empty, as EMPTY_CLOB()/EMPTY_BLOB()
  // need.
  if (bytes && !v.AsBytes().empty()) lobs.Write(id, 0, v.AsBytes());
  return lob;
}

BlockLobScope::BlockLobScope(SessionImpl& session, const std::map<std::string, HostBind>& binds)
    : session_(session),
      binds_(binds),
      outermost_(session.PackageState<MadeLobs>().scopes++ == 0) {}

BlockLobScope::~BlockLobScope() {
  MadeLobs& made = session_.PackageState<MadeLobs>();
  --made.scopes;
  // Nested scopes only lower the depth and leave the locators to the outermost scope.
  if (!outermost_) return;
  std::set<int64_t> handed_back;
  auto keep = [&](const Value& v) {
    if (v.kind() == Value::Kind::Lob) handed_back.insert(v.AsInteger());
  };
  for (const auto& [name, b] : binds_) {
    keep(b.value);
    for (const auto& [k, e] : b.table) keep(e);
  }
  LobStore& lobs = session_.Lobs();
  for (int64_t id : made.ids)
    if (handed_back.count(id) == 0) lobs.Release(id);
  made.ids.clear();
}

}  // namespace ociembedded::plsql
