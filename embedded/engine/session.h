// Session: one logged-on user of an embedded database with its transaction, savepoints, row locks,
// NLS settings and current schema. Not thread-safe: the OCI layer serializes the calls of one
// service context. Destroying a session rolls back its open transaction and releases its locks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "embedded/engine/ora_error.h"
#include "embedded/engine/procedure_description.h"

namespace ociembedded {

class LobStore;
class Statement;

class Session {
 public:
  virtual ~Session() = default;

  virtual const std::string& UserName() const = 0;
  virtual uint64_t Id() const = 0;

  // Parses `sql` (Oracle dialect). Throws OraError with the parse offset in `sql` on a syntax
  // error, ORA-00942 and the like for unknown objects.
  virtual std::unique_ptr<Statement> Prepare(std::string_view sql) = 0;

  // Hands over the REF CURSOR a block opened (Value::Kind::Cursor): an executed query whose
  // Columns() and Fetch() work without Prepare. Each id can be taken once; ORA-01001 otherwise.
  virtual std::unique_ptr<Statement> TakeCursor(int64_t cursor_id) = 0;

  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  // Cancels a long-running call of this session from another thread (OCIBreak).
  virtual void Break() = 0;
  // Diagnostics: every later call fails with ORA-03113 once, then ORA-03114.
  virtual void Kill() = 0;
  virtual bool InTransaction() const = 0;
  // The session's LOB locators (Value::Kind::Lob ids) and their contents.
  virtual LobStore& Lobs() = 0;
  // The arguments of the stored procedure or function `name` ([OWNER.]NAME, quotes keep case).
  // ORA-04043 for an unknown name, ORA-24372 for a unit that does not compile.
  virtual ProcedureDescription DescribeProcedure(std::string_view name) = 0;
};

}  // namespace ociembedded
