// RowDml: INSERT, UPDATE and DELETE that SQLite cannot run as one statement — through a view
// (onto its key-preserved table, or by its INSTEAD OF triggers) and on a table with triggers.
// The statement's rows are found first; then each is changed by rowid with the row triggers
// fired around it, between the statement triggers. A failure undoes the whole statement.
// Called by StatementImpl on the session's thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "embedded/engine/value.h"
#include "embedded/sql/ast.h"

namespace ociembedded {

class SessionImpl;
struct PreparedText;

// Whether DML statement `s` must run row by row; `is_view` tells that its target is a view
// (which has no one-statement translation at all).
bool NeedsRowDml(SessionImpl& session, const sql::Stmt& s, bool* is_view);

struct RowDmlResult {
  uint64_t rows = 0;
  std::string last_rowid;  // of the last row changed in a table, empty if none
};

// Runs `p` (an INSERT, UPDATE or DELETE) row by row with `inputs` by placeholder.
RowDmlResult RunRowDml(SessionImpl& session, const PreparedText& p,
                       const std::vector<Value>& inputs, std::vector<std::vector<Value>>* outputs);

}  // namespace ociembedded
