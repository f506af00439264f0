/*
 * Fires stored DML triggers. Cache loads every trigger once per catalog version, reparses its
 * stored statement into one PL/SQL block per event, and groups the triggers by table object
 * number. FireStatementTriggers and FireRowTriggers get their lists from TriggersOn and filter
 * them with Fires. Each matching trigger then runs through Run under its owner's rights. Row
 * triggers see the rows as NEW$/OLD$ host variables, and BEFORE and INSTEAD OF changes are copied
 * back. DmlFiringState, shared per session, counts the trigger nesting depth and holds the set of
 * mutating tables, which CheckNotInTrigger and CheckNotMutating consult.
 */
#include "embedded/engine/triggers.h"

#include <map>

#include "embedded/engine/access_control.h"
#include "embedded/engine/catalog.h"
#include "embedded/engine/plsql_block.h"
#include "embedded/engine/session_impl.h"
#include "embedded/engine/sqlite_util.h"
#include "embedded/sql/lexer.h"
#include "embedded/sql/plsql_parser.h"

namespace ociembedded {
namespace {

// by_table holds each table's triggers in ascending trigger object number, the order of the
// loading query. version starts at -2 so that the first Cache call normally reloads.
struct TriggerCache {
  int64_t version = -2;
  std::map<int64_t, std::vector<std::shared_ptr<const StoredTrigger>>> by_table;
};

// Each event's DECLARE sets exactly one of INSERTING, UPDATING and DELETING to TRUE. Delete breaks
// out of the switch and takes the final return.
const char* Prefix(DmlEvent e) {
  switch (e) {
    case DmlEvent::Insert:
      return "DECLARE INSERTING CONSTANT BOOLEAN := TRUE; UPDATING CONSTANT BOOLEAN := FALSE; "
             "DELETING CONSTANT BOOLEAN := FALSE; BEGIN ";
    case DmlEvent::Update:
      return "DECLARE INSERTING CONSTANT BOOLEAN := FALSE; UPDATING CONSTANT BOOLEAN := TRUE; "
             "DELETING CONSTANT BOOLEAN := FALSE; BEGIN ";
    case DmlEvent::Delete:
      break;
  }
  return "DECLARE INSERTING CONSTANT BOOLEAN := FALSE; UPDATING CONSTANT BOOLEAN := FALSE; "
         "DELETING CONSTANT BOOLEAN := TRUE; BEGIN ";
}

// Rewrites NEW.col / OLD.col (with the colon in the body, without it in WHEN) as host variables.
std::string Correlate(const std::string& text, const sql::TriggerDef& d, bool colon) {
  std::vector<sql::Token> t = sql::Tokenize(text, true);
  std::string out;
  size_t done = 0;
  for (size_t i = 0; i + 2 < t.size(); ++i) {
    const sql::Token& q = t[i];
    bool named = colon ? q.kind == sql::TokenKind::Bind
                       : q.kind == sql::TokenKind::Ident && !(i > 0 && t[i - 1].IsSymbol("."));
    if (!named || (q.text != d.new_name && q.text != d.old_name)) continue;
    if (!t[i + 1].IsSymbol(".")) continue;
    const sql::Token& c = t[i + 2];
    if (c.kind != sql::TokenKind::Ident && c.kind != sql::TokenKind::QuotedIdent) continue;
    out += text.substr(done, static_cast<size_t>(q.offset) - done);
    out += std::string(":\"") + (q.text == d.new_name ? "NEW$" : "OLD$") + c.text + "\"";
    done = static_cast<size_t>(c.offset + c.length);
    i += 2;
  }
  return out + text.substr(done);
}

// Any OraError from parsing the stored text or compiling the Insert block marks the trigger
// invalid instead of failing the load. Run then raises ORA-04098 when it fires. block is indexed
// by the DmlEvent value.
std::shared_ptr<const StoredTrigger> Load(int64_t id, const std::string& owner,
                                          const std::string& name, const std::string& text,
                                          int64_t table, bool enabled) {
  auto t = std::make_shared<StoredTrigger>();
  t->id = id;
  t->owner = owner;
  t->name = name;
  t->table_obj = table;
  t->enabled = enabled;
  try {
    t->def = sql::ParseTrigger(text, 0);
    for (DmlEvent e : {DmlEvent::Insert, DmlEvent::Update, DmlEvent::Delete})
      t->block[static_cast<int>(e)] = TriggerBlock(t->def, e);
    plsql::ParseUnit(t->block[0]);
  } catch (const OraError&) {
    t->valid = false;
  }
  return t;
}

// The state is kept per session. It is reused while the catalog version is unchanged; otherwise
// by_table is cleared and every trigger is reloaded.
TriggerCache& Cache(SessionImpl& s) {
  TriggerCache& c = s.PackageState<TriggerCache>();
  int64_t version = s.CurrentCatalog().version;
  if (c.version == version) return c;
  c.by_table.clear();
  c.version = version;
  try {
    SqliteStmt st(s.Connection(),
                  "SELECT o.obj, o.owner, o.name, o.text, t.table_obj, t.status FROM ora$triggers "
                  "t JOIN ora$objects o ON o.obj = t.obj ORDER BY o.obj");
    // Any status other than "DISABLED" counts as enabled.
    while (st.Step())
      c.by_table[st.Int(4)].push_back(
          Load(st.Int(0), st.Text(1), st.Text(2), st.Text(3), st.Int(4), st.Text(5) != "DISABLED"));
  } catch (const OraError&) {
    // A file made before triggers existed has no trigger table: no triggers.
  }
  return c;
}

// Timing and level must match exactly. For UPDATE OF, at least one listed column must appear among
// set_columns. An empty list matches every update.
bool Fires(const StoredTrigger& t, const std::string& timing, DmlEvent e, bool row,
           const std::vector<std::string>& set_columns) {
  if (!t.enabled || t.def.timing != timing || t.def.for_each_row != row) return false;
  switch (e) {
    case DmlEvent::Insert:
      return t.def.on_insert;
    case DmlEvent::Delete:
      return t.def.on_delete;
    case DmlEvent::Update:
      if (!t.def.on_update) return false;
      if (t.def.update_columns.empty()) return true;
      for (const std::string& c : t.def.update_columns)
        for (const std::string& s : set_columns)
          if (c == s) return true;
      return false;
  }
  return false;
}

// The trigger's frame in the error stack, as Oracle reports an error leaving a trigger.
OraError InTrigger(const OraError& e, const StoredTrigger& t) {
  std::string who = "\"" + t.owner + "." + t.name + "\"";
  const std::string& text = e.Text();
  std::vector<std::string> lines;
  // Splits the text into lines, keeping an empty last line when the text ends with a newline.
  for (size_t at = 0; at <= text.size();) {
    size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    lines.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  auto code = [](const std::string& l) {
    return l.rfind("ORA-", 0) == 0 && l.size() > 11 ? std::atoi(l.c_str() + 4) : -1;
  };
  OraError out = e;
  bool plain = true;
  for (const std::string& l : lines) plain = plain && code(l) >= 0;
  if (plain) {
    out = OraError(e.Code(), lines[0].substr(11));
    const std::string local = "ORA-06512: at line ";
    for (size_t i = 1; i < lines.size(); ++i) {
      if (lines[i].rfind(local, 0) == 0)
        out.AddLine(6512, "at " + who + ", line " + lines[i].substr(local.size()));
      else
        out.AddLine(code(lines[i]), lines[i].substr(11));
    }
  }
  out.AddLine(4088, "error during execution of trigger '" + t.owner + "." + t.name + "'");
  return out;
}

// Binds are passed by reference, so a row trigger's changes to NEW$ values reach FireRowTriggers.
// The depth is decremented on both paths before the wrapped error is rethrown. DefinerRights lasts
// only for the try block.
void Run(SessionImpl& s, const StoredTrigger& t, DmlEvent e,
         std::map<std::string, plsql::HostBind>& b) {
  if (!t.valid)
    throw OraError(4098,
                   "trigger '" + t.owner + "." + t.name + "' is invalid and failed re-validation");
  int& depth = s.PackageState<DmlFiringState>().in_trigger;
  ++depth;
  try {
    DefinerRights rights(s, t.owner);
    RunPlSqlBlock(s, t.block[static_cast<int>(e)], b);
  } catch (const OraError& err) {
    --depth;
    throw InTrigger(err, t);
  }
  --depth;
}

}  // namespace

// For WHEN (NEW.X > 0), the block is the prefix, then "IF (:"NEW$X" > 0) THEN ", the body, and
// "\nEND IF;\nEND;". The prefix and the flattened WHEN share the body's first line.
std::string TriggerBlock(const sql::TriggerDef& def, DmlEvent e) {
  std::string block = Prefix(e);
  std::string when = def.when_text.empty() ? "" : Correlate(def.when_text, def, false);
  for (char& c : when)
    if (c == '\n' || c == '\r') c = ' ';  // keeps the body's line numbers
  if (!when.empty()) block += "IF " + when + " THEN ";
  block += Correlate(def.body, def, true);
  block += when.empty() ? "\nEND;" : "\nEND IF;\nEND;";
  return block;
}

// Returns a copy of the table's list, or an empty one. The shared pointers stay valid even if a
// later Cache call clears by_table.
std::vector<std::shared_ptr<const StoredTrigger>> TriggersOn(SessionImpl& s, int64_t obj) {
  TriggerCache& c = Cache(s);
  auto it = c.by_table.find(obj);
  return it == c.by_table.end() ? std::vector<std::shared_ptr<const StoredTrigger>>{} : it->second;
}

// An empty timing matches any timing. Events and level are not checked; only disabled triggers are
// skipped.
bool HasTriggers(SessionImpl& s, int64_t obj, const std::string& timing) {
  for (const auto& t : TriggersOn(s, obj))
    if (t->enabled && (timing.empty() || t->def.timing == timing)) return true;
  return false;
}

// Statement triggers get an empty bind map.
void FireStatementTriggers(SessionImpl& s, const CatObject& table, const std::string& timing,
                           DmlEvent e, const std::vector<std::string>& set_columns) {
  for (const auto& t : TriggersOn(s, table.id)) {
    if (!Fires(*t, timing, e, false, set_columns)) continue;
    std::map<std::string, plsql::HostBind> binds;
    Run(s, *t, e, binds);
  }
}

void FireRowTriggers(SessionImpl& s, const CatObject& table, const std::string& timing, DmlEvent e,
                     const std::vector<std::string>& set_columns, const std::vector<Value>& old_row,
                     std::vector<Value>* new_row, bool mutating) {
  // Non-hidden columns in table order. Row values are taken by the same position, and positions
  // missing from a row bind as NULL.
  std::vector<const CatColumn*> cols;
  for (const CatColumn& c : table.columns)
    if (!c.hidden) cols.push_back(&c);
  for (const auto& t : TriggersOn(s, table.id)) {
    if (!Fires(*t, timing, e, true, set_columns)) continue;
    std::map<std::string, plsql::HostBind> binds;
    for (size_t i = 0; i < cols.size(); ++i) {
      binds["NEW$" + cols[i]->name].value = i < new_row->size() ? (*new_row)[i] : Value();
      binds["OLD$" + cols[i]->name].value = i < old_row.size() ? old_row[i] : Value();
    }
    DmlFiringState& st = s.PackageState<DmlFiringState>();
    // The table is marked mutating only when the caller asks and it is not already marked. A
    // nested firing therefore never removes an outer firing's mark. The mark is erased on both
    // exit paths.
    bool added = mutating && st.mutating.insert(table.id).second;
    try {
      Run(s, *t, e, binds);
    } catch (...) {
      if (added) st.mutating.erase(table.id);
      throw;
    }
    if (added) st.mutating.erase(table.id);
    // Only BEFORE and INSTEAD OF row triggers may change the new row, as on Oracle.
    if (timing == "AFTER" || e == DmlEvent::Delete) continue;
    // An empty LOB in the row is kept when the trigger left NULL or an empty LOB in its place. Any
    // other value from the trigger replaces the row's value.
    for (size_t i = 0; i < cols.size() && i < new_row->size(); ++i) {
      Value& now = binds["NEW$" + cols[i]->name].value;
      Value& was = (*new_row)[i];
      // An empty LOB passes PL/SQL as NULL: one the trigger left alone stays empty.
      auto empty_lob = [&](const Value& v) {
        return v.kind() == Value::Kind::Lob && s.Lobs().Length(v.AsInteger()) == 0;
      };
      bool empty = empty_lob(was);
      bool now_empty = now.IsNull() || empty_lob(now);
      if (!(empty && now_empty)) was = now;
    }
  }
}

// Returns early when nothing is mutating. Otherwise the first named object found in the set raises
// ORA-04091, named owner.name, or by its number when the catalog does not know it.
void CheckNotMutating(SessionImpl& s, const std::vector<int64_t>& objects) {
  const DmlFiringState& st = s.PackageState<DmlFiringState>();
  if (st.mutating.empty()) return;
  for (int64_t obj : objects) {
    if (!st.mutating.count(obj)) continue;
    const CatObject* o = s.CurrentCatalog().FindById(obj);
    std::string name = o ? o->owner + "." + o->name : std::to_string(obj);
    throw OraError(4091, "table " + name + " is mutating, trigger/function may not see it");
  }
}

// Raises ORA-04092 at any nesting depth above zero.
void CheckNotInTrigger(SessionImpl& s, const char* what) {
  if (s.PackageState<DmlFiringState>().in_trigger > 0)
    throw OraError(4092, std::string("cannot ") + what + " in a trigger");
}

// Does nothing when the trigger table does not exist. Object rows are deleted first, because the
// subquery reads ora$triggers, which the next statement empties for this table.
void DropTriggersOn(sqlite3* db, int64_t obj) {
  SqliteStmt exists(db, "SELECT 1 FROM sqlite_master WHERE name = 'ora$triggers'");
  if (!exists.Step()) return;
  std::string of = "(SELECT obj FROM ora$triggers WHERE table_obj = " + std::to_string(obj) + ")";
  Exec(db, "DELETE FROM ora$objects WHERE obj IN " + of);
  Exec(db, "DELETE FROM ora$triggers WHERE table_obj = " + std::to_string(obj));
}

}  // namespace ociembedded
