// StmtHandle as a REF CURSOR: the handle a client bound with SQLT_RSET takes over the query the
// block opened. It has no text of its own; describe, define and fetch work at once.
#include <atomic>
#include <cstring>

#include "embedded/oci/statement_handle.h"

namespace ociembedded::oci {

void StmtHandle::AdoptCursor(const std::shared_ptr<Connection>& connection,
                             std::unique_ptr<Statement> cursor) {
  ForgetCursor();
  orphaned_ = false;
  engine_ = std::move(cursor);
  connection_ = connection;
  connection_->AddUser(this);
  statement_type_ = OCI_STMT_SELECT;
  described_ = true;
  cursor_open_ = true;
}

void StmtHandle::ForgetCursor() {
  Reset();
  sql_.clear();
  statement_type_ = 0;
  placeholders_.clear();
  cache_key.clear();  // released into the statement cache, it must not match its old text
}

void StmtHandle::CheckCursorDefines(ub4 nrows) const {
  const auto& columns = engine_->Columns();
  for (const auto& [position, d] : defines_) {
    if (position > columns.size()) continue;
    bool cursor_column = columns[position - 1].data_type == SQLT_RSET;
    if (cursor_column != (d->dty == SQLT_RSET))
      throw OraError(932, cursor_column ? "inconsistent datatypes: expected - got CURSOR"
                                        : "inconsistent datatypes: expected CURSOR got -");
    // One handle serves one row: more rows need an array of handles.
    if (cursor_column && nrows > 1 && d->value_skip == 0 &&
        static_cast<size_t>(d->value_size) < sizeof(OCIStmt*))
      throw OraError(1001, "invalid cursor");
  }
}

void StmtHandle::WriteNestedCursor(const DefineHandle& d, ub4 r, const Value& v) {
  static std::atomic<uint64_t> serials{0};
  void* address = nullptr;
  if (const char* element = d.ValueAt(r)) std::memcpy(&address, element, sizeof address);
  auto* target = address ? HandleRegistry::Instance().Find<StmtHandle>(address) : nullptr;
  // A handle whose cursors lead to this one would close this statement under its own fetch.
  if (target == nullptr || target == this || target->in_cache || target->Holds(this))
    throw OraError(1001, "invalid cursor");
  std::unique_ptr<Statement> nested = engine_->OpenCursor(d.position - 1, v);
  target->AdoptCursor(connection_, std::move(nested));
  target->cursor_serial_ = ++serials;
  nested_.emplace_back(target, target->cursor_serial_);
  if (sb2* ind = d.IndicatorAt(r)) *ind = 0;
  if (ub2* rcode = d.RcodeAt(r)) *rcode = 0;
}

bool StmtHandle::Holds(const StmtHandle* other) const {
  for (const auto& [handle, serial] : nested_) {
    auto* h = HandleRegistry::Instance().Find<StmtHandle>(handle);
    if (h == nullptr || h->cursor_serial_ != serial) continue;
    if (h == other || h->Holds(other)) return true;
  }
  return false;
}

void StmtHandle::CloseNested() {
  auto nested = std::move(nested_);
  nested_.clear();
  for (const auto& [handle, serial] : nested) {
    // The client may have freed the handle, or its address may hold another one by now.
    auto* h = HandleRegistry::Instance().Find<StmtHandle>(handle);
    if (h == nullptr || h->cursor_serial_ != serial) continue;
    h->ForgetCursor();
    h->cursor_serial_ = 0;
    h->orphaned_ = true;
  }
}

}  // namespace ociembedded::oci
