/*
 * Keeps a session's LOB locators in a map from increasing ids and does the reads and writes behind
 * them. A locator lives in one of four places: its own temporary buffer, a shared value buffer
 * that cannot be written, a table row read through one cached sqlite3_blob handle, or a file under
 * a directory listed in ora$directories. Writes to a row go into pending_, a whole-value buffer
 * per row that reads also consult, until Sync writes each buffer back with an UPDATE; Discard
 * drops them. serial_ numbers transactions: a row locator made writable in the current one writes
 * without a lock check, any other needs the row lock.
 */
#include "embedded/engine/lob_store.h"

#include <sys/stat.h>
#include <algorithm>
#include <cstring>
#include <fstream>

#include "embedded/engine/access_control.h"
#include "embedded/engine/catalog.h"
#include "embedded/engine/ora_error.h"
#include "embedded/engine/session_impl.h"
#include "embedded/engine/sqlite_util.h"

namespace ociembedded {
namespace {

[[noreturn]] void InvalidLocator() { throw OraError(22275, "invalid LOB locator specified"); }

[[noreturn]] void NotLocked() {
  throw OraError(22920, "row containing the LOB value is not locked");
}

// Writes `bytes` at `offset` and pads any gap past the end with `filler`: "ab" with "x" at offset
// 4 and filler ' ' becomes "ab  x".
void Splice(std::string& s, uint64_t offset, std::string_view bytes, char filler) {
  size_t off = static_cast<size_t>(offset);
  if (s.size() < off) s.append(off - s.size(), filler);
  if (s.size() < off + bytes.size()) s.resize(off + bytes.size());
  if (!bytes.empty()) std::memcpy(s.data() + off, bytes.data(), bytes.size());
}

}  // namespace

LobStore::LobStore(SessionImpl& session) : session_(session) {}

// Closes the cached read handle.
LobStore::~LobStore() { CloseRead(); }

int64_t LobStore::Add(Locator l) {
  // Ids only increase, so a released id is never handed out again and stays invalid.
  int64_t id = next_id_++;
  locators_.emplace(id, std::move(l));
  return id;
}

LobStore::Locator& LobStore::Get(int64_t id) {
  auto it = locators_.find(id);
  // An unknown or released id is ORA-22275.
  if (it == locators_.end()) InvalidLocator();
  return it->second;
}

const LobStore::Locator& LobStore::Get(int64_t id) const {
  auto it = locators_.find(id);
  if (it == locators_.end()) InvalidLocator();
  return it->second;
}

int64_t LobStore::NewTemporary(LobKind kind) {
  // A temporary BFILE is ORA-24801.
  if (kind == LobKind::BFile) throw OraError(24801, "illegal parameter value in OCI lob function");
  Locator l;
  l.kind = kind;
  l.where = Where::Temporary;
  l.bytes = std::make_shared<std::string>();
  return Add(std::move(l));
}

int64_t LobStore::ForRow(LobKind kind, const std::string& sqlite_table, const std::string& column,
                         int64_t rowid, bool writable) {
  Locator l;
  l.kind = kind;
  l.where = Where::Row;
  l.table = sqlite_table;
  l.column = column;
  l.rowid = rowid;
  // 0 marks a locator that was not made writable, which must prove a row lock before it writes.
  l.writable_in = writable ? serial_ : 0;
  return Add(std::move(l));
}

int64_t LobStore::ForValue(LobKind kind, std::string bytes) {
  Locator l;
  l.kind = kind;
  l.where = Where::Value;
  l.bytes = std::make_shared<std::string>(std::move(bytes));
  return Add(std::move(l));
}

int64_t LobStore::ForFile(const std::string& directory, const std::string& file) {
  Locator l;
  l.kind = LobKind::BFile;
  l.where = Where::File;
  l.directory = directory;
  l.file = file;
  return Add(std::move(l));
}

int64_t LobStore::Assign(int64_t id) {
  Locator copy = Get(id);
  copy.open = false;
  // A temporary copy gets its own buffer, so the two diverge; a value copy shares the buffer and
  // stays SameLob with its source.
  if (copy.where == Where::Temporary) copy.bytes = std::make_shared<std::string>(*copy.bytes);
  return Add(std::move(copy));
}

void LobStore::Release(int64_t id) noexcept { locators_.erase(id); }

LobKind LobStore::Kind(int64_t id) const { return Get(id).kind; }

bool LobStore::IsTemporary(int64_t id) const { return Get(id).where == Where::Temporary; }

bool LobStore::SameLob(int64_t a, int64_t b) const {
  const Locator& x = Get(a);
  const Locator& y = Get(b);
  if (x.where != y.where) return false;
  switch (x.where) {
    case Where::Row:
      return x.table == y.table && x.column == y.column && x.rowid == y.rowid;
    case Where::File:
      return x.directory == y.directory && x.file == y.file;
    // Temporary and value locators are the same LOB only when they share one buffer.
    default:
      return x.bytes == y.bytes;
  }
}

// ---- rows ----

std::string LobStore::LoadRow(const Locator& l) {
  SqliteStmt q(session_.Connection(), "SELECT " + QuoteIdent(l.column) + " FROM " +
                                          QuoteIdent(l.table) + " WHERE rowid = ?");
  q.Bind(1, l.rowid);
  // A missing row is ORA-22922; a NULL column reads as empty.
  if (!q.Step()) throw OraError(22922, "nonexistent LOB value");
  const void* p = sqlite3_column_blob(q.get(), 0);
  int n = sqlite3_column_bytes(q.get(), 0);
  return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

sqlite3_blob* LobStore::OpenRow(const Locator& l) {
  // The cached handle is reused for the same table and column and moved with sqlite3_blob_reopen
  // when only the row differs; a failed reopen falls through to a fresh open.
  if (read_ && read_table_ == l.table && read_column_ == l.column) {
    if (read_rowid_ == l.rowid) return read_;
    if (sqlite3_blob_reopen(read_, l.rowid) == SQLITE_OK) {
      read_rowid_ = l.rowid;
      return read_;
    }
  }
  CloseRead();
  sqlite3* db = session_.Connection();
  // Opened read-only (flags 0).
  int rc = sqlite3_blob_open(db, "main", l.table.c_str(), l.column.c_str(), l.rowid, 0, &read_);
  if (rc != SQLITE_OK) {
    sqlite3_blob_close(read_);
    read_ = nullptr;
    // A NULL value (set by another statement after the locator was made) reads as empty.
    SqliteStmt q(db, "SELECT 1 FROM " + QuoteIdent(l.table) + " WHERE rowid = ?");
    q.Bind(1, l.rowid);
    // The row exists but its value cannot be opened as a blob; callers treat nullptr as empty.
    if (q.Step()) return nullptr;
    throw OraError(22922, "nonexistent LOB value");
  }
  read_table_ = l.table;
  read_column_ = l.column;
  read_rowid_ = l.rowid;
  return read_;
}

void LobStore::CloseRead() noexcept {
  if (read_) sqlite3_blob_close(read_);
  read_ = nullptr;
}

std::string& LobStore::WritableBytes(int64_t id) {
  Locator& l = Get(id);
  switch (l.where) {
    case Where::Temporary:
      return *l.bytes;
    case Where::Value:
      // NotLocked throws, so nothing falls through to the next case.
      NotLocked();
    case Where::File:
      throw OraError(22286,
                     "insufficient privileges on file or directory to perform FILEWRITE "
                     "operation");
    case Where::Row:
      break;
  }
  RowKey key{l.table, l.column, l.rowid};
  auto it = pending_.find(key);
  // A row already being written reuses its buffer without another lock check.
  if (it != pending_.end()) return it->second.bytes;
  if (l.writable_in != serial_) {
    const Catalog& cat = session_.CurrentCatalog();
    int64_t object = 0;
    std::string quoted = QuoteIdent(l.table);
    // The catalog object is matched by its quoted SQLite name; if none matches, object stays 0 for
    // the lock check.
    for (const auto& [k, o] : cat.objects)
      if (o.sqlite_name == quoted) object = o.id;
    if (!session_.Locks().Holds(object, l.rowid)) NotLocked();
  }
  CloseRead();  // a read snapshot would keep the writer slot from being taken
  // The write transaction is begun before the current contents are loaded into the buffer, and
  // non-BLOB columns are marked to be written back as text.
  session_.BeginWrite();
  Pending p{LoadRow(l), l.kind != LobKind::Blob};
  return pending_.emplace(key, std::move(p)).first->second.bytes;
}

// ---- contents ----

uint64_t LobStore::Length(int64_t id) {
  Locator& l = Get(id);
  switch (l.where) {
    case Where::Temporary:
    case Where::Value:
      return l.bytes->size();
    case Where::File: {
      // The length of a file needs no FILEOPEN.
      struct stat st {};
      if (stat(FilePath(l).c_str(), &st) != 0)
        throw OraError(22288, "file or LOB operation FILEOPEN failed\nNo such file or directory");
      return static_cast<uint64_t>(st.st_size);
    }
    case Where::Row:
      break;
  }
  auto it = pending_.find({l.table, l.column, l.rowid});
  // Pending writes are visible before Sync, so the length reflects them.
  if (it != pending_.end()) return it->second.bytes.size();
  sqlite3_blob* b = OpenRow(l);
  // A value that could not be opened counts as length 0.
  return b ? static_cast<uint64_t>(sqlite3_blob_bytes(b)) : 0;
}

size_t LobStore::Read(int64_t id, uint64_t offset, size_t amount, char* out) {
  Locator& l = Get(id);
  auto from = [&](const std::string& s) -> size_t {
    // Reads stop at the end: an offset at or past it reads 0 bytes.
    if (offset >= s.size()) return 0;
    size_t n = std::min<uint64_t>(amount, s.size() - offset);
    std::memcpy(out, s.data() + offset, n);
    return n;
  };
  switch (l.where) {
    case Where::Temporary:
    case Where::Value:
      return from(*l.bytes);
    case Where::File: {
      // A BFILE must be opened with FileOpen first, and the file itself is reopened on every read.
      if (!l.open)
        throw OraError(22289, "cannot perform FILEREAD operation on an unopened file or LOB");
      std::ifstream f(FilePath(l), std::ios::binary);
      if (!f) throw OraError(22288, "file or LOB operation FILEREAD failed");
      f.seekg(static_cast<std::streamoff>(offset));
      f.read(out, static_cast<std::streamsize>(amount));
      // A file shorter than asked for returns only the bytes actually read.
      return static_cast<size_t>(std::max<std::streamsize>(f.gcount(), 0));
    }
    case Where::Row:
      break;
  }
  auto it = pending_.find({l.table, l.column, l.rowid});
  if (it != pending_.end()) return from(it->second.bytes);
  sqlite3_blob* b = OpenRow(l);
  if (!b) return 0;
  uint64_t size = static_cast<uint64_t>(sqlite3_blob_bytes(b));
  if (offset >= size) return 0;
  size_t n = std::min<uint64_t>(amount, size - offset);
  int rc = sqlite3_blob_read(b, out, static_cast<int>(n), static_cast<int>(offset));
  if (rc != SQLITE_OK) {
    // A failed read drops the cached handle before the error is raised.
    CloseRead();
    throw ErrorFromSqlite(session_.Connection(), rc);
  }
  return n;
}

void LobStore::Write(int64_t id, uint64_t offset, std::string_view bytes) {
  const Locator& l = Get(id);
  char filler = Filler(l);
  // The end of the write is capped at 4294967295 bytes; beyond that is ORA-22925.
  if (offset + bytes.size() > 0xFFFFFFFFull)
    throw OraError(22925, "operation would exceed maximum size allowed for a LOB value");
  // Writing past the end pads the gap with the locator's filler.
  Splice(WritableBytes(id), offset, bytes, filler);
}

void LobStore::Trim(int64_t id, uint64_t length) {
  std::string& s = WritableBytes(id);
  // Trim only shortens; a length above the current one is ORA-22926.
  if (length > s.size())
    throw OraError(22926, "specified trim length is greater than current LOB value's length");
  s.resize(static_cast<size_t>(length));
}

uint64_t LobStore::Erase(int64_t id, uint64_t offset, uint64_t amount) {
  char filler = Filler(Get(id));
  std::string& s = WritableBytes(id);
  if (offset >= s.size()) return 0;
  size_t n = static_cast<size_t>(std::min<uint64_t>(amount, s.size() - offset));
  // Erase overwrites with the filler rather than removing bytes, so the length is unchanged; the
  // count actually erased is returned.
  std::memset(s.data() + offset, filler, n);
  return n;
}

std::string LobStore::Contents(int64_t id) {
  uint64_t n = Length(id);
  std::string s(static_cast<size_t>(n), '\0');
  // The read may return fewer bytes than the length, for example from a file that shrank, and the
  // string is cut to what was read.
  s.resize(Read(id, 0, s.size(), s.data()));
  return s;
}

// ---- BFILE ----

std::string LobStore::DirectoryPath(const std::string& name) {
  sqlite3* db = session_.Connection();
  // Without the ora$directories table no directory is found.
  if (QueryInt(db, "SELECT count(*) FROM sqlite_master WHERE name = 'ora$directories'") == 0)
    return "";
  // A directory one may not read is as good as missing (ORA-22285), as on Oracle.
  if (!Access(session_).HasDirectory(name, "READ")) return "";
  SqliteStmt q(db, "SELECT path FROM \"ora$directories\" WHERE name = ?");
  q.Bind(1, name);
  return q.Step() ? q.Text(0) : "";
}

std::string LobStore::FilePath(const Locator& l) {
  std::string dir = DirectoryPath(l.directory);
  // An empty path, an empty file name or one containing '/' is ORA-22285, so the path always stays
  // inside the directory.
  if (dir.empty() || l.file.empty() || l.file.find('/') != std::string::npos)
    throw OraError(22285, "non-existent directory or file for FILEOPEN operation");
  return dir + "/" + l.file;
}

void LobStore::FileOpen(int64_t id) {
  Locator& l = Get(id);
  if (l.where != Where::File) throw OraError(22275, "invalid LOB locator specified");
  struct stat st {};
  // Only a regular file can be opened; a directory is ORA-22288.
  if (stat(FilePath(l).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    throw OraError(22288, "file or LOB operation FILEOPEN failed\nNo such file or directory");
  l.open = true;
}

// FileClose and FileCloseAll only clear the flag; no file handle is kept open between reads.
void LobStore::FileClose(int64_t id) { Get(id).open = false; }

void LobStore::FileCloseAll() {
  for (auto& [id, l] : locators_) l.open = false;
}

bool LobStore::FileIsOpen(int64_t id) const { return Get(id).open; }

bool LobStore::FileExists(int64_t id) {
  Locator& l = Get(id);
  if (l.where != Where::File) InvalidLocator();
  std::string dir = DirectoryPath(l.directory);
  // A missing or unreadable directory throws, while a bad or absent file only returns false.
  if (dir.empty()) throw OraError(22285, "non-existent directory or file for FILEEXISTS operation");
  struct stat st {};
  return !l.file.empty() && l.file.find('/') == std::string::npos &&
         stat((dir + "/" + l.file).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void LobStore::FileName(int64_t id, std::string* directory, std::string* file) const {
  const Locator& l = Get(id);
  if (l.where != Where::File) InvalidLocator();
  *directory = l.directory;
  *file = l.file;
}

// ---- transactions ----

void LobStore::Sync() {
  CloseRead();
  // When no write is pending, nothing is written and cursors are left as they are.
  if (pending_.empty()) return;
  session_.MaterializeCursors();
  sqlite3* db = session_.Connection();
  while (!pending_.empty()) {
    auto it = pending_.begin();
    const auto& [table, column, rowid] = it->first;
    SqliteStmt u(
        db, "UPDATE " + QuoteIdent(table) + " SET " + QuoteIdent(column) + " = ? WHERE rowid = ?");
    const std::string& s = it->second.bytes;
    // SQLITE_STATIC is enough here because the buffer lives until its entry is erased after the
    // step.
    if (it->second.text)
      sqlite3_bind_text(u.get(), 1, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    else
      sqlite3_bind_blob(u.get(), 1, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    u.Bind(2, rowid);
    u.Step();
    // Each entry is erased once its UPDATE has run, so the loop ends when every buffer is written.
    pending_.erase(it);
  }
}

void LobStore::Discard() {
  CloseRead();
  pending_.clear();
}

// The argument is ignored: on commit or rollback alike, pending writes are dropped here, so they
// must be Synced first to be kept. The new serial makes locators from earlier transactions need a
// row lock again.
void LobStore::EndTransaction(bool) {
  Discard();
  ++serial_;
}

}  // namespace ociembedded
