/*
 * Runs an INSERT, UPDATE or DELETE one row at a time when its target is a view or a table with
 * triggers. Executor::Run resolves the target and records the columns the statement sets and their
 * value texts. For a view it either notes INSTEAD OF triggers or maps the view onto one
 * key-preserved base table. It then builds a SELECT that yields each row's rowid, or its old view
 * columns, plus the new values, and fetches every row before changing any. Each row then goes to
 * Instead or Change. Internal statements are cached by their SQL text, and any exception rolls
 * back to the statement mark.
 */
#include "embedded/engine/row_dml.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <optional>

#include "embedded/engine/access_control.h"
#include "embedded/engine/session_impl.h"
#include "embedded/engine/sql_functions.h"
#include "embedded/engine/triggers.h"
#include "embedded/engine/updatable_view.h"
#include "embedded/sql/lexer.h"

namespace ociembedded {
namespace {

using K = sql::Stmt::Kind;

// The DEFAULT keyword in a value position parses as a one-part name, so it is matched as that
// name, in upper case.
bool IsDefault(const sql::Expr& e) {
  return e.kind == sql::Expr::Kind::Name && e.parts.size() == 1 && e.parts[0] == "DEFAULT";
}

std::string Qualified(const CatObject& o) { return QuoteIdent(o.owner) + "." + QuoteIdent(o.name); }

std::vector<std::string> VisibleColumns(const CatObject& o) {
  std::vector<std::string> r;
  for (const CatColumn& c : o.columns)
    if (!c.hidden) r.push_back(c.name);
  return r;
}

// Returns v.size() when x is absent.
size_t IndexOf(const std::vector<std::string>& v, const std::string& x) {
  return static_cast<size_t>(std::find(v.begin(), v.end(), x) - v.begin());
}

class Executor {
 public:
  Executor(SessionImpl& s, const PreparedText& p, const std::vector<Value>& in,
           std::vector<std::vector<Value>>* out)
      : s_(s), p_(p), st_(*p.parse.stmt), in_(in), out_(out), cat_(s.CatalogSnapshot()) {}
  // Frees the temporary empty CLOB that EmptyLobValue made, if it made one; a value of 0 means
  // none was made.
  ~Executor() {
    if (empty_lob_) s_.Lobs().Release(empty_lob_);
  }
  Executor(const Executor&) = delete;
  Executor& operator=(const Executor&) = delete;

  RowDmlResult Run() {
    TranslateEnv env = s_.TranslationEnv();
    target_ = &ResolveObject(env, st_.schema, st_.name, st_.name_offset);
    event_ = st_.kind == K::Insert   ? DmlEvent::Insert
             : st_.kind == K::Update ? DmlEvent::Update
                                     : DmlEvent::Delete;
    target_cols_ = VisibleColumns(*target_);
    Given();
    // For a view, Through sets either instead_ or both base_ and view_. With INSTEAD OF, base_
    // stays null, so statement triggers and base_given_ are skipped below.
    if (target_->type == "VIEW")
      Through(env);
    else
      base_ = target_;
    if (base_) {
      base_cols_ = VisibleColumns(*base_);
      // base_given_ runs parallel to given_ by index and holds each name as the base table spells
      // it.
      for (const std::string& g : given_) base_given_.push_back(BaseColumn(g));
    }
    if (instead_ && !st_.returning.exprs.empty())
      throw OraError(22816, "unsupported feature with RETURNING clause", st_.offset);
    // out_ gets one vector per placeholder, so Returning can index it by a RETURNING INTO
    // placeholder position.
    if (out_ && out_->size() < p_.placeholders.size()) out_->resize(p_.placeholders.size());
    s_.BeginWrite();
    // The mark is taken after BeginWrite. Any exception, including one raised by a trigger, rolls
    // back to it before being rethrown.
    SessionImpl::StatementMark mark = s_.MarkStatement();
    try {
      if (base_) FireStatementTriggers(s_, *base_, "BEFORE", event_, base_given_);
      // Source() is built twice, once for Outer to read its placeholders and once to run. Prepared
      // caches by text, so it is prepared only once. Every row is fetched before the first change,
      // so the changes cannot alter which rows are visited.
      for (const Row& r : Select(Source(), Outer(Source()))) instead_ ? Instead(r) : Change(r);
      if (base_) FireStatementTriggers(s_, *base_, "AFTER", event_, base_given_);
    } catch (...) {
      s_.UndoStatement(mark);
      throw;
    }
    s_.EndStatement(mark);
    return result_;
  }

 private:
  // The target columns the statement sets and the text of their values.
  void Given() {
    // Rejects unknown columns and the view's rowid column (ORA-00904), and also a column named
    // twice (ORA-00957).
    auto add = [&](const std::string& n, int offset) {
      if (!target_->Column(n) || n == kViewRowidColumn)
        throw OraError(904, "\"" + n + "\": invalid identifier", offset);
      if (std::find(given_.begin(), given_.end(), n) != given_.end())
        throw OraError(957, "duplicate column name", offset);
      given_.push_back(n);
    };
    if (st_.kind == K::Update) {
      for (const auto& u : st_.sets) {
        // A multi-column SET such as (a, b) = (...) is reported as unimplemented.
        if (u.columns.size() != 1) throw OraError(3001, "unimplemented feature", u.offset);
        add(u.columns[0], u.offset);
        values_.push_back(IsDefault(*u.value) ? "DEFAULT" : Slice(*u.value));
      }
    } else if (st_.kind == K::Insert) {
      // Without a column list, every visible column of the target is used, in catalog order.
      for (const std::string& n : st_.columns.empty() ? target_cols_ : st_.columns)
        add(n, st_.offset);
      // INSERT ... SELECT leaves values_ empty. Only the first VALUES row is read.
      if (!st_.values.empty()) {
        const auto& row = st_.values[0];
        if (row.size() < given_.size()) throw OraError(947, "not enough values", st_.offset);
        if (row.size() > given_.size()) throw OraError(913, "too many values", st_.offset);
        for (const auto& v : row) values_.push_back(IsDefault(*v) ? "DEFAULT" : Slice(*v));
      }
    }
  }

  // DML through a view: its INSTEAD OF triggers, else its key-preserved table.
  void Through(const TranslateEnv& env) {
    // Any enabled trigger on the view that fires on this event sends every row through the
    // triggers instead of a base table.
    for (const auto& t : TriggersOn(s_, target_->id)) {
      bool on = event_ == DmlEvent::Insert   ? t->def.on_insert
                : event_ == DmlEvent::Update ? t->def.on_update
                                             : t->def.on_delete;
      instead_ = instead_ || (t->enabled && on);
    }
    if (instead_) return;
    view_ = AnalyzeView(*target_, env);
    const UpdatableView& v = *view_;
    int at = st_.name_offset;
    if (v.read_only)
      throw OraError(42399, "cannot perform a DML operation on a read-only view", at);
    if (!v.simple) throw OraError(1732, "data manipulation operation not legal on this view", at);
    // rowid_base is the index of the base table whose rowid serves as the view's; a negative value
    // means there is none.
    int base = v.rowid_base;
    if (event_ == DmlEvent::Delete) {
      if (base < 0)
        throw OraError(1752, "cannot delete from view without exactly one key-preserved table", at);
    } else {
      // Index of the one base table the given columns map to, or -1 until one is seen. For
      // example, in a view joining emp (index 0) with dept (index 1), setting only emp columns
      // leaves used at 0, while adding a dept column raises ORA-01776.
      int used = -1;
      for (const std::string& g : given_) {
        const ViewColumn* c = v.Column(g);
        if (!c || c->base < 0) throw OraError(1733, "virtual column not allowed here", at);
        if (used >= 0 && c->base != used)
          throw OraError(1776, "cannot modify more than one base table through a join view", at);
        used = c->base;
        if (!v.bases[static_cast<size_t>(used)].key_preserved)
          throw OraError(1779, "cannot modify a column which maps to a non key-preserved table",
                         at);
      }
      // Rows are found by the view's ROWID, which is its first key-preserved table's.
      if (used >= 0 && used != base)
        throw OraError(1779, "cannot modify a column which maps to a non key-preserved table", at);
      // Even when no column is named (used is -1), an insert or update still needs a rowid table.
      if (base < 0) throw OraError(1732, "data manipulation operation not legal on this view", at);
    }
    base_ = v.bases[static_cast<size_t>(base)].table;
  }

  // Maps a view column to its base column through view_. Without a view, the name stays as it is.
  std::string BaseColumn(const std::string& target_column) const {
    if (!view_) return target_column;
    return view_->Column(target_column)->base_column;
  }

  // The text of `e`. A parenthesized expression starts inside its parentheses and ends after
  // them: the opening ones are put back.
  std::string Slice(const sql::Expr& e) const {
    // An empty span, or one that ends past the statement text, cannot be sliced and is reported as
    // unimplemented.
    if (e.end <= e.offset || static_cast<size_t>(e.end) > p_.text.size())
      throw OraError(3001, "unimplemented feature", e.offset);
    std::string text =
        p_.text.substr(static_cast<size_t>(e.offset), static_cast<size_t>(e.end - e.offset));
    // lowest is the deepest unmatched ')' count. For example, the text "a + b) * c" reaches depth
    // -1, so one '(' is prefixed, giving "(a + b) * c".
    int depth = 0, lowest = 0;
    for (const sql::Token& t : sql::Tokenize(text, true)) {
      if (t.IsSymbol("(")) ++depth;
      if (t.IsSymbol(")")) lowest = std::min(lowest, --depth);
    }
    return std::string(static_cast<size_t>(-lowest), '(') + text;
  }

  std::string DefaultOf(const std::string& target_column) const {
    // Takes the default from the base table's column when one exists, or from the target's own
    // column for INSTEAD OF. A column with no default text gives the literal NULL.
    const CatObject& o = base_ ? *base_ : *target_;
    const CatColumn* c = o.Column(base_ ? BaseColumn(target_column) : target_column);
    return c && !c->default_text.empty() ? c->default_text : "NULL";
  }

  // The query that finds the statement's rows: the rowid (or, for INSTEAD OF, the view's old
  // columns), then the new values of the given columns.
  std::string Source() const {
    if (st_.kind == K::Insert) {
      // For INSERT ... SELECT, the user's query text is run as written, from its offset to the end
      // of the statement.
      if (st_.values.empty()) return p_.text.substr(static_cast<size_t>(st_.query->offset));
      // Each value is parenthesized, and DEFAULT is replaced by the column's default. For example,
      // INSERT INTO t(a, b) VALUES(:x, DEFAULT) with b defaulting to 0 yields SELECT (:x), (0)
      // FROM DUAL.
      std::string r = "SELECT ";
      for (size_t i = 0; i < values_.size(); ++i)
        r +=
            (i ? ", (" : "(") + (values_[i] == "DEFAULT" ? DefaultOf(given_[i]) : values_[i]) + ")";
      return r + " FROM DUAL";
    }
    std::string r = "SELECT ";
    // INSTEAD OF rows carry every visible view column as the old values. Instead reads the new
    // values after those n columns.
    if (instead_) {
      for (size_t i = 0; i < target_cols_.size(); ++i)
        r += (i ? ", " : "") + QuoteIdent(target_cols_[i]);
    } else {
      r += "ROWID";
    }
    for (size_t i = 0; i < values_.size(); ++i)
      r += ", (" + (values_[i] == "DEFAULT" ? DefaultOf(given_[i]) : values_[i]) + ")";
    r += " FROM " + Qualified(*target_) + Alias();
    // The user's WHERE text is reused under the user's alias, so its placeholders are the client's
    // placeholders, bound by Outer.
    if (st_.where) r += " WHERE " + Slice(*st_.where);
    return r;
  }

  std::string Alias() const { return st_.alias.empty() ? "" : " " + QuoteIdent(st_.alias); }

  Statement& Prepared(const std::string& sql) {
    // Map nodes do not move, so references returned here stay valid for the executor's lifetime.
    auto& slot = statements_[sql];
    if (!slot) {
      InternalStatements internal(s_);  // the view's own checks were made on the user's statement
      slot = s_.Prepare(sql);
    }
    return *slot;
  }

  // The client's values for the placeholders of `sql`, matched by name.
  std::vector<Value> Outer(const std::string& sql) {
    std::vector<Value> r;
    // Each placeholder of the internal SQL takes the client's value bound under the same name,
    // using the first match. A name with no match, or with no input, gets an empty Value.
    for (const Placeholder& ph : Prepared(sql).Placeholders()) {
      Value v;
      for (size_t i = 0; i < p_.placeholders.size(); ++i)
        if (p_.placeholders[i].name == ph.name) {
          if (i < in_.size()) v = in_[i];
          break;
        }
      r.push_back(v);
    }
    return r;
  }

  std::vector<Row> Select(const std::string& sql, const std::vector<Value>& in) {
    Statement& st = Prepared(sql);
    st.Execute(in);
    std::vector<Row> rows;
    Row r;
    while (st.Fetch(r)) rows.push_back(r);
    return rows;
  }

  // DML the executor issues itself: no triggers, no row-by-row again.
  Statement& Plain(const std::string& sql, const std::vector<Value>& in) {
    Statement& st = Prepared(sql);
    // The counter is raised only around Execute and lowered on both the normal and the exception
    // path, so a failure cannot leave it raised. Nested calls stack.
    DmlFiringState& f = s_.PackageState<DmlFiringState>();
    ++f.plain;
    try {
      st.Execute(in);
    } catch (...) {
      --f.plain;
      throw;
    }
    --f.plain;
    return st;
  }

  void Instead(const Row& r) {
    size_t n = target_cols_.size();
    std::vector<Value> old_row(n), new_row(n);
    // For UPDATE and DELETE, the row starts with n old view columns. Otherwise the old row stays
    // all empty.
    if (event_ != DmlEvent::Insert)
      for (size_t i = 0; i < n && i < r.size(); ++i) old_row[i] = r[i];
    if (event_ == DmlEvent::Update) new_row = old_row;
    // For INSERT, the new values start at column 0. For UPDATE they follow the old columns. DELETE
    // leaves the new row empty.
    size_t first = event_ == DmlEvent::Insert ? 0 : n;
    if (event_ != DmlEvent::Delete)
      for (size_t k = 0; k < given_.size() && first + k < r.size(); ++k)
        new_row[IndexOf(target_cols_, given_[k])] = r[first + k];
    FireRowTriggers(s_, *target_, "INSTEAD OF", event_, given_, old_row, &new_row, false);
    ++result_.rows;
  }

  std::string ColumnList() const {
    std::string r;
    for (size_t i = 0; i < base_cols_.size(); ++i) r += (i ? ", " : "") + QuoteIdent(base_cols_[i]);
    return r;
  }

  // Evaluates every base column's default in one SELECT FROM DUAL, so an inserted row starts from
  // its defaults before the given values overwrite them.
  std::vector<Value> Defaults() {
    std::string sql = "SELECT ";
    for (size_t i = 0; i < base_cols_.size(); ++i) {
      const CatColumn* c = base_->Column(base_cols_[i]);
      sql += (i ? ", " : "") + (c->default_text.empty() ? std::string("NULL") : c->default_text);
    }
    std::vector<Row> rows = Select(sql + " FROM DUAL", {});
    return rows.empty() ? std::vector<Value>(base_cols_.size()) : rows[0];
  }

  void Change(const Row& r) {
    size_t n = base_cols_.size();
    std::vector<Value> old_row(n), new_row(n);
    Value rowid;
    size_t first = 0;
    // For UPDATE and DELETE, column 0 is the rowid and the new values follow it. For INSERT, the
    // new values start at column 0.
    if (event_ != DmlEvent::Insert) {
      rowid = r.at(0);
      first = 1;
      // A null rowid, such as an outer-joined row with no base row, is skipped and not counted.
      if (rowid.IsNull()) return;
      std::vector<Row> old = Select(
          "SELECT " + ColumnList() + " FROM " + Qualified(*base_) + " WHERE ROWID = :1", {rowid});
      if (old.empty()) return;  // gone since the rows were found
      old_row = old[0];
      new_row = old_row;
    } else {
      new_row = Defaults();
    }
    if (event_ == DmlEvent::Delete) new_row.assign(n, Value());
    // values_ is parallel to base_given_. Value text spelled EMPTY_CLOB() or EMPTY_BLOB() becomes
    // a real empty LOB. INSERT ... SELECT has no value text, so it never matches.
    for (size_t k = 0; event_ != DmlEvent::Delete && k < base_given_.size(); ++k)
      new_row[IndexOf(base_cols_, base_given_[k])] =
          EmptyLob(values_.empty() ? "" : values_[k]) ? EmptyLobValue() : r.at(first + k);
    // This snapshot is taken before the BEFORE triggers run, so Apply can also write columns that
    // a trigger changed.
    std::vector<Value> before = new_row;
    // False only for INSERT ... VALUES.
    bool mutating = !(event_ == DmlEvent::Insert && !st_.values.empty());
    FireRowTriggers(s_, *base_, "BEFORE", event_, base_given_, old_row, &new_row, mutating);
    // DELETE reads RETURNING values while the row still exists. Other events read them after
    // Apply, which has set the new row's rowid.
    if (event_ == DmlEvent::Delete) Returning(rowid);
    Apply(rowid, before, new_row);
    // After the change, the row must still be visible through the view by its rowid; otherwise
    // ORA-01402 is raised, and Run undoes the statement.
    if (view_ && view_->check_option && event_ != DmlEvent::Delete &&
        Select("SELECT 1 FROM " + Qualified(*target_) + " WHERE ROWID = :1", {rowid}).empty())
      throw OraError(1402, "view WITH CHECK OPTION where-clause violation");
    FireRowTriggers(s_, *base_, "AFTER", event_, base_given_, old_row, &new_row, mutating);
    if (event_ != DmlEvent::Delete) Returning(rowid);
    result_.last_rowid = rowid.IsNull() ? "" : std::string(rowid.AsBytes());
    ++result_.rows;
  }

  // rowid is both input and output: an INSERT fills it with the new row's rowid.
  void Apply(Value& rowid, const std::vector<Value>& before, const std::vector<Value>& new_row) {
    std::string table = Qualified(*base_);
    if (event_ == DmlEvent::Delete) {
      Plain("DELETE FROM " + table + " WHERE ROWID = :1", {rowid});
      return;
    }
    std::vector<Value> in;
    if (event_ == DmlEvent::Insert) {
      std::string marks;
      // The insert names every base column, so the defaults computed earlier are written
      // explicitly.
      for (size_t i = 0; i < new_row.size(); ++i)
        marks += (i ? ", " : "") + Mark(i, new_row[i], in);
      Statement& st =
          Plain("INSERT INTO " + table + "(" + ColumnList() + ") VALUES(" + marks + ")", in);
      rowid = Value::Text(st.LastRowId());
      return;
    }
    std::string sets;
    for (size_t i = 0; i < base_cols_.size(); ++i) {
      bool named =
          std::find(base_given_.begin(), base_given_.end(), base_cols_[i]) != base_given_.end();
      // UPDATE sets the columns the statement named plus any that a BEFORE trigger changed. For
      // example, SET a = 1 with a trigger that sets b gives SET a = :1, b = :2 WHERE ROWID = :3.
      if (!named && before[i] == new_row[i]) continue;
      sets +=
          (sets.empty() ? "" : ", ") + QuoteIdent(base_cols_[i]) + " = " + Mark(i, new_row[i], in);
    }
    // When nothing changed, no UPDATE runs, though the row's triggers have fired and it is still
    // counted.
    if (sets.empty()) return;
    in.push_back(rowid);
    Plain("UPDATE " + table + " SET " + sets + " WHERE ROWID = :" + std::to_string(in.size()), in);
  }

  // The placeholder for base column i's new value, or the empty LOB a bind cannot carry.
  std::string Mark(size_t i, const Value& v, std::vector<Value>& in) const {
    TypeKind t = base_->Column(base_cols_[i])->type.kind;
    bool lob = t == TypeKind::Clob || t == TypeKind::NClob || t == TypeKind::Blob;
    if (lob && v.kind() == Value::Kind::Lob && s_.Lobs().Length(v.AsInteger()) == 0)
      return t == TypeKind::Blob ? "EMPTY_BLOB()" : "EMPTY_CLOB()";
    in.push_back(v);
    // Bind numbers follow the push order of `in`, so each mark matches its value even when an
    // EMPTY_ literal takes no bind.
    return ":" + std::to_string(in.size());
  }

  // An empty LOB, which a fetch of EMPTY_CLOB() would give as NULL.
  Value EmptyLobValue() {
    // Created once per executor and reused for every row and column that needs it.
    if (!empty_lob_) empty_lob_ = s_.Lobs().NewTemporary(LobKind::Clob);
    return Value::Lob(empty_lob_);
  }

  static bool EmptyLob(const std::string& value_text) {
    std::string u;
    // Blanks are dropped and letters upper-cased, so "empty_clob ( )" also matches.
    for (char c : value_text)
      if (c != ' ') u += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u == "EMPTY_CLOB()" || u == "EMPTY_BLOB()";
  }

  // A LOB column returned gives a locator of its row (null only when the column is), so that the
  // client can write it, as on the plain path; a fetch would not tell empty from null.
  void Returning(const Value& rowid) {
    const auto& r = st_.returning;
    if (r.exprs.empty() || !out_) return;
    std::string sql = "SELECT ";
    std::vector<const CatColumn*> lobs;
    // Each LOB-column expression is followed by a null-flag column, so col advances by one or two
    // per expression. For example, RETURNING a, c with c a CLOB selects a, c, CASE WHEN c IS NULL
    // THEN 0 ELSE 1 END.
    for (size_t k = 0; k < r.exprs.size(); ++k) {
      std::string x = Slice(*r.exprs[k]);
      sql += (k ? ", " : "") + x;
      lobs.push_back(LobColumn(*r.exprs[k]));
      if (lobs.back()) sql += ", CASE WHEN " + x + " IS NULL THEN 0 ELSE 1 END";
    }
    sql += " FROM " + Qualified(*target_) + Alias() + " WHERE ROWID = :1";
    std::vector<Row> rows = Select(sql, {rowid});
    size_t col = 0;
    for (size_t k = 0; k < r.exprs.size(); ++k) {
      Value v = rows.empty() ? Value() : rows[0][col++];
      if (lobs[k] && !rows.empty() && !rows[0][col++].IsNull() && rows[0][col - 1].AsInteger())
        v = Locator(*lobs[k], rowid);
      // into[k] is a placeholder index into out_, which Run sized. Each changed row appends one
      // value.
      if (k < r.into.size()) (*out_)[static_cast<size_t>(r.into[k])].push_back(v);
    }
  }

  // The LOB column of the changed table that returning expression `x` names, if any.
  const CatColumn* LobColumn(const sql::Expr& x) const {
    // Only a bare or qualified name counts, taken by its last part. Through a view, the name must
    // be a view column.
    if (x.kind != sql::Expr::Kind::Name || !base_) return nullptr;
    const std::string& name = x.parts.back();
    if (view_ && !view_->Column(name)) return nullptr;
    const CatColumn* c = base_->Column(BaseColumn(name));
    if (!c) return nullptr;
    TypeKind t = c->type.kind;
    return t == TypeKind::Clob || t == TypeKind::NClob || t == TypeKind::Blob ? c : nullptr;
  }

  Value Locator(const CatColumn& c, const Value& rowid) {
    TypeKind t = c.type.kind;
    int64_t obj = 0, rid = 0;
    // A rowid that does not decode gives an empty Value instead of a locator.
    if (!DecodeRowid(rowid.AsBytes(), &obj, &rid)) return Value();
    LobKind kind = t == TypeKind::Clob    ? LobKind::Clob
                   : t == TypeKind::NClob ? LobKind::NClob
                                          : LobKind::Blob;
    return Value::Lob(s_.Lobs().ForRow(kind, base_->owner + "." + base_->name, c.name, rid, true));
  }

  SessionImpl& s_;
  const PreparedText& p_;
  const sql::Stmt& st_;
  const std::vector<Value>& in_;
  std::vector<std::vector<Value>>* out_;
  std::shared_ptr<const Catalog> cat_;  // keeps target_ and base_ alive
  const CatObject* target_ = nullptr;
  const CatObject* base_ = nullptr;  // the table changed; null for INSTEAD OF
  std::optional<UpdatableView> view_;
  bool instead_ = false;
  DmlEvent event_ = DmlEvent::Insert;
  std::vector<std::string> target_cols_, base_cols_;
  std::vector<std::string> given_, base_given_;
  std::vector<std::string> values_;
  // Internal statements, keyed by their exact SQL text.
  std::map<std::string, std::unique_ptr<Statement>> statements_;
  RowDmlResult result_;
  int64_t empty_lob_ = 0;
};

}  // namespace

bool NeedsRowDml(SessionImpl& session, const sql::Stmt& s, bool* is_view) {
  *is_view = false;
  // Only INSERT, UPDATE and DELETE can qualify. Built-in objects never do, a view always does, and
  // a table does only when it has triggers.
  if (s.kind != K::Insert && s.kind != K::Update && s.kind != K::Delete) return false;
  try {
    const CatObject& o = ResolveObject(session.TranslationEnv(), s.schema, s.name, s.name_offset);
    if (o.builtin) return false;
    if (o.type == "VIEW") return *is_view = true;
    return o.type == "TABLE" && HasTriggers(session, o.id);
  } catch (const OraError&) {
    return false;  // the translator reports it
  }
}

RowDmlResult RunRowDml(SessionImpl& session, const PreparedText& p,
                       const std::vector<Value>& inputs, std::vector<std::vector<Value>>* outputs) {
  // A fresh executor per call. Its cached statements and empty LOB go away when the call returns.
  return Executor(session, p, inputs, outputs).Run();
}

}  // namespace ociembedded
