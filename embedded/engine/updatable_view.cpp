/*
 * Works out what INSERT, UPDATE and DELETE may change through a view by walking its parsed query.
 * AnalyzeView reparses the stored text under the owner's schema, and AnalyzeViewQuery records the
 * restriction and hands the query to an Analyzer. The Analyzer flattens the FROM list into base
 * tables and join conditions, then maps each select item to a base column. It splits WHERE and ON
 * conditions into conjuncts and marks a base key-preserved when every other base is uniquely
 * joined. Any unsupported shape makes Run return early, so `simple` stays false.
 */
#include "embedded/engine/updatable_view.h"

#include <set>

#include "embedded/engine/ora_error.h"
#include "embedded/sql/parser.h"

namespace ociembedded {
namespace {

using sql::Expr;
using K = sql::Expr::Kind;

// Counts ROWNUM alongside the aggregate functions, and searches every argument recursively, so SUM
// nested anywhere in an item is found.
bool HasAggregate(const Expr& e) {
  if (e.kind == K::Func) {
    static const std::set<std::string> agg = {"COUNT", "SUM",    "AVG",     "MIN",
                                              "MAX",   "STDDEV", "VARIANCE"};
    if (agg.count(e.text)) return true;
  }
  if (e.kind == K::Name && e.parts.size() == 1 && e.parts[0] == "ROWNUM") return true;
  for (const auto& a : e.args)
    if (a && HasAggregate(*a)) return true;
  return false;
}

// Collects the tables of a FROM list (joins flattened) and the join conditions.
bool CollectTables(const sql::TableRef& t, std::vector<const sql::TableRef*>& tables,
                   std::vector<const Expr*>& conds) {
  // A subquery in FROM, or a join with USING or NATURAL, makes the view non-simple. A join without
  // ON contributes tables but no condition.
  if (t.kind == sql::TableRef::Kind::Subquery) return false;
  if (t.kind == sql::TableRef::Kind::Table) {
    tables.push_back(&t);
    return true;
  }
  if (!t.using_cols.empty() || t.join_type == "NATURAL") return false;
  if (t.on) conds.push_back(t.on.get());
  return CollectTables(*t.left, tables, conds) && CollectTables(*t.right, tables, conds);
}

// Flattens a tree of ANDs into its leaves; an OR stays whole and so never fixes a key. A null
// condition adds nothing.
void Conjuncts(const Expr* e, std::vector<const Expr*>& out) {
  if (!e) return;
  if (e->kind == K::Binary && e->op == "AND") {
    Conjuncts(e->args[0].get(), out);
    Conjuncts(e->args[1].get(), out);
    return;
  }
  out.push_back(e);
}

class Analyzer {
 public:
  Analyzer(const TranslateEnv& env, UpdatableView& v) : env_(env), v_(v) {}

  void Run(const sql::Select& q, const std::vector<std::string>& names) {
    // WITH, DISTINCT, GROUP BY or HAVING end the analysis with the view non-simple.
    if (!q.block || !q.with.empty() || q.block->distinct || !q.block->group_by.empty() ||
        q.block->having)
      return;
    std::vector<const sql::TableRef*> refs;
    std::vector<const Expr*> conds;
    for (const auto& f : q.block->from)
      if (!CollectTables(*f, refs, conds)) return;
    for (const sql::TableRef* r : refs) {
      const CatObject& o = ResolveObject(env_, r->schema, r->name, r->offset);
      // Only plain tables qualify; a view over a view is not simple.
      if (o.type != "TABLE") return;
      v_.bases.push_back({r->alias.empty() ? r->name : r->alias, &o, false});
    }
    if (!Columns(*q.block, names)) return;
    v_.simple = true;
    Conjuncts(q.block->where.get(), conds_);
    for (const Expr* c : conds) Conjuncts(c, conds_);
    // Base i is key-preserved only when every other base joins uniquely. Example: EMP e JOIN DEPT
    // d ON e.deptno = d.deptno, with DEPT keyed on DEPTNO: DEPT is uniquely joined, so EMP is
    // key-preserved and becomes rowid_base 0. EMP's key EMPNO is not fixed, so DEPT is not
    // key-preserved.
    for (size_t i = 0; i < v_.bases.size(); ++i) {
      bool kp = true;
      for (size_t u = 0; u < v_.bases.size() && kp; ++u)
        if (u != i && !UniquelyJoined(static_cast<int>(u))) kp = false;
      v_.bases[i].key_preserved = kp;
      if (kp && v_.rowid_base < 0) v_.rowid_base = static_cast<int>(i);
    }
  }

 private:
  bool Columns(const sql::QueryBlock& b, const std::vector<std::string>& names) {
    std::vector<ViewColumn> cols;
    for (const auto& item : b.items) {
      if (HasAggregate(*item.expr)) return false;
      // A star expands to the visible columns of every base, or of the one whose alias qualifies
      // it.
      if (item.expr->kind == K::Star) {
        for (size_t i = 0; i < v_.bases.size(); ++i) {
          if (!item.expr->parts.empty() && item.expr->parts.back() != v_.bases[i].alias) continue;
          for (const CatColumn& c : v_.bases[i].table->columns)
            if (!c.hidden) cols.push_back({c.name, static_cast<int>(i), c.name});
        }
        continue;
      }
      ViewColumn c;
      c.name = item.alias;
      // Only a bare column reference maps to a base; any other expression keeps base -1. An
      // unaliased expression keeps an empty name unless `names` supplies one.
      if (item.expr->kind == K::Name) {
        auto [base, col] = Locate(*item.expr);
        c.base = base;
        c.base_column = col;
        if (c.name.empty()) c.name = item.expr->parts.back();
      }
      cols.push_back(std::move(c));
    }
    // Given names replace the query's names by position, and a count mismatch makes the view
    // non-simple.
    if (!names.empty() && names.size() != cols.size()) return false;
    for (size_t i = 0; i < names.size(); ++i) cols[i].name = names[i];
    v_.columns = std::move(cols);
    return true;
  }

  // The base and column a name refers to; {-1, ""} when it is none (or ambiguous).
  std::pair<int, std::string> Locate(const Expr& e) const {
    if (e.kind != K::Name || e.parts.empty() || e.parts.size() > 3) return {-1, ""};
    const std::string& col = e.parts.back();
    int found = -1;
    for (size_t i = 0; i < v_.bases.size(); ++i) {
      // The qualifier, when present, is compared with the alias. An unqualified column found in
      // two bases counts as ambiguous.
      if (e.parts.size() >= 2 && v_.bases[i].alias != e.parts[e.parts.size() - 2]) continue;
      if (!v_.bases[i].table->Column(col)) continue;
      if (found >= 0) return {-1, ""};
      found = static_cast<int>(i);
    }
    return {found, found >= 0 ? col : ""};
  }

  // Whether every row of base `u` joins at most one row of the rest: a unique key of `u` is
  // equated, column by column, with columns of other tables or with constants.
  bool UniquelyJoined(int u) const {
    std::set<std::string> fixed;
    for (const Expr* c : conds_) {
      if (c->kind != K::Binary || c->op != "=") continue;
      // Either side of an equality may be this base's column. The other side must be a column of a
      // different base, or a number, string or bind, to fix it.
      for (int side = 0; side < 2; ++side) {
        auto [b, col] = Locate(*c->args[side]);
        if (b != u) continue;
        const Expr& other = *c->args[1 - side];
        auto [ob, ocol] = Locate(other);
        bool constant = other.kind == K::Number || other.kind == K::String || other.kind == K::Bind;
        if ((ob >= 0 && ob != u) || constant) fixed.insert(col);
      }
    }
    for (const CatConstraint* k : env_.catalog->ConstraintsOf(v_.bases[u].table->id)) {
      if (k->type != 'P' && k->type != 'U') continue;
      // A key with no columns never counts as fixed.
      bool all = !k->columns.empty();
      for (const std::string& c : k->columns) all = all && fixed.count(c);
      if (all) return true;
    }
    return false;
  }

  const TranslateEnv& env_;
  UpdatableView& v_;
  std::vector<const Expr*> conds_;
};

}  // namespace

UpdatableView AnalyzeViewQuery(const sql::Select& query, const std::vector<std::string>& names,
                               const std::string& restriction, const TranslateEnv& env) {
  UpdatableView v;
  v.read_only = restriction == "READ ONLY";
  v.check_option = restriction == "CHECK OPTION";
  // The temporary Analyzer fills `v` in place; `v` is then returned even when the analysis stopped
  // early.
  Analyzer(env, v).Run(query, names);
  return v;
}

UpdatableView AnalyzeView(const CatObject& view, const TranslateEnv& env) {
  // The prefix lets the statement parser read the stored query text together with its restriction
  // clause.
  sql::ParseResult p = sql::Parse("CREATE VIEW V AS " + view.text);
  std::vector<std::string> names;
  for (const CatColumn& c : view.columns)
    if (!c.hidden) names.push_back(c.name);
  // A view's names are its owner's, whoever uses it.
  TranslateEnv owner_env = env;
  owner_env.schema = view.owner;
  return AnalyzeViewQuery(*p.stmt->query, names, p.stmt->view_restriction, owner_env);
}

}  // namespace ociembedded
