// Triggers: the triggers of a database as DML fires them. Loaded per session and catalog version
// from the stored CREATE TRIGGER texts; firing runs the body as an anonymous PL/SQL block in
// which :NEW.col and :OLD.col are host variables and INSERTING/UPDATING/DELETING constants.
// Called by the row-by-row DML executor (row_dml.h). Session thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "embedded/engine/value.h"
#include "embedded/sql/trigger_def.h"

struct sqlite3;

namespace ociembedded {

class SessionImpl;
struct CatObject;

enum class DmlEvent { Insert, Update, Delete };

struct StoredTrigger {
  int64_t id = 0;
  std::string owner, name;
  int64_t table_obj = 0;
  bool enabled = true;
  sql::TriggerDef def;
  std::string block[3];  // per DmlEvent: the body as a block, WHEN test included
  bool valid = true;     // the body compiles
};

// Per session: what the row-by-row executor is doing right now.
struct DmlFiringState {
  int plain = 0;               // >0: DML the executor issues itself runs without triggers
  std::set<int64_t> mutating;  // tables whose row triggers are running (ORA-04091)
  int in_trigger = 0;          // trigger bodies running
};

// Every trigger on table or view `obj`, in creation order.
std::vector<std::shared_ptr<const StoredTrigger>> TriggersOn(SessionImpl& s, int64_t obj);
// Whether `obj` has an enabled trigger with `timing` (any timing when empty).
bool HasTriggers(SessionImpl& s, int64_t obj, const std::string& timing = "");

// Runs the enabled statement-level triggers of `table` with `timing` for event `e`.
void FireStatementTriggers(SessionImpl& s, const CatObject& table, const std::string& timing,
                           DmlEvent e, const std::vector<std::string>& set_columns);
// Runs the enabled row-level triggers; rows hold the visible columns of `table` in order.
// BEFORE and INSTEAD OF triggers may change `new_row`. While they run, `table` is mutating
// unless `mutating` is false (a single-row INSERT … VALUES).
void FireRowTriggers(SessionImpl& s, const CatObject& table, const std::string& timing, DmlEvent e,
                     const std::vector<std::string>& set_columns, const std::vector<Value>& old_row,
                     std::vector<Value>* new_row, bool mutating);

// ORA-04092 when a trigger body (or what it calls) would COMMIT, ROLLBACK or set a SAVEPOINT.
void CheckNotInTrigger(SessionImpl& s, const char* what);

// ORA-04091 when a statement reads or changes a table whose row triggers are running.
void CheckNotMutating(SessionImpl& s, const std::vector<int64_t>& objects);

// The body of `def` as an anonymous block for event `e` (:NEW.x → :"NEW$X", WHEN as an IF).
std::string TriggerBlock(const sql::TriggerDef& def, DmlEvent e);

// Removes the triggers defined on `obj` (the table or view is being dropped).
void DropTriggersOn(sqlite3* db, int64_t obj);

}  // namespace ociembedded
