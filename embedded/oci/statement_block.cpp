// StmtHandle for PL/SQL blocks: every placeholder is IN OUT, a bind with a maximum and a current
// element count is an index-by table, a SQLT_RSET bind receives the REF CURSOR the block opens, and
// an OUT value too long for the client's buffer fails the call as PL/SQL does (ORA-06502) instead
// of being truncated like a fetched column.
#include <algorithm>
#include <cstring>
#include <set>

#include "embedded/oci/datetime_descriptor.h"
#include "embedded/oci/external_value.h"
#include "embedded/oci/lob_binding.h"
#include "embedded/oci/statement_handle.h"

namespace ociembedded::oci {
namespace {

[[noreturn]] void ValueError(const std::string& detail, int line) {
  OraError e(6502, "PL/SQL: numeric or value error" + detail);
  e.AddLine(6512, "at line " + std::to_string(line));
  throw e;
}

int LineOf(const std::string& text, int offset) {
  int line = 1;
  for (int i = 0; i < offset && i < static_cast<int>(text.size()); ++i)
    if (text[static_cast<size_t>(i)] == '\n') ++line;
  return line;
}

// Converts into scratch memory first, so that a value that does not fit leaves the client's
// buffer as it was.
void CheckFits(const BindHandle& b, ub4 element, const Value& v, const ConversionContext& ctx,
               int line) {
  bool rowid_descriptor = b.dty == SQLT_RDD && b.value_size == static_cast<sb4>(sizeof(void*));
  // Descriptors (date-time values, LOB locators) take any value of their type.
  bool descriptor = rowid_descriptor || IsDateTimeDescriptorBuffer(b.dty) || IsLobLocatorType(b.dty);
  if (v.IsNull() || descriptor || b.ValueAt(element) == nullptr) return;
  uint32_t capacity = static_cast<uint32_t>(std::max<sb4>(b.value_size, 0));
  // A local buffer: thread-local storage of a library that is loaded and unloaded again
  // outlives its module (and the leak checker's walk over it crashes).
  std::vector<char> scratch(std::max<uint32_t>(capacity, 1));
  ExternalResult r;
  try {
    r = ValueToExternal(v, b.dty, scratch.data(), capacity, ctx);
  } catch (const OraError& e) {
    if (e.Code() == 1455 || e.Code() == 1426) ValueError("", line);
    throw;
  }
  if (r.rcode == 1406) ValueError(": character string buffer too small", line);
}

Value TableElement(const BindHandle& b, ub4 element, const ConversionContext& ctx) {
  const sb2* ind = b.IndicatorAt(element);
  if ((ind != nullptr && *ind == -1) || b.value == nullptr) return Value::Null();
  const ub2* len = b.LengthAt(element);
  uint32_t length = len != nullptr ? *len : static_cast<uint32_t>(std::max<sb4>(b.value_size, 0));
  return ValueFromExternal(b.dty, b.ValueAt(element), length, ctx);
}

// The statement handle a SQLT_RSET bind points at (its value is the address of an OCIStmt*).
StmtHandle* CursorTarget(const BindHandle& b, const StmtHandle* block) {
  void* address = nullptr;
  if (b.value != nullptr) std::memcpy(&address, b.value, sizeof address);
  auto* target = address ? HandleRegistry::Instance().Find<StmtHandle>(address) : nullptr;
  if (target == nullptr || target == block || target->in_cache)
    throw OraError(1001, "invalid cursor");
  return target;
}

}  // namespace

bool StmtHandle::IsBlock() const {
  return statement_type_ == OCI_STMT_BEGIN || statement_type_ == OCI_STMT_DECLARE;
}

bool StmtHandle::IsTableBind(const BindHandle& b) const {
  return IsBlock() && b.max_elements > 0 && b.current_elements != nullptr;
}

bool StmtHandle::TakesNoScalarInput(const BindHandle& b) const {
  return b.dty == SQLT_RSET || IsTableBind(b);
}

// In a block a name used twice is one variable: positions count distinct names.
ub4 StmtHandle::BindPosition(size_t placeholder) const {
  if (!IsBlock()) return static_cast<ub4>(placeholder + 1);
  const auto& wanted = engine_->Placeholders();
  std::vector<std::string> names;
  for (size_t k = 0; k <= placeholder; ++k)
    if (std::find(names.begin(), names.end(), wanted[k].name) == names.end())
      names.push_back(wanted[k].name);
  auto it = std::find(names.begin(), names.end(), wanted[placeholder].name);
  return static_cast<ub4>(it - names.begin() + 1);
}

void StmtHandle::BindTables(const std::vector<BindHandle*>& binds, ub4 iters, ub4 rowoff,
                            const ConversionContext& ctx) {
  for (size_t i = 0; i < binds.size(); ++i) {
    const BindHandle& b = *binds[i];
    if (!IsTableBind(b)) continue;
    // A table fills the client's array from element 0: one run of the block only.
    if (iters != 1 || rowoff != 0) throw OraError(3001, "unimplemented feature");
    ub4 count = *b.current_elements;
    if (count > b.max_elements)
      throw OraError(6513, "PL/SQL: index for PL/SQL table out of range for host language array");
    std::vector<Value> elements;
    elements.reserve(count);
    for (ub4 e = 0; e < count; ++e) elements.push_back(TableElement(b, e, ctx));
    engine_->BindTable(i, std::move(elements), b.max_elements);
  }
}

void StmtHandle::TakeCursors(const std::vector<BindHandle*>& binds,
                             const std::vector<std::vector<Value>>& outputs) {
  std::set<const BindHandle*> done;
  for (size_t i = 0; i < binds.size() && i < outputs.size(); ++i) {
    BindHandle& b = *binds[i];
    if (b.dty != SQLT_RSET || !done.insert(&b).second) continue;
    StmtHandle* target = CursorTarget(b, this);
    const Value v = outputs[i].empty() ? Value::Null() : outputs[i].front();
    sb2* ind = b.IndicatorAt(0);
    if (v.IsNull()) {
      target->ForgetCursor();
      if (ind) *ind = -1;
      continue;
    }
    if (v.kind() != Value::Kind::Cursor)
      throw OraError(932, "inconsistent datatypes: expected CURSOR got " +
                              std::string(v.kind() == Value::Kind::Text ? "CHAR" : "NUMBER"));
    target->AdoptCursor(connection_, connection_->EngineSession().TakeCursor(v.AsInteger()));
    if (ind) *ind = 0;
    if (ub2* rcode = b.RcodeAt(0)) *rcode = 0;
  }
}

sword StmtHandle::ExecuteBlock(const std::vector<BindHandle*>& binds, ub4 iters, ub4 rowoff,
                               ub4 mode, const ConversionContext& ctx) {
  // Bad cursor targets fail before the block runs, so no cursor is left without an owner.
  for (const BindHandle* b : binds)
    if (b->dty == SQLT_RSET) CursorTarget(*b, this);
  BindTables(binds, iters, rowoff, ctx);
  row_count_ = 0;
  last_rowid_.clear();
  rowid_in_engine_ = false;
  std::vector<std::vector<Value>> outputs;
  struct CheckReset {
    Statement& s;
    ~CheckReset() { s.SetOutputCheck(nullptr); }
  } reset{*engine_};
  for (ub4 i = 0; i < iters; ++i) {
    ub4 element = rowoff + i;
    outputs.clear();
    std::vector<Value> inputs = GatherInputs(binds, element, ctx);
    // Inside the engine's call, so that an output the client cannot take undoes the block.
    engine_->SetOutputCheck([&](const std::vector<std::vector<Value>>& out) {
      CheckOutputs(binds, out, element, ctx);
    });
    engine_->Execute(inputs, &outputs);
    row_count_ += engine_->RowCount();
    // Locators the client bound or receives stay; the others meeting text binds are released.
    std::set<int64_t> keep = LocatorOutputIds(binds, outputs);
    for (const Value& v : inputs)
      if (v.kind() == Value::Kind::Lob) keep.insert(v.AsInteger());
    for (size_t k = 0; k < binds.size() && k < outputs.size(); ++k) {
      if (binds[k]->dty == SQLT_RSET || IsLobLocatorType(binds[k]->dty)) continue;
      for (Value& v : outputs[k]) v = TakeLobContents(*connection_, v, keep);
    }
    TakeCursors(binds, outputs);
    WriteOutputs(binds, outputs, element, ctx);
  }
  if (mode & OCI_COMMIT_ON_SUCCESS) connection_->EngineSession().Commit();
  return OCI_SUCCESS;
}

void StmtHandle::CheckOutputs(const std::vector<BindHandle*>& binds,
                              const std::vector<std::vector<Value>>& outputs, ub4 element,
                              const ConversionContext& ctx) const {
  const auto& wanted = engine_->Placeholders();
  for (size_t k = 0; k < binds.size() && k < outputs.size(); ++k) {
    const BindHandle& b = *binds[k];
    if (b.dty == SQLT_RSET || IsLobLocatorType(b.dty)) continue;
    int line = LineOf(sql_, wanted[k].offset);
    ub4 limit = IsTableBind(b) ? b.max_elements : 1;
    for (size_t j = 0; j < outputs[k].size() && j < limit; ++j)
      CheckFits(b, element + static_cast<ub4>(j), LobContents(*connection_, outputs[k][j]), ctx,
                line);
  }
}

}  // namespace ociembedded::oci
