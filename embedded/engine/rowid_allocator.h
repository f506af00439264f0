// RowidAllocator: hands out rowids for new table rows so that a rowid, once committed, is never
// reused for that table, even after the row is deleted. The high-water mark of each table is kept
// in memory for the current write transaction and stored in ora$rowid_hwm just before commit;
// a rollback forgets it. Writers are serialized per database file (BEGIN IMMEDIATE), so the
// in-memory mark cannot be overtaken while the transaction lasts. Owned by one session and used
// on its thread only, through the SQL function ora_next_rowid(obj, table).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace ociembedded {

class RowidAllocator {
 public:
  explicit RowidAllocator(sqlite3* conn);
  ~RowidAllocator();
  RowidAllocator(const RowidAllocator&) = delete;
  RowidAllocator& operator=(const RowidAllocator&) = delete;

  // The next rowid for table `obj`, stored in SQLite as `table` (unquoted).
  int64_t Next(int64_t obj, const std::string& table);
  // Stores the marks handed out in this transaction; call inside the transaction, before COMMIT.
  void Persist();

  static void CreateTable(sqlite3* db);

 private:
  int64_t Load(int64_t obj, const std::string& table);
  static int OnCommit(void* self);
  static void OnRollback(void* self);

  struct Mark {
    int64_t last = 0;
    bool dirty = false;
  };
  sqlite3* conn_;
  std::unordered_map<int64_t, Mark> marks_;
  bool table_checked_ = false;
};

}  // namespace ociembedded
