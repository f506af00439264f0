// EXECUTE IMMEDIATE: dynamic SQL and PL/SQL. The text is prepared at run time on the session;
// USING arguments bind by position in SQL (every placeholder occurrence) and by name in a
// PL/SQL block (each distinct name once), as Oracle binds them. A query fetches one row INTO
// the targets; RETURNING INTO targets (or OUT arguments) take a DML statement's outputs.
#include <set>

#include "embedded/engine/plsql_interpreter.h"
#include "embedded/engine/plsql_lobs.h"
#include "embedded/engine/plsql_value_text.h"
#include "embedded/engine/session_impl.h"

namespace ociembedded::plsql {
namespace {

constexpr uint16_t kSelect = 1, kUpdate = 2, kDelete = 3, kInsert = 4, kBegin = 8, kDeclare = 9,
                   kMerge = 16;

OraError NotAllBound() { return OraError(1008, "not all variables bound"); }

}  // namespace

void Interpreter::ExecuteImmediate(Frame& f, const Stmt& s) {
  Value text = Eval(f, s.expr);
  std::string sql = text.IsNull() ? "" : ValueToText(LobContentsOf(s_, text), s_.Context());
  if (sql.find_first_not_of(" \t\r\n") == std::string::npos)
    throw OraError(900, "invalid SQL statement");
  std::unique_ptr<Statement> st = s_.Prepare(sql);
  uint16_t type = st->StatementType();
  bool block = type == kBegin || type == kDeclare;
  bool dml = type == kInsert || type == kUpdate || type == kDelete || type == kMerge;
  if (dml) CheckWritable(false);
  if (!dml && !block && type != kSelect) CheckWritable(true);
  const std::vector<Placeholder>& ph = st->Placeholders();

  // Where each placeholder's value comes from and goes to: a USING argument or a RETURNING
  // INTO target.
  struct Slot {
    const Arg* arg = nullptr;
    const Range* returning = nullptr;
  };
  std::vector<Slot> slots(ph.size());
  size_t next_arg = 0, next_returning = 0;
  std::map<std::string, size_t> first;  // blocks: a name's first placeholder
  for (size_t i = 0; i < ph.size(); ++i) {
    if (block) {
      auto [it, fresh] = first.emplace(ph[i].name, i);
      if (!fresh) {
        slots[i] = slots[it->second];
        continue;
      }
    }
    if (ph[i].output && next_returning < s.returning.size()) {
      slots[i].returning = &s.returning[next_returning++];
      continue;
    }
    if (next_arg >= s.args.size()) throw NotAllBound();
    slots[i].arg = &s.args[next_arg++];
  }
  if (next_arg < s.args.size() || next_returning < s.returning.size())
    throw OraError(1006, "bind variable does not exist");

  std::vector<Value> inputs(ph.size());
  for (size_t i = 0; i < ph.size(); ++i)
    if (slots[i].arg && slots[i].arg->in && !ph[i].output) inputs[i] = Eval(f, slots[i].arg->value);
  std::vector<std::vector<Value>> out;
  st->Execute(inputs, &out);

  if (type == kSelect) {
    if (s.into.empty()) return st->CloseCursor();
    Row row, extra;
    bool one = st->Fetch(row);
    if (one) LocateTargets(f, s.into, *st, row);
    bool two = one && st->Fetch(extra);
    st->CloseCursor();
    f.sql_rowcount = one ? (two ? 2 : 1) : 0;
    f.sql_found = one;
    if (!one) throw OraError(1403, "no data found");
    if (two) throw OraError(1422, "exact fetch returns more than requested number of rows");
    return AssignRow(f, s.into, row, s.offset);
  }
  if (!s.into.empty())
    throw OraError(6550, "PLS-00428: an INTO clause is expected in this SELECT statement");
  if (dml) {
    f.sql_rowcount = static_cast<int64_t>(st->RowCount());
    f.sql_found = st->RowCount() > 0;
  }
  std::set<const void*> assigned;
  for (size_t i = 0; i < ph.size() && i < out.size(); ++i) {
    const Range* target = slots[i].returning;
    if (!target && slots[i].arg && slots[i].arg->out) target = &slots[i].arg->value;
    if (!target || !(ph[i].output || block) || !assigned.insert(target).second) continue;
    const std::vector<Value>& rows = out[i];
    for (const Value& v : rows) TrackLob(s_, v);
    if (rows.size() > 1)
      throw OraError(1422, "exact fetch returns more than requested number of rows");
    Assign(f, *target, rows.empty() ? Value() : rows[0]);
  }
  st->CloseCursor();
}

}  // namespace ociembedded::plsql
