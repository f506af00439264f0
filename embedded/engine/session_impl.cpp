/*
 * Implements the session on top of one SQLite connection. The constructor registers the engine's
 * SQL functions and dictionary views on that connection, builds the row-lock, writer-queue, rowid
 * and LOB helpers, and only then publishes the session in a process-wide id map so KillSessionById
 * can reach it. Prepare goes through Compile, which reuses a cached PreparedText while the catalog
 * version and schema still match, and otherwise parses, translates and privilege-checks the text
 * again. Writes begin with BeginWrite. Commit, Rollback, Savepoint and RollbackTo keep the SQLite
 * transaction, the row-lock count and the savepoint list moving together. Kill and Break only set
 * flags and interrupt the connection, and CheckAlive turns a kill into an error on the session
 * thread.
 */
#include "embedded/engine/session_impl.h"

#include <cstring>
#include <mutex>

#include "embedded/engine/arguments_view.h"
#include "embedded/engine/dictionary.h"
#include "embedded/engine/engine_config.h"
#include "embedded/engine/interval_functions.h"
#include "embedded/engine/listagg.h"
#include "embedded/engine/lob_functions.h"
#include "embedded/engine/plsql_sql_call.h"
#include "embedded/engine/privilege_checks.h"
#include "embedded/engine/privilege_dictionary.h"
#include "embedded/engine/row_dml.h"
#include "embedded/engine/sql_functions.h"
#include "embedded/engine/sqlite_util.h"
#include "embedded/engine/statement_impl.h"

namespace ociembedded {
namespace {

// Session ids start at 1 and are never reused in the process; the counter is atomic so concurrent
// constructions get distinct ids.
std::atomic<uint64_t> g_next_session{1};

// Function-local statics are built on first use, so the mutex and the registry exist whenever any
// session first needs them.
std::mutex& SessionsMutex() {
  static std::mutex m;
  return m;
}
// Maps live session ids to sessions, guarded by SessionsMutex. An entry is added only after
// construction fully succeeds and is erased first in the destructor.
std::map<uint64_t, SessionImpl*>& Sessions() {
  static std::map<uint64_t, SessionImpl*> s;
  return s;
}

// The cast to unsigned char keeps bytes above 127 from reaching toupper as negative values.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Kill runs while the registry lock is held, so the destructor's erase waits and the session
// cannot be torn down mid-call. An unknown or already destroyed id returns false.
bool KillSessionById(uint64_t id) {
  std::lock_guard<std::mutex> lock(SessionsMutex());
  auto it = Sessions().find(id);
  if (it == Sessions().end()) return false;
  it->second->Kill();
  return true;
}

SessionImpl::SessionImpl(std::shared_ptr<Database> db, const std::string& user, int64_t uid)
    : db_(std::move(db)), id_(g_next_session++) {
  ctx_.user = user;
  ctx_.uid = uid;
  ctx_.schema = user;
  ctx_.session_id = id_;
  ctx_.char_db = db_->CharSemantics();
  conn_ = db_->Connect();
  // Every step from here can throw. The catch finalizes the version statement and resets the
  // helpers before closing the connection, so none of them outlives the connection it was built
  // on.
  try {
    RegisterSqlFunctions(conn_, &ctx_);
    RegisterIntervalFunctions(conn_);
    RegisterLobFunctions(conn_);
    RegisterListagg(conn_);
    RegisterPlSqlCall(conn_, this);
    RegisterArgumentsView(conn_, this);
    RegisterPrivilegeFunctions(conn_, this);
    rowids_ = std::make_unique<RowidAllocator>(conn_);
    CreateDictionaryViews(conn_);
    Database* raw = db_.get();
    // Callbacks capture the raw Database pointer, which db_ keeps alive for the session's
    // lifetime. next_value and sequence_name read catalog_ when they are called, so they see the
    // current catalog; catalog_ is only assigned further down, after these are installed.
    ctx_.next_value = [this, raw](int64_t obj) {
      const CatObject* o = catalog_->FindById(obj);
      if (!o) throw OraError(2289, "sequence does not exist");
      return raw->NextValue(*o);
    };
    ctx_.last_number = [raw](int64_t obj) { return raw->LastNumber(obj); };
    ctx_.sequence_name = [this](int64_t obj) {
      const CatObject* o = catalog_->FindById(obj);
      // An unknown id yields "?" rather than an error.
      return o ? o->name : std::string("?");
    };
    locks_ = std::make_unique<RowLocks>(db_->LockFile(), id_);
    // The writer queue takes locks_->Owner(), so locks_ must be built first.
    writers_ = std::make_unique<WriterQueue>(db_->LockFile(), locks_->Owner(), id_);
    lobs_ = std::make_unique<LobStore>(*this);
    // Prepared once as persistent because CatalogVersion reruns it before every Compile and
    // Refresh.
    int rc = sqlite3_prepare_v3(conn_, "SELECT value FROM ora$meta WHERE key = 'version'", -1,
                                SQLITE_PREPARE_PERSISTENT, &version_stmt_, nullptr);
    if (rc != SQLITE_OK) throw ErrorFromSqlite(conn_, rc);
    // Loaded last because it needs version_stmt_ to read the version.
    catalog_ = db_->CatalogFor(conn_, CatalogVersion());
  } catch (...) {
    sqlite3_finalize(version_stmt_);
    writers_.reset();
    locks_.reset();
    rowids_.reset();
    sqlite3_close(conn_);
    throw;
  }
  // Registration happens only after every step succeeded, so a constructor that threw never leaves
  // a pointer for KillSessionById.
  RowLocks::RegisterLive(id_, true);
  std::lock_guard<std::mutex> lock(SessionsMutex());
  Sessions()[id_] = this;
}

SessionImpl::~SessionImpl() {
  {
    // Leaving the registry first waits out any KillSessionById running under the lock.
    std::lock_guard<std::mutex> lock(SessionsMutex());
    Sessions().erase(id_);
  }
  cursors_.clear();
  for (StatementImpl* s : statements_) s->Detach();
  statements_.clear();
  lobs_.reset();  // closes its read handle before the connection goes
  // Uncommitted work is rolled back and row locks are released; errors are swallowed because a
  // destructor must not throw.
  try {
    if (!sqlite3_get_autocommit(conn_)) sqlite3_exec(conn_, "ROLLBACK", nullptr, nullptr, nullptr);
    locks_->ReleaseAll();
  } catch (...) {
  }
  RowLocks::RegisterLive(id_, false);
  writers_.reset();
  locks_.reset();
  rowids_.reset();
  sqlite3_finalize(version_stmt_);
  // close_v2 defers the close until any still-unfinalized statements on the connection are
  // finalized, instead of failing with SQLITE_BUSY.
  sqlite3_close_v2(conn_);
}

// killed_ goes 0→1 in Kill and 1→2 here. The first check after a kill rolls back, releases locks
// and clears savepoints, then throws ORA-03113; every later call gets ORA-03114. Cleanup errors
// are ignored so the kill error is still raised.
void SessionImpl::CheckAlive() {
  int k = killed_.load();
  if (k == 0) return;
  if (k == 1) {
    killed_ = 2;
    try {
      MaterializeCursors();
      lobs_->EndTransaction(false);
      if (!sqlite3_get_autocommit(conn_))
        sqlite3_exec(conn_, "ROLLBACK", nullptr, nullptr, nullptr);
      locks_->ReleaseAll();
      savepoints_.clear();
    } catch (...) {
    }
    throw OraError(3113, "end-of-file on communication channel");
  }
  throw OraError(3114, "not connected to ORACLE");
}

void SessionImpl::Break() {
  {
    // The flag is set under break_mutex_ so a SleepUnlessBroken waiter cannot miss it between
    // testing the predicate and blocking.
    std::lock_guard<std::mutex> lock(break_mutex_);
    break_ = true;
  }
  break_wake_.notify_all();
  sqlite3_interrupt(conn_);
}

bool SessionImpl::SleepUnlessBroken(std::chrono::nanoseconds wait) {
  std::unique_lock<std::mutex> lock(break_mutex_);
  // False on timeout. On a break the flag is cleared, consuming it so a later TakeBreak does not
  // fire for the same Break.
  if (!break_wake_.wait_for(lock, wait, [this] { return break_.load(); })) return false;
  break_ = false;
  return true;
}

void SessionImpl::Kill() {
  // A second Kill jumps straight to state 2, so the next CheckAlive throws ORA-03114 without
  // cleanup. The first Kill interrupts the running step and frees this owner's row locks in the
  // shared lock file at once, not when the session thread next checks.
  if (killed_.exchange(1) != 0) {
    killed_ = 2;
    return;
  }
  sqlite3_interrupt(conn_);
  RowLocks::ReleaseOwner(db_->LockFile(), locks_->Owner());
}

bool SessionImpl::InTransaction() const {
  // Held row locks count as a transaction even while SQLite is in autocommit.
  return !sqlite3_get_autocommit(conn_) || locks_->Count() > 0;
}

int64_t SessionImpl::CatalogVersion() {
  // Reset both before and after the step so the statement holds no read transaction between calls.
  // The error is thrown only after that reset, and a missing row gives version 0.
  sqlite3_reset(version_stmt_);
  int rc = sqlite3_step(version_stmt_);
  int64_t v = rc == SQLITE_ROW ? sqlite3_column_int64(version_stmt_, 0) : 0;
  sqlite3_reset(version_stmt_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw ErrorFromSqlite(conn_, rc);
  return v;
}

TranslateEnv SessionImpl::Env() {
  TranslateEnv env;
  env.catalog = catalog_.get();
  env.user = ctx_.user;
  env.schema = ctx_.schema;
  env.char_db = ctx_.char_db;
  // These lambdas capture this, so the environment must not outlive the session.
  env.register_check = [this](const ColumnCheck& k) { return ctx_.RegisterCheck(k); };
  env.stored_function = [this](const std::vector<std::string>& parts, SqlType* t) {
    return StoredFunctionType(*this, parts, t);
  };
  return env;
}

std::shared_ptr<const PreparedText> SessionImpl::Compile(std::string_view sql) {
  int64_t version = CatalogVersion();
  // The catalog is reloaded whenever the stored version has moved.
  if (version != catalog_->version) catalog_ = db_->CatalogFor(conn_, version);
  std::string key(sql);
  auto it = cache_.find(key);
  // A hit needs the same text, catalog version and current schema. Privileges are still checked on
  // every hit, not only at compile time.
  if (it != cache_.end() && it->second->version == version && it->second->schema == ctx_.schema) {
    CheckStatementPrivileges(*this, *it->second->parse.stmt);
    return it->second;
  }
  auto p = std::make_shared<PreparedText>();
  p->text = key;
  p->schema = ctx_.schema;
  p->version = version;
  p->parse = sql::Parse(sql);
  const sql::Stmt& s = *p->parse.stmt;
  p->stmt_type = static_cast<uint16_t>(sql::StatementTypeOf(s));
  p->fn_code = static_cast<uint16_t>(sql::FunctionCodeOf(s));
  for (const sql::BindRef& b : p->parse.binds)
    p->placeholders.push_back({b.name, b.offset, b.output});
  using K = sql::Stmt::Kind;
  bool view_target = false;
  // NeedsRowDml reports view targets; those statements are not translated here.
  p->row_dml = NeedsRowDml(*this, s, &view_target);
  if (!view_target && (s.kind == K::Select || s.kind == K::Insert || s.kind == K::Update ||
                       s.kind == K::Delete || s.kind == K::Merge)) {
    std::vector<int64_t> objects;
    TranslateEnv env = Env();
    env.objects = &objects;
    p->tr = Translate(s, env);
    p->tr.objects = std::move(objects);
    p->translated = true;
  }
  CheckStatementPrivileges(*this, s);  // also for statements the translator leaves to others
  // The cache is bounded by clearing it wholesale. For example, 501 entries exceed 500, so the
  // next compile clears the cache and inserts its entry as the only one. Entries already handed
  // out stay alive through their shared_ptr.
  if (cache_.size() > 500) cache_.clear();
  cache_[key] = p;
  return p;
}

std::shared_ptr<const PreparedText> SessionImpl::Refresh(
    const std::shared_ptr<const PreparedText>& p) {
  int64_t version = CatalogVersion();
  // p is returned as is while it is still valid; otherwise its text is recompiled through the
  // cache.
  if (version == p->version && p->schema == ctx_.schema) return p;
  return Compile(p->text);
}

int64_t SessionImpl::AddCursor(std::unique_ptr<Statement> cursor) {
  int64_t id = next_cursor_++;
  ref_cursors_[id] = std::move(cursor);
  return id;
}

std::unique_ptr<Statement> SessionImpl::TakeCursor(int64_t cursor_id) {
  auto it = ref_cursors_.find(cursor_id);
  // A cursor can be taken only once; a second take or an unknown id gives ORA-01001.
  if (it == ref_cursors_.end()) throw OraError(1001, "invalid cursor");
  std::unique_ptr<Statement> st = std::move(it->second);
  ref_cursors_.erase(it);
  return st;
}

std::unique_ptr<Statement> SessionImpl::Prepare(std::string_view sql) {
  CheckAlive();
  // CheckAlive runs first, so a killed session logs nothing.
  if (auto log = Config().statement_log) log(id_, std::string(sql));
  return std::make_unique<StatementImpl>(*this, Compile(sql));
}

// The sets hold raw pointers and own nothing; statements add and remove themselves.
void SessionImpl::RegisterCursor(StatementImpl* s, bool open) {
  if (open)
    cursors_.insert(s);
  else
    cursors_.erase(s);
}

void SessionImpl::RegisterStatement(StatementImpl* s, bool live) {
  if (live)
    statements_.insert(s);
  else
    statements_.erase(s);
}

void SessionImpl::MaterializeCursors() {
  // Runs before anything that changes or undoes data under an open cursor: a first write, a
  // rollback, a rollback to a savepoint, or a kill.
  for (StatementImpl* s : cursors_) s->Materialize();
}

void SessionImpl::BeginWrite() {
  // Returns at once inside a write transaction. Otherwise open cursors are materialized, then the
  // writer slot is taken. The callback lets WriterQueue abort: a pending Break is consumed and
  // raises ORA-01013, and a kill raises CheckAlive's error.
  if (!sqlite3_get_autocommit(conn_)) return;
  MaterializeCursors();
  writers_->BeginWrite(conn_, Config().lock_wait_ms, [this] {
    if (break_.exchange(false)) throw OraError(1013, "user requested cancel of current operation");
    CheckAlive();
  });
  // Savepoints set before the first write are all at the start of the SQLite transaction.
}

void SessionImpl::EndTransaction(bool commit) {
  CheckAlive();
  // The generation is bumped first, so StatementMarks taken in this transaction turn into no-ops.
  ++transaction_generation_;
  if (commit)
    lobs_->Sync();
  else
    lobs_->Discard();
  lobs_->EndTransaction(commit);
  if (!sqlite3_get_autocommit(conn_)) {
    // Only a rollback materializes cursors, since a commit keeps the data they read. Rowids are
    // persisted before COMMIT so they are committed with it.
    if (!commit) MaterializeCursors();
    if (commit) rowids_->Persist();
    int rc = sqlite3_exec(conn_, commit ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    // If COMMIT fails, the transaction is rolled back and locks and savepoints are dropped before
    // the SQLite error is thrown. A failed ROLLBACK gets the same cleanup.
    if (rc != SQLITE_OK) {
      OraError e = ErrorFromSqlite(conn_, rc);
      if (commit) {
        MaterializeCursors();
        sqlite3_exec(conn_, "ROLLBACK", nullptr, nullptr, nullptr);
      }
      locks_->ReleaseAll();
      savepoints_.clear();
      throw e;
    }
  }
  locks_->ReleaseAll();
  savepoints_.clear();
}

void SessionImpl::Commit() { EndTransaction(true); }
void SessionImpl::Rollback() { EndTransaction(false); }

void SessionImpl::Savepoint(const std::string& name) {
  // Re-establishing a name moves it.
  for (auto it = savepoints_.begin(); it != savepoints_.end(); ++it) {
    if (it->name == name) {
      savepoints_.erase(it);
      break;
    }
  }
  // LOB writes are synced so they fall before the new mark.
  lobs_->Sync();
  SavepointMark m;
  m.name = name;
  m.lock_mark = locks_->Count();
  if (!sqlite3_get_autocommit(conn_)) {
    // sp_seq_ is shared with statement marks, so each SQLite savepoint name is unique whatever the
    // user calls the savepoint.
    m.sqlite_name = QuoteIdent("sp" + std::to_string(++sp_seq_));
    Exec(conn_, "SAVEPOINT " + m.sqlite_name);
  }
  savepoints_.push_back(std::move(m));
}

void SessionImpl::RollbackTo(const std::string& name) {
  int idx = -1;
  // The search starts from the newest. The named savepoint survives and later ones are dropped:
  // with A, B, C, rolling back to B leaves A and B.
  for (int i = static_cast<int>(savepoints_.size()) - 1; i >= 0; --i)
    if (savepoints_[static_cast<size_t>(i)].name == name) {
      idx = i;
      break;
    }
  if (idx < 0)
    throw OraError(1086,
                   "savepoint '" + name + "' never established in this session or is invalid");
  const SavepointMark& m = savepoints_[static_cast<size_t>(idx)];
  lobs_->Sync();
  MaterializeCursors();
  if (!m.sqlite_name.empty()) {
    Exec(conn_, "ROLLBACK TO " + m.sqlite_name);
  } else if (!sqlite3_get_autocommit(conn_)) {
    // The savepoint predates the first write: undo every write, keep the transaction's locks.
    Exec(conn_, "ROLLBACK");
  }
  // Row locks taken after the savepoint are released; earlier ones stay.
  locks_->ReleaseAfter(m.lock_mark);
  savepoints_.resize(static_cast<size_t>(idx) + 1);
}

void SessionImpl::AlterSession(const sql::Stmt& s) {
  // Settings apply in order, so an invalid one throws after earlier settings in the same statement
  // have taken effect. OPTIMIZER_GOAL, OPTIMIZER_MODE, SQL_TRACE and ISOLATION_LEVEL are only
  // validated, never stored.
  for (const auto& [name, value] : s.settings) {
    if (name == "NLS_DATE_FORMAT") {
      ctx_.nls_date_format = value;
    } else if (name == "NLS_TIMESTAMP_FORMAT") {
      ctx_.nls_timestamp_format = value;
    } else if (name == "CURRENT_SCHEMA") {
      std::string schema = value;
      // The schema must name a catalog user, compared exactly as written.
      if (!catalog_->users.count(schema)) throw OraError(1435, "user does not exist");
      ctx_.schema = schema;
    } else if (name == "OPTIMIZER_GOAL") {
      if (Config().reject_optimizer_goal) throw OraError(2248, "invalid option for ALTER SESSION");
      std::string v = Upper(value);
      if (v != "CHOOSE" && v != "FIRST_ROWS" && v != "ALL_ROWS" && v != "RULE")
        throw OraError(2248, "invalid option for ALTER SESSION");
    } else if (name == "OPTIMIZER_MODE") {
      std::string v = Upper(value);
      // Any FIRST_ROWS_ prefix passes, for example FIRST_ROWS_7.
      if (v != "CHOOSE" && v != "FIRST_ROWS" && v != "ALL_ROWS" && v != "RULE" &&
          v.rfind("FIRST_ROWS_", 0) != 0)
        throw OraError(
            96,
            "invalid value " + value +
                " for parameter optimizer_mode, must be from among first_rows_1000, "
                "first_rows_100, first_rows_10, first_rows_1, first_rows, all_rows, choose, rule");
    } else if (name == "SQL_TRACE") {
      std::string v = Upper(value);
      if (v != "TRUE" && v != "FALSE") throw OraError(922, "missing or invalid option");
    } else if (name == "ISOLATION_LEVEL") {
      std::string v = Upper(value);
      if (v != "READ COMMITTED" && v != "SERIALIZABLE")
        throw OraError(922, "missing or invalid option");
    } else if (name == "TIME_ZONE") {
      ctx_.time_zone = TimeZone::Parse(value);
    } else if (name.rfind("NLS_", 0) == 0 || name == "CURSOR_SHARING" || name == "EVENTS" ||
               name == "STATISTICS_LEVEL") {
      // Accepted without effect.
    } else {
      throw OraError(2248, "invalid option for ALTER SESSION");
    }
  }
}

OraError SessionImpl::DmlError(int rc, const Translation& tr) {
  const char* msg = sqlite3_errmsg(conn_);
  int ext = sqlite3_extended_errcode(conn_);
  if ((ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY) && msg) {
    // "UNIQUE constraint failed: O.T.A, O.T.B": find the key by its columns.
    std::vector<std::string> cols;
    // Example: "UNIQUE constraint failed: O.T.A, O.T.B" yields the columns {A, B}. A constraint
    // must list exactly those columns in that order. If several match, the last one wins.
    const char* p = std::strstr(msg, "failed: ");
    std::string list = p ? p + 8 : "";
    size_t start = 0;
    while (start < list.size()) {
      size_t comma = list.find(", ", start);
      std::string item =
          list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      // An item without a dot gives npos+1, which is 0, so the whole item is kept.
      cols.push_back(item.substr(item.rfind('.') + 1));
      if (comma == std::string::npos) break;
      start = comma + 2;
    }
    std::string table_owner = tr.target_owner, table = tr.target_name;
    std::string owner = table_owner, name;
    for (const CatConstraint* k : catalog_->ConstraintsOf(tr.target_obj))
      if ((k->type == 'P' || k->type == 'U') && k->columns == cols) {
        owner = k->owner;
        name = k->name;
      }
    if (name.empty()) {
      // A unique index created with CREATE UNIQUE INDEX: look it up in the catalog tables.
      try {
        SqliteStmt st(
            conn_,
            "SELECT o.owner, o.name FROM ora$indexes i JOIN ora$objects o ON o.obj = i.obj "
            "WHERE i.table_obj = ? AND i.uniqueness = 'UNIQUE' AND (SELECT "
            "group_concat(column_name, ',') "
            "FROM (SELECT column_name FROM ora$ind_columns c WHERE c.obj = i.obj ORDER BY "
            "position)) = ?");
        std::string joined;
        // Joined with bare commas to match group_concat over the index columns ordered by
        // position.
        for (const std::string& c : cols) joined += (joined.empty() ? "" : ",") + c;
        st.Bind(1, tr.target_obj).Bind(2, joined);
        if (st.Step()) {
          owner = st.Text(0);
          name = st.Text(1);
        }
      } catch (...) {
      }
    }
    // When neither lookup finds a key, a fixed name is reported under the table owner.
    if (name.empty()) name = "SYS_C000000";
    return OraError(1, "unique constraint (" + owner + "." + name + ") violated");
  }
  if (ext == SQLITE_CONSTRAINT_CHECK && msg) {
    const char* p = std::strstr(msg, "failed: ");
    // Whatever SQLite prints after "failed: " becomes the constraint name in ORA-02290.
    return OraError(2290, std::string("check constraint (") + (p ? p + 8 : "") + ") violated");
  }
  // A missing table maps to ORA-00942; every other error goes through the generic translation.
  if (msg && std::strncmp(msg, "no such table", 13) == 0)
    return OraError(942, "table or view does not exist");
  return ErrorFromSqlite(conn_, rc);
}

}  // namespace ociembedded
