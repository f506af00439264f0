// SessionImpl: the engine's Session — one SQLite connection to the database file, the session's
// row locks, NLS settings, savepoints and prepared-text cache. Transactions: reads run in
// autocommit (each statement sees the latest committed data); the first write takes SQLite's
// single writer slot (BEGIN IMMEDIATE) and keeps it to COMMIT/ROLLBACK, so uncommitted changes
// stay private to this connection. Session thread only, except Break() and Kill().
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "embedded/engine/catalog.h"
#include "embedded/engine/database.h"
#include "embedded/engine/lob_store.h"
#include "embedded/engine/row_locks.h"
#include "embedded/engine/rowid_allocator.h"
#include "embedded/engine/session.h"
#include "embedded/engine/session_context.h"
#include "embedded/engine/statement.h"
#include "embedded/engine/translator.h"
#include "embedded/engine/writer_queue.h"
#include "embedded/sql/parser.h"

namespace ociembedded {

// The type a column definition declares, with Oracle's range checks (session_ddl.cpp).
SqlType DeclaredType(const sql::ColumnDef& c, bool char_db);

class StatementImpl;

// A statement text parsed and translated for one schema and catalog version; shared by every
// Statement prepared from the same text.
struct PreparedText {
  std::string text;
  std::string schema;
  int64_t version = -1;
  sql::ParseResult parse;
  Translation tr;
  bool translated = false;
  std::vector<Placeholder> placeholders;
  uint16_t stmt_type = 0;
  uint16_t fn_code = 0;
  // INSERT/UPDATE/DELETE of a view or of a table with triggers: run row by row (row_dml.h).
  bool row_dml = false;
};

class SessionImpl : public Session {
 public:
  SessionImpl(std::shared_ptr<Database> db, const std::string& user, int64_t uid);
  ~SessionImpl() override;

  const std::string& UserName() const override { return ctx_.user; }
  uint64_t Id() const override { return id_; }
  std::unique_ptr<Statement> Prepare(std::string_view sql) override;
  std::unique_ptr<Statement> TakeCursor(int64_t cursor_id) override;
  void Commit() override;
  void Rollback() override;
  void Break() override;
  void Kill() override;
  bool InTransaction() const override;
  LobStore& Lobs() override { return *lobs_; }
  ProcedureDescription DescribeProcedure(
      std::string_view name) override;  // procedure_description.cpp

  // ---- used by StatementImpl ----
  void CheckAlive();
  sqlite3* Connection() const { return conn_; }
  Database& Db() { return *db_; }
  SessionContext& Context() { return ctx_; }
  RowLocks& Locks() { return *locks_; }
  const Catalog& CurrentCatalog() const { return *catalog_; }
  std::shared_ptr<const Catalog> CatalogSnapshot() const { return catalog_; }
  TranslateEnv TranslationEnv() { return Env(); }
  // Takes the writer slot if this session has no write transaction yet.
  void BeginWrite();
  void RegisterCursor(StatementImpl* s, bool open);
  // Every live statement, so that a session going away can detach them.
  void RegisterStatement(StatementImpl* s, bool live);
  void MaterializeCursors();
  void Savepoint(const std::string& name);
  void RollbackTo(const std::string& name);
  // A client call that succeeds whole or leaves no trace (a PL/SQL block): the mark is taken
  // before it, undone when it fails, ended when it succeeds (session_statement_mark.cpp).
  struct StatementMark {
    uint64_t generation = 0;  // of the transaction it was taken in
    size_t lock_mark = 0;
    size_t savepoints = 0;
    std::string sqlite_name;  // empty: taken outside a write transaction
  };
  StatementMark MarkStatement();
  void UndoStatement(const StatementMark& m) noexcept;
  void EndStatement(const StatementMark& m) noexcept;
  void AlterSession(const sql::Stmt& s);
  void ExecuteDdl(const sql::Stmt& s);
  // Translates an Oracle error from SQLite for a DML on `table` (unique constraint names).
  OraError DmlError(int rc, const Translation& tr);
  std::shared_ptr<const PreparedText> Refresh(const std::shared_ptr<const PreparedText>& p);
  // REF CURSORs opened by PL/SQL (OPEN :c FOR …) until the client takes them.
  int64_t AddCursor(std::unique_ptr<Statement> cursor);
  // True once after Break(): loops of PL/SQL code poll it.
  bool TakeBreak() { return break_.exchange(false); }
  // Waits up to `wait` without polling; true (the break taken) when Break() came meanwhile.
  bool SleepUnlessBroken(std::chrono::nanoseconds wait);
  // Per-session state of a built-in PL/SQL package (DBMS_OUTPUT's buffer…), made on first use.
  template <class T>
  T& PackageState() {
    std::shared_ptr<void>& slot = package_state_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

 private:
  struct SavepointMark {
    std::string name;
    size_t lock_mark = 0;
    std::string sqlite_name;  // empty: set before the first write of the transaction
  };
  int64_t CatalogVersion();
  std::shared_ptr<const PreparedText> Compile(std::string_view sql);
  TranslateEnv Env();
  void EndTransaction(bool commit);
  void DdlBody(const sql::Stmt& s);
  // DDL pieces (session_ddl.cpp)
  void CreateTable(const sql::Stmt& s);
  void CreateView(const sql::Stmt& s);
  bool ViewWithRowid(const sql::Stmt& s, const std::vector<std::string>& names, std::string* body);
  // CREATE/ALTER/DROP TRIGGER, ALTER TABLE … ENABLE|DISABLE ALL TRIGGERS (trigger_ddl.cpp).
  void TriggerDdl(const sql::Stmt& s);
  void CreateSequence(const sql::Stmt& s);
  void AlterSequence(const sql::Stmt& s);
  void CreateIndex(const sql::Stmt& s);
  void CreateSynonym(const sql::Stmt& s);
  void CreateUser(const sql::Stmt& s);
  void AlterUser(const sql::Stmt& s);
  void Drop(const sql::Stmt& s);
  // Stored procedures and functions (plsql_stored.cpp).
  void CreateProgram(const sql::Stmt& s);
  void DropProgram(const sql::Stmt& s);
  void AlterTable(const sql::Stmt& s);
  // ALTER TABLE … MODIFY, RENAME COLUMN, RENAME TO and RENAME (session_alter.cpp).
  void ModifyColumn(const CatObject& table, const sql::ColumnDef& d);
  void RenameColumn(const CatObject& table, const std::string& from, const std::string& to);
  void RenameObject(const CatObject& o, const std::string& to);
  void Truncate(const sql::Stmt& s);
  void Comment(const sql::Stmt& s);
  void AddConstraint(const CatObject& table, const sql::ConstraintDef& k, bool validate_existing);
  void DropConstraint(const std::string& owner, const std::string& name);
  void DropSqliteIndex(const std::string& owner, const std::string& name);
  void DropTableObject(const CatObject& t, bool cascade);
  int64_t NewObject(const std::string& owner, const std::string& name, const std::string& type,
                    const std::string& text);
  std::string NewConstraintName();
  void CheckNameFree(const std::string& owner, const std::string& name, int offset);
  void BumpVersion();
  std::string Owner(const std::string& schema) const {
    return schema.empty() ? ctx_.schema : schema;
  }

  std::shared_ptr<Database> db_;
  sqlite3* conn_ = nullptr;
  uint64_t id_;
  SessionContext ctx_;
  std::unique_ptr<RowLocks> locks_;
  std::unique_ptr<WriterQueue> writers_;
  std::unique_ptr<RowidAllocator> rowids_;
  std::unique_ptr<LobStore> lobs_;
  std::shared_ptr<const Catalog> catalog_;
  sqlite3_stmt* version_stmt_ = nullptr;
  std::map<std::string, std::shared_ptr<const PreparedText>> cache_;
  std::vector<SavepointMark> savepoints_;
  std::set<StatementImpl*> cursors_;
  std::set<StatementImpl*> statements_;
  std::atomic<int> killed_{0};  // 1 killed, 2 reported
  int sp_seq_ = 0;
  uint64_t transaction_generation_ = 0;  // counts COMMITs and ROLLBACKs
  std::map<std::type_index, std::shared_ptr<void>> package_state_;
  std::map<int64_t, std::unique_ptr<Statement>> ref_cursors_;
  int64_t next_cursor_ = 1;
  std::atomic<bool> break_{false};
  std::mutex break_mutex_;  // with break_wake_: DBMS_LOCK.SLEEP wakes on Break()
  std::condition_variable break_wake_;
  bool compile_warning_ = false;  // the last CREATE PROCEDURE/FUNCTION did not compile
};

}  // namespace ociembedded
