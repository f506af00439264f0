// The compile-time check of a stored unit: every name its PL/SQL statements use must be declared
// (PLS-00201), as Oracle checks when it compiles. The unit is walked without running anything;
// expressions go through the interpreter's own name resolution (CompileExpr) over scopes that
// hold the declared names. Embedded SQL is left to run time, where its columns are known.
#include "embedded/engine/plsql_builtins.h"
#include "embedded/engine/plsql_interpreter.h"
#include "embedded/engine/plsql_packages.h"
#include "embedded/engine/session_impl.h"
#include "embedded/sql/plsql_parser.h"

namespace ociembedded::plsql {
namespace {

// Only undeclared names (PLS-00201) and unknown components (PLS-00302) are reported by the check;
// every other error is left for run time.
bool IsUndeclared(const OraError& e) {
  return e.Text().find("PLS-00201:") != std::string::npos ||
         e.Text().find("PLS-00302:") != std::string::npos;
}

// The PLS line of an ORA-06550 text ("line l, column c:\nPLS-…\nORA-06550: …").
std::string PlsLine(const OraError& e) {
  // Called only after IsUndeclared matched, so "PLS-" is found; the result runs to the end of that
  // line.
  const std::string& t = e.Text();
  size_t from = t.find("PLS-");
  size_t to = t.find('\n', from);
  return t.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// Walks a stored unit's declarations and statements scope by scope, as the interpreter scopes
// them, and records each undeclared name as a pair of problems.
class UnitCheck {
 public:
  // The frame's checking flag keeps FindCallable from instantiating packages while names are
  // resolved.
  UnitCheck(SessionImpl& session, std::shared_ptr<const Unit> unit) : in_(session) {
    code_.unit = std::move(unit);
    f_.session = &session;
    f_.code = &code_;
    f_.checking = true;
  }

  // The outer scope holds the parameters and, for a package body, the names declared in its
  // package; a body without a usable package definition reports only that.
  std::vector<CompileProblem> Run() {
    const Unit& u = *code_.unit;
    f_.scopes.emplace_back();
    if (u.kind == Unit::Kind::PackageBody && !PackageDefinition()) return std::move(problems_);
    for (const Param& p : u.params) {
      Var v;
      v.name = p.name;
      Resolve(p.type, v, p.offset);
      f_.scopes.back().vars.push_back(std::move(v));
    }
    CheckBlock(u.block);
    return std::move(problems_);
  }

  // A package body sees its package's declarations and must define its subprograms.
  bool PackageDefinition() {
    const Unit& u = *code_.unit;
    SessionImpl& s = in_.Session();
    // Problems about the package are placed at the first token spelling the unit's name, or at
    // offset 0 if none does.
    int name_at = 0;
    for (const sql::Token& t : u.tokens)
      if (t.text == u.name) {
        name_at = t.offset;
        break;
      }
    std::string owner = u.owner.empty() ? s.Context().schema : u.owner;
    const CatObject* spec = s.CurrentCatalog().Find(owner, u.name);
    std::shared_ptr<const Unit> parsed;
    if (spec && spec->type == "PACKAGE") {
      try {
        // The catalog text is parsed with "CREATE " in front; a spec that no longer parses counts
        // as missing.
        parsed = ParseUnit("CREATE " + spec->text);
      } catch (const OraError&) {
      }
    }
    if (!parsed) {
      problems_.push_back(
          {name_at, "PLS-00304: cannot compile body of '" + u.name + "' without its definition"});
      return false;
    }
    spec_ = parsed;
    // Spec declarations enter the scope only as names of the right kind; their types are not
    // resolved here.
    for (const Decl& d : parsed->block.decls) {
      if (d.kind == Decl::Kind::Pragma) continue;
      Var v;
      v.name = d.name;
      v.kind = d.kind == Decl::Kind::Subprogram  ? Var::Kind::Subprogram
               : d.kind == Decl::Kind::Exception ? Var::Kind::Exception
               : d.kind == Decl::Kind::Cursor    ? Var::Kind::Cursor
               : d.kind == Decl::Kind::TableType ? Var::Kind::TableType
                                                 : Var::Kind::Scalar;
      v.sub = d.sub;
      v.exception_id = &d;
      f_.scopes.back().vars.push_back(std::move(v));
    }
    // Each spec subprogram needs a same-named declaration with a body in the package body;
    // overloads are matched by name alone.
    for (const Decl& d : parsed->block.decls) {
      if (d.kind != Decl::Kind::Subprogram) continue;
      bool defined = false;
      for (const Decl& b : u.block.decls)
        defined = defined || (b.kind == Decl::Kind::Subprogram && b.name == d.name && b.sub->body);
      if (!defined)
        problems_.push_back({name_at, "PLS-00323: subprogram or cursor '" + d.name +
                                          "' is declared in a package definition and must be "
                                          "defined in the package body"});
    }
    return true;
  }

 private:
  const sql::Token& Tok(int k) const { return code_.unit->tokens[static_cast<size_t>(k)]; }

  // Each fault yields two problems: the PLS line at the fault, then the "Statement ignored" or
  // "Item ignored" line at the enclosing statement or declaration.
  void Report(int offset, const std::string& pls, int stmt_offset, const char* ignored) {
    problems_.push_back({offset, pls});
    problems_.push_back({stmt_offset, ignored});
  }

  // An unresolvable type is reported, and the variable keeps its default type so checking goes on.
  void Resolve(const TypeSpec& t, Var& v, int item_offset) {
    try {
      v.type = in_.ResolveType(f_, t, &v);
    } catch (const OraError& e) {
      if (IsUndeclared(e)) Report(e.ParseOffset(), PlsLine(e), item_offset, "PL/SQL: Item ignored");
    }
  }

  void Expr(Range r, int stmt_offset, const char* ignored = "PL/SQL: Statement ignored") {
    if (r.empty()) return;
    try {
      in_.CompileExpr(f_, r);
    } catch (const OraError& e) {
      // Other faults of an expression are reported when it runs, as before.
      if (!IsUndeclared(e)) return;
      // While the unit is being created, its own name need not be in the catalog yet.
      if (PlsLine(e) == "PLS-00201: identifier '" + code_.unit->name + "' must be declared")
        return;  // a recursive call of the unit being created
      Report(e.ParseOffset(), PlsLine(e), stmt_offset, ignored);
    }
  }

  // Only the first token of a target is checked, so for rec.field only rec must be declared; bind
  // variables always pass.
  void Target(Range r, int stmt_offset) {
    if (r.empty()) return;
    const sql::Token& t = Tok(r.first);
    if (t.kind == sql::TokenKind::Bind || in_.FindVar(f_, t.text)) return;
    Undeclared(t.text, t.offset, stmt_offset);
  }

  void Undeclared(const std::string& name, int offset, int stmt_offset) {
    Report(offset, "PLS-00201: identifier '" + name + "' must be declared", stmt_offset,
           "PL/SQL: Statement ignored");
  }

  void PushVar(Range name, Var::Kind kind) {
    Var v;
    v.kind = kind;
    v.name = Tok(name.first).text;
    f_.scopes.back().vars.push_back(std::move(v));
  }

  // Declarations are entered one at a time, so each sees only those before it; handlers are
  // checked in the block's scope, where its declarations are visible.
  void CheckBlock(const Block& b) {
    f_.scopes.emplace_back();
    for (const Decl& d : b.decls) Declare(d);
    CheckList(b.body);
    for (const Handler& h : b.handlers) CheckList(h.body);
    f_.scopes.pop_back();
  }

  void Declare(const Decl& d) {
    Var v;
    v.name = d.name;
    switch (d.kind) {
      case Decl::Kind::Pragma:
        return;
      case Decl::Kind::Exception:
        v.kind = Var::Kind::Exception;
        v.exception_id = &d;
        break;
      case Decl::Kind::TableType:
        v.kind = Var::Kind::TableType;
        break;
      case Decl::Kind::Cursor:
        v.kind = Var::Kind::Cursor;
        break;
      case Decl::Kind::Variable:
        Resolve(d.type, v, d.offset);
        Expr(d.init, d.offset, "PL/SQL: Item ignored");
        break;
      case Decl::Kind::Subprogram: {
        // A second declaration of the same subprogram in this scope, such as a body after its
        // forward declaration, updates the first entry instead of adding another.
        if (Var* prior = f_.scopes.back().Find(d.name);
            prior && prior->kind == Var::Kind::Subprogram) {
          prior->sub = d.sub;
        } else {
          v.kind = Var::Kind::Subprogram;
          v.sub = d.sub;
          f_.scopes.back().vars.push_back(std::move(v));
        }
        // Parameters live in their own scope, visible to the body and removed after it.
        f_.scopes.emplace_back();
        for (const Param& p : d.sub->params) {
          Var param;
          param.name = p.name;
          Resolve(p.type, param, p.offset);
          f_.scopes.back().vars.push_back(std::move(param));
        }
        if (d.sub->body) CheckBlock(*d.sub->body);
        f_.scopes.pop_back();
        return;
      }
    }
    f_.scopes.back().vars.push_back(std::move(v));
  }

  void CheckList(const StmtList& list) {
    for (const StmtP& s : list) Check(*s);
  }

  void Check(const Stmt& s) {
    using K = Stmt::Kind;
    f_.stmt_offset = s.offset;
    switch (s.kind) {
      case K::Assign:
        Target(s.target, s.offset);
        Expr(s.expr, s.offset);
        break;
      case K::If:
      case K::Case:
        Expr(s.expr, s.offset);
        for (const Range& c : s.conds) Expr(c, s.offset);
        for (const StmtList& b : s.branches) CheckList(b);
        CheckList(s.else_body);
        break;
      case K::While:
      case K::Exit:
      case K::Return:
        Expr(s.expr, s.offset);
        CheckList(s.body);
        break;
      case K::Loop:
        CheckList(s.body);
        break;
      case K::ForRange:
        Expr(s.lo, s.offset);
        Expr(s.hi, s.offset);
        Loop(s, Var::Kind::Scalar);
        break;
      case K::ForCursor:
        // A cursor FOR loop may name a declared cursor or none; its loop variable is a record.
        if (!s.name.empty() && !in_.FindVar(f_, s.name)) Undeclared(s.name, s.offset, s.offset);
        Loop(s, Var::Kind::Record);
        break;
      case K::Sql:
      case K::SelectInto:
      case K::Fetch:
        // The SQL itself is not checked, only the variables its INTO list writes.
        for (const Range& t : s.into) Target(t, s.offset);
        break;
      case K::OpenFor:
        Target(s.target, s.offset);
        break;
      case K::Block:
        CheckBlock(*s.block);
        break;
      case K::Raise:
        if (!s.name.empty() && !PredefinedException(s.name) && !in_.FindVar(f_, s.name))
          Undeclared(s.name, s.offset + 6, s.offset);
        break;
      case K::Call:
        Call(s);
        break;
      default:
        break;
    }
  }

  void Loop(const Stmt& s, Var::Kind kind) {
    f_.scopes.emplace_back();
    PushVar(s.target, kind);
    CheckList(s.body);
    f_.scopes.pop_back();
  }

  // A target is known if it is RAISE_APPLICATION_ERROR, the unit itself, a built-in or a member of
  // a built-in package, a visible local subprogram, a catalog package's member, or a stored unit.
  // Its arguments are checked either way.
  void Call(const Stmt& s) {
    std::string name;
    for (int k = s.target.first; k < s.target.last; ++k)
      name += Tok(k).IsSymbol(".") ? "." : Tok(k).text;
    size_t dot = name.find('.');
    bool known = name == "RAISE_APPLICATION_ERROR" || name == code_.unit->name ||
                 FindBuiltin(name) ||
                 (dot != std::string::npos && IsBuiltinPackage(name.substr(0, dot)));
    if (const Var* v = in_.FindVar(f_, name); v && v->kind == Var::Kind::Subprogram) known = true;
    if (!known && dot != std::string::npos) {
      // pkg.member or owner.pkg.member
      std::vector<std::string> parts;
      for (int k = s.target.first; k < s.target.last; ++k)
        if (!Tok(k).IsSymbol(".")) parts.push_back(Tok(k).text);
      const CatObject* po = parts.size() == 2 ? FindPackageObject(in_.Session(), "", parts[0])
                            : parts.size() == 3
                                ? FindPackageObject(in_.Session(), parts[0], parts[1])
                                : nullptr;
      if (po) {
        bool member = true;
        // If the member test itself fails, the member is assumed present and nothing is reported.
        try {
          member = IsPublicMember(in_.Session(), *po, parts.back());
        } catch (const OraError&) {
        }
        if (!member) {
          int at = Tok(s.target.last - 1).offset;
          Report(at, "PLS-00302: component '" + parts.back() + "' must be declared", s.offset,
                 "PL/SQL: Statement ignored");
        }
        known = true;
      }
    }
    if (!known) {
      try {
        known = FindStored(in_.Session(), name) != nullptr;
      } catch (const OraError&) {
        known = true;  // exists but is invalid: its callers are checked when it is fixed
      }
    }
    if (!known) Undeclared(name, Tok(s.target.first).offset, s.offset);
    for (const Arg& a : s.args) Expr(a.value, s.offset);
  }

  Interpreter in_;
  std::shared_ptr<const Unit> spec_;  // a package body's package (its declarations live there)
  UnitCode code_;
  Frame f_;
  std::vector<CompileProblem> problems_;
};

}  // namespace

// Checks unit without running it and returns the problems in the order found.
std::vector<CompileProblem> CheckUnit(SessionImpl& session, std::shared_ptr<const Unit> unit) {
  return UnitCheck(session, std::move(unit)).Run();
}

}  // namespace ociembedded::plsql
