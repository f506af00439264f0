// StmtHandle as a REF CURSOR: the handle a client bound with SQLT_RSET takes over the query the
// block opened. It has no text of its own; describe, define and fetch work at once.
#include "embedded/oci/statement_handle.h"

namespace ociembedded::oci {

void StmtHandle::AdoptCursor(const std::shared_ptr<Connection>& connection,
                             std::unique_ptr<Statement> cursor) {
  ForgetCursor();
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

}  // namespace ociembedded::oci
