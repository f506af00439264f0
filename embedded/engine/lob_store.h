// LobStore: the LOB locators of one session. A locator id (carried by Value::Kind::Lob) names a
// LOB stored in a table row (table, column, rowid), a temporary LOB living in the session, a
// read-only copy of a computed value, or an external file (BFILE). LOB values are stored in their
// row as text (CLOB, NCLOB) or bytes (BLOB); an empty LOB is a zero-length value, distinct from
// NULL. Reads go through SQLite's incremental BLOB I/O on a handle kept open between calls; writes
// through a locator collect in memory and reach the row in one UPDATE before the session's next
// statement, COMMIT or savepoint, so 32 KB pieces of a 10 MB LOB never rewrite it piece by piece.
// Offsets and amounts count bytes. Session thread only; owned by the session.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace ociembedded {

class SessionImpl;

enum class LobKind : uint8_t { Clob, NClob, Blob, BFile };

class LobStore {
 public:
  explicit LobStore(SessionImpl& session);
  ~LobStore();
  LobStore(const LobStore&) = delete;
  LobStore& operator=(const LobStore&) = delete;

  // ---- locators (ids are never reused; an unknown id is ORA-22275) ----
  int64_t NewTemporary(LobKind kind);
  // A LOB in a row. `sqlite_table` and `column` as SQLite names them (unquoted). `writable` marks
  // a row this transaction inserted or changed (RETURNING), which needs no separate row lock.
  int64_t ForRow(LobKind kind, const std::string& sqlite_table, const std::string& column,
                 int64_t rowid, bool writable);
  // A read-only LOB holding `bytes` (a computed column, a row the query cannot name).
  int64_t ForValue(LobKind kind, std::string bytes);
  int64_t ForFile(const std::string& directory, const std::string& file);
  // A second locator for the same LOB (a temporary LOB is copied, as OCILobAssign does).
  int64_t Assign(int64_t id);
  // Forgets the locator; a temporary LOB goes with it.
  void Release(int64_t id) noexcept;
  bool Known(int64_t id) const { return locators_.count(id) != 0; }
  // How many locators the session holds (to check that callers release theirs).
  size_t Count() const { return locators_.size(); }
  LobKind Kind(int64_t id) const;
  bool IsTemporary(int64_t id) const;
  // Both name the same LOB (same row and column, same temporary, same file).
  bool SameLob(int64_t a, int64_t b) const;

  // ---- contents (offsets from 0, in bytes) ----
  uint64_t Length(int64_t id);
  size_t Read(int64_t id, uint64_t offset, size_t amount, char* out);
  // Writes at `offset`; a gap past the end is filled with blanks (CLOB) or zero bytes.
  void Write(int64_t id, uint64_t offset, std::string_view bytes);
  void Trim(int64_t id, uint64_t length);
  // Replaces `amount` bytes from `offset` by blanks or zeros; returns how many were erased.
  uint64_t Erase(int64_t id, uint64_t offset, uint64_t amount);
  std::string Contents(int64_t id);

  // ---- BFILE ----
  void FileOpen(int64_t id);
  void FileClose(int64_t id);
  void FileCloseAll();
  bool FileIsOpen(int64_t id) const;
  bool FileExists(int64_t id);
  void FileName(int64_t id, std::string* directory, std::string* file) const;
  // The directory path of a DIRECTORY object, or empty when there is none.
  std::string DirectoryPath(const std::string& name);

  // ---- transaction hooks (called by the session) ----
  // Writes collected changes to their rows and closes the read handle: before every statement.
  void Sync();
  // After COMMIT or ROLLBACK: collected changes are gone (written before COMMIT), row locators
  // need a new lock, temporary LOBs stay.
  void EndTransaction(bool commit);
  // Before a ROLLBACK: collected changes are dropped.
  void Discard();

 private:
  enum class Where : uint8_t { Row, Temporary, Value, File };
  struct Locator {
    LobKind kind = LobKind::Clob;
    Where where = Where::Temporary;
    std::string table, column;
    int64_t rowid = 0;
    uint64_t writable_in = 0;            // transaction serial in which the row needs no lock check
    std::shared_ptr<std::string> bytes;  // Temporary, Value
    std::string directory, file;         // File
    bool open = false;
  };
  using RowKey = std::tuple<std::string, std::string, int64_t>;

  Locator& Get(int64_t id);
  const Locator& Get(int64_t id) const;
  int64_t Add(Locator l);
  // The bytes a write changes: the temporary's own, or the row's collected copy (loaded first).
  std::string& WritableBytes(int64_t id);
  std::string LoadRow(const Locator& l);
  sqlite3_blob* OpenRow(const Locator& l);
  void CloseRead() noexcept;
  char Filler(const Locator& l) const { return l.kind == LobKind::Blob ? '\0' : ' '; }
  std::string FilePath(const Locator& l);

  SessionImpl& session_;
  std::unordered_map<int64_t, Locator> locators_;
  int64_t next_id_ = 1;
  uint64_t serial_ = 1;
  struct Pending {
    std::string bytes;
    bool text = false;  // stored as text (CLOB, NCLOB) rather than bytes
  };
  std::map<RowKey, Pending> pending_;
  sqlite3_blob* read_ = nullptr;
  std::string read_table_, read_column_;
  int64_t read_rowid_ = 0;
};

}  // namespace ociembedded
