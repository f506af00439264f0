// Name resolution: rewrites a token range of the unit into SQL text where every PL/SQL variable,
// bind, record field, table element and attribute (SQL%ROWCOUNT…) is a placeholder :P$n, so that
// values are bound, never pasted. Compiled once per range and reused by later executions.
#include <set>

#include "embedded/engine/plsql_interpreter.h"
#include "embedded/engine/plsql_packages.h"
#include "embedded/engine/session_impl.h"
#include "embedded/sql/plsql_parser.h"

namespace ociembedded::plsql {
namespace {

using sql::Token;
using sql::TokenKind;

// Names SQL understands without a declaration.
bool IsSqlPseudo(const std::string& n) {
  static const std::set<std::string> names = {"SYSDATE",        "SYSTIMESTAMP",
                                              "USER",           "UID",
                                              "ROWNUM",         "LEVEL",
                                              "NULL",           "CURRENT_DATE",
                                              "LOCALTIMESTAMP", "CURRENT_TIMESTAMP",
                                              "DBTIMEZONE",     "SESSIONTIMEZONE",
                                              "ROWID"};
  return names.count(n) > 0;
}

// Whether the name at k is a table name by position (FROM t, INSERT INTO t, UPDATE t…).
bool TablePosition(const std::vector<Token>& t, int k) {
  if (k == 0) return false;
  const Token& p = t[static_cast<size_t>(k) - 1];
  if (p.Is("INTO"))
    return k >= 2 && (t[static_cast<size_t>(k) - 2].Is("INSERT") ||
                      t[static_cast<size_t>(k) - 2].Is("MERGE"));
  return p.Is("FROM") || p.Is("UPDATE") || p.Is("JOIN") || p.Is("TABLE") || p.Is("USING");
}

class Rewriter {
 public:
  Rewriter(Interpreter& in, Frame& f, bool sql_mode) : in_(in), f_(f), sql_(sql_mode) {}

  // Columns of the tables a SQL statement names: such names stay columns, as in Oracle.
  void CollectColumns(Range r) {
    const auto& t = f_.code->unit->tokens;
    const Catalog& cat = in_.Session().CurrentCatalog();
    for (int k = r.first; k < r.last; ++k) {
      if (!TablePosition(t, k)) continue;
      std::string owner = in_.Session().Context().schema, name = Tok(k).text;
      if (Tok(k + 1).IsSymbol(".") && k + 2 < r.last) {
        owner = name;
        name = Tok(k + 2).text;
      }
      const CatObject* o = cat.Find(owner, name);
      if (!o) o = cat.Find("PUBLIC", name);
      if (o && o->type == "SYNONYM") o = cat.Find(o->target_owner, o->target_name);
      if (!o) continue;
      for (const CatColumn& c : o->columns) columns_.insert(c.name);
    }
  }

  // Appends the rewritten tokens [first, last) to `out`.
  void Run(Range r) {
    first_ = r.first;
    const auto& t = f_.code->unit->tokens;
    const std::string& text = f_.code->unit->text;
    for (int k = r.first; k < r.last;) {
      int used = Replace(k, r.last);
      if (used == 0) {
        int end = k + 1 < static_cast<int>(t.size()) ? t[static_cast<size_t>(k) + 1].offset
                                                     : static_cast<int>(text.size());
        if (k + 1 >= r.last) end = Tok(k).offset + Tok(k).length;
        out += text.substr(static_cast<size_t>(Tok(k).offset),
                           static_cast<size_t>(end - Tok(k).offset));
        ++k;
      } else {
        out += " ";
        k += used;
      }
    }
  }

  std::string out;
  std::vector<Ref> refs;

 private:
  const Token& Tok(int k) const {
    const auto& t = f_.code->unit->tokens;
    return t[std::min(static_cast<size_t>(k), t.size() - 1)];
  }
  void Emit(Ref r) {
    refs.push_back(std::move(r));
    out += ":P$" + std::to_string(refs.size());
  }
  // A truth value where SQL wants a condition (CASE WHEN b, x AND b) becomes "(:P$n = 1)".
  void EmitBoolean(Ref r, int k, int used, int last) {
    const Token& prev = Tok(k - 1);
    const Token& next = Tok(k + used);
    bool predicate =
        (k > 0 && (prev.Is("WHEN") || prev.Is("AND") || prev.Is("OR") || prev.Is("NOT"))) ||
        (k + used < last && (next.Is("AND") || next.Is("OR") || next.Is("THEN")));
    if (predicate) out += "(";
    Emit(std::move(r));
    if (predicate) out += " = 1)";
  }
  static bool IsBooleanAttr(const std::string& a) {
    return a == "FOUND" || a == "NOTFOUND" || a == "ISOPEN" || a == "EXISTS";
  }
  // Index of the ')' matching the '(' at k (or `last`).
  int Matching(int k, int last) const {
    int depth = 0;
    for (int j = k; j < last; ++j) {
      if (Tok(j).IsSymbol("(")) ++depth;
      if (Tok(j).IsSymbol(")") && --depth == 0) return j;
    }
    return last;
  }
  // Compiles an index expression; its id is its first token (CompileExpr's cache key).
  int SubExpr(int from, int to) {
    in_.CompileExpr(f_, Range{from, to});
    return from;
  }

  // t.COUNT, t.FIRST, t.LAST, t.EXISTS(i) of a table variable or a host table bind.
  int TableAttr(Ref r, int k, int last) {
    const std::string& attr = Tok(k + 2).text;
    r.kind = Ref::Kind::TableAttr;
    r.attr = attr;
    if (attr == "EXISTS" && Tok(k + 3).IsSymbol("(")) {
      int close = Matching(k + 3, last);
      r.sub = SubExpr(k + 4, close);
      EmitBoolean(r, k, close - k + 1, last);
      return close - k + 1;
    }
    Emit(r);
    return 3;
  }

  // Replaces the reference starting at token k; returns the tokens consumed (0: copy as is).
  int Replace(int k, int last) {
    const Token& t = Tok(k);
    // Only a dot inside the range qualifies: "1 .. n" ends with one before the range of n.
    bool after_dot = k > first_ && Tok(k - 1).IsSymbol(".");
    if (t.kind == TokenKind::Bind) {
      Ref r;
      r.kind = Ref::Kind::Bind;
      r.name = t.text;
      auto* binds = f_.binds;
      bool table = binds && binds->count(t.text) && (*binds)[t.text].is_table;
      r.index = -1;
      if (table && Tok(k + 1).IsSymbol("(")) {
        int close = Matching(k + 1, last);
        r.kind = Ref::Kind::Element;
        r.sub = SubExpr(k + 2, close);
        Emit(r);
        return close - k + 1;
      }
      if (table && Tok(k + 1).IsSymbol(".")) return TableAttr(r, k, last);
      Emit(r);
      return 1;
    }
    if (t.kind != TokenKind::Ident && t.kind != TokenKind::QuotedIdent) return 0;
    if (after_dot) return 0;
    if (t.Is("SQL") && Tok(k + 1).IsSymbol("%")) {
      Ref r;
      r.kind = Ref::Kind::SqlAttr;
      r.name = Tok(k + 2).text;
      if (IsBooleanAttr(r.name))
        EmitBoolean(r, k, 3, last);
      else
        Emit(r);
      return 3;
    }
    int up = 0, index = 0;
    Var* v = in_.FindVar(f_, t.text, &up, &index);
    if (v && sql_ && columns_.count(t.text)) return 0;
    // pkg.member or owner.pkg.member: `at` is the member's token.
    int at = k;
    Ref r;
    if (!v && Tok(k + 1).IsSymbol(".") && k + 2 < last) {
      if (int member = PackageMember(k, last, &v, &r); member < 0)
        return 0;
      else if (v)
        at = member;
    }
    if (!v) {
      if (!sql_ && (t.Is("TRUE") || t.Is("FALSE"))) {
        Ref r;
        r.kind = Ref::Kind::Constant;
        r.constant = Value::Integer(t.Is("TRUE") ? 1 : 0);
        EmitBoolean(r, k, 1, last);
        return 1;
      }
      if (t.Is("SQLCODE") || (t.Is("SQLERRM") && !Tok(k + 1).IsSymbol("("))) {
        Ref r;
        r.kind = t.Is("SQLCODE") ? Ref::Kind::SqlCode : Ref::Kind::SqlErrm;
        Emit(r);
        return 1;
      }
      return 0;
    }
    if (sql_ && TablePosition(f_.code->unit->tokens, k)) return 0;
    if (Tok(at + 1).IsSymbol("=>")) return 0;
    if (r.package.empty()) {
      r.up = up;
      r.index = index;
    }
    int prefix = at - k;  // tokens of the package prefix
    switch (v->kind) {
      case Var::Kind::Scalar:
        if (Tok(at + 1).IsSymbol("(")) return 0;
        r.kind = Ref::Kind::Var;
        if (v->type.base == VarType::Base::Boolean)
          EmitBoolean(r, k, prefix + 1, last);
        else
          Emit(r);
        return prefix + 1;
      case Var::Kind::Record:
        if (Tok(at + 1).IsSymbol(".") && at + 2 < last) {
          r.kind = Ref::Kind::Field;
          r.name = Tok(at + 2).text;
          Emit(r);
          return prefix + 3;
        }
        return 0;
      case Var::Kind::Cursor:
        if (Tok(at + 1).IsSymbol("%")) {
          r.kind = Ref::Kind::CursorAttr;
          r.name = Tok(at + 2).text;
          if (IsBooleanAttr(r.name))
            EmitBoolean(r, k, prefix + 3, last);
          else
            Emit(r);
          return prefix + 3;
        }
        return 0;
      case Var::Kind::Table:
        if (Tok(at + 1).IsSymbol("(")) {
          int close = Matching(at + 1, last);
          r.kind = Ref::Kind::Element;
          r.sub = SubExpr(at + 2, close);
          Emit(r);
          return close - k + 1;
        }
        if (Tok(at + 1).IsSymbol(".")) return prefix + TableAttr(r, at, last);
        return 0;
      case Var::Kind::Subprogram:
        if (!sql_ || prefix > 0) return 0;
        // SQL reaches a package's public function by its qualified name; local and private
        // subprograms are not visible to it.
        if (v->package_member && v->sub->function) {
          // Unquoted: SQL takes a quoted first part for a column, never a call.
          out += " " + v->unit_owner + "." + v->unit_name + "." + v->name;
          if (!Tok(k + 1).IsSymbol("(") || k + 1 >= last) out += "()";
          return 1;
        }
        throw StatementError(f_, t.offset,
                             "PLS-00231: function '" + v->name + "' may not be used in SQL");
      default:
        return 0;
    }
  }

  // At k a name followed by '.': when it (or k and k + 2, owner.pkg) names a package, returns
  // the member's token and sets `v` and `r` to its public variable (v stays null for a
  // subprogram or while checking, where the text is kept); -1 when it names no package.
  int PackageMember(int k, int last, Var** v, Ref* r) {
    SessionImpl& s = in_.Session();
    int member = k + 2;
    const CatObject* po = FindPackageObject(s, "", Tok(k).text);
    if (!po && Tok(k + 3).IsSymbol(".") && k + 4 < last) {
      po = FindPackageObject(s, Tok(k).text, Tok(k + 2).text);
      member = k + 4;
    }
    if (!po) return -1;
    const Token& m = Tok(member);
    if (f_.checking) {
      if (!IsPublicMember(s, *po, m.text))
        throw StatementError(f_, m.offset,
                             "PLS-00302: component '" + m.text + "' must be declared");
      return member;
    }
    int index = -1;
    *v = PublicVariable(s, *po, m.text, &index);
    if (!*v)
      throw StatementError(f_, m.offset, "PLS-00302: component '" + m.text + "' must be declared");
    if ((*v)->kind == Var::Kind::Subprogram) {
      *v = nullptr;
      return member;
    }
    r->package = po->owner + "." + po->name;
    r->index = index;
    return member;
  }

  Interpreter& in_;
  Frame& f_;
  bool sql_;
  int first_ = 0;
  std::set<std::string> columns_;
};

// The first bare name that is neither a variable nor something SQL knows (empty if none).
std::string UndeclaredName(const sql::Expr& e) {
  if (e.kind == sql::Expr::Kind::Name && e.parts.size() == 1 && !IsSqlPseudo(e.parts[0]))
    return e.parts[0];
  if (e.kind == sql::Expr::Kind::Subquery || e.kind == sql::Expr::Kind::Exists ||
      e.kind == sql::Expr::Kind::InSelect)
    return "";  // column names live there
  for (const auto& a : e.args) {
    if (!a) continue;
    std::string n = UndeclaredName(*a);
    if (!n.empty()) return n;
  }
  return "";
}

}  // namespace

OraError StatementError(const Frame& f, int offset, const std::string& pls) {
  const std::string& text = f.code->unit->text;
  int stmt = f.stmt_offset >= 0 ? f.stmt_offset : offset;
  return OraError(6550,
                  CompileErrorText(text, offset, pls) +
                      "\nORA-06550: " + CompileErrorText(text, stmt, "PL/SQL: Statement ignored"),
                  offset);
}

OraError Undeclared(const Frame& f, const std::string& name, int offset) {
  return StatementError(f, offset, "PLS-00201: identifier '" + name + "' must be declared");
}

Var* Interpreter::FindVar(Frame& f, const std::string& name, int* up, int* index) {
  int outer = static_cast<int>(f.outer.size());
  int total = static_cast<int>(f.scopes.size()) + outer;
  for (int s = total - 1; s >= 0; --s) {
    auto& vars = s < outer ? f.outer[static_cast<size_t>(s)]->vars
                           : f.scopes[static_cast<size_t>(s - outer)].vars;
    for (int i = static_cast<int>(vars.size()) - 1; i >= 0; --i) {
      if (vars[static_cast<size_t>(i)].name == name) {
        if (up) *up = total - 1 - s;
        if (index) *index = i;
        return &vars[static_cast<size_t>(i)];
      }
    }
  }
  return nullptr;
}

Var& Interpreter::RefVar(Frame& f, const Ref& r) {
  if (!r.package.empty()) return PackageVariable(s_, r.package, r.index);
  size_t s = f.scopes.size() + f.outer.size() - 1 - static_cast<size_t>(r.up);
  Scope& scope = s < f.outer.size() ? *f.outer[s] : f.scopes[s - f.outer.size()];
  return scope.vars[static_cast<size_t>(r.index)];
}

Compiled& Interpreter::CompileExpr(Frame& f, Range r) {
  auto& slot = f.code->compiled[r.first];
  if (slot) return *slot;
  Rewriter rw(*this, f, false);
  rw.Run(r);
  auto c = std::make_unique<Compiled>();
  c->refs = std::move(rw.refs);
  c->sql = "SELECT " + rw.out + " FROM DUAL";
  int offset = f.code->unit->tokens[static_cast<size_t>(r.first)].offset;
  try {
    c->parse = sql::Parse(c->sql);
  } catch (const OraError& e) {
    int at = offset;
    std::string msg = e.Text();
    throw OraError(6550, CompileErrorText(f.code->unit->text, at, "PL/SQL: " + msg), at);
  }
  const sql::QueryBlock* qb = c->parse.stmt->query && c->parse.stmt->query->block
                                  ? c->parse.stmt->query->block.get()
                                  : nullptr;
  if (!qb || qb->items.size() != 1 || qb->from.size() != 1 || qb->where ||
      !c->parse.stmt->query->order_by.empty() || !qb->group_by.empty()) {
    throw OraError(6550,
                   CompileErrorText(f.code->unit->text, offset,
                                    "PLS-00103: Encountered the symbol \",\" when "
                                    "expecting one of the following:\n\n   ;"),
                   offset);
  }
  c->expr = qb->items[0].expr.get();
  std::string undeclared = UndeclaredName(*c->expr);
  if (!undeclared.empty() && (FindVar(f, undeclared) || FindStored(s_, undeclared)))
    undeclared.clear();  // f without ()
  if (!undeclared.empty()) {
    int at = offset;
    for (int k = r.first; k < r.last; ++k)
      if (f.code->unit->tokens[static_cast<size_t>(k)].text == undeclared) {
        at = f.code->unit->tokens[static_cast<size_t>(k)].offset;
        break;
      }
    throw Undeclared(f, undeclared, at);
  }
  slot = std::move(c);
  return *slot;
}

std::unique_ptr<Compiled> Interpreter::Rewrite(Frame& f, Range r, Range tail, bool sql_mode) {
  Rewriter rw(*this, f, sql_mode);
  if (sql_mode) {
    rw.CollectColumns(r);
    if (!tail.empty()) rw.CollectColumns(tail);
  }
  rw.Run(r);
  if (!tail.empty()) {
    rw.out += " ";
    rw.Run(tail);
  }
  auto c = std::make_unique<Compiled>();
  c->refs = std::move(rw.refs);
  c->sql = std::move(rw.out);
  return c;
}

Compiled& Interpreter::CompileSql(Frame& f, Range r, Range tail) {
  auto& slot = f.code->compiled[r.first];
  if (!slot) slot = Rewrite(f, r, tail, true);
  return *slot;
}

}  // namespace ociembedded::plsql
