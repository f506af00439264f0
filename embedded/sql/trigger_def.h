// TriggerDef: the header of a CREATE TRIGGER statement (timing, events, table, row or statement
// level, WHEN condition) and its PL/SQL body as written. ParseTrigger reads it from the statement
// text; the engine parses the stored text again when it loads the triggers. Pure function of the
// text; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ociembedded::sql {

struct TriggerDef {
  std::string schema, name;
  int name_offset = 0;
  std::string timing;  // BEFORE, AFTER, INSTEAD OF
  bool on_insert = false, on_update = false, on_delete = false;
  std::vector<std::string> update_columns;  // UPDATE OF …
  std::string table_schema, table_name;
  int table_offset = 0;
  std::string new_name = "NEW", old_name = "OLD";  // REFERENCING
  bool for_each_row = false;
  bool enabled = true;
  std::string when_text;  // the condition inside WHEN ( … ), as written
  std::string body;       // the PL/SQL block, from DECLARE or BEGIN to the end
  int body_offset = 0;
  std::string description;  // the header from the name to the body, as USER_TRIGGERS shows it
};

// Parses `sql` from the TRIGGER keyword at byte `from` to the end. Throws OraError with an offset
// in `sql` (ORA-04071, 04072, 04073, 04077, 00969, 04079…).
TriggerDef ParseTrigger(std::string_view sql, int from);

}  // namespace ociembedded::sql
