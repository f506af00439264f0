// Statement-level atomicity for PL/SQL blocks: on Oracle an unhandled error rolls back what the
// failed call did and nothing before it. Inside a write transaction the mark is a SQLite
// savepoint; outside one, everything the call wrote is its own.
#include "embedded/engine/catalog.h"
#include "embedded/engine/lob_store.h"
#include "embedded/engine/row_locks.h"
#include "embedded/engine/session_impl.h"
#include "embedded/engine/sqlite_util.h"

namespace ociembedded {

SessionImpl::StatementMark SessionImpl::MarkStatement() {
  lobs_->Sync();  // LOB writes collected so far belong before the mark
  StatementMark m;
  m.generation = transaction_generation_;
  m.lock_mark = locks_->Count();
  m.savepoints = savepoints_.size();
  if (!sqlite3_get_autocommit(conn_)) {
    m.sqlite_name = QuoteIdent("stmt" + std::to_string(++sp_seq_));
    Exec(conn_, "SAVEPOINT " + m.sqlite_name);
  }
  return m;
}

void SessionImpl::UndoStatement(const StatementMark& m) noexcept {
  // A call that committed or rolled back has nothing of its transaction left to undo.
  if (m.generation != transaction_generation_) return;
  try {
    lobs_->Discard();
    MaterializeCursors();
    if (!m.sqlite_name.empty()) {
      Exec(conn_, "ROLLBACK TO " + m.sqlite_name);
      Exec(conn_, "RELEASE " + m.sqlite_name);
    } else if (!sqlite3_get_autocommit(conn_)) {
      Exec(conn_, "ROLLBACK");
    }
    locks_->ReleaseAfter(m.lock_mark);
    if (savepoints_.size() > m.savepoints) savepoints_.resize(m.savepoints);
  } catch (...) {
    // The savepoint went with a ROLLBACK TO an earlier one inside the call: nothing to undo.
  }
}

void SessionImpl::EndStatement(const StatementMark& m) noexcept {
  if (m.sqlite_name.empty() || m.generation != transaction_generation_) return;
  // Savepoints the call set are nested in ours: releasing ours would release them too.
  if (savepoints_.size() > m.savepoints) return;
  try {
    Exec(conn_, "RELEASE " + m.sqlite_name);
  } catch (...) {
  }
}

}  // namespace ociembedded
