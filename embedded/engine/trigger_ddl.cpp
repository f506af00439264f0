// CREATE [OR REPLACE] TRIGGER, ALTER TRIGGER … ENABLE|DISABLE|COMPILE, DROP TRIGGER and ALTER
// TABLE … ENABLE|DISABLE ALL TRIGGERS. The statement text is the trigger's stored source; the
// header's facts are kept beside it for USER_TRIGGERS. A body that does not compile is stored
// and the statement fails with ORA-24344, as Oracle does; firing it is ORA-04098.
#include "embedded/engine/dictionary.h"
#include "embedded/engine/plsql_interpreter.h"
#include "embedded/engine/session_impl.h"
#include "embedded/engine/sqlite_util.h"
#include "embedded/engine/triggers.h"
#include "embedded/sql/lexer.h"
#include "embedded/sql/plsql_parser.h"

namespace ociembedded {
namespace {

using K = sql::Stmt::Kind;

// Builds the events text stored with the trigger. Each flagged event is joined with " OR " only
// when an earlier one is present, so insert plus delete gives "INSERT OR DELETE". With no flags
// set the result is empty.
std::string Events(const sql::TriggerDef& d) {
  std::string r;
  if (d.on_insert) r = "INSERT";
  if (d.on_update) r += std::string(r.empty() ? "" : " OR ") + "UPDATE";
  if (d.on_delete) r += std::string(r.empty() ? "" : " OR ") + "DELETE";
  return r;
}

// Joins the timing and the level, so BEFORE with for_each_row gives "BEFORE EACH ROW" and AFTER
// without it gives "AFTER STATEMENT". INSTEAD OF is returned bare, whatever the level.
std::string TriggerType(const sql::TriggerDef& d) {
  if (d.timing == "INSTEAD OF") return "INSTEAD OF";
  return d.timing + (d.for_each_row ? " EACH ROW" : " STATEMENT");
}

// Returns true when any bind token in the body has the text of the NEW or OLD correlation name.
bool MentionsCorrelation(const sql::TriggerDef& d) {
  for (const sql::Token& t : sql::Tokenize(d.body, true))
    if (t.kind == sql::TokenKind::Bind && (t.text == d.new_name || t.text == d.old_name))
      return true;
  return false;
}

// Finds the object number from the owner and name. If there is no such row it raises ORA-04080 at
// the name's offset in the statement.
int64_t FindTrigger(sqlite3* db, const std::string& owner, const std::string& name, int offset) {
  SqliteStmt st(db,
                "SELECT obj FROM ora$objects WHERE owner = ? AND name = ? AND type = 'TRIGGER'");
  st.Bind(1, owner).Bind(2, name);
  if (!st.Step()) throw OraError(4080, "trigger '" + name + "' does not exist", offset);
  return st.Int(0);
}

// Deletes the object's rows from the object, trigger and error tables. DROP uses it, and so does
// OR REPLACE before it stores the new definition.
void Forget(sqlite3* db, int64_t obj) {
  for (const char* t : {"ora$objects", "ora$triggers", "ora$errors"})
    Exec(db, std::string("DELETE FROM ") + t + " WHERE obj = " + std::to_string(obj));
}

}  // namespace

// The two CREATE IF NOT EXISTS statements run before the dispatch, so every branch below can rely
// on both tables existing. Kind Drop is DROP TRIGGER, Other is ALTER TRIGGER, AlterTable is ALTER
// TABLE … ALL TRIGGERS, and anything else is CREATE.
void SessionImpl::TriggerDdl(const sql::Stmt& s) {
  Exec(conn_, kTriggersTable);
  Exec(conn_,
       "CREATE TABLE IF NOT EXISTS ora$errors(obj INTEGER, sequence INTEGER, line "
       "INTEGER, position INTEGER, text TEXT)");
  std::string owner = Owner(s.schema);
  if (s.kind == K::Drop) return Forget(conn_, FindTrigger(conn_, owner, s.name, s.name_offset));
  if (s.kind == K::Other) {
    int64_t obj = FindTrigger(conn_, owner, s.name, s.name_offset);
    // The first setting holds the verb. COMPILE leaves the row untouched, and any value other than
    // ENABLE stores DISABLED.
    const std::string& what = s.settings.at(0).second;
    if (what != "COMPILE")
      Exec(conn_, "UPDATE ora$triggers SET status = " +
                      QuoteText(what == "ENABLE" ? "ENABLED" : "DISABLED") +
                      " WHERE obj = " + std::to_string(obj));
    return;
  }
  if (s.kind == K::AlterTable) {
    // Changes the status of every trigger whose table_obj is the resolved table's id, enabled or
    // not.
    const CatObject& t = ResolveObject(Env(), s.schema, s.name, s.name_offset);
    Exec(conn_, "UPDATE ora$triggers SET status = " +
                    QuoteText(s.settings.at(0).second == "ENABLE" ? "ENABLED" : "DISABLED") +
                    " WHERE table_obj = " + std::to_string(t.id));
    return;
  }
  const sql::TriggerDef& d = *s.trigger;
  const CatObject& table = ResolveObject(Env(), d.table_schema, d.table_name, d.table_offset);
  // Target checks run in this order: SYS-owned or built-in objects, INSTEAD OF on a table, other
  // timings on a view, then any object that is neither a table nor a view.
  if (table.builtin || table.owner == "SYS")
    throw OraError(4089, "cannot create triggers on objects owned by SYS", d.table_offset);
  if (table.type == "TABLE" && d.timing == "INSTEAD OF")
    throw OraError(25002, "cannot create INSTEAD OF triggers on tables", d.table_offset);
  if (table.type == "VIEW" && d.timing != "INSTEAD OF")
    throw OraError(25001, "cannot create this trigger type on views", d.table_offset);
  if (table.type != "TABLE" && table.type != "VIEW")
    throw OraError(942, "table or view does not exist", d.table_offset);
  // Each UPDATE OF column must exist on the target. The error offset points at the table name, not
  // at the column.
  for (const std::string& c : d.update_columns)
    if (!table.Column(c)) throw OraError(904, "\"" + c + "\": invalid identifier", d.table_offset);
  // A statement-level trigger may not reference the correlation names in its body.
  if (!d.for_each_row && MentionsCorrelation(d))
    throw OraError(4082, "NEW or OLD references not allowed in table level triggers",
                   d.body_offset);
  // Looks for an existing trigger with the same owner and name. Without OR REPLACE this raises
  // ORA-04081. With it, the old rows are forgotten and NewObject then gives the trigger a fresh
  // object number.
  SqliteStmt old(conn_,
                 "SELECT obj FROM ora$objects WHERE owner = ? AND name = ? AND type = 'TRIGGER'");
  old.Bind(1, owner).Bind(2, s.name);
  if (old.Step()) {
    if (!s.or_replace)
      throw OraError(4081, "trigger '" + s.name + "' already exists", s.name_offset);
    Forget(conn_, old.Int(0));
  }
  int64_t obj = NewObject(owner, s.name, "TRIGGER", s.view_text);
  // Binds in column order: object, table object, type, events, REFERENCING clause, WHEN text or
  // NULL, status, description, body.
  SqliteStmt ins(conn_, "INSERT INTO ora$triggers VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
  ins.Bind(1, obj).Bind(2, table.id).Bind(3, TriggerType(d)).Bind(4, Events(d));
  ins.Bind(5, "REFERENCING NEW AS " + d.new_name + " OLD AS " + d.old_name);
  if (d.when_text.empty())
    ins.BindNull(6);
  else
    ins.Bind(6, d.when_text);
  ins.Bind(7, std::string(d.enabled ? "ENABLED" : "DISABLED"));
  ins.Bind(8, d.description).Bind(9, d.body).Step();
  // The trigger row is inserted before this compile check, so a body that fails to parse stays
  // stored. Only the Insert variant is parsed, because the three variants differ only in the
  // constants of their prefix. On failure the error row records the line within that generated
  // block and the message text after the first newline.
  try {
    plsql::ParseUnit(TriggerBlock(d, DmlEvent::Insert));
  } catch (const OraError& e) {
    compile_warning_ = true;
    std::string text = e.Text();
    size_t nl = text.find('\n');
    SqliteStmt err(conn_, "INSERT INTO ora$errors VALUES (?, 1, ?, 1, ?)");
    err.Bind(1, obj).Bind(
        2, int64_t{plsql::LineOf(TriggerBlock(d, DmlEvent::Insert), e.ParseOffset())});
    err.Bind(3, nl == std::string::npos ? text : text.substr(nl + 1)).Step();
  }
}

}  // namespace ociembedded
