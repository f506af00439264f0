// SELECT … FOR UPDATE. Rows are locked first and read afterwards: a session that waited for
// another's lock must see what that session committed, or a read-modify-write loses updates.
#include <algorithm>
#include <chrono>
#include <set>

#include "embedded/engine/engine_config.h"
#include "embedded/engine/statement_impl.h"

namespace ociembedded {

std::vector<std::pair<int64_t, int64_t>> StatementImpl::ReadLockedRows(sqlite3_stmt* st,
                                                                       size_t visible,
                                                                       std::deque<Row>* result) {
  const Translation& tr = p_->tr;
  std::vector<std::pair<int64_t, int64_t>> rows;
  sqlite3_reset(st);
  while (StepDml(st, tr)) {
    Row r;
    ReadRow(st, r, visible);
    for (size_t k = 0; k < tr.lock_objects.size(); ++k) {
      int col = static_cast<int>(visible + k);
      if (sqlite3_column_type(st, col) != SQLITE_NULL)
        rows.emplace_back(tr.lock_objects[k], sqlite3_column_int64(st, col));
    }
    // One locked table: its rowid rides along for the LOB locators of the row.
    if (tr.lock_objects.size() == 1)
      r.push_back(Value::Integer(sqlite3_column_int64(st, static_cast<int>(visible))));
    result->push_back(std::move(r));
  }
  sqlite3_reset(st);  // ends the read: the next pass sees what was committed meanwhile
  return rows;
}

// Reads, locks what is not yet held, and reads again until a read finds every row it returns
// already locked: that read is the row as committed when the last lock was granted. Rows that
// stopped qualifying meanwhile are released again, as Oracle's restarted statement does.
void StatementImpl::LockAndRead(sqlite3_stmt* st, size_t visible) {
  const Translation& tr = p_->tr;
  RowLocks& locks = session_->Locks();
  const size_t mark = locks.Count();
  const int wait_ms = tr.nowait ? 0 : tr.wait_seconds >= 0 ? tr.wait_seconds * 1000 : -1;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(wait_ms < 0 ? Config().lock_wait_ms : wait_ms);
  std::set<std::pair<int64_t, int64_t>> taken;
  try {
    for (;;) {
      std::deque<Row> result;
      auto rows = ReadLockedRows(st, visible, &result);
      std::vector<std::pair<int64_t, int64_t>> missing;
      for (const auto& r : rows)
        if (!locks.Holds(r.first, r.second)) missing.push_back(r);
      if (missing.empty()) {
        std::set<std::pair<int64_t, int64_t>> wanted(rows.begin(), rows.end());
        std::vector<std::pair<int64_t, int64_t>> stale;
        for (const auto& r : taken)
          if (!wanted.count(r)) stale.push_back(r);
        locks.Release(stale);
        if (!rows.empty()) SetRowId(rows.back().first, rows.back().second, false);
        buffered_ = std::move(result);
        buffered_mode_ = true;
        return;
      }
      int left = wait_ms;
      if (wait_ms != 0) {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      deadline - std::chrono::steady_clock::now())
                      .count();
        left = static_cast<int>(std::max<int64_t>(ms, 1));
      }
      locks.Acquire(missing, left, tr.nowait ? 54 : 30006);
      taken.insert(missing.begin(), missing.end());
    }
  } catch (...) {
    locks.ReleaseAfter(mark);
    throw;
  }
}

}  // namespace ociembedded
