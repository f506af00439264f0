/*
 * Translates parsed Oracle-dialect statements into SQLite SQL text, together with a Translation
 * that records the result columns, hidden rowid columns, lock targets, cursor texts and DML
 * targets. Translator::Run sends each statement kind to Query, Insert, Update, Delete or Merge.
 * Queries pass through SelectSql and BlockSql, which build Scope chains of Source entries that
 * names are resolved against. Value turns every expression into a TExpr holding SQL text, an
 * inferred type and flags, and hands off to helpers for functions, comparisons, CONNECT BY,
 * analytics and CURSOR expressions, which emit calls to ora_* SQL functions. The translator's
 * members (cursor captures, the active Hier, the alias counter, in_check_) carry state across the
 * whole recursion, so each public entry point builds a fresh Translator.
 */
#include "embedded/engine/translator.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "embedded/engine/instant_collation.h"
#include "embedded/engine/interval_translation.h"
#include "embedded/engine/ora_error.h"
#include "embedded/engine/sql_functions.h"
#include "embedded/engine/time_zone.h"
#include "embedded/engine/updatable_view.h"
#include "embedded/sql/parser.h"
#include "embedded/sql/stack_guard.h"

namespace ociembedded {
namespace {

using sql::Expr;
using sql::Select;
using sql::Stmt;
using sql::TableRef;
using sql::Window;
using K = Expr::Kind;

// The result of translating one expression. Coerce, Compare and the function mappings read its
// type and flags to decide which conversions to wrap around `sql`.
struct TExpr {
  std::string sql;
  SqlType type;
  // When this is non-empty, the expression is a ROWID, and Compare can match the raw SQLite rowid
  // against ora_rowid_num of the other side instead of comparing converted text.
  std::string rowid_int;  // for a ROWID pseudo-column: the SQLite rowid expression
  // Object number of the table the ROWID belongs to; it is passed to ora_rowid_num and ora_rowid.
  int64_t rowid_obj = 0;
  // Coerce pads only literals to a CHAR(n) length, and Compare trims fixed-char values only when
  // neither side is a literal.
  bool is_string_literal = false;
  // A bind's type is unknown until execution, so Coerce and the arithmetic wrap binds in run-time
  // converters such as ora_num and ora_bind_arith.
  bool is_bind = false;
  // Set when the expression contains a group function; WhereSql rejects such a condition with 934,
  // and nested aggregates throw 937.
  bool aggregate = false;
  bool not_null = false;  // a plain reference to a NOT NULL column (describe reports it)
};

// One FROM item as the statement's names see it. BlockSql, Hierarchy and DerivedColumns rewrite
// sql_alias and col_prefix as the item gets wrapped in derived tables.
struct Source {
  std::string alias;      // name the statement uses to qualify (alias or table name)
  std::string owner;      // for schema.table qualification
  std::string sql_alias;  // SQLite alias; empty: bare column names
  std::vector<CatColumn> cols;
  int64_t obj = 0;  // table object number (rowid), 0 for views and subqueries
  bool is_table = false;
  // Kept only for non-builtin stored views, so that RowidOf and ViewRowidTable can analyse them.
  const CatObject* view = nullptr;  // a stored view
  // Read through a derived table that renamed the columns to prefix + name (ROWNUM before
  // aggregation); the rowid is prefix + "$rowid".
  std::string col_prefix;
};

// The sources of one query level. `parent` lets correlated subqueries see outer columns, and
// `ctes` maps a WITH name to its SQLite CTE name and its columns.
struct Scope {
  std::vector<Source> sources;
  const Scope* parent = nullptr;
  std::map<std::string, std::pair<std::string, std::vector<CatColumn>>>* ctes = nullptr;
};

// The four vectors run in parallel, one entry per output column, with the hidden rowid columns
// BlockSql appends at the end.
struct SelectOut {
  std::string sql;
  std::vector<std::string> names;
  std::vector<SqlType> types;
  std::vector<bool> nullable;
};

// A hierarchical query block being translated: what LEVEL, PRIOR and the CONNECT_BY_ pseudo-
// columns read in the part of the translation under way.
struct Hier {
  std::string table;             // the derived table the rest of the block reads
  bool outer = false;            // translating the rest of the block (not START WITH, CONNECT BY)
  std::string level;             // SQL of LEVEL
  const Scope* prior = nullptr;  // the parent row, for PRIOR in CONNECT BY
  bool nocycle = false;
  std::map<const Expr*, TExpr> carried;  // PRIOR x, CONNECT_BY_ROOT x, SYS_CONNECT_BY_PATH
};

// Calls fn on every node of e, not entering subqueries.
void Walk(const Expr& e, const std::function<void(const Expr&)>& fn) {
  // Visits each node before its arguments. Subqueries hang off `sub`, not `args`, which is why
  // they are not entered.
  fn(e);
  for (const auto& a : e.args)
    if (a) Walk(*a, fn);
}

std::string Num(long long v) { return std::to_string(v); }

// Oracle's heading for an unnamed select-list item: the text upper-cased without blanks.
std::string Heading(const std::string& text) {
  // Blanks are dropped only outside single quotes; the quote character toggles the state and is
  // kept. Worked example: "a + 'x y'" becomes "A+'X Y'". The result is cut to 128 characters.
  std::string r;
  bool quote = false;
  for (char c : text) {
    if (c == '\'') quote = !quote;
    if (!quote && std::isspace(static_cast<unsigned char>(c))) continue;
    r += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (r.size() > 128) r.resize(128);
  return r;
}

// Analytic functions are computed after WHERE, GROUP BY and HAVING, so cannot appear there.
void NoAnalytics(const Expr& e) {
  // Throws 30483 at the first node that carries an OVER clause.
  Walk(e, [](const Expr& x) {
    if (x.over) throw OraError(30483, "window  functions are not allowed here", x.offset);
  });
}

class Translator {
 public:
  explicit Translator(const TranslateEnv& env) : env_(env) {}

  // The CURSOR check after the statement catches any CURSOR(…) that Query did not claim as a
  // top-level select-list column.
  Translation Run(const Stmt& s) {
    Translation t;
    switch (s.kind) {
      case Stmt::Kind::Select:
        Query(*s.query, t);
        break;
      case Stmt::Kind::Insert:
        Insert(s, t);
        break;
      case Stmt::Kind::Update:
        Update(s, t);
        break;
      case Stmt::Kind::Delete:
        Delete(s, t);
        break;
      case Stmt::Kind::Merge:
        Merge(s, t);
        break;
      default:
        throw OraError(3001, "unimplemented feature", s.offset);
    }
    NoCursorsLeft();
    return t;
  }

  // fetch_rowid is false for TranslateQuery, which then gets no hidden rowid column. lock_objs
  // collects the object number of each hidden rowid column that BlockSql appends to the select
  // list.
  void Query(const Select& q, Translation& t, bool fetch_rowid = true) {
    fetch_rowid_ = fetch_rowid;
    Scope root;
    std::map<std::string, std::pair<std::string, std::vector<CatColumn>>> ctes;
    root.ctes = &ctes;
    std::vector<int64_t> lock_objs;
    SelectOut out = SelectSql(q, root, false, &lock_objs);
    t.sql.push_back(out.sql);
    // Hidden rowid columns always follow the visible ones, so dropping as many trailing names as
    // lock_objs holds leaves only the columns the caller describes.
    size_t visible = out.names.size() - lock_objs.size();
    for (size_t i = 0; i < visible; ++i) {
      t.columns.push_back(Describe(out.names[i], out.types[i], out.nullable[i], env_.char_db));
      t.column_types.push_back(out.types[i]);
    }
    // A CURSOR(…) item of the top select list turns its column into a result-set column (116) and
    // moves the nested query text into t.cursors. Erasing it from cursor_texts_ is what lets
    // NoCursorsLeft pass.
    for (const auto& [column, x] : top_cursors_) {
      auto it = cursor_texts_.find(x);
      if (!q.block || column >= t.columns.size() || it == cursor_texts_.end()) continue;
      t.columns[column].data_type = 116;  // SQLT_RSET
      t.columns[column].data_size = 0;
      t.cursors.emplace_back(column, it->second);
      cursor_texts_.erase(it);
    }
    NoCursorsLeft();
    t.lock_objects = lock_objs;
    // Without FOR UPDATE the only hidden column BlockSql can add is the single table's rowid, so
    // it is reported as fetch_rowid_obj and not as a lock.
    if (!q.for_update.present && !lock_objs.empty()) {
      t.fetch_rowid_obj = lock_objs[0];
      t.lock_objects.clear();
    }
    t.for_update = q.for_update.present;
    t.nowait = q.for_update.nowait;
    t.wait_seconds = q.for_update.wait_seconds;
  }

  // A CURSOR(…) is a column of the statement's own select list only.
  void NoCursorsLeft() {
    // Reports the first CURSOR(…) still unclaimed, at its source offset.
    if (!cursor_texts_.empty())
      throw OraError(22902, "CURSOR expression not allowed", cursor_texts_.begin()->first->offset);
  }

  // The table is the only source, with an empty SQL alias, so columns come out as bare quoted
  // names. in_check_ makes binds, sequences, aggregates and session pseudocolumns errors, and it
  // stays set afterwards; TranslateCheck builds a new Translator for each call.
  std::string Check(const Expr& cond, const CatObject& table) {
    Scope sc;
    Source src;
    src.alias = table.name;
    src.owner = table.owner;
    src.cols = table.columns;
    sc.sources.push_back(std::move(src));
    in_check_ = true;
    return Cond(cond, sc).sql;
  }

  // The scope is empty, so any column reference in a default fails as an invalid identifier.
  TExpr Default(const Expr& e) {
    Scope sc;
    return Value(e, sc);
  }

 private:
  // ---------- names ----------
  const CatObject& Resolve(const std::string& schema, const std::string& name, int offset,
                           bool sequence = false) {
    // Thin wrapper over ResolveObject with this translator's environment.
    return ResolveObject(env_, schema, name, offset, sequence);
  }

  [[noreturn]] void Invalid(const Expr& e) {
    std::string n;
    // Rebuilds the dotted name with each part in double quotes, e.g. parts {E, X} give "E"."X".
    for (size_t i = 0; i < e.parts.size(); ++i) n += (i ? "." : "") + ("\"" + e.parts[i] + "\"");
    throw OraError(904, n + ": invalid identifier", e.offset);
  }

  // With no SQL alias (CHECK, RETURNING) the column is named bare. Otherwise it is
  // alias.prefix+name, where the prefix is set once DerivedColumns has moved the source into a
  // derived table.
  std::string ColRef(const Source& s, const std::string& col) const {
    if (s.sql_alias.empty()) return QuoteIdent(col);
    return QuoteIdent(s.sql_alias) + "." + QuoteIdent(s.col_prefix + col);
  }
  // A source read through a derived table reaches its rowid through the column DerivedColumns
  // named prefix + "$rowid".
  static std::string RowidRef(const Source& s) {
    if (s.sql_alias.empty()) return "rowid";
    if (!s.col_prefix.empty())
      return QuoteIdent(s.sql_alias) + "." + QuoteIdent(s.col_prefix + "$rowid");
    return QuoteIdent(s.sql_alias) + ".rowid";
  }

  // The order of checks matters: a view's hidden ORA$ROWID column wins first; then a stored view
  // that is not simple throws 1446, and any other non-table throws 1445. For a table the raw rowid
  // is kept in rowid_int for Compare, and the visible value is ora_rowid(object, rowid).
  TExpr RowidOf(const Source& s, const Expr& e) {
    for (const CatColumn& c : s.cols) {
      if (s.is_table || c.name != "ORA$ROWID" || !c.hidden) continue;
      TExpr r;  // a view's key-preserved table's rowid, kept in a hidden column
      r.sql = ColRef(s, c.name);
      r.type = SqlType::Of(TypeKind::Rowid);
      return r;
    }
    if (s.view && !AnalyzeView(*s.view, env_).simple)
      throw OraError(1446,
                     "cannot select ROWID from, or sample, a view with DISTINCT, GROUP BY, etc.",
                     e.offset);
    if (!s.is_table)
      throw OraError(
          1445, "cannot select ROWID from, or sample, a join view without a key-preserved table",
          e.offset);
    TExpr r;
    r.rowid_int = RowidRef(s);
    r.rowid_obj = s.obj;
    r.sql = "ora_rowid(" + Num(s.obj) + ", " + r.rowid_int + ")";
    r.type = SqlType::Of(TypeKind::Rowid);
    return r;
  }

  // The table whose rowid a stored view carries (0 if none).
  int64_t ViewRowidTable(const Source& s) {
    // The object number comes from the base table that AnalyzeView marks as carrying the rowid; a
    // negative rowid_base means none.
    if (!s.view || !s.view->Column("ORA$ROWID")) return 0;
    UpdatableView v = AnalyzeView(*s.view, env_);
    return v.rowid_base < 0 ? 0 : v.bases[static_cast<size_t>(v.rowid_base)].table->id;
  }

  const Source* FindSource(const Scope& sc, const std::vector<std::string>& qual) const {
    // Searches the innermost scope first. One part matches an alias; two parts match owner and
    // alias, and owner is empty for aliased sources, so schema.alias never matches.
    for (const Scope* p = &sc; p; p = p->parent) {
      for (const Source& s : p->sources) {
        if (qual.size() == 1 && s.alias == qual[0]) return &s;
        if (qual.size() == 2 && s.alias == qual[1] && s.owner == qual[0]) return &s;
      }
    }
    return nullptr;
  }

  TExpr ColumnOf(const Source& s, const CatColumn& c) {
    TExpr r;
    r.sql = ColRef(s, c.name);
    // Stored in UTC, read in the session zone.
    if (c.type.kind == TypeKind::TimestampLTZ) r.sql = "ora_ltz_show(" + r.sql + ")";
    r.type = c.type;
    r.not_null = !c.nullable;
    return r;
  }

  // An unqualified name is looked up one scope level at a time, outward. Two matches at the same
  // level throw 918, and the first level with any match wins, so inner columns shadow outer ones.
  // After that come pseudocolumns, then ROWID. A qualified name looks for a source and then for a
  // sequence.
  TExpr NameExpr(const Expr& e, const Scope& sc) {
    const auto& p = e.parts;
    if (p.size() == 1) {
      const std::string& n = p[0];
      for (const Scope* s = &sc; s; s = s->parent) {
        const Source* found = nullptr;
        const CatColumn* col = nullptr;
        for (const Source& src : s->sources) {
          for (const CatColumn& c : src.cols) {
            if (c.name == n && !c.hidden) {
              if (found) throw OraError(918, "column ambiguously defined", e.offset);
              found = &src;
              col = &c;
            }
          }
        }
        if (found) return Captured(e, found, ColumnOf(*found, *col));
      }
      if (TExpr r; Pseudo(n, r)) return r;
      if (n == "ROWID") {
        // Only the current level's sources count: one source gives its rowid, several throw 918,
        // and none falls through to Invalid.
        int tables = 0;
        const Source* only = nullptr;
        for (const Source& src : sc.sources) {
          ++tables;
          only = &src;
        }
        if (tables == 1) return RowidOf(*only, e);
        if (tables > 1) throw OraError(918, "column ambiguously defined", e.offset);
      }
      Invalid(e);
    }
    // qualifier.column or schema.table.column
    std::vector<std::string> qual(p.begin(), p.end() - 1);
    const std::string& col = p.back();
    if (const Source* s = FindSource(sc, qual)) {
      if (col == "ROWID") return RowidOf(*s, e);
      for (const CatColumn& c : s->cols)
        if (c.name == col && !c.hidden) return Captured(e, s, ColumnOf(*s, c));
      Invalid(e);
    }
    // A qualifier that is not a source is taken as a sequence name; Resolve with sequence=true
    // throws 2289 when no such sequence exists.
    if (col == "NEXTVAL" || col == "CURRVAL") {
      if (in_check_) Invalid(e);
      std::string schema = qual.size() == 2 ? qual[0] : "";
      const CatObject& seq = Resolve(schema, qual.back(), e.offset, true);
      TExpr r;
      r.sql = std::string(col == "NEXTVAL" ? "ora_nextval(" : "ora_currval(") + Num(seq.id) + ")";
      r.type = SqlType::Of(TypeKind::Number);
      return r;
    }
    Invalid(e);
  }

  // Maps session pseudocolumns to ora_* calls; ROWNUM becomes row_number() OVER (), counted over
  // the rows SQLite produces. In a CHECK, the hierarchical names and ROWNUM return false, so they
  // end as invalid identifiers, while the others reach the 2436 error below.
  bool Pseudo(const std::string& n, TExpr& r) {
    if (n == "SYSDATE" || n == "CURRENT_DATE") {
      r.sql = "ora_sysdate()";
      r.type = SqlType::Of(TypeKind::Date);
    } else if (n == "SYSTIMESTAMP" || n == "CURRENT_TIMESTAMP") {
      r.sql = n == "SYSTIMESTAMP" ? "ora_systimestamp(1)" : "ora_systimestamp(2)";
      r.type = SqlType::Of(TypeKind::TimestampTZ);
      r.type.precision = 6;
    } else if (n == "LOCALTIMESTAMP") {
      r.sql = "ora_systimestamp(0)";
      r.type = SqlType::Of(TypeKind::Timestamp);
      r.type.precision = 6;
    } else if (n == "USER") {
      r.sql = "ora_user()";
      r.type = SqlType::Text(128);
    } else if (n == "UID") {
      r.sql = "ora_uid()";
      r.type = SqlType::Of(TypeKind::Number);
    } else if (n == "LEVEL" || n == "CONNECT_BY_ISLEAF" || n == "CONNECT_BY_ISCYCLE") {
      if (in_check_) return false;
      return HierPseudo(n, r);
    } else if (n == "ROWNUM") {
      if (in_check_) return false;
      r.sql = "row_number() OVER ()";
      r.type = SqlType::Of(TypeKind::Number);
    } else if (n == "SESSIONTIMEZONE" || n == "DBTIMEZONE") {
      r.sql = n == "DBTIMEZONE" ? "'+00:00'" : "ora_sessiontimezone()";
      r.type = SqlType::Text(64);
    } else {
      return false;
    }
    if (in_check_)
      throw OraError(2436, "date or system variable wrongly specified in CHECK constraint");
    return true;
  }

  // ---------- hierarchical queries ----------
  bool HierPseudo(const std::string& n, TExpr& r) {
    // LEVEL reads hier_->level, which Hierarchy and Carry change for each part they translate.
    // ISLEAF and ISCYCLE exist only in the outer part, as columns of the derived table; returning
    // false before that makes NameExpr report an invalid identifier.
    if (!hier_) throw OraError(1788, "CONNECT BY clause required in this query block");
    r.type = SqlType::Of(TypeKind::Number);
    if (n == "LEVEL") {
      r.sql = hier_->level;
    } else if (!hier_->outer) {
      return false;  // not in START WITH or CONNECT BY
    } else if (n == "CONNECT_BY_ISLEAF") {
      r.sql = QuoteIdent(hier_->table) + ".\"h$leaf\"";
    } else {
      // ISCYCLE needs NOCYCLE because only then does Hierarchy compute the "h$cycle" column from a
      // real test.
      if (!hier_->nocycle)
        throw OraError(30930, "NOCYCLE keyword is required with CONNECT_BY_ISCYCLE pseudocolumn");
      r.sql = QuoteIdent(hier_->table) + ".\"h$cycle\"";
    }
    return true;
  }

  // PRIOR in CONNECT BY reads the parent row; elsewhere, and CONNECT_BY_ROOT, read a column the
  // hierarchy carries down.
  TExpr HierOperator(const Expr& e) {
    // PRIOR inside CONNECT BY is translated against the parent row's scope. hier_->prior is
    // cleared meanwhile, so a nested PRIOR falls through to the carried lookup and throws 976;
    // Restore puts the scope back even when Value throws. Anywhere else, PRIOR and CONNECT_BY_ROOT
    // must already be among the columns Carry prepared, keyed by the node's address.
    if (hier_ && hier_->prior && e.op == "PRIOR") {
      const Scope* parent = hier_->prior;
      hier_->prior = nullptr;  // PRIOR PRIOR x is not a thing
      struct Restore {
        Hier* h;
        const Scope* p;
        ~Restore() { h->prior = p; }
      } restore{hier_, parent};
      return Value(*e.args[0], *parent);
    }
    if (!hier_) throw OraError(1788, "CONNECT BY clause required in this query block", e.offset);
    auto it = hier_->carried.find(&e);
    if (it != hier_->carried.end()) return it->second;
    throw OraError(976, "Specified pseudocolumn or operator not allowed here.", e.offset);
  }

  // ---------- expressions ----------
  TExpr Cond(const Expr& e, const Scope& sc) { return Value(e, sc); }

  static bool IsText(const SqlType& t) { return t.IsCharacter(); }

  // Zoned timestamps order, group and match by instant.
  static std::string ByInstant(const TExpr& x) {
    // Only TIMESTAMP WITH TIME ZONE values get the instant collation.
    if (x.type.kind != TypeKind::TimestampTZ) return x.sql;
    return "(" + x.sql + " COLLATE " + std::string(kInstantCollation) + ")";
  }

  // Makes `x` comparable with a value of type `other` the way Oracle converts implicitly.
  std::string Coerce(const TExpr& x, const TExpr& other) {
    // The rules are checked in order: text or a bind against a timestamp goes through ora_to_ts_in
    // (flag 1 for a zoned one), against another datetime through ora_to_date_in, text against a
    // number through ora_to_number, a bind against a number through ora_num. A string literal
    // against CHAR(n) is padded, e.g. 'AB' against CHAR(4) becomes ora_rpad('AB', 4).
    const SqlType& o = other.type;
    if (o.IsTimestamp() && (IsText(x.type) || x.is_bind))
      return "ora_to_ts_in(" + x.sql + ", " + (o.kind == TypeKind::TimestampTZ ? "1" : "0") + ")";
    if (o.IsDatetime() && (IsText(x.type) || x.is_bind)) return "ora_to_date_in(" + x.sql + ")";
    if (o.IsNumeric() && IsText(x.type)) return "ora_to_number(" + x.sql + ")";
    if (o.IsNumeric() && x.is_bind) return "ora_num(" + x.sql + ")";
    if (o.IsFixedChar() && x.is_string_literal && o.length > 0) {
      return "ora_rpad(" + x.sql + ", " + Num(o.length) + ")";
    }
    return x.sql;
  }

  TExpr Compare(const std::string& op, TExpr a, TExpr b) {
    TExpr r;
    r.type = SqlType::Of(TypeKind::Number);
    r.aggregate = a.aggregate || b.aggregate;
    // For = or != between a ROWID and a non-rowid value, the raw integer rowid is compared with
    // ora_rowid_num of the other side; a ROWID on the right is swapped to the left first.
    if (!a.rowid_int.empty() && b.rowid_int.empty() && (op == "=" || op == "!=")) {
      r.sql =
          "(" + a.rowid_int + " " + op + " ora_rowid_num(" + Num(a.rowid_obj) + ", " + b.sql + "))";
      return r;
    }
    if (!b.rowid_int.empty() && a.rowid_int.empty() && (op == "=" || op == "!="))
      return Compare(op, b, a);
    std::string as = Coerce(a, b), bs = Coerce(b, a);
    // Intervals compare through IntervalKey, and zoned timestamps through ora_ts_utc, so the same
    // instant written in two zones is equal.
    if (a.type.IsInterval() || b.type.IsInterval()) as = IntervalKey(as), bs = IntervalKey(bs);
    if (a.type.kind == TypeKind::TimestampTZ || b.type.kind == TypeKind::TimestampTZ) {
      as = "ora_ts_utc(" + as + ")";
      bs = "ora_ts_utc(" + bs + ")";
    }
    // Two non-literal fixed-char values compare with trailing blanks trimmed, so 'A' in CHAR(1)
    // equals 'A  ' in CHAR(3).
    if (a.type.IsFixedChar() && b.type.IsFixedChar() && !a.is_string_literal &&
        !b.is_string_literal) {
      as = "rtrim(" + as + ", ' ')";
      bs = "rtrim(" + bs + ", ' ')";
    }
    r.sql = "(" + as + " " + op + " " + bs + ")";
    return r;
  }

  TExpr Value(const Expr& e, const Scope& sc) {
    // Checked on each call, so a deeply nested expression raises error 36 instead of running out
    // of stack.
    if (sql::StackLow())
      throw OraError(36,
                     "maximum number of recursive SQL levels (" +
                         std::to_string(sql::kMaxSqlNesting) + ") exceeded",
                     e.offset);
    TExpr r;
    switch (e.kind) {
      case K::Null:
        r.sql = "NULL";
        return r;
      case K::Number:
        r.sql = e.text;
        r.type = SqlType::Of(TypeKind::Number);
        return r;
      case K::String:
        r.sql = QuoteText(e.text);
        // A string literal is typed CHAR of its byte length; that is what lets Coerce and Compare
        // treat it as a fixed-char literal.
        r.type = SqlType::Of(TypeKind::Char);
        r.type.length = static_cast<int>(e.text.size());
        r.is_string_literal = true;
        return r;
      case K::Bind:
        if (in_check_)
          throw OraError(1027, "bind variables not allowed for data definition operations",
                         e.offset);
        // Bind indexes are 0-based, so the first bind becomes ?1. Each open CURSOR capture records
        // it, so the nested query's text gets it as a parameter.
        r.sql = "?" + Num(e.index + 1);
        r.is_bind = true;
        for (CursorCapture* c : captures_) c->refs[&e] = r.sql;
        return r;
      case K::Name:
        return NameExpr(e, sc);
      case K::Star:
        throw OraError(936, "missing expression", e.offset);
      case K::Unary: {
        if (e.op == "PRIOR" || e.op == "CONNECT_BY_ROOT") return HierOperator(e);
        TExpr a = Value(*e.args[0], sc);
        if (e.op == "NOT") {
          r.sql = "(NOT " + a.sql + ")";
          r.type = SqlType::Of(TypeKind::Number);
        } else {
          // Unary minus or plus turns a text operand into a number first.
          std::string v = IsText(a.type) ? "ora_to_number(" + a.sql + ")" : a.sql;
          r.sql = e.op == "-" ? "(-" + v + ")" : v;
          r.type = SqlType::Of(TypeKind::Number);
        }
        r.aggregate = a.aggregate;
        return r;
      }
      case K::Binary:
        return BinaryExpr(e, sc);
      case K::Func:
        return Function(e, sc);
      case K::Cast:
        return CastExpr(e, sc);
      case K::Case:
        return CaseExpr(e, sc);
      case K::Exists: {
        SelectOut o = Sub(*e.sub, sc);
        r.sql = "EXISTS (" + o.sql + ")";
        r.type = SqlType::Of(TypeKind::Number);
        return r;
      }
      case K::Cursor:
        return CursorExpr(e, sc);
      case K::Subquery: {
        SelectOut o = Sub(*e.sub, sc);
        // A scalar subquery must yield exactly one column, or the query throws 913.
        if (o.names.size() != 1) throw OraError(913, "too many values", e.offset);
        r.sql = "(" + o.sql + ")";
        r.type = o.types[0];
        return r;
      }
      case K::InList: {
        TExpr a = Value(*e.args[0], sc);
        std::string list;
        for (size_t i = 1; i < e.args.size(); ++i) {
          TExpr b = Value(*e.args[i], sc);
          // Against a ROWID each list item is converted with ora_rowid_text, and the left side
          // keeps its visible ora_rowid form.
          if (!a.rowid_int.empty()) b.sql = "ora_rowid_text(" + b.sql + ")";
          list += (i > 1 ? ", " : "") + Coerce(b, a);
        }
        std::string lhs = ByInstant(a);
        r.sql = "(" + lhs + (e.negated ? " NOT IN (" : " IN (") + list + "))";
        r.type = SqlType::Of(TypeKind::Number);
        r.aggregate = a.aggregate;
        return r;
      }
      case K::InSelect: {
        std::string lhs;
        for (size_t i = 0; i < e.args.size(); ++i)
          lhs += (i ? ", " : "") + Value(*e.args[i], sc).sql;
        if (e.args.size() > 1) lhs = "(" + lhs + ")";
        SelectOut o = Sub(*e.sub, sc);
        // The column counts must agree: more subquery columns throw 913 and fewer throw 947.
        if (o.names.size() != e.args.size())
          throw OraError(o.names.size() > e.args.size() ? 913 : 947,
                         o.names.size() > e.args.size() ? "too many values" : "not enough values",
                         e.offset);
        r.sql = "(" + lhs + (e.negated ? " NOT IN (" : " IN (") + o.sql + "))";
        r.type = SqlType::Of(TypeKind::Number);
        return r;
      }
      case K::Between: {
        TExpr a = Value(*e.args[0], sc), lo = Value(*e.args[1], sc), hi = Value(*e.args[2], sc);
        r.sql = "(" + ByInstant(a) + (e.negated ? " NOT BETWEEN " : " BETWEEN ") + Coerce(lo, a) +
                " AND " + Coerce(hi, a) + ")";
        r.type = SqlType::Of(TypeKind::Number);
        r.aggregate = a.aggregate;
        return r;
      }
      case K::Like: {
        TExpr a = Value(*e.args[0], sc), p = Value(*e.args[1], sc);
        // Both LIKE operands are made text first, so dates and numbers match in their session NLS
        // format.
        r.sql = "(" + TextOf(a) + (e.negated ? " NOT LIKE " : " LIKE ") + TextOf(p);
        if (e.args.size() > 2) r.sql += " ESCAPE " + Value(*e.args[2], sc).sql;
        r.sql += ")";
        r.type = SqlType::Of(TypeKind::Number);
        return r;
      }
      case K::IsNull: {
        TExpr a = Value(*e.args[0], sc);
        r.sql = "(" + a.sql + (e.negated ? " IS NOT NULL)" : " IS NULL)");
        r.type = SqlType::Of(TypeKind::Number);
        r.aggregate = a.aggregate;
        return r;
      }
      case K::Compare:
        return Quantified(e, sc);
      case K::Tuple: {
        std::string l;
        // A tuple gets no type, only the parenthesised list of its elements.
        for (size_t i = 0; i < e.args.size(); ++i) l += (i ? ", " : "") + Value(*e.args[i], sc).sql;
        r.sql = "(" + l + ")";
        return r;
      }
    }
    throw OraError(3001, "unimplemented feature", e.offset);
  }

  // The expression as text, converting dates with the session's NLS format.
  std::string TextOf(const TExpr& a) {
    // A NULL format makes the ora_*_to_char function use the session's default format.
    if (a.type.IsDate()) return "ora_date_to_char(" + a.sql + ", NULL)";
    if (a.type.IsTimestamp()) return "ora_ts_to_char(" + a.sql + ", NULL)";
    if (a.type.IsNumeric()) return "ora_num_to_char(" + a.sql + ", NULL)";
    return a.sql;
  }

  TExpr BinaryExpr(const Expr& e, const Scope& sc) {
    const std::string& op = e.op;
    TExpr r;
    // AND and OR keep the raw SQL of both sides, which are not coerced.
    if (op == "AND" || op == "OR") {
      TExpr a = Cond(*e.args[0], sc), b = Cond(*e.args[1], sc);
      r.sql = "(" + a.sql + " " + op + " " + b.sql + ")";
      r.type = SqlType::Of(TypeKind::Number);
      r.aggregate = a.aggregate || b.aggregate;
      return r;
    }
    TExpr a = Value(*e.args[0], sc), b = Value(*e.args[1], sc);
    if (op == "=" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=")
      return Compare(op == "!=" ? "<>" : op, std::move(a), std::move(b));
    r.aggregate = a.aggregate || b.aggregate;
    // Worked length example: VARCHAR2(10) || a value of unknown length gives 10 + 40 = 50; the sum
    // is capped at 4000.
    if (op == "||") {
      r.sql = "ora_concat(" + TextOf(a) + ", " + TextOf(b) + ")";
      r.type = SqlType::Text(std::min(
          4000, (a.type.length ? a.type.length : 40) + (b.type.length ? b.type.length : 40)));
      return r;
    }
    // Interval arithmetic is tried before any date or number rule and returns its own SQL and
    // type.
    if (TypedSql t; IntervalArithmetic(op, {a.sql, a.type, a.is_bind}, {b.sql, b.type, b.is_bind},
                                       e.offset, &t))
      return r.sql = t.sql, r.type = t.type, r;
    auto num = [&](const TExpr& x) {
      if (IsText(x.type) || x.is_bind) return "ora_num(" + x.sql + ")";
      return x.sql;
    };
    // A bind may be a DATE: decided when the values are known.
    bool bind_a = a.is_bind && !b.type.IsDatetime(), bind_b = b.is_bind && !a.type.IsDatetime();
    // The result keeps the Unknown type, and ora_bind_arith decides at run time whether the
    // operands are dates or numbers.
    if ((op == "+" || op == "-") && (bind_a || (bind_b && op == "+"))) {
      r.sql = "ora_bind_arith(" + a.sql + ", " + b.sql + ", '" + op + "')";
      return r;  // of unknown type: TO_CHAR and the fetch tell dates from numbers by the value
    }
    // A bind minus a datetime is converted to a date and gives the difference in days.
    if (op == "-" && a.is_bind && b.type.IsDatetime()) {
      r.sql = "ora_date_diff(ora_to_date_in(" + a.sql + "), " + b.sql + ")";
      r.type = SqlType::Of(TypeKind::Number);
      return r;
    }
    // A datetime minus a datetime gives a day count; a datetime plus or minus anything else goes
    // through ora_date_add, with the number negated for minus.
    if ((op == "+" || op == "-") && a.type.IsDatetime()) {
      if (op == "-" && (b.type.IsDatetime() || (b.is_bind && false))) {
        r.sql = "ora_date_diff(" + a.sql + ", " + b.sql + ")";
        r.type = SqlType::Of(TypeKind::Number);
        return r;
      }
      r.sql = "ora_date_add(" + a.sql + ", " + (op == "-" ? "-" : "") + "(" + num(b) + "))";
      r.type = SqlType::Of(TypeKind::Date);
      return r;
    }
    // A number plus a datetime is rewritten with the date first, so ora_date_add always gets the
    // date as its first argument.
    if (op == "+" && b.type.IsDatetime()) {
      r.sql = "ora_date_add(" + b.sql + ", " + num(a) + ")";
      r.type = SqlType::Of(TypeKind::Date);
      return r;
    }
    r.type = SqlType::Of(TypeKind::Number);
    // Division goes through ora_div; the other operators stay SQLite arithmetic on values forced
    // numeric by num().
    if (op == "/") {
      r.sql = "ora_div(" + num(a) + ", " + num(b) + ")";
    } else {
      r.sql = "(" + num(a) + " " + op + " " + num(b) + ")";
    }
    return r;
  }

  // ANY becomes EXISTS of a subquery row that satisfies the comparison, and ALL becomes NOT EXISTS
  // of a row that fails it; an empty subquery therefore gives false for ANY and true for ALL. Only
  // the subquery's first column is compared, under the alias q$.
  TExpr Quantified(const Expr& e, const Scope& sc) {
    TExpr a = Value(*e.args[0], sc);
    SelectOut o = Sub(*e.sub, sc);
    TExpr r;
    r.type = SqlType::Of(TypeKind::Number);
    std::string col = "q$." + QuoteIdent(o.names[0]);
    std::string op = e.op == "!=" ? "<>" : e.op;
    if (e.quantifier == "ANY")
      r.sql =
          "EXISTS (SELECT 1 FROM (" + o.sql + ") AS q$ WHERE " + a.sql + " " + op + " " + col + ")";
    else
      r.sql = "NOT EXISTS (SELECT 1 FROM (" + o.sql + ") AS q$ WHERE NOT (" + a.sql + " " + op +
              " " + col + "))";
    return r;
  }

  // Arguments are laid out as [operand] then WHEN/THEN pairs then [ELSE]. The type comes from the
  // first THEN with a known type, else from ELSE, and CHAR is widened to VARCHAR2 since the
  // branches differ in length. With an operand, each WHEN value is coerced to the operand's type.
  TExpr CaseExpr(const Expr& e, const Scope& sc) {
    TExpr r;
    size_t i = 0;
    std::string s = "CASE";
    TExpr operand;
    if (e.has_operand) {
      operand = Value(*e.args[0], sc);
      s += " " + operand.sql;
      i = 1;
    }
    size_t pairs_end = e.args.size() - (e.has_else ? 1 : 0);
    bool typed = false;
    for (; i + 1 < pairs_end + 1 && i < pairs_end; i += 2) {
      TExpr w = Value(*e.args[i], sc);
      TExpr t = Value(*e.args[i + 1], sc);
      s += " WHEN " + (e.has_operand ? Coerce(w, operand) : w.sql) + " THEN " + t.sql;
      if (!typed && t.type.kind != TypeKind::Unknown) {
        r.type = t.type;
        typed = true;
      }
      r.aggregate = r.aggregate || t.aggregate || w.aggregate;
    }
    if (e.has_else) {
      TExpr x = Value(*e.args.back(), sc);
      s += " ELSE " + x.sql;
      if (!typed) r.type = x.type;
    }
    r.sql = s + " END";
    if (r.type.IsFixedChar()) r.type.kind = TypeKind::Varchar2;
    return r;
  }

  // e.text names the target type, e.index holds its precision or length (0 when absent) and e.op
  // holds the scale as text.
  TExpr CastExpr(const Expr& e, const Scope& sc) {
    TExpr a = Value(*e.args[0], sc);
    TExpr r;
    const std::string& t = e.text;
    if (t == "NUMBER" || t == "FLOAT") {
      r.sql = "ora_to_number(" + TextOf(a) + ")";
      // A numeric source skips the text round trip.
      if (a.type.IsNumeric()) r.sql = a.sql;
      r.type = SqlType::Of(TypeKind::Number);
      if (e.index > 0) {
        r.type.precision = e.index;
        // With a precision, the value is rounded to the scale; a stored scale of -1000 is used as
        // 0.
        r.type.scale = std::stoi(e.op) == -1000 ? 0 : std::stoi(e.op);
        r.sql = "ora_round(" + r.sql + ", " + Num(r.type.scale) + ")";
      }
    } else if (t == "DATE") {
      // From a datetime, DATE keeps the first 19 characters of the value; from anything else it
      // parses with the session format.
      r.sql =
          a.type.IsDatetime() ? "substr(" + a.sql + ", 1, 19)" : "ora_to_date(" + a.sql + ", NULL)";
      r.type = SqlType::Of(TypeKind::Date);
    } else if (t.rfind("TIMESTAMP", 0) == 0) {
      r.sql = a.type.IsDatetime() ? a.sql : "ora_to_timestamp(" + a.sql + ", NULL)";
      r.type = SqlType::Of(TypeKind::Timestamp);
      r.type.precision = 6;
    } else if (t == "VARCHAR2" || t == "CHAR" || t == "NVARCHAR2" || t == "NCHAR") {
      r.sql = TextOf(a);
      // A length truncates with ora_substr, and CHAR(n) then pads to n; without a length the type
      // is 4000 long.
      if (e.index > 0) r.sql = "ora_substr(" + r.sql + ", 1, " + Num(e.index) + ")";
      if (t == "CHAR" && e.index > 0) r.sql = "ora_rpad(" + r.sql + ", " + Num(e.index) + ")";
      r.type = SqlType::Text(e.index > 0 ? e.index : 4000);
      if (t == "CHAR") r.type.kind = TypeKind::Char;
    } else {
      throw OraError(3001, "unimplemented feature", e.offset);
    }
    return r;
  }

  // ---------- functions ----------
  TExpr Function(const Expr& e, const Scope& sc);

  std::vector<TExpr> Args(const Expr& e, const Scope& sc) {
    std::vector<TExpr> a;
    for (const auto& x : e.args) a.push_back(Value(*x, sc));
    return a;
  }

  // Both bounds are inclusive; outside them the call throws 909.
  void Arity(const Expr& e, size_t lo, size_t hi) {
    if (e.args.size() < lo || e.args.size() > hi)
      throw OraError(909, "invalid number of arguments", e.offset);
  }

  // A column of a query outside a CURSOR(…) being translated: the nested query gets it as a bind.
  TExpr Captured(const Expr& e, const Source* src, TExpr r) {
    // A column whose source belongs to a scope at or outside some open CURSOR's `outer` scope is
    // recorded in that capture. It then becomes a bind of the nested query, and its SQL here is
    // what the cursor column passes as that bind's value.
    for (CursorCapture* c : captures_)
      for (const Scope* p = c->outer; p; p = p->parent)
        for (const Source& s : p->sources)
          if (&s == src) c->refs[&e] = r.sql;
    return r;
  }

  // CURSOR(sub): the column carries the values of the outer names and binds the subquery reads
  // (a JSON array, NULL if none); the nested query is the text with those replaced by :1, :2…
  TExpr CursorExpr(const Expr& e, const Scope& sc) {
    // The subquery is translated only to collect captures; its SQL is discarded. e.index is the
    // offset where the cursor's text starts and e.text is that text. The captured references,
    // sorted by offset, are cut out and replaced by :1, :2 and so on, e.g. "… WHERE e.d = d.id"
    // becomes "… WHERE e.d = :1", and the column's value is json_array of the outer SQL of d.id.
    CursorCapture cap;
    cap.outer = &sc;
    captures_.push_back(&cap);
    try {
      Sub(*e.sub, sc);
    } catch (...) {
      // The capture is removed on the way out even when translation throws, so captures_ never
      // keeps a pointer to this stack frame.
      captures_.pop_back();
      throw;
    }
    captures_.pop_back();
    // Cursors inside this one are checked when the nested query is prepared.
    for (auto it = cursor_texts_.begin(); it != cursor_texts_.end();)
      it = it->first->offset >= e.index &&
                   it->first->offset < e.index + static_cast<int>(e.text.size())
               ? cursor_texts_.erase(it)
               : std::next(it);
    std::vector<std::pair<const Expr*, std::string>> refs(cap.refs.begin(), cap.refs.end());
    std::sort(refs.begin(), refs.end(),
              [](const auto& a, const auto& b) { return a.first->offset < b.first->offset; });
    std::string text, args;
    size_t pos = 0;
    long long binds = 0;
    for (size_t k = 0; k < refs.size(); ++k) {
      size_t from = static_cast<size_t>(refs[k].first->offset - e.index);
      // References overlapping one already replaced, or with no width, are skipped.
      if (from < pos || refs[k].first->end <= refs[k].first->offset) continue;
      text += e.text.substr(pos, from - pos) + ":" + Num(++binds);
      pos = static_cast<size_t>(refs[k].first->end - e.index);
      args += (args.empty() ? "" : ", ") + refs[k].second;
    }
    // min keeps substr in range when the last reference ends at or past the text's end.
    text += e.text.substr(std::min(pos, e.text.size()));
    cursor_texts_[&e] = text;
    TExpr r;
    r.sql = args.empty() ? "NULL" : "json_array(" + args + ")";
    return r;
  }

  // ---------- queries ----------
  SelectOut Sub(const Select& q, const Scope& sc) {
    // A subquery gets a child scope linked to the current one, so correlated names resolve
    // outward; it shares the CTEs and collects no lock objects.
    Scope child;
    child.parent = &sc;
    child.ctes = sc.ctes;
    return SelectSql(q, child, false, nullptr);
  }

  SelectOut SelectSql(const Select& q, Scope& sc, bool positional, std::vector<int64_t>* lock_objs);
  SelectOut BlockSql(const Select& q, Scope& sc, bool positional, std::vector<int64_t>* lock_objs);
  std::string FromItem(const TableRef& t, Scope& sc, std::string* on_extra);
  void RequireSelected(const Select& q, const Scope& sc, const std::vector<std::string>& item_sql,
                       const SelectOut& out);
  std::string WhereSql(const std::vector<const Expr*>& conj, const std::vector<bool>& used,
                       const Scope& sc);
  std::string LimitFirst(Scope& sc, const std::string& from, const std::string& where,
                         const std::string& limit);
  std::string DerivedColumns(Scope& sc, const std::string& derived);
  TExpr Analytic(const Expr& e, const Scope& sc);
  TExpr Listagg(const Expr& e, const Scope& sc);
  std::string WindowSql(const sql::Window& w, const Scope& sc);
  std::string JoinConditions(const std::vector<const Expr*>& conj, std::vector<bool>& used,
                             const Scope& sc);
  std::string Hierarchy(const Select& q, Scope& sc, const std::string& from,
                        const std::string& where, Hier& h);
  std::string SiblingOrder(const Select& q, const Scope& sc);
  void Carry(const sql::QueryBlock& b, const Select& q, const Scope& at_b, const Scope& at_p,
             const Scope& at_c, Hier& h, std::string& anchor, std::string& step);
  std::string LoopKey(const std::vector<const Expr*>& priors, const Scope& row);
  std::string OrderBy(const Select& q, const Scope& sc, const SelectOut& out, bool compound);
  // The ORDER BY terms of a block as hidden select items (", key AS o$1…") for a sort outside
  // the block; `order` receives the ORDER BY clause over them.
  std::string SortKeys(const Select& q, const Scope& sc, const std::vector<std::string>& item_sql,
                       const SelectOut& out, bool distinct, std::string& order);

  // ---------- DML ----------
  // New rows get their rowid from the session so that deleted rowids are never handed out again.
  static std::string NextRowid(const CatObject& o) {
    // The quoted owner.name is passed alongside the object number.
    return "ora_next_rowid(" + std::to_string(o.id) + ", " + QuoteText(o.owner + "." + o.name) +
           ")";
  }

  const CatObject& Target(const Stmt& s) {
    // DML is allowed only on tables: a builtin non-table throws 1031 and any other view throws
    // 1732.
    const CatObject& o = Resolve(s.schema, s.name, s.name_offset);
    if (o.type != "TABLE") {
      if (o.builtin) throw OraError(1031, "insufficient privileges", s.name_offset);
      throw OraError(1732, "data manipulation operation not legal on this view", s.name_offset);
    }
    return o;
  }

  Source TargetSource(const CatObject& o, const std::string& alias, const std::string& sql_alias) {
    Source s;
    // An alias hides the owner, so owner.table qualification stops matching once the table is
    // aliased, as in FindSource.
    s.alias = alias.empty() ? o.name : alias;
    s.owner = alias.empty() ? o.owner : "";
    s.sql_alias = sql_alias;
    s.cols = o.columns;
    s.obj = o.id;
    s.is_table = true;
    return s;
  }

  std::string Checked(const std::string& value, const CatObject& o, const CatColumn& c,
                      bool update) {
    // Registers the column's type, NOT NULL flag and names with the environment, and wraps the
    // value in ora_cv with the number register_check returns; the check runs when SQLite evaluates
    // the value.
    ColumnCheck k;
    k.type = c.type;
    k.not_null = !c.nullable;
    k.update = update;
    k.owner = o.owner;
    k.table = o.name;
    k.column = c.name;
    return "ora_cv(" + value + ", " + Num(env_.register_check(k)) + ")";
  }

  // Converts a value for storage in `c`, fixing what SQLite cannot know at run time.
  std::string Stored(const TExpr& v, const CatColumn& c) {
    // A datetime stored into a character column becomes its NLS text, and a timestamp stored into
    // DATE keeps its first 19 characters.
    if (c.type.IsCharacter() && v.type.IsDatetime()) return TextOf(v);
    if (c.type.IsDate() && v.type.IsTimestamp()) return "substr(" + v.sql + ", 1, 19)";
    return v.sql;
  }

  void Returning(const Stmt& s, const CatObject& o, Translation& t, std::string& sql) {
    if (s.returning.exprs.empty()) return;
    Scope sc;
    sc.sources.push_back(TargetSource(o, s.alias, ""));
    // The rowid is always the first RETURNING column; returning_types holds only the statement's
    // own expressions after it.
    sql += " RETURNING rowid";
    for (const auto& x : s.returning.exprs) {
      TExpr v = Value(*x, sc);
      sql += ", " + v.sql;
      t.returning_types.push_back(v.type);
    }
    t.returning = true;
  }

  void Insert(const Stmt& s, Translation& t);
  void Update(const Stmt& s, Translation& t);
  void Delete(const Stmt& s, Translation& t);
  void Merge(const Stmt& s, Translation& t);

  const TranslateEnv& env_;
  struct CursorCapture {
    const Scope* outer = nullptr;
    std::map<const Expr*, std::string> refs;  // outer name or bind → its SQL in the outer query
  };
  std::vector<CursorCapture*> captures_;
  std::map<const Expr*, std::string> cursor_texts_;  // CURSOR(…) → the nested query's text
  std::vector<std::pair<size_t, const Expr*>> top_cursors_;  // of the statement's select list
  bool in_check_ = false;
  bool fetch_rowid_ = true;
  int alias_seq_ = 0;
  Hier* hier_ = nullptr;  // the hierarchical block being translated, if any
};

// ===== functions =====

TExpr Translator::Function(const Expr& e, const Scope& sc) {
  // The order of checks matters: interval functions, SYS_CONNECT_BY_PATH (which must already be
  // carried), LISTAGG, analytic calls, DBMS_LOB, stored functions, then a rejection of other
  // schema-qualified names, then aggregates and finally the built-in scalars by name.
  const std::string& f = e.text;
  TExpr r;
  auto typed = [&](const Expr& x) {
    TExpr v = Value(x, sc);
    return TypedSql{v.sql, v.type, v.is_bind};
  };
  if (TypedSql t; IntervalFunction(e, typed, &t)) return r.sql = t.sql, r.type = t.type, r;
  if (f == "SYS_CONNECT_BY_PATH" && e.parts.size() == 1) {
    if (!hier_) throw OraError(1788, "CONNECT BY clause required in this query block", e.offset);
    auto it = hier_->carried.find(&e);
    if (it == hier_->carried.end())
      throw OraError(976, "Specified pseudocolumn or operator not allowed here.", e.offset);
    return it->second;
  }
  auto num = [](TypeKind k = TypeKind::Number) { return SqlType::Of(k); };
  auto call = [&](const std::string& name, const std::vector<TExpr>& a) {
    std::string s = name + "(";
    for (size_t i = 0; i < a.size(); ++i) s += (i ? ", " : "") + a[i].sql;
    return s + ")";
  };
  if (e.parts.size() == 1 && f == "LISTAGG") return Listagg(e, sc);
  if (e.over) return Analytic(e, sc);
  if (e.within) throw OraError(3001, "unimplemented feature", e.within->offset);
  if (e.parts.size() == 2 && e.parts[0] == "DBMS_LOB") {
    // The package's SQL functions: ora_lob_<name>, typed by their first argument.
    static const std::map<std::string, std::pair<int, int>> kLobFunctions = {
        {"GETLENGTH", {1, 1}}, {"SUBSTR", {1, 3}}, {"INSTR", {2, 4}}, {"COMPARE", {2, 5}}};
    auto lf = kLobFunctions.find(f);
    if (lf == kLobFunctions.end())
      throw OraError(904, "\"DBMS_LOB\".\"" + f + "\": invalid identifier", e.offset);
    Arity(e, lf->second.first, lf->second.second);
    std::vector<TExpr> a = Args(e, sc);
    r.sql = call("ora_lob_" + Utf8Lower(f), a);
    r.type = f == "SUBSTR" ? a[0].type : num();
    return r;
  }
  // The environment's callback decides whether the name is a stored function and supplies its
  // return type; the call passes the dotted name as text, followed by the translated arguments.
  if (SqlType t; env_.stored_function && !e.parts.empty() && e.parts.size() <= 3 && !e.star &&
                 env_.stored_function(e.parts, &t)) {
    std::string name;
    for (const std::string& p : e.parts) name += (name.empty() ? "" : ".") + p;
    r.sql = "ora_plsql_call(" + QuoteText(name);
    for (const TExpr& x : Args(e, sc)) r.sql += ", " + x.sql;
    r.sql += ")";
    r.type = t;
    return r;
  }
  // Only two-part names are rejected here; SYS.x and STANDARD.x fall through to the built-in
  // lookup by function name.
  if (e.parts.size() > 1 && e.parts.size() <= 2 && e.parts[0] != "SYS" && e.parts[0] != "STANDARD")
    throw OraError(904, "\"" + e.parts[0] + "\".\"" + e.parts[1] + "\": invalid identifier",
                   e.offset);

  // Aggregates
  if (f == "COUNT" || f == "SUM" || f == "AVG" || f == "MIN" || f == "MAX") {
    if (in_check_) throw OraError(934, "group function is not allowed here", e.offset);
    r.aggregate = true;
    if (e.star) {
      if (f != "COUNT") throw OraError(936, "missing expression", e.offset);
      r.sql = "count(*)";
      r.type = num();
      return r;
    }
    Arity(e, 1, 1);
    TExpr a = Value(*e.args[0], sc);
    // An aggregate inside an aggregate throws 937.
    if (a.aggregate) throw OraError(937, "not a single-group group function", e.offset);
    // SUM and AVG force text or bind arguments numeric; the others go through ByInstant, so MIN
    // and MAX of zoned timestamps order by instant.
    std::string arg = (f == "SUM" || f == "AVG") && (IsText(a.type) || a.is_bind)
                          ? "ora_num(" + a.sql + ")"
                          : ByInstant(a);
    std::string lower = f == "COUNT" ? "count"
                        : f == "SUM" ? "sum"
                        : f == "AVG" ? "avg"
                        : f == "MIN" ? "min"
                                     : "max";
    r.sql = lower + "(" + (e.distinct ? "DISTINCT " : "") + arg + ")";
    r.type = (f == "MIN" || f == "MAX") ? a.type : num();
    if (r.type.IsFixedChar()) r.type.kind = TypeKind::Varchar2;
    return r;
  }
  if (e.star) throw OraError(936, "missing expression", e.offset);
  std::vector<TExpr> a = Args(e, sc);
  for (const TExpr& x : a) r.aggregate = r.aggregate || x.aggregate;
  auto text_type = [&](int len) {
    // A length of zero or less becomes 4000, and anything longer is capped at 4000.
    SqlType t = SqlType::Text(len > 0 ? std::min(len, 4000) : 4000);
    return t;
  };
  auto first_len = [&]() {
    return a.empty() ? 4000 : (a[0].type.length > 0 ? a[0].type.length : 4000);
  };

  if (f == "NVL") {
    Arity(e, 2, 2);
    // The second argument is coerced to the first's type; the result takes the first type unless
    // it is unknown.
    r.sql = "coalesce(" + a[0].sql + ", " + Coerce(a[1], a[0]) + ")";
    r.type = a[0].type.kind != TypeKind::Unknown ? a[0].type : a[1].type;
  } else if (f == "NVL2") {
    Arity(e, 3, 3);
    r.sql =
        "CASE WHEN " + a[0].sql + " IS NOT NULL THEN " + a[1].sql + " ELSE " + a[2].sql + " END";
    r.type = a[1].type;
  } else if (f == "COALESCE") {
    Arity(e, 1, 255);
    r.sql = a.size() == 1 ? a[0].sql : call("coalesce", a);
    r.type = a[0].type;
  } else if (f == "NULLIF") {
    Arity(e, 2, 2);
    r.sql = call("nullif", a);
    r.type = a[0].type;
  } else if (f == "DECODE") {
    Arity(e, 3, 255);
    std::string s = "CASE";
    size_t i = 1;
    // DECODE compares with IS, so a NULL search value matches NULL, e.g. DECODE(x, NULL, 'n', 'y')
    // gives CASE WHEN x IS NULL THEN 'n' ELSE 'y' END. An unpaired last argument is the default,
    // and the type follows the first result.
    for (; i + 1 < a.size(); i += 2)
      s += " WHEN " + a[0].sql + " IS " + Coerce(a[i], a[0]) + " THEN " + a[i + 1].sql;
    if (i < a.size()) s += " ELSE " + a[i].sql;
    r.sql = s + " END";
    r.type = a[2].type;
    if (r.type.IsFixedChar()) r.type.kind = TypeKind::Varchar2;
  } else if (f == "GREATEST" || f == "LEAST") {
    Arity(e, 1, 255);
    if (a.size() == 1) {
      r.sql = a[0].sql;
    } else {
      // Uses SQLite's multi-argument max and min, with every argument after the first coerced to
      // the first one's type.
      std::string s = f == "GREATEST" ? "max(" : "min(";
      for (size_t i = 0; i < a.size(); ++i)
        s += (i ? ", " : "") + (i ? Coerce(a[i], a[0]) : a[i].sql);
      r.sql = s + ")";
    }
    r.type = a[0].type;
  } else if (f == "UPPER" || f == "LOWER" || f == "INITCAP" || f == "NLS_UPPER" ||
             f == "NLS_LOWER" || f == "NLS_INITCAP") {
    Arity(e, 1, 2);
    // Strips an "NLS_" prefix, so NLS_INITCAP and INITCAP both map to ora_initcap; a second, NLS
    // argument is accepted but not passed on.
    std::string g = f.substr(f.rfind('_') == std::string::npos ? 0 : f.find('_') + 1);
    for (char& c : g) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    r.sql = "ora_" + g + "(" + TextOf(a[0]) + ")";
    r.type = text_type(first_len());
  } else if (f == "LENGTH" || f == "LENGTHB" || f == "LENGTHC") {
    Arity(e, 1, 1);
    // LENGTHC counts like LENGTH; only LENGTHB counts bytes.
    r.sql = std::string(f == "LENGTHB" ? "ora_lengthb(" : "ora_length(") + TextOf(a[0]) + ")";
    r.type = num();
  } else if (f == "SUBSTR" || f == "SUBSTRB") {
    Arity(e, 2, 3);
    std::string s = std::string(f == "SUBSTRB" ? "ora_substrb(" : "ora_substr(") + TextOf(a[0]);
    for (size_t i = 1; i < a.size(); ++i) s += ", " + a[i].sql;
    r.sql = s + ")";
    r.type = text_type(first_len());
  } else if (f == "INSTR" || f == "INSTRB") {
    Arity(e, 2, 4);
    std::string s = "ora_instr(" + TextOf(a[0]) + ", " + TextOf(a[1]);
    for (size_t i = 2; i < a.size(); ++i) s += ", " + a[i].sql;
    r.sql = s + ")";
    r.type = num();
  } else if (f == "LPAD" || f == "RPAD") {
    Arity(e, 2, 3);
    std::string s =
        std::string(f == "LPAD" ? "ora_lpad(" : "ora_rpad(") + TextOf(a[0]) + ", " + a[1].sql;
    if (a.size() > 2) s += ", " + TextOf(a[2]);
    r.sql = s + ")";
    r.type = text_type(4000);
  } else if (f == "TRIM" || f == "LTRIM" || f == "RTRIM") {
    Arity(e, 1, 2);
    // TRIM's LEADING or TRAILING keyword arrives in e.op; plain TRIM trims both ends.
    std::string mode = f == "LTRIM"         ? "'L'"
                       : f == "RTRIM"       ? "'R'"
                       : e.op == "LEADING"  ? "'L'"
                       : e.op == "TRAILING" ? "'R'"
                                            : "'B'";
    r.sql =
        "ora_trim(" + mode + ", " + TextOf(a[0]) + (a.size() > 1 ? ", " + TextOf(a[1]) : "") + ")";
    r.type = text_type(first_len());
  } else if (f == "REPLACE") {
    Arity(e, 2, 3);
    r.sql = "ora_replace(" + TextOf(a[0]) + ", " + TextOf(a[1]) +
            (a.size() > 2 ? ", " + TextOf(a[2]) : "") + ")";
    r.type = text_type(4000);
  } else if (f == "TRANSLATE") {
    Arity(e, 3, 3);
    r.sql = "ora_translate(" + TextOf(a[0]) + ", " + TextOf(a[1]) + ", " + TextOf(a[2]) + ")";
    r.type = text_type(first_len());
  } else if (f == "CONCAT") {
    Arity(e, 2, 2);
    r.sql = "ora_concat(" + TextOf(a[0]) + ", " + TextOf(a[1]) + ")";
    r.type = text_type(4000);
  } else if (f == "CHR" || f == "ASCII" || f == "SOUNDEX" || f == "REVERSE") {
    Arity(e, 1, 1);
    std::string lower = f;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    r.sql = "ora_" + lower + "(" + (f == "CHR" ? a[0].sql : TextOf(a[0])) + ")";
    // CHR is typed one character long and SOUNDEX four; REVERSE keeps its argument's length.
    r.type = f == "ASCII" ? num() : text_type(f == "CHR" ? 1 : f == "SOUNDEX" ? 4 : first_len());
  } else if (f == "TO_CHAR") {
    Arity(e, 1, 3);
    std::string fmt = a.size() > 1 ? a[1].sql : "NULL";
    // Chooses the converter by the argument's type. A character value with no format is returned
    // as it is, and anything of unknown type goes to ora_any_to_char; non-character results are
    // typed 64 long.
    if (a[0].type.IsDate())
      r.sql = "ora_date_to_char(" + a[0].sql + ", " + fmt + ")";
    else if (a[0].type.IsTimestamp())
      r.sql = "ora_ts_to_char(" + a[0].sql + ", " + fmt + ")";
    else if (a[0].type.IsNumeric())
      r.sql = "ora_num_to_char(" + a[0].sql + ", " + fmt + ")";
    else if (IsText(a[0].type) && a.size() == 1)
      r.sql = a[0].sql;
    else
      r.sql = "ora_any_to_char(" + a[0].sql + ", " + fmt + ")";
    r.type = text_type(a[0].type.IsCharacter() ? first_len() : 64);
  } else if (f == "TO_DATE") {
    Arity(e, 1, 3);
    // A DATE argument is returned unchanged, and its format argument is not used.
    r.sql = a[0].type.IsDate()
                ? a[0].sql
                : "ora_to_date(" + TextOf(a[0]) + ", " + (a.size() > 1 ? a[1].sql : "NULL") + ")";
    r.type = num(TypeKind::Date);
  } else if (f == "TO_TIMESTAMP") {
    Arity(e, 1, 3);
    r.sql = "ora_to_timestamp(" + TextOf(a[0]) + ", " + (a.size() > 1 ? a[1].sql : "NULL") + ")";
    r.type = num(TypeKind::Timestamp);
    r.type.precision = 9;
  } else if (f == "TO_NUMBER") {
    Arity(e, 1, 3);
    r.sql = a[0].type.IsNumeric() && a.size() == 1
                ? a[0].sql
                : "ora_to_number(" + a[0].sql + (a.size() > 1 ? ", " + a[1].sql : "") + ")";
    r.type = num();
  } else if (f == "TRUNC" || f == "ROUND") {
    Arity(e, 1, 2);
    std::string lower = f == "TRUNC" ? "trunc" : "round";
    // Datetimes use the date forms, an Unknown type (such as a bind) uses the _any forms decided
    // at run time, and text is made numeric.
    if (a[0].type.IsDatetime()) {
      r.sql =
          "ora_" + lower + "_date(" + a[0].sql + ", " + (a.size() > 1 ? a[1].sql : "NULL") + ")";
      r.type = num(TypeKind::Date);
    } else if (a[0].type.kind == TypeKind::Unknown) {
      r.sql = "ora_" + lower + "_any(" + a[0].sql + ", " + (a.size() > 1 ? a[1].sql : "NULL") + ")";
      r.type = num();
    } else {
      r.sql = "ora_" + lower + "(" +
              (IsText(a[0].type) ? "ora_to_number(" + a[0].sql + ")" : a[0].sql) +
              (a.size() > 1 ? ", " + a[1].sql : "") + ")";
      r.type = num();
    }
  } else if (f == "ADD_MONTHS" || f == "MONTHS_BETWEEN" || f == "LAST_DAY" || f == "NEXT_DAY") {
    Arity(e, f == "LAST_DAY" ? 1 : 2, f == "LAST_DAY" ? 1 : 2);
    std::string lower = f;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string s = "ora_" + lower + "(";
    for (size_t i = 0; i < a.size(); ++i) {
      // The first argument, and for MONTHS_BETWEEN both of them, is converted from text when it is
      // not already a datetime.
      bool date_arg = i == 0 || f == "MONTHS_BETWEEN";
      s += (i ? ", " : "") +
           (date_arg && !a[i].type.IsDatetime() ? "ora_to_date_in(" + a[i].sql + ")" : a[i].sql);
    }
    r.sql = s + ")";
    r.type = f == "MONTHS_BETWEEN" ? num() : num(TypeKind::Date);
  } else if (f == "ABS" || f == "CEIL" || f == "FLOOR" || f == "SIGN" || f == "SQRT" ||
             f == "EXP" || f == "LN" || f == "SIN" || f == "COS" || f == "TAN" || f == "ATAN") {
    Arity(e, 1, 1);
    std::string lower = f;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    r.sql = "ora_" + lower + "(" +
            (IsText(a[0].type) || a[0].is_bind ? "ora_num(" + a[0].sql + ")" : a[0].sql) + ")";
    r.type = num();
  } else if (f == "MOD" || f == "POWER" || f == "LOG" || f == "REMAINDER" || f == "ATAN2" ||
             f == "BITAND") {
    Arity(e, 2, 2);
    std::string lower = f;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    r.sql = "ora_" + lower + "(ora_num(" + a[0].sql + "), ora_num(" + a[1].sql + "))";
    r.type = num();
  } else if (f == "USERENV" || f == "SYS_CONTEXT") {
    Arity(e, 1, 3);
    // USERENV('X') becomes ora_sys_context('USERENV', 'X'), the same call SYS_CONTEXT makes.
    r.sql = "ora_sys_context(" + (f == "USERENV" ? std::string("'USERENV'") : a[0].sql) + ", " +
            (f == "USERENV" ? a[0].sql : a[1].sql) + ")";
    r.type = text_type(256);
  } else if (f == "SYS_GUID") {
    // 16 random bytes, typed RAW(16).
    r.sql = "randomblob(16)";
    r.type = num(TypeKind::Raw);
    r.type.length = 16;
  } else if (f == "EMPTY_CLOB" || f == "EMPTY_BLOB") {
    // A zero-length value: the column check keeps it as an empty LOB, not NULL.
    Arity(e, 0, 0);
    // Relies on ora_cv telling a zero-length value apart from NULL.
    r.sql = "x''";
    r.type = num(f == "EMPTY_CLOB" ? TypeKind::Clob : TypeKind::Blob);
  } else if (f == "BFILENAME") {
    Arity(e, 2, 2);
    r.sql = "ora_bfilename(" + a[0].sql + ", " + a[1].sql + ")";
    r.type = num(TypeKind::BFile);
  } else if (f == "TO_CLOB" || f == "TO_NCLOB") {
    Arity(e, 1, 1);
    r.sql = TextOf(a[0]);
    r.type = num(f == "TO_CLOB" ? TypeKind::Clob : TypeKind::NClob);
  } else if (f == "TO_BLOB") {
    Arity(e, 1, 1);
    r.sql = a[0].sql;
    r.type = num(TypeKind::Blob);
  } else if (f == "DATE LITERAL") {
    r.sql = "ora_to_date(" + a[0].sql + ", 'YYYY-MM-DD')";
    r.type = num(TypeKind::Date);
  } else if (f == "TIMESTAMP LITERAL") {
    // The literal is typed WITH TIME ZONE only when its string has a zone suffix, e.g. '2024-01-01
    // 09:00:00 +02:00'.
    bool zoned = e.args[0]->kind == K::String && ZoneSuffixStart(e.args[0]->text) != 0;
    r.sql = "ora_ts_literal(" + a[0].sql + ")";
    r.type = num(zoned ? TypeKind::TimestampTZ : TypeKind::Timestamp);
    r.type.precision = 9;
  } else if (f == "FROM_TZ" || f == "AT TIME ZONE") {
    Arity(e, 2, 2);
    r.sql = std::string(f == "FROM_TZ" ? "ora_from_tz(" : "ora_at_zone(") + a[0].sql + ", " +
            a[1].sql + ")";
    r.type = num(TypeKind::TimestampTZ);
    // The precision follows a timestamp argument, else 6.
    r.type.precision = a[0].type.IsTimestamp() ? a[0].type.precision : 6;
  } else if (f == "SYS_EXTRACT_UTC") {
    Arity(e, 1, 1);
    r.sql = "ora_sys_extract_utc(" + a[0].sql + ")";
    r.type = num(TypeKind::Timestamp);
    r.type.precision = a[0].type.IsTimestamp() ? a[0].type.precision : 6;
  } else if (f == "TZ_OFFSET") {
    Arity(e, 1, 1);
    r.sql = "ora_tz_offset(" + a[0].sql + ")";
    r.type = text_type(6);
  } else if (f == "TO_TIMESTAMP_TZ") {
    Arity(e, 1, 3);
    r.sql = "ora_to_timestamp_tz(" + TextOf(a[0]) + ", " + (a.size() > 1 ? a[1].sql : "NULL") + ")";
    r.type = num(TypeKind::TimestampTZ);
    r.type.precision = 9;
  } else if (f == "EXTRACT") {
    // EXTRACT has no arity check; both arguments are passed on as the parser built them.
    r.sql = "ora_extract(" + a[0].sql + ", " + a[1].sql + ")";
    r.type = num();
  } else if (f == "HEXTORAW" || f == "RAWTOHEX") {
    Arity(e, 1, 1);
    r.sql = f == "HEXTORAW" ? "ora_hextoraw(" + a[0].sql + ")" : "hex(" + a[0].sql + ")";
    r.type = f == "HEXTORAW" ? num(TypeKind::Raw) : text_type(4000);
  } else if (f == "ROWIDTOCHAR" || f == "CHARTOROWID") {
    Arity(e, 1, 1);
    // Both conversions pass the value through unchanged; only the type differs.
    r.sql = a[0].sql;
    r.type = f == "ROWIDTOCHAR" ? text_type(18) : num(TypeKind::Rowid);
  } else {
    throw OraError(904, "\"" + f + "\": invalid identifier", e.offset);
  }
  return r;
}

// ===== queries =====

std::string Translator::FromItem(const TableRef& t, Scope& sc, std::string* on_extra) {
  (void)on_extra;
  // A join item recurses left then right, so sources are pushed in their textual order. Each table
  // or subquery gets a fresh SQL alias sN, which keeps the same table named twice apart.
  if (t.kind == TableRef::Kind::Join) {
    std::string left = FromItem(*t.left, sc, nullptr);
    std::string right = FromItem(*t.right, sc, nullptr);
    std::string type = t.join_type == "INNER"     ? "JOIN"
                       : t.join_type == "CROSS"   ? "CROSS JOIN"
                       : t.join_type == "NATURAL" ? "NATURAL JOIN"
                                                  : t.join_type + " OUTER JOIN";
    std::string s = left + " " + type + " " + right;
    if (t.on) {
      s += " ON " + Cond(*t.on, sc).sql;
    } else if (!t.using_cols.empty()) {
      s += " USING (";
      for (size_t i = 0; i < t.using_cols.size(); ++i)
        s += (i ? ", " : "") + QuoteIdent(t.using_cols[i]);
      s += ")";
    }
    return s;
  }
  Source src;
  src.sql_alias = "s" + std::to_string(++alias_seq_);
  std::string item;
  if (t.kind == TableRef::Kind::Subquery) {
    Scope inner;
    // The inline view's scope skips the current level, so sibling FROM items cannot be referenced
    // from it.
    inner.parent = sc.parent;  // inline views see only outer queries, not siblings
    inner.ctes = sc.ctes;
    SelectOut o = SelectSql(*t.sub, inner, false, nullptr);
    for (size_t i = 0; i < o.names.size(); ++i) {
      CatColumn c;
      c.name = o.names[i];
      c.type = o.types[i];
      c.nullable = o.nullable[i];
      c.id = static_cast<int>(i + 1);
      src.cols.push_back(std::move(c));
    }
    src.alias = t.alias;
    item = "(" + o.sql + ") AS " + QuoteIdent(src.sql_alias);
  } else {
    // An unqualified name is checked against the CTEs before the catalog. A CTE source has no
    // object number and is not a table, so ROWID on it throws 1445.
    if (t.schema.empty() && sc.ctes) {
      auto it = sc.ctes->find(t.name);
      if (it != sc.ctes->end()) {
        src.alias = t.alias.empty() ? t.name : t.alias;
        src.cols = it->second.second;
        sc.sources.push_back(src);
        return QuoteIdent(it->second.first) + " AS " + QuoteIdent(src.sql_alias);
      }
    }
    const CatObject& o = Resolve(t.schema, t.name, t.offset);
    // Resolve may return a sequence; in FROM it throws 942 instead.
    if (o.type == "SEQUENCE") throw OraError(942, "table or view does not exist", t.offset);
    src.alias = t.alias.empty() ? t.name : t.alias;
    // The owner set when there is no alias is what lets schema.table.column qualification find the
    // source.
    src.owner = t.alias.empty() ? (t.schema.empty() ? o.owner : t.schema) : "";
    src.cols = o.columns;
    src.obj = o.type == "TABLE" ? o.id : 0;
    src.is_table = o.type == "TABLE";
    if (o.type == "VIEW" && !o.builtin) src.view = &o;
    item = o.sqlite_name + " AS " + QuoteIdent(src.sql_alias);
  }
  sc.sources.push_back(std::move(src));
  return item;
}

bool HasOuterMark(const Expr& e) {
  // True when any name anywhere in the tree carries the (+) outer-join mark.
  if (e.kind == K::Name && e.outer_join) return true;
  for (const auto& a : e.args)
    if (a && HasOuterMark(*a)) return true;
  return false;
}

void OuterMarkedQualifiers(const Expr& e, std::set<std::string>& q) {
  // Collects the qualifier of each (+)-marked name, or "" for an unqualified one.
  if (e.kind == K::Name && e.outer_join)
    q.insert(e.parts.size() > 1 ? e.parts[e.parts.size() - 2] : "");
  for (const auto& a : e.args)
    if (a) OuterMarkedQualifiers(*a, q);
}

void Conjuncts(const Expr* e, std::vector<const Expr*>& out) {
  // Flattens nested ANDs, e.g. a AND (b AND c) gives [a, b, c]; an OR stays one conjunct.
  if (!e) return;
  if (e->kind == K::Binary && e->op == "AND") {
    Conjuncts(e->args[0].get(), out);
    Conjuncts(e->args[1].get(), out);
  } else {
    out.push_back(e);
  }
}

bool IsRownum(const Expr& e) {
  return e.kind == K::Name && e.parts.size() == 1 && e.parts[0] == "ROWNUM";
}

bool MentionsRownum(const Expr& e) {
  if (IsRownum(e)) return true;
  for (const auto& a : e.args)
    if (a && MentionsRownum(*a)) return true;
  return false;
}

// Aggregates and analytic functions see the rows after the ROWNUM limit.
bool IsAggregateCall(const Expr& e) {
  // Qualified names are never treated as aggregate calls.
  if (e.kind != K::Func || e.parts.size() > 1) return false;
  const std::string& f = e.text;
  return e.over || f == "COUNT" || f == "SUM" || f == "AVG" || f == "MIN" || f == "MAX" ||
         f == "LISTAGG";
}

bool HasAggregate(const Expr& e) {
  if (IsAggregateCall(e)) return true;
  for (const auto& a : e.args)
    if (a && HasAggregate(*a)) return true;
  return false;
}

bool SelectsAggregate(const sql::QueryBlock& b) {
  for (const auto& item : b.items)
    if (HasAggregate(*item.expr)) return true;
  return false;
}

SelectOut Translator::SelectSql(const Select& q, Scope& sc, bool positional,
                                std::vector<int64_t>* lock_objs) {
  // Each WITH item is translated against a copy of the outer CTE map that grows as it goes, so
  // later items can read earlier ones. Their SQLite names get a cte$ prefix, and the caller's
  // scope then points at the local map for the rest of this query.
  std::map<std::string, std::pair<std::string, std::vector<CatColumn>>> local_ctes;
  std::string with_sql;
  if (!q.with.empty()) {
    if (sc.ctes) local_ctes = *sc.ctes;
    for (const auto& [name, sub] : q.with) {
      Scope cs;
      // A CTE body's parent is the enclosing query level, not this level's FROM items.
      cs.parent = sc.parent;
      cs.ctes = &local_ctes;
      SelectOut o = SelectSql(*sub, cs, false, nullptr);
      std::string cname = "cte$" + name;
      std::vector<CatColumn> cols;
      for (size_t i = 0; i < o.names.size(); ++i) {
        CatColumn c;
        c.name = o.names[i];
        c.type = o.types[i];
        c.nullable = o.nullable[i];
        c.id = static_cast<int>(i + 1);
        cols.push_back(std::move(c));
      }
      with_sql += (with_sql.empty() ? "WITH " : ", ") + QuoteIdent(cname) + " AS (" + o.sql + ")";
      local_ctes[name] = {cname, std::move(cols)};
    }
    sc.ctes = &local_ctes;
  }
  SelectOut out;
  if (q.block) {
    out = BlockSql(q, sc, positional, lock_objs);
  } else if (!q.set_op.empty()) {
    Scope ls, rs;
    ls.parent = rs.parent = sc.parent;
    ls.ctes = rs.ctes = sc.ctes;
    SelectOut l = SelectSql(*q.left, ls, positional, nullptr);
    SelectOut r = SelectSql(*q.right, rs, positional, nullptr);
    if (l.names.size() != r.names.size())
      throw OraError(1789, "query block has incorrect number of result columns", q.right->offset);
    auto wrap = [](const SelectOut& o, const Select& s) {
      // An operand is wrapped in SELECT * FROM (…) unless it is a plain block without ORDER BY, so
      // its own ordering and nesting stay inside the compound.
      return (s.block && s.order_by.empty()) ? o.sql : "SELECT * FROM (" + o.sql + ")";
    };
    std::string op = q.set_op == "MINUS" ? "EXCEPT" : q.set_op;
    out.sql = wrap(l, *q.left) + " " + op + " " + wrap(r, *q.right);
    out.names = l.names;
    out.types = l.types;
    out.nullable.assign(l.names.size(), true);
    // Result columns take the left side's names and merge types: an unknown type comes from the
    // right, CHAR next to non-CHAR becomes VARCHAR2, and the longer length wins, e.g. CHAR(3)
    // UNION VARCHAR2(10) gives VARCHAR2(10).
    for (size_t i = 0; i < out.types.size(); ++i) {
      if (out.types[i].kind == TypeKind::Unknown) out.types[i] = r.types[i];
      if (out.types[i].IsFixedChar() && !r.types[i].IsFixedChar())
        out.types[i].kind = TypeKind::Varchar2;
      out.types[i].length = std::max(out.types[i].length, r.types[i].length);
    }
    if (!q.order_by.empty()) out.sql += OrderBy(q, sc, out, true);
  } else {
    // A parenthesized query with its own ORDER BY wrapped by an outer ORDER BY.
    Scope inner;
    inner.parent = sc.parent;
    inner.ctes = sc.ctes;
    SelectOut o = SelectSql(*q.left, inner, positional, lock_objs);
    out = o;
    out.sql = "SELECT * FROM (" + o.sql + ")" + OrderBy(q, sc, out, true);
  }
  if (!with_sql.empty()) out.sql = with_sql + " " + out.sql;
  return out;
}

SelectOut Translator::BlockSql(const Select& q, Scope& sc, bool positional,
                               std::vector<int64_t>* lock_objs) {
  // Builds one SELECT block: FROM with (+) rewrites, CONNECT BY, ROWNUM limits, the select list
  // with hidden rowid columns, then WHERE, GROUP BY, HAVING, ORDER BY and LIMIT, in that order.
  // The order matters because every step can consume conjuncts (`used`) or wrap `from` in a
  // derived table that later steps read through.
  const sql::QueryBlock& b = *q.block;
  SelectOut out;
  // LEVEL and the like belong to their own block, not to the subqueries in it.
  struct HierGuard {
    Hier*& current;
    Hier* saved;
    ~HierGuard() { current = saved; }
  } hier_guard{hier_, hier_};
  hier_ = nullptr;
  Hier hier;
  if (q.order_siblings && !b.connect_by)
    throw OraError(30929, "ORDER SIBLINGS BY clause not allowed here", q.order_by[0].expr->offset);
  // FROM, with (+) conditions turned into LEFT JOINs.
  std::vector<const Expr*> conj;
  Conjuncts(b.where.get(), conj);
  std::vector<std::string> items;
  for (const auto& t : b.from) items.push_back(FromItem(*t, sc, nullptr));
  std::vector<bool> used(conj.size(), false);
  std::string from;
  bool outer = false;
  for (const Expr* c : conj) outer = outer || HasOuterMark(*c);
  // Each (+) predicate is assigned to the FROM item whose source holds the marked column, found by
  // qualifier or, for a bare name, by column name. Items without any become a comma list, and each
  // optional item is then LEFT JOINed with its predicates as ON. Example: FROM a, b WHERE a.id =
  // b.id(+) gives a AS s1 LEFT JOIN b AS s2 ON (…).
  if (outer) {
    // Which FROM item does each (+) condition make optional?
    std::map<size_t, std::vector<size_t>> optional;  // item index -> conjunct indexes
    for (size_t i = 0; i < conj.size(); ++i) {
      if (!HasOuterMark(*conj[i])) continue;
      std::set<std::string> quals;
      OuterMarkedQualifiers(*conj[i], quals);
      size_t target = items.size();
      for (size_t k = 0; k < b.from.size() && k < sc.sources.size(); ++k) {
        const Source& s = sc.sources[k];
        for (const std::string& ql : quals) {
          if (ql.empty()) {
            // Unqualified column: the source that has it.
            std::function<bool(const Expr&)> find = [&](const Expr& e) {
              if (e.kind == K::Name && e.outer_join)
                for (const CatColumn& c : s.cols)
                  if (c.name == e.parts.back()) return true;
              for (const auto& a : e.args)
                if (a && find(*a)) return true;
              return false;
            };
            if (find(*conj[i])) target = k;
          } else if (s.alias == ql) {
            target = k;
          }
        }
      }
      // A (+) predicate with no matching FROM item throws 1468.
      if (target == items.size())
        throw OraError(1468, "a predicate may reference only one outer-joined table",
                       conj[i]->offset);
      optional[target].push_back(i);
      used[i] = true;
    }
    for (size_t k = 0; k < items.size(); ++k)
      if (!optional.count(k)) from += (from.empty() ? "" : ", ") + items[k];
    for (auto& [k, idx] : optional) {
      std::string on;
      for (size_t i : idx) on += (on.empty() ? "" : " AND ") + Cond(*conj[i], sc).sql;
      from += (from.empty() ? items[k] : " LEFT JOIN " + items[k] + " ON " + on);
    }
  } else {
    for (const std::string& it : items) from += (from.empty() ? "" : ", ") + it;
  }
  // The hierarchy takes over `from`; JoinConditions first marks the conditions naming two tables
  // as used, so they join the rows before CONNECT BY.
  if (b.connect_by) from = Hierarchy(q, sc, from, JoinConditions(conj, used, sc), hier);
  // ROWNUM limits.
  std::string limit;
  for (size_t i = 0; i < conj.size(); ++i) {
    const Expr* c = conj[i];
    if (used[i] || !MentionsRownum(*c)) continue;
    // Only ROWNUM <= x, < x and = x, with ROWNUM on the left, become a LIMIT. Examples: ROWNUM <
    // 11 gives (11) - 1, that is 10 rows; ROWNUM = 1 gives 1 and ROWNUM = 2 gives 0. Any other use
    // of ROWNUM throws 3001.
    if (c->kind == K::Binary && IsRownum(*c->args[0]) && !MentionsRownum(*c->args[1])) {
      TExpr v = Value(*c->args[1], sc);
      if (c->op == "<=")
        limit = v.sql;
      else if (c->op == "<")
        limit = "(" + v.sql + ") - 1";
      else if (c->op == "=")
        limit = "CASE WHEN (" + v.sql + ") = 1 THEN 1 ELSE 0 END";
      else
        throw OraError(3001, "unimplemented feature", c->offset);
      used[i] = true;
      continue;
    }
    throw OraError(3001, "unimplemented feature", c->offset);
  }
  // ROWNUM counts the rows as found, before DISTINCT, grouping and aggregates: those rows are
  // taken first, in a derived table the rest of the block reads.
  if (!limit.empty() && (b.distinct || !b.group_by.empty() || b.having || SelectsAggregate(b))) {
    from = LimitFirst(sc, from, WhereSql(conj, used, sc), limit);
    limit.clear();
    used.assign(used.size(), true);
  }
  // Oracle numbers the rows before it sorts them: the limit goes inside, the sort outside.
  bool limit_then_sort = !limit.empty() && !q.order_by.empty() && !q.order_siblings;
  // A limit taken before sorting cannot be combined with FOR UPDATE, which throws 3001.
  if (limit_then_sort && q.for_update.present)
    throw OraError(3001, "unimplemented feature", q.order_by[0].expr->offset);
  // Select list.
  std::string list;
  bool any_aggregate = false;
  size_t col_no = 0;
  std::vector<std::string> item_sql, item_alias;
  // With `positional`, the output aliases are c1, c2… (INSERT … SELECT reads them as q$.cN). With
  // limit_then_sort the inner aliases are r$N, renamed back to item_alias in the outer SELECT.
  auto add = [&](const std::string& name, const TExpr& v) {
    ++col_no;
    std::string alias = positional ? "c" + std::to_string(col_no) : name;
    item_sql.push_back(v.sql);
    item_alias.push_back(alias);
    if (limit_then_sort) alias = "r$" + std::to_string(col_no);  // unique inside
    list += (list.empty() ? "" : ", ") + v.sql + " AS " + QuoteIdent(alias);
    out.names.push_back(name);
    out.types.push_back(v.type);
    out.nullable.push_back(!v.not_null);
  };
  for (const auto& item : b.items) {
    // `*` expands the visible columns of every source, or only those of the qualified one; a
    // qualifier that matches nothing throws an invalid identifier built from a synthetic name.
    if (item.expr->kind == K::Star) {
      const auto& qual = item.expr->parts;
      bool found = false;
      for (const Source& s : sc.sources) {
        if (!qual.empty() &&
            !(qual.size() == 1 ? s.alias == qual[0] : (s.alias == qual[1] && s.owner == qual[0])))
          continue;
        found = true;
        for (const CatColumn& c : s.cols)
          if (!c.hidden) add(c.name, ColumnOf(s, c));
      }
      if (!found) {
        Expr fake(K::Name, item.expr->offset);
        fake.parts = qual;
        Invalid(fake);
      }
      continue;
    }
    TExpr v = Value(*item.expr, sc);
    // Only the top-level query passes lock_objs, so only its CURSOR items are recorded, with their
    // 0-based column number.
    if (item.expr->kind == K::Cursor && lock_objs)
      top_cursors_.emplace_back(col_no, item.expr.get());
    any_aggregate = any_aggregate || v.aggregate;
    std::string name = item.alias;
    // An unaliased item is named after its column's last part, or otherwise after its source text
    // through Heading.
    if (name.empty()) {
      if (item.expr->kind == K::Name)
        name = item.expr->parts.back();
      else
        name = Heading(item.text);
    }
    add(name, v);
  }
  // The rowid of the only table, for the statement's LastRowId.
  if (fetch_rowid_ && !q.for_update.present && lock_objs && sc.sources.size() == 1 &&
      sc.sources[0].is_table && !b.distinct && b.group_by.empty() && !any_aggregate && !b.having) {
    // With limit_then_sort the rowid needs its own alias so the outer SELECT can pass it through.
    list += ", " + RowidRef(sc.sources[0]);
    if (limit_then_sort) list += " AS \"r$rowid\"";
    lock_objs->push_back(sc.sources[0].obj);
    out.names.push_back("ROWID");
    // Hidden rowid columns are typed NUMBER: they carry the raw SQLite rowid.
    out.types.push_back(SqlType::Of(TypeKind::Number));
    out.nullable.push_back(true);
  }
  // Hidden rowid columns of FOR UPDATE.
  if (q.for_update.present && lock_objs) {
    // DISTINCT, GROUP BY or an aggregate with FOR UPDATE throws 1786.
    if (b.distinct || !b.group_by.empty() || any_aggregate)
      throw OraError(1786, "FOR UPDATE of this query expression is not allowed", q.offset);
    std::set<std::string> of_aliases;
    // OF columns are translated only to validate them. A qualified column locks its qualifier's
    // source, and a bare one every source that has that column; with no OF list every table and
    // rowid-carrying view is locked.
    for (const auto& o : q.for_update.of) {
      TExpr ignored = Value(*o, sc);
      (void)ignored;
      if (o->parts.size() > 1)
        of_aliases.insert(o->parts[o->parts.size() - 2]);
      else
        for (const Source& s : sc.sources)
          for (const CatColumn& c : s.cols)
            if (c.name == o->parts[0]) of_aliases.insert(s.alias);
    }
    for (const Source& s : sc.sources) {
      // A view locks the rows of its key-preserved table, read through its hidden ORA$ROWID
      // column.
      int64_t view_table = s.is_table ? 0 : ViewRowidTable(s);
      if (!s.is_table && !view_table) continue;
      if (!of_aliases.empty() && !of_aliases.count(s.alias)) continue;
      if (view_table) {  // a view locks the rows of its key-preserved table
        list += ", ora_rowid_num(" + Num(view_table) + ", " + ColRef(s, "ORA$ROWID") + ")";
        lock_objs->push_back(view_table);
      } else {
        list += ", " + RowidRef(s);
        lock_objs->push_back(s.obj);
      }
      out.names.push_back("ROWID");
      out.types.push_back(SqlType::Of(TypeKind::Number));
      out.nullable.push_back(true);
    }
  }
  std::string outer_order;
  // The sort keys become hidden o$N columns of the inner SELECT, and outer_order sorts on them.
  if (limit_then_sort) list += SortKeys(q, sc, item_sql, out, b.distinct, outer_order);
  if (b.distinct && !limit_then_sort) RequireSelected(q, sc, item_sql, out);
  std::string sql =
      std::string("SELECT ") + (b.distinct ? "DISTINCT " : "") + list + " FROM " + from;
  std::string where = WhereSql(conj, used, sc);
  if (!where.empty()) sql += " WHERE " + where;
  if (!b.group_by.empty()) {
    std::string g;
    for (const auto& x : b.group_by) {
      NoAnalytics(*x);
      // Zoned timestamps group by instant, and analytic functions are rejected in GROUP BY.
      g += (g.empty() ? "" : ", ") + ByInstant(Value(*x, sc));
    }
    sql += " GROUP BY " + g;
  }
  if (b.having) {
    NoAnalytics(*b.having);
    sql += " HAVING " + Cond(*b.having, sc).sql;
  }
  // A hierarchical block keeps its depth-first order from "h$seq" unless it has an ORDER BY that
  // is not SIBLINGS.
  if (b.connect_by && (q.order_by.empty() || q.order_siblings))
    sql += " ORDER BY " + QuoteIdent(hier.table) + ".\"h$seq\"";
  else if (!q.order_by.empty() && !limit_then_sort)
    sql += OrderBy(q, sc, out, false);
  // max(0, …) turns a negative limit into no rows, since a negative LIMIT in SQLite means no
  // limit.
  if (!limit.empty()) sql += " LIMIT max(0, " + limit + ")";
  if (limit_then_sort) {
    // OFFSET keeps SQLite from choosing the inner scan order to suit the outer sort.
    sql += " OFFSET 0";
    std::string outer;
    for (size_t i = 0; i < item_alias.size(); ++i)
      outer += (outer.empty() ? "" : ", ") + QuoteIdent("r$" + std::to_string(i + 1)) + " AS " +
               QuoteIdent(item_alias[i]);
    if (out.names.size() > item_alias.size()) outer += ", \"r$rowid\"";
    // The outer SELECT renames r$N back to the item aliases, passes "r$rowid" through when present
    // and sorts on the o$N keys, which it does not select.
    sql = "SELECT " + outer + " FROM (" + sql + ")" + outer_order;
  }
  out.sql = sql;
  return out;
}

// Joins the conjuncts not consumed earlier with AND; analytic functions and aggregates in them
// throw.
std::string Translator::WhereSql(const std::vector<const Expr*>& conj,
                                 const std::vector<bool>& used, const Scope& sc) {
  std::string where;
  for (size_t i = 0; i < conj.size(); ++i) {
    if (used[i]) continue;
    NoAnalytics(*conj[i]);
    TExpr c = Cond(*conj[i], sc);
    if (c.aggregate) throw OraError(934, "group function is not allowed here", conj[i]->offset);
    where += (where.empty() ? "" : " AND ") + c.sql;
  }
  return where;
}

// The columns of every source under names of their own, for a derived table `derived`, which
// the sources then read.
std::string Translator::DerivedColumns(Scope& sc, const std::string& derived) {
  // Worked example: a table source s1 with columns A and B adds "s1"."A" AS "s1$A", "s1"."B" AS
  // "s1$B" and "s1".rowid AS "s1$$rowid", then points s1 at `derived` with prefix "s1$". A source
  // already read through a derived table keeps its prefix, so repeated wrapping keeps the names.
  // With no sources the list is "1", so the SELECT is never empty.
  std::string cols;
  auto add = [&](const std::string& value, const std::string& name) {
    cols += (cols.empty() ? "" : ", ") + value + " AS " + QuoteIdent(name);
  };
  for (Source& s : sc.sources) {
    std::string prefix = s.col_prefix.empty() ? s.sql_alias + "$" : s.col_prefix;
    for (const CatColumn& c : s.cols) add(ColRef(s, c.name), prefix + c.name);
    if (s.is_table) add(RowidRef(s), prefix + "$rowid");
    s.sql_alias = derived;
    s.col_prefix = prefix;
  }
  return cols.empty() ? "1" : cols;
}

// In a hierarchical query over a join, the conditions naming two of its tables join the rows
// before CONNECT BY; the others filter the hierarchy's rows.
std::string Translator::JoinConditions(const std::vector<const Expr*>& conj,
                                       std::vector<bool>& used, const Scope& sc) {
  // Only with two or more sources. A conjunct counts when it qualifies names with at least two
  // different sources; unqualified names are not counted.
  std::string where;
  if (sc.sources.size() < 2) return where;
  for (size_t i = 0; i < conj.size(); ++i) {
    if (used[i]) continue;
    std::set<std::string> qualifiers;
    Walk(*conj[i], [&](const Expr& x) {
      if (x.kind == K::Name && x.parts.size() >= 2 && FindSource(sc, {x.parts[x.parts.size() - 2]}))
        qualifiers.insert(x.parts[x.parts.size() - 2]);
    });
    if (qualifiers.size() < 2) continue;
    where += (where.empty() ? "" : " AND ") + Cond(*conj[i], sc).sql;
    used[i] = true;
  }
  return where;
}

std::string Translator::LimitFirst(Scope& sc, const std::string& from, const std::string& where,
                                   const std::string& limit) {
  // The derived table holds only the limited rows, under names from DerivedColumns, and every
  // WHERE conjunct is applied inside it, which is why the caller then marks them all used.
  std::string derived = "q" + std::to_string(++alias_seq_);
  std::string cols = DerivedColumns(sc, derived);
  return "(SELECT " + cols + " FROM " + from + (where.empty() ? "" : " WHERE " + where) +
         " LIMIT max(0, " + limit + ")) AS " + QuoteIdent(derived);
}

// Keys are resolved in order: a position number picks that item's SQL (outside 1..items it throws
// 1785), a name matching an output column picks that item's SQL, and anything else is translated;
// with DISTINCT it must equal some item's SQL or it throws 1791. Without an explicit NULLS clause,
// nulls go last ascending and first descending.
std::string Translator::SortKeys(const Select& q, const Scope& sc,
                                 const std::vector<std::string>& item_sql, const SelectOut& out,
                                 bool distinct, std::string& order) {
  std::string keys;
  for (size_t k = 0; k < q.order_by.size(); ++k) {
    const auto& o = q.order_by[k];
    const Expr& e = *o.expr;
    std::string key;
    if (e.kind == K::Number) {
      long v = std::strtol(e.text.c_str(), nullptr, 10);
      if (v < 1 || static_cast<size_t>(v) > item_sql.size())
        throw OraError(1785, "ORDER BY item must be the number of a SELECT-list expression",
                       e.offset);
      key = item_sql[static_cast<size_t>(v - 1)];
    } else if (e.kind == K::Name && e.parts.size() == 1 &&
               std::find(out.names.begin(), out.names.begin() + item_sql.size(), e.parts[0]) !=
                   out.names.begin() + item_sql.size()) {
      auto at = std::find(out.names.begin(), out.names.end(), e.parts[0]) - out.names.begin();
      key = item_sql[static_cast<size_t>(at)];
    } else {
      key = ByInstant(Value(e, sc));
      if (distinct && std::find(item_sql.begin(), item_sql.end(), key) == item_sql.end())
        throw OraError(1791, "not a SELECTed expression", e.offset);
    }
    std::string name = QuoteIdent("o$" + std::to_string(k + 1));
    keys += ", " + key + " AS " + name;
    bool nulls_first = o.nulls == 1 || (o.nulls == 0 && o.desc);
    order += (order.empty() ? " ORDER BY " : ", ") + name + (o.desc ? " DESC" : " ASC") +
             (nulls_first ? " NULLS FIRST" : " NULLS LAST");
  }
  return keys;
}

// ===== hierarchical queries =====
// START WITH … CONNECT BY becomes a recursive CTE over the block's rows (each numbered, in the
// order ORDER SIBLINGS BY gives, else as found) inside a derived table that the rest of the
// block reads. The CTE takes the deepest row first, so it yields the rows depth-first, in
// Oracle's order, which they keep as "h$seq". Each row carries its level, the PRIOR values of its
// ancestors (the loop check) and what PRIOR x, CONNECT_BY_ROOT x and SYS_CONNECT_BY_PATH read
// outside CONNECT BY.
std::string Translator::Hierarchy(const Select& q, Scope& sc, const std::string& from,
                                  const std::string& where, Hier& h) {
  // Each part reads the block's rows under its own alias of the hN derived table: "b" for roots,
  // "c" for candidate children, "p" for the parent in the recursion and "t" for the final numbered
  // rows.
  const sql::QueryBlock& b = *q.block;
  h.table = "h" + std::to_string(++alias_seq_);
  auto name = [&](const char* part) { return QuoteIdent(h.table + part); };
  const std::string base = name("$b"), tree = name("$t"), B = name("b"), C = name("c"),
                    P = name("p"), T = name("t");
  std::string order = SiblingOrder(q, sc);
  // The base CTE renames every source's columns through DerivedColumns, so each alias of it
  // exposes all sources as one table, and it numbers the rows as "h$id" in sibling order.
  std::string sql = "WITH RECURSIVE " + base + " AS (SELECT " + DerivedColumns(sc, h.table) +
                    ", row_number() OVER (" + order + ") AS \"h$id\" FROM " + from +
                    (where.empty() ? "" : " WHERE " + where) + ")";
  auto aliased = [&](const std::string& quoted) {
    Scope r = sc;
    // Copies the scope with every source pointed at the unquoted alias; the prefixes
    // DerivedColumns set keep column names unique, e.g. "h1b"."s1$A".
    for (Source& x : r.sources) x.sql_alias = quoted.substr(1, quoted.size() - 2);
    return r;
  };
  Scope at_b = aliased(B), at_c = aliased(C), at_p = aliased(P), at_t = aliased(T);
  h.nocycle = b.nocycle;
  // hier_ points at `h` from here on; BlockSql's guard puts the outer value back when the block
  // ends.
  hier_ = &h;
  std::vector<const Expr*> priors;
  Walk(*b.connect_by, [&](const Expr& x) {
    if (x.kind == K::Unary && x.op == "PRIOR") priors.push_back(x.args[0].get());
  });
  const std::string level = ".\"h$level\"";
  // LEVEL is 1 while the anchor's loop key is built, and the parent's level plus one while the
  // child's key and CONNECT BY are translated.
  h.level = "1";
  std::string anchor =
      "SELECT " + B + ".*, 1 AS \"h$level\", " + LoopKey(priors, at_b) + " AS \"h$keys\"";
  h.level = "(" + P + level + " + 1)";
  std::string key_c = LoopKey(priors, at_c);
  // Set only while CONNECT BY is translated, so PRIOR reads the parent alias there and nowhere
  // else.
  h.prior = &at_p;
  std::string connect = Cond(*b.connect_by, at_c).sql;
  h.prior = nullptr;
  // Each child row carries its level and the parent's key path followed by its own key, which is
  // what the loop check searches.
  std::string step = "SELECT " + C + ".*, " + P + level + " + 1, " + P + ".\"h$keys\" || " + key_c;
  Carry(b, q, at_b, at_p, at_c, h, anchor, step);
  h.level = "1";
  anchor += " FROM " + base + " AS " + B;
  if (b.start_with) anchor += " WHERE " + Cond(*b.start_with, at_b).sql;
  // `seen` is the position of the child's key in the parent's path, nonzero when it already occurs
  // there. It goes to ora_connect_row with the NOCYCLE flag and the table name, and that call's
  // result decides the join. Without PRIOR, `seen` is 0.
  std::string seen = priors.empty() ? "0" : "instr(" + P + ".\"h$keys\", " + key_c + ")";
  std::string fresh =
      "ora_connect_row(" + seen + ", " + (b.nocycle ? "1" : "0") + ", " + QuoteText(h.table) + ")";
  step += " FROM " + tree + " AS " + P + " JOIN " + base + " AS " + C + " ON CASE WHEN " + connect +
          " THEN " + fresh + " ELSE 0 END";
  // Taking the deepest row first (siblings in row-number order) makes the CTE produce the rows
  // depth-first, Oracle's order, which "h$seq" then numbers.
  sql += ", " + tree + " AS (" + anchor + " UNION ALL " + step +
         " ORDER BY \"h$level\" DESC, \"h$id\")";
  // A row is a leaf when the next one in depth-first order is not its child.
  std::string cycle = "0";
  // "h$cycle" is 1 for a row that has some child, under CONNECT BY, whose key is already on the
  // row's path; without NOCYCLE or PRIOR it is 0.
  if (b.nocycle && !priors.empty()) {
    h.level = "(" + T + level + " + 1)";
    h.prior = &at_t;
    cycle = "EXISTS (SELECT 1 FROM " + base + " AS " + C + " WHERE " +
            Cond(*b.connect_by, at_c).sql + " AND instr(" + T + ".\"h$keys\", " + key_c + ") > 0)";
    h.prior = nullptr;
  }
  // A row is a leaf unless the next row in "h$seq" order is deeper than it.
  sql += " SELECT " + T + ".*, CASE WHEN lead(" + T + level + ") OVER (ORDER BY " + T +
         ".\"h$seq\") > " + T + level + " THEN 0 ELSE 1 END AS \"h$leaf\", " + cycle +
         " AS \"h$cycle\" FROM (SELECT " + P + ".*, row_number() OVER () AS \"h$seq\" FROM " +
         tree + " AS " + P + ") AS " + T;
  // From here on the block reads the finished derived table: LEVEL is its "h$level" column, and
  // the leaf and cycle columns become readable.
  h.outer = true;
  h.level = QuoteIdent(h.table) + level;
  return "(" + sql + ") AS " + QuoteIdent(h.table);
}

// ORDER SIBLINGS BY numbers the rows in that order, which the CTE keeps among siblings.
std::string Translator::SiblingOrder(const Select& q, const Scope& sc) {
  // Ordering rules match SortKeys and OrderBy: without an explicit NULLS clause, nulls go last
  // ascending and first descending.
  if (!q.order_siblings) return "";
  std::string order;
  for (const auto& o : q.order_by) {
    bool nulls_first = o.nulls == 1 || (o.nulls == 0 && o.desc);
    order += (order.empty() ? "ORDER BY " : ", ") + ByInstant(Value(*o.expr, sc)) +
             (o.desc ? " DESC" : " ASC") + (nulls_first ? " NULLS FIRST" : " NULLS LAST");
  }
  return order;
}

// The values a row gives the PRIOR expressions, as one text that a path of them can contain.
std::string Translator::LoopKey(const std::vector<const Expr*>& priors, const Scope& row) {
  // Each PRIOR value is quoted and enclosed in char(2) delimiters, e.g. a value 7 gives char(2) ||
  // '7' || char(2). With a single PRIOR value, 1 cannot be found inside a path that holds 11.
  // Without PRIOR the key is the empty string.
  if (priors.empty()) return "''";
  std::string key = "char(2)";
  for (const Expr* e : priors) key += " || quote(" + Value(*e, row).sql + ") || char(2)";
  return "(" + key + ")";
}

// Columns for PRIOR x, CONNECT_BY_ROOT x and SYS_CONNECT_BY_PATH(x, sep) used outside CONNECT
// BY: their values at the roots (`anchor`) and from parent to child (`step`).
void Translator::Carry(const sql::QueryBlock& b, const Select& q, const Scope& at_b,
                       const Scope& at_p, const Scope& at_c, Hier& h, std::string& anchor,
                       std::string& step) {
  // Each PRIOR, CONNECT_BY_ROOT and SYS_CONNECT_BY_PATH outside CONNECT BY becomes a column h$cN,
  // with `first` as its value in the anchor and `next` in the step. A path starts as sep || value
  // and grows as parent path || sep || value, e.g. '/A' then '/A/B'. A root value is copied down
  // unchanged. PRIOR is NULL at a root and the parent's value below it. hier_->level is set for
  // each side so LEVEL inside the arguments reads the right level.
  std::vector<const Expr*> nodes;
  auto collect = [&](const Expr& x) {
    if ((x.kind == K::Unary && (x.op == "PRIOR" || x.op == "CONNECT_BY_ROOT")) ||
        (x.kind == K::Func && x.text == "SYS_CONNECT_BY_PATH" && x.parts.size() == 1))
      nodes.push_back(&x);
  };
  for (const auto& item : b.items) Walk(*item.expr, collect);
  for (const Expr* x : {b.where.get(), b.having.get()})
    if (x) Walk(*x, collect);
  for (const auto& g : b.group_by) Walk(*g, collect);
  if (!q.order_siblings)
    for (const auto& o : q.order_by) Walk(*o.expr, collect);
  const std::string P = QuoteIdent(h.table + "p");
  for (const Expr* x : nodes) {
    // Nodes are keyed by address, so an expression already carried is not added twice.
    if (h.carried.count(x)) continue;
    std::string col = "h$c" + std::to_string(h.carried.size() + 1);
    std::string carried = P + "." + QuoteIdent(col);
    TExpr out;
    std::string first, next;
    if (x->kind == K::Func) {
      Arity(*x, 2, 2);
      h.level = "1";
      TExpr v = Value(*x->args[0], at_b), sep = Value(*x->args[1], at_b);
      first = "ora_concat(" + TextOf(sep) + ", " + TextOf(v) + ")";
      h.level = "(" + P + ".\"h$level\" + 1)";
      v = Value(*x->args[0], at_c);
      sep = Value(*x->args[1], at_c);
      next = "ora_concat(" + carried + ", ora_concat(" + TextOf(sep) + ", " + TextOf(v) + "))";
      out.type = SqlType::Text(4000);
    } else if (x->op == "CONNECT_BY_ROOT") {
      h.level = "1";
      TExpr v = Value(*x->args[0], at_b);
      first = v.sql;
      next = carried;
      out.type = v.type;
    } else {
      h.level = P + ".\"h$level\"";
      TExpr v = Value(*x->args[0], at_p);
      first = "NULL";
      next = v.sql;
      out.type = v.type;
    }
    anchor += ", " + first + " AS " + QuoteIdent(col);
    step += ", " + next;
    out.sql = QuoteIdent(h.table) + "." + QuoteIdent(col);
    h.carried[x] = out;
  }
}

// ===== analytic functions =====
// f(…) OVER (PARTITION BY … ORDER BY … frame) maps onto SQLite's window functions, which
// share Oracle's default frames; NULLs are ordered as Oracle orders them.
TExpr Translator::Analytic(const Expr& e, const Scope& sc) {
  // Maps each function to its minimum and maximum argument counts; SUM(x) OVER (…) becomes sum(…)
  // OVER (…) with Oracle's null ordering spelled out in the window.
  static const std::map<std::string, std::pair<size_t, size_t>> kArity = {
      {"ROW_NUMBER", {0, 0}},   {"RANK", {0, 0}},      {"DENSE_RANK", {0, 0}},
      {"PERCENT_RANK", {0, 0}}, {"CUME_DIST", {0, 0}}, {"NTILE", {1, 1}},
      {"LAG", {1, 3}},          {"LEAD", {1, 3}},      {"FIRST_VALUE", {1, 1}},
      {"LAST_VALUE", {1, 1}},   {"COUNT", {1, 1}},     {"SUM", {1, 1}},
      {"AVG", {1, 1}},          {"MIN", {1, 1}},       {"MAX", {1, 1}}};
  const std::string& f = e.text;
  auto known = kArity.find(f);
  if (e.parts.size() > 1 || known == kArity.end())
    throw OraError(904, "\"" + f + "\": invalid identifier", e.offset);
  const Window& w = *e.over;
  // The argument-free ranking functions and NTILE need an ORDER BY in the window, or they throw
  // 30485.
  bool ranking = known->second.second == 0 || f == "NTILE";
  if (ranking && w.order_by.empty())
    throw OraError(30485, "missing ORDER BY expression in the window definition", w.offset);
  // DISTINCT in an analytic call throws 30487 when the window is ordered and 3001 otherwise.
  if (e.distinct) {
    if (!w.order_by.empty()) throw OraError(30487, "ORDER BY not allowed here", w.offset);
    throw OraError(3001, "unimplemented feature", e.offset);
  }
  TExpr r;
  r.type = SqlType::Of(TypeKind::Number);
  std::string args;
  if (e.star) {
    if (f != "COUNT") throw OraError(936, "missing expression", e.offset);
    args = "*";
  } else {
    Arity(e, known->second.first, known->second.second);
    for (size_t i = 0; i < e.args.size(); ++i) {
      TExpr a = Value(*e.args[i], sc);
      r.aggregate = r.aggregate || a.aggregate;  // sum(sum(x)) OVER (…) in a grouped block
      // SUM and AVG, and every argument after the first, force text or binds numeric, except LAG's
      // and LEAD's later arguments, which pass as they are. The first argument goes through
      // ByInstant.
      bool numeric = (f == "SUM" || f == "AVG" || i > 0) && (IsText(a.type) || a.is_bind);
      args += (i ? ", " : "") + (numeric && f != "LAG" && f != "LEAD" ? "ora_num(" + a.sql + ")"
                                 : i == 0                             ? ByInstant(a)
                                                                      : a.sql);
      // The value-returning functions take the first argument's type, with CHAR turned into
      // VARCHAR2 of the same length.
      if (i == 0 && (f == "LAG" || f == "LEAD" || f == "FIRST_VALUE" || f == "LAST_VALUE" ||
                     f == "MIN" || f == "MAX"))
        r.type = a.type.IsFixedChar() ? SqlType::Text(a.type.length) : a.type;
    }
  }
  r.sql = Utf8Lower(f) + "(" + args + ") OVER (" + WindowSql(w, sc) + ")";
  return r;
}

std::string Translator::WindowSql(const Window& w, const Scope& sc) {
  std::string s;
  for (const auto& p : w.partition_by)
    s += (s.empty() ? "PARTITION BY " : ", ") + ByInstant(Value(*p, sc));
  std::string order;
  for (const auto& o : w.order_by) {
    bool nulls_first = o.nulls == 1 || (o.nulls == 0 && o.desc);
    order += (order.empty() ? "ORDER BY " : ", ") + ByInstant(Value(*o.expr, sc)) +
             (o.desc ? " DESC" : " ASC") + (nulls_first ? " NULLS FIRST" : " NULLS LAST");
  }
  if (!order.empty()) s += (s.empty() ? "" : " ") + order;
  if (w.unit.empty()) return s;
  // A RANGE frame with an offset needs exactly one ORDER BY key, and a frame without BETWEEN may
  // not start at a FOLLOWING bound; both throw 30486.
  if (w.unit == "RANGE" && (w.start.offset || w.end.offset) && w.order_by.size() != 1)
    throw OraError(30486, "invalid window aggregation group in the window definition", w.offset);
  auto bound = [&](const sql::FrameBound& b) {
    // A bound with an offset becomes its value followed by the bound kind, e.g. "3 PRECEDING",
    // with text or bind offsets forced numeric.
    if (!b.offset) return b.kind;
    TExpr n = Value(*b.offset, sc);
    return (IsText(n.type) || n.is_bind ? "ora_num(" + n.sql + ")" : n.sql) + " " + b.kind;
  };
  if (!w.between && w.start.kind.find("FOLLOWING") != std::string::npos)
    throw OraError(30486, "invalid window aggregation group in the window definition", w.offset);
  s += " " + w.unit + " ";
  s += w.between ? "BETWEEN " + bound(w.start) + " AND " + bound(w.end) : bound(w.start);
  return s;
}

// LISTAGG(x [, sep]) WITHIN GROUP (ORDER BY …) [OVER (PARTITION BY …)]: ora_listagg orders
// the values itself (flags: per key, a/d for the direction and f/l for NULLS FIRST/LAST).
TExpr Translator::Listagg(const Expr& e, const Scope& sc) {
  // Worked flags example: WITHIN GROUP (ORDER BY a DESC, b) gives "dfal", since DESC puts nulls
  // first by default, and the translated keys follow as extra arguments. Without OVER the call is
  // an aggregate.
  if (!e.within) throw OraError(2000, "missing WITHIN keyword", e.end);
  Arity(e, 1, 2);
  // An OVER clause with an ORDER BY throws 30487.
  if (e.over && !e.over->order_by.empty())
    throw OraError(30487, "ORDER BY not allowed here", e.over->offset);
  TExpr v = Value(*e.args[0], sc);
  std::string sep = e.args.size() > 1 ? Value(*e.args[1], sc).sql : "NULL";
  std::string flags, keys;
  for (const auto& o : e.within->order_by) {
    bool nulls_first = o.nulls == 1 || (o.nulls == 0 && o.desc);
    flags += std::string(o.desc ? "d" : "a") + (nulls_first ? "f" : "l");
    keys += ", " + ByInstant(Value(*o.expr, sc));
  }
  TExpr r;
  r.sql = "ora_listagg(" + TextOf(v) + ", " + sep + ", '" + flags + "'" + keys + ")";
  if (e.over)
    r.sql += " OVER (" + WindowSql(*e.over, sc) + ")";
  else
    r.aggregate = true;
  r.type = SqlType::Text(4000);
  return r;
}

// With DISTINCT, ORDER BY may only name what the select list has.
void Translator::RequireSelected(const Select& q, const Scope& sc,
                                 const std::vector<std::string>& item_sql, const SelectOut& out) {
  // Position numbers and output names pass; any other term must translate to the same SQL text as
  // some select item, or it throws 1791.
  for (const auto& o : q.order_by) {
    const Expr& e = *o.expr;
    if (e.kind == K::Number) continue;
    if (e.kind == K::Name && e.parts.size() == 1 &&
        std::find(out.names.begin(), out.names.end(), e.parts[0]) != out.names.end())
      continue;
    if (std::find(item_sql.begin(), item_sql.end(), Value(e, sc).sql) == item_sql.end())
      throw OraError(1791, "not a SELECTed expression", e.offset);
  }
}

// Position numbers are kept as numbers, and names of output columns become quoted aliases, with
// the instant collation for zoned timestamps. Other expressions are translated, except in a
// compound query, where they throw 1785 because only the compound's columns are visible there.
std::string Translator::OrderBy(const Select& q, const Scope& sc, const SelectOut& out,
                                bool compound) {
  std::string s;
  for (const auto& o : q.order_by) {
    std::string term;
    const Expr& e = *o.expr;
    if (e.kind == K::Number) {
      long v = std::strtol(e.text.c_str(), nullptr, 10);
      if (v < 1 || static_cast<size_t>(v) > out.names.size())
        throw OraError(1785, "ORDER BY item must be the number of a SELECT-list expression",
                       e.offset);
      term = e.text;
    } else if (e.kind == K::Name && e.parts.size() == 1 &&
               std::find(out.names.begin(), out.names.end(), e.parts[0]) != out.names.end() &&
               (compound || [&] {
                 // A column of the same name in the FROM clause makes it ambiguous only if the
                 // select item is not that column; Oracle prefers the alias.
                 return true;
               }())) {
      term = QuoteIdent(e.parts[0]);
      size_t at = static_cast<size_t>(std::find(out.names.begin(), out.names.end(), e.parts[0]) -
                                      out.names.begin());
      if (at < out.types.size() && out.types[at].kind == TypeKind::TimestampTZ)
        term += " COLLATE " + std::string(kInstantCollation);
    } else {
      if (compound)
        throw OraError(1785, "ORDER BY item must be the number of a SELECT-list expression",
                       e.offset);
      term = ByInstant(Value(e, sc));
    }
    bool nulls_first = o.nulls == 1 || (o.nulls == 0 && o.desc);
    s += (s.empty() ? " ORDER BY " : ", ") + term + (o.desc ? " DESC" : " ASC") +
         (nulls_first ? " NULLS FIRST" : " NULLS LAST");
  }
  return s;
}

// ===== DML =====

void Translator::Insert(const Stmt& s, Translation& t) {
  // The column list is either the named columns, where duplicates throw 957, or every visible
  // column. Omitted columns that have a default or are NOT NULL are added with their default or
  // NULL, each wrapped in ora_cv, so a missing NOT NULL value still fails its check. ORA$RID
  // always receives NextRowid.
  const CatObject& o = Target(s);
  t.target_obj = o.id;
  t.target_owner = o.owner;
  t.target_name = o.name;
  std::vector<const CatColumn*> cols;
  if (s.columns.empty()) {
    for (const CatColumn& c : o.columns)
      if (!c.hidden) cols.push_back(&c);
  } else {
    for (const std::string& n : s.columns) {
      const CatColumn* c = o.Column(n);
      if (!c) throw OraError(904, "\"" + n + "\": invalid identifier", s.offset);
      if (std::find(cols.begin(), cols.end(), c) != cols.end())
        throw OraError(957, "duplicate column name", s.offset);
      cols.push_back(c);
    }
  }
  // Columns left out get their default (or NULL, checked for NOT NULL).
  std::vector<const CatColumn*> rest;
  for (const CatColumn& c : o.columns)
    if (!c.hidden && std::find(cols.begin(), cols.end(), &c) == cols.end() &&
        (!c.default_text.empty() || !c.nullable))
      rest.push_back(&c);
  std::string names;
  for (const CatColumn* c : cols) names += (names.empty() ? "" : ", ") + QuoteIdent(c->name);
  for (const CatColumn* c : rest) names += (names.empty() ? "" : ", ") + QuoteIdent(c->name);
  std::string defaults;
  for (const CatColumn* c : rest) {
    std::string v = "NULL";
    if (!c->default_text.empty()) {
      SqlType ignored;
      v = TranslateDefault(c->default_text, env_, &ignored);
    }
    defaults += ", " + Checked(v, o, *c, false);
  }
  std::string sql = "INSERT INTO " + o.sqlite_name + "(\"ORA$RID\", " + names + ") ";
  if (!s.values.empty()) {
    // Only the first row of VALUES is translated; the DEFAULT keyword at a position uses that
    // column's default, or NULL.
    const auto& row = s.values[0];
    if (row.size() < cols.size()) throw OraError(947, "not enough values", s.offset);
    if (row.size() > cols.size()) throw OraError(913, "too many values", s.offset);
    Scope sc;
    std::string vals;
    for (size_t i = 0; i < row.size(); ++i) {
      if (row[i]->kind == K::Name && row[i]->parts.size() == 1 && row[i]->parts[0] == "DEFAULT") {
        std::string v = "NULL";
        if (!cols[i]->default_text.empty()) {
          SqlType ignored;
          v = TranslateDefault(cols[i]->default_text, env_, &ignored);
        }
        vals += (i ? ", " : "") + Checked(v, o, *cols[i], false);
        continue;
      }
      TExpr v = Value(*row[i], sc);
      vals += (i ? ", " : "") + Checked(Stored(v, *cols[i]), o, *cols[i], false);
    }
    sql += "VALUES (" + NextRowid(o) + ", " + vals + defaults + ")";
    t.insert_values = true;
  } else {
    Scope sc;
    std::map<std::string, std::pair<std::string, std::vector<CatColumn>>> ctes;
    sc.ctes = &ctes;
    // The query is translated with positional aliases, so each value is read as q$.c1, q$.c2… in
    // column order.
    SelectOut q = SelectSql(*s.query, sc, true, nullptr);
    if (q.names.size() < cols.size()) throw OraError(947, "not enough values", s.offset);
    if (q.names.size() > cols.size()) throw OraError(913, "too many values", s.offset);
    std::string vals;
    for (size_t i = 0; i < cols.size(); ++i) {
      TExpr v;
      v.sql = "q$.c" + std::to_string(i + 1);
      v.type = q.types[i];
      vals += (i ? ", " : "") + Checked(Stored(v, *cols[i]), o, *cols[i], false);
    }
    sql += "SELECT " + NextRowid(o) + ", " + vals + defaults + " FROM (" + q.sql +
           ") AS q$ WHERE true";
  }
  Returning(s, o, t, sql);
  t.sql.push_back(sql);
}

// The target is aliased s0 and visible under its own alias. Each single-column SET is stored and
// checked through ora_cv, with DEFAULT giving the column's default or NULL; a multi-column SET
// assigns the translated value to the column tuple as it is. A name assigned twice throws 957.
// lock_sql selects the rowids the same WHERE text matches.
void Translator::Update(const Stmt& s, Translation& t) {
  const CatObject& o = Target(s);
  t.target_obj = o.id;
  t.target_owner = o.owner;
  t.target_name = o.name;
  Scope sc;
  sc.sources.push_back(TargetSource(o, s.alias, "s0"));
  std::string sets;
  std::set<std::string> seen;
  for (const auto& u : s.sets) {
    if (u.columns.size() == 1) {
      const CatColumn* c = o.Column(u.columns[0]);
      if (!c) throw OraError(904, "\"" + u.columns[0] + "\": invalid identifier", u.offset);
      if (!seen.insert(c->name).second) throw OraError(957, "duplicate column name", u.offset);
      std::string v;
      if (u.value->kind == K::Name && u.value->parts.size() == 1 &&
          u.value->parts[0] == "DEFAULT") {
        SqlType ignored;
        v = c->default_text.empty() ? "NULL" : TranslateDefault(c->default_text, env_, &ignored);
      } else {
        v = Stored(Value(*u.value, sc), *c);
      }
      sets += (sets.empty() ? "" : ", ") + QuoteIdent(c->name) + " = " + Checked(v, o, *c, true);
    } else {
      std::string names;
      for (const std::string& n : u.columns) {
        const CatColumn* c = o.Column(n);
        if (!c) throw OraError(904, "\"" + n + "\": invalid identifier", u.offset);
        names += (names.empty() ? "" : ", ") + QuoteIdent(c->name);
      }
      TExpr v = Value(*u.value, sc);
      sets += (sets.empty() ? "" : ", ") + std::string("(") + names + ") = " + v.sql;
    }
  }
  std::string where = s.where ? " WHERE " + Cond(*s.where, sc).sql : "";
  t.lock_sql = "SELECT s0.rowid FROM " + o.sqlite_name + " AS s0" + where;
  std::string sql = "UPDATE " + o.sqlite_name + " AS s0 SET " + sets + where;
  Returning(s, o, t, sql);
  t.sql.push_back(sql);
}

// lock_sql selects the rowids of the rows the same WHERE text deletes.
void Translator::Delete(const Stmt& s, Translation& t) {
  const CatObject& o = Target(s);
  t.target_obj = o.id;
  t.target_owner = o.owner;
  t.target_name = o.name;
  Scope sc;
  sc.sources.push_back(TargetSource(o, s.alias, "s0"));
  std::string where = s.where ? " WHERE " + Cond(*s.where, sc).sql : "";
  t.lock_sql = "SELECT s0.rowid FROM " + o.sqlite_name + " AS s0" + where;
  std::string sql = "DELETE FROM " + o.sqlite_name + " AS s0" + where;
  Returning(s, o, t, sql);
  t.sql.push_back(sql);
}

// Each clause gets its own scope holding the target as s0 and the merge source. A matched clause
// sets each column through a correlated subquery over the source under ON and its WHERE, updates
// only target rows with a matching source row, and adds its DELETE WHERE as a separate statement
// after the UPDATE. lock_sql comes from the first matched clause.
void Translator::Merge(const Stmt& s, Translation& t) {
  const CatObject& o = Target(s);
  t.target_obj = o.id;
  t.target_owner = o.owner;
  t.target_name = o.name;
  for (const auto& c : s.merge_clauses) {
    Scope sc;
    sc.sources.push_back(TargetSource(o, s.alias, "s0"));
    std::string src = FromItem(*s.merge_source, sc, nullptr);
    std::string on = Cond(*s.merge_on, sc).sql;
    if (c.matched) {
      std::string sets;
      for (const auto& u : c.sets) {
        const CatColumn* col = o.Column(u.columns[0]);
        if (!col) throw OraError(904, "\"" + u.columns[0] + "\": invalid identifier", u.offset);
        TExpr v = Value(*u.value, sc);
        std::string cond = on + (c.update_where ? " AND " + Cond(*c.update_where, sc).sql : "");
        sets += (sets.empty() ? "" : ", ") + QuoteIdent(col->name) + " = " +
                Checked("(SELECT " + Stored(v, *col) + " FROM " + src + " WHERE " + cond + ")", o,
                        *col, true);
      }
      std::string where = on + (c.update_where ? " AND " + Cond(*c.update_where, sc).sql : "");
      t.sql.push_back("UPDATE " + o.sqlite_name + " AS s0 SET " + sets +
                      " WHERE EXISTS (SELECT 1 FROM " + src + " WHERE " + where + ")");
      if (t.lock_sql.empty())
        t.lock_sql = "SELECT s0.rowid FROM " + o.sqlite_name +
                     " AS s0 WHERE EXISTS (SELECT 1 FROM " + src + " WHERE " + where + ")";
      if (c.delete_where)
        t.sql.push_back("DELETE FROM " + o.sqlite_name + " AS s0 WHERE EXISTS (SELECT 1 FROM " +
                        src + " WHERE " + on + " AND " + Cond(*c.delete_where, sc).sql + ")");
    } else {
      Scope ssc;
      // Insert values see only the last source FromItem pushed, which is the merge source, not the
      // target.
      ssc.sources.push_back(sc.sources.back());
      std::vector<const CatColumn*> cols;
      if (c.columns.empty()) {
        // Without a column list every catalog column is used, hidden ones included.
        for (const CatColumn& col : o.columns) cols.push_back(&col);
      } else {
        for (const std::string& n : c.columns) {
          const CatColumn* col = o.Column(n);
          if (!col) throw OraError(904, "\"" + n + "\": invalid identifier", s.offset);
          cols.push_back(col);
        }
      }
      // The counts must match exactly: fewer values throw 947 and more throw 913.
      if (c.values.size() != cols.size())
        throw OraError(c.values.size() < cols.size() ? 947 : 913,
                       c.values.size() < cols.size() ? "not enough values" : "too many values",
                       s.offset);
      std::string names, vals;
      for (size_t i = 0; i < cols.size(); ++i) {
        names += (i ? ", " : "") + QuoteIdent(cols[i]->name);
        vals += (i ? ", " : "") +
                Checked(Stored(Value(*c.values[i], ssc), *cols[i]), o, *cols[i], false);
      }
      // Columns not listed that have a default or are NOT NULL get their default or NULL through
      // ora_cv, as in Insert.
      for (const CatColumn& col : o.columns) {
        if (std::find(cols.begin(), cols.end(), &col) != cols.end() ||
            (col.default_text.empty() && col.nullable))
          continue;
        SqlType ignored;
        std::string v =
            col.default_text.empty() ? "NULL" : TranslateDefault(col.default_text, env_, &ignored);
        names += ", " + QuoteIdent(col.name);
        vals += ", " + Checked(v, o, col, false);
      }
      // A source row is inserted only when no target row satisfies ON, optionally filtered by the
      // clause's WHERE.
      std::string where = "NOT EXISTS (SELECT 1 FROM " + o.sqlite_name + " AS s0 WHERE " + on + ")";
      if (c.insert_where) where += " AND " + Cond(*c.insert_where, ssc).sql;
      t.sql.push_back("INSERT INTO " + o.sqlite_name + "(\"ORA$RID\", " + names + ") SELECT " +
                      NextRowid(o) + ", " + vals + " FROM " + src + " WHERE " + where);
    }
  }
}

}  // namespace

// An unqualified name is looked for in the session schema, then PUBLIC, then SYS, where only
// builtin objects count. Synonyms are followed for at most 16 hops; a missing target throws 980,
// and a chain still on a synonym after that fails like a missing object. Asking for a sequence and
// finding something else, or the reverse, fails with the error of the kind asked for. When
// env.objects is set, each resolved object's id is appended.
const CatObject& ResolveObject(const TranslateEnv& env, const std::string& schema,
                               const std::string& name, int offset, bool sequence) {
  const Catalog& cat = *env.catalog;
  auto fail = [&]() -> const CatObject& {
    if (sequence) throw OraError(2289, "sequence does not exist", offset);
    throw OraError(942, "table or view does not exist", offset);
  };
  const CatObject* o = nullptr;
  if (!schema.empty()) {
    o = cat.Find(schema, name);
  } else {
    o = cat.Find(env.schema, name);
    if (!o) o = cat.Find("PUBLIC", name);
    if (!o) {
      o = cat.Find("SYS", name);
      if (o && !o->builtin) o = nullptr;
    }
  }
  for (int depth = 0; o && o->type == "SYNONYM" && depth < 16; ++depth) {
    const CatObject* next = cat.Find(o->target_owner, o->target_name);
    if (!next) throw OraError(980, "synonym translation is no longer valid", offset);
    o = next;
  }
  if (!o || o->type == "SYNONYM") return fail();
  if (sequence != (o->type == "SEQUENCE")) return fail();
  if (env.objects) env.objects->push_back(o->id);
  return *o;
}

Translation Translate(const sql::Stmt& stmt, const TranslateEnv& env) {
  // Builds a fresh Translator for each statement, since its state lasts only through one
  // translation.
  return Translator(env).Run(stmt);
}

Translation TranslateQuery(const sql::Select& query, const TranslateEnv& env) {
  Translation t;
  // Queries translated here carry no hidden rowid column, and any CURSOR(…) in them throws 22902.
  Translator(env).Query(query, t, false);
  if (!t.cursors.empty()) throw OraError(22902, "CURSOR expression not allowed", query.offset);
  return t;
}

std::string TranslateCheck(const sql::Expr& cond, const CatObject& table, const TranslateEnv& env) {
  // A fresh Translator, because Check leaves in_check_ set.
  return Translator(env).Check(cond, table);
}

std::string TranslateDefault(const std::string& text, const TranslateEnv& env, SqlType* type) {
  // The default text is parsed as the one item of SELECT … FROM DUAL, so any expression the parser
  // accepts there can be a default; binds in it throw 1027, and the inferred type is returned
  // through `type`.
  sql::ParseResult p = sql::Parse("SELECT " + text + " FROM DUAL");
  if (!p.binds.empty())
    throw OraError(1027, "bind variables not allowed for data definition operations");
  Translator tr(env);
  TExpr v = tr.Default(*p.stmt->query->block->items[0].expr);
  *type = v.type;
  return v.sql;
}

}  // namespace ociembedded
