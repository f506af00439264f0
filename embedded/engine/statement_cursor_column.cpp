// CURSOR(…) columns of a query: each fetched row opens the nested query with the outer values
// the translator packed into the column as a JSON array.
#include <sqlite3.h>

#include "embedded/engine/sqlite_util.h"
#include "embedded/engine/statement_impl.h"

namespace ociembedded {

// Returns the select-list positions recorded in the translation's cursors list, in that list's
// order. The second member of each entry, the nested query text, is what OpenCursor prepares.
std::vector<size_t> StatementImpl::CursorColumns() const {
  std::vector<size_t> r;
  for (const auto& c : p_->tr.cursors) r.push_back(c.first);
  return r;
}

// Looks up the nested query text for `column` (the last matching entry wins). It turns the JSON
// array in `fetched` into one input Value per element, then prepares and executes the nested
// query. A NULL `fetched` gives no inputs, so the nested query must then have no placeholders.
// Example: fetched [7,2.5,null,"x"] gives Integer 7, Real 2.5, Null and Text "x".
std::unique_ptr<Statement> StatementImpl::OpenCursor(size_t column, const Value& fetched) {
  if (!session_) throw OraError(3114, "not connected to ORACLE");
  const std::string* text = nullptr;
  for (const auto& c : p_->tr.cursors)
    if (c.first == column) text = &c.second;
  if (text == nullptr) throw OraError(1001, "invalid cursor");
  std::vector<Value> inputs;
  if (!fetched.IsNull()) {
    sqlite3_stmt* st = nullptr;
    // json_each walks the top-level array in order, and each element's SQLite type picks the Value
    // kind below.
    if (sqlite3_prepare_v2(session_->Connection(), "SELECT value FROM json_each(?1)", -1, &st,
                           nullptr) != SQLITE_OK)
      throw OraError(1001, "invalid cursor");
    const std::string& json = fetched.AsBytes();
    sqlite3_bind_text(st, 1, json.data(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
      switch (sqlite3_column_type(st, 0)) {
        case SQLITE_INTEGER:
          inputs.push_back(Value::Integer(sqlite3_column_int64(st, 0)));
          break;
        case SQLITE_FLOAT:
          inputs.push_back(Value::Real(sqlite3_column_double(st, 0)));
          break;
        case SQLITE_NULL:
          inputs.push_back(Value::Null());
          break;
        // Text and every other type fall here, including a nested array or object, which json_each
        // returns as JSON text.
        default:
          inputs.push_back(
              Value::Text(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                      static_cast<size_t>(sqlite3_column_bytes(st, 0)))));
      }
    }
    sqlite3_finalize(st);
  }
  std::unique_ptr<Statement> nested = session_->Prepare(*text);
  // Each element fills one placeholder by position, so the counts must match. If they do not, the
  // freshly prepared statement is dropped by the unique_ptr and the error is invalid cursor.
  if (nested->Placeholders().size() != inputs.size()) throw OraError(1001, "invalid cursor");
  nested->Execute(inputs);
  return nested;
}

}  // namespace ociembedded
