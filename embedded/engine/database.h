// Database: one embedded database file shared by every Server and Session of this process that
// attached it: its path, its lock file, the per-database options, the latest catalog snapshot and
// the sequence caches. Thread-safe.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "embedded/engine/catalog.h"

namespace ociembedded {

class Database {
 public:
  // Resolves a connect identifier to a file path: "" = the default database, a name = a file in
  // the data directory, anything with a '/' = a path. Throws ORA-12154 when nothing is there.
  static std::string Resolve(const std::string& connect);
  // The shared Database for a resolved path.
  static std::shared_ptr<Database> Open(const std::string& path);
  // Creates a new database file with its administrator (granted SYSDBA). `connect` is a name
  // (created in the data directory) or a path. Throws ORA-01501 if it exists already.
  static std::string Create(const std::string& connect, const std::string& admin_user,
                            const std::string& admin_password, bool char_semantics);

  explicit Database(std::string path);
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  const std::string& Path() const { return path_; }
  std::string LockFile() const { return path_ + ".locks"; }
  bool CharSemantics() const { return char_semantics_; }

  // A new connection configured for the engine (WAL, foreign pragmas, busy timeout).
  sqlite3* Connect() const;
  // The catalog snapshot for the version the connection sees now.
  std::shared_ptr<const Catalog> CatalogFor(sqlite3* db, int64_t version);

  // NEXTVAL of a sequence: from this process's cache, refilled through the lock file.
  int64_t NextValue(const CatObject& seq);
  int64_t LastNumber(int64_t obj);
  void CreateSequenceState(int64_t obj, int64_t start);
  void DropSequenceState(int64_t obj);

 private:
  struct SeqCache {
    int64_t next = 0;
    int64_t left = 0;
  };
  std::string path_;
  bool char_semantics_ = false;
  std::mutex mutex_;
  std::shared_ptr<const Catalog> catalog_;
  std::map<int64_t, SeqCache> seqs_;
  sqlite3* aux_ = nullptr;
};

}  // namespace ociembedded
