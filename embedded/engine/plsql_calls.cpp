// Calls: procedure call statements (built-in package subprograms, RAISE_APPLICATION_ERROR,
// stored procedures), function calls inside expressions, and running a unit in its own frame
// with the error stack line ("ORA-06512: at line n" / at "OWNER.NAME", line n).
#include <cmath>
#include <optional>

#include "embedded/engine/access_control.h"
#include "embedded/engine/plsql_builtins.h"
#include "embedded/engine/plsql_interpreter.h"
#include "embedded/engine/plsql_lobs.h"
#include "embedded/engine/plsql_packages.h"
#include "embedded/engine/plsql_value_text.h"
#include "embedded/engine/session_impl.h"
#include "embedded/sql/plsql_parser.h"

namespace ociembedded::plsql {
namespace {

// Deep enough for real recursion, shallow enough for a thread's stack with SQLite frames
// in between (a function called from SQL nests the whole SQL engine once per level).
constexpr int kMaxDepth = 100;

// Per-session interpreter state: the current nesting depth of running units, and the UnitCode
// built for each parsed Unit, keyed by the Unit's address.
struct PlSqlState {
  int depth = 0;
  std::map<const Unit*, std::shared_ptr<UnitCode>> codes;
};

// Reuses an entry only if it was built for this same shared Unit under the current catalog
// version, so an entry made before a catalog change is replaced. Checking the shared_ptr as well
// as the key guards against a freed Unit whose address was reused.
std::shared_ptr<UnitCode> CodeFor(SessionImpl& s, const std::shared_ptr<const Unit>& unit) {
  auto& codes = s.PackageState<PlSqlState>().codes;
  int64_t version = s.CurrentCatalog().version;
  auto it = codes.find(unit.get());
  if (it != codes.end() && it->second->unit == unit && it->second->catalog_version == version)
    return it->second;
  if (codes.size() > 200) codes.clear();  // holders keep their shared_ptr
  auto code = std::make_shared<UnitCode>();
  code->unit = unit;
  code->catalog_version = version;
  codes[unit.get()] = code;
  return code;
}

// Only DBMS_LOB works on locators; other packages (DBMS_OUTPUT…) get a LOB's contents.
void ReadLobArguments(SessionImpl& s, const std::string& name, std::vector<BuiltinArg>& args) {
  // rfind(prefix, 0) is a starts-with test; DBMS_LOB arguments keep their locators.
  if (name.rfind("DBMS_LOB.", 0) == 0) return;
  for (BuiltinArg& a : args) a.value = LobContentsOf(s, a.value);
}

// The limit is checked before incrementing, so a throw from the constructor leaves the depth
// unchanged. The destructor undoes the increment on every exit, including an exception.
struct DepthGuard {
  explicit DepthGuard(SessionImpl& s) : state(s.PackageState<PlSqlState>()) {
    if (state.depth >= kMaxDepth)
      throw OraError(36, "maximum number of recursive SQL levels (" + std::to_string(kMaxDepth) +
                             ") exceeded");
    ++state.depth;
  }
  ~DepthGuard() { --state.depth; }
  PlSqlState& state;
};

// Joins the tokens of r without spaces, so the tokens DBMS_OUTPUT . PUT_LINE give
// "DBMS_OUTPUT.PUT_LINE".
std::string NameOf(const Unit& u, Range r) {
  std::string n;
  for (int k = r.first; k < r.last; ++k) {
    const auto& t = u.tokens[static_cast<size_t>(k)];
    n += t.IsSymbol(".") ? "." : t.text;
  }
  return n;
}

OraError WrongArguments(const std::string& name) {
  return OraError(6550, "PLS-00306: wrong number or types of arguments in call to '" + name + "'");
}

// A compile error raised while binding a call (no position yet).
bool Unplaced(const OraError& e) { return e.Text().rfind("ORA-06550: PLS-", 0) == 0; }

}  // namespace

void Interpreter::RunUnit(Frame& f) { RunUnit(f, f.code->unit->block); }

void Interpreter::RunUnit(Frame& f, const Block& b) {
  try {
    ExecBlock(f, b);
  } catch (const ReturnSignal&) {
    f.returned = true;
  } catch (const ExitSignal&) {
    // The parser only lets EXIT/CONTINUE name enclosing loops; never let one escape a unit.
    throw OraError(6550,
                   "PLS-00376: illegal EXIT/CONTINUE statement; it must appear inside a loop");
  } catch (OraError& e) {
    if (e.Code() == 6550 || f.error_line < 0) throw;
    if (f.name.empty())
      e.AddLine(6512, "at line " + std::to_string(f.error_line));
    else
      e.AddLine(6512,
                "at \"" + f.owner + "." + f.name + "\", line " + std::to_string(f.error_line));
    throw;
  }
}

// Runs a body in a fresh frame: depth guard, the owner's rights when there is an owner,
// parameters, body, then OUT values copied back into in. in, given and params are parallel by
// index.
Value Interpreter::Enter(UnitCode* code, const std::vector<Scope*>& context,
                         const std::string& owner, const std::string& name,
                         const std::vector<Param>& params, const TypeSpec* result,
                         const Block& body, std::map<std::string, HostBind>* binds,
                         std::vector<Value>& in, std::vector<bool>& given) {
  DepthGuard depth(s_);
  std::optional<DefinerRights> rights;
  if (!owner.empty()) rights.emplace(s_, owner);
  Frame g;
  g.session = &s_;
  g.code = code;
  g.outer = context;
  g.owner = owner;
  g.name = name;
  g.binds = binds;
  g.scopes.emplace_back();
  g.scopes.back().vars.reserve(params.size());
  for (size_t i = 0; i < params.size(); ++i) {
    const Param& p = params[i];
    Var v;
    v.name = p.name;
    v.type = ResolveType(g, p.type, &v);
    v.type.length = -1;  // formal parameters take the actual's size
    // An omitted parameter's default is evaluated in the new frame, so it can use earlier
    // parameters; an OUT-only parameter starts as a null Value.
    if (given[i] && p.in)
      v.value = Coerce(v.type, in[i], false);
    else if (!given[i] && !p.default_value.empty())
      v.value = Coerce(v.type, Eval(g, p.default_value), false);
    // Only pure IN parameters are read-only; OUT and IN OUT ones can be assigned in the body.
    v.constant = p.in && !p.out;
    g.scopes.back().vars.push_back(std::move(v));
  }
  RunUnit(g, body);
  // scopes[0].vars was filled in declaration order, so index i is still parameter i.
  for (size_t i = 0; i < params.size(); ++i)
    if (params[i].out) in[i] = g.scopes[0].vars[i].value;
  if (!result) return Value();
  // A function body that ends without RETURN fails with ORA-06503 instead of yielding null.
  if (!g.returned) throw OraError(6503, "PL/SQL: Function returned without value");
  return Coerce(ResolveType(g, *result, nullptr), g.result, false);
}

// A stored unit runs with no outer scopes and no host binds, so it never sees the caller's bind
// variables.
Value Interpreter::Invoke(const StoredUnit& su, std::vector<Value>& in, std::vector<bool>& given) {
  std::shared_ptr<UnitCode> code = CodeFor(s_, su.unit);
  const Unit& u = *su.unit;
  return Enter(code.get(), {}, su.owner, su.name, u.params,
               u.kind == Unit::Kind::Function ? &u.return_type : nullptr, u.block, nullptr, in,
               given);
}

// The Var carries the subprogram's code, the scopes it was declared in and its owning unit. A
// forward declaration that never got a body fails with PLS-00328.
Value Interpreter::InvokeSubprogram(const Var& v, std::vector<Value>& in, std::vector<bool>& given,
                                    std::map<std::string, HostBind>* binds) {
  const Subprogram& sp = *v.sub;
  if (!sp.body)
    throw OraError(6550,
                   "PLS-00328: A subprogram body must be defined for the forward "
                   "declaration of " +
                       sp.name + ".");
  return Enter(v.sub_code, v.context, v.unit_owner, v.unit_name, sp.params,
               sp.function ? &sp.return_type : nullptr, *sp.body, binds, in, given);
}

// Positional arguments go by index, named ones by name. For formals (A, B, C) and p(1, C => 3),
// the result is [&args[0], nullptr, &args[1]], and B then needs a default. An unknown name, an
// extra argument, a formal given twice or a missing formal without a default raises PLS-00306.
std::vector<const Arg*> Interpreter::MatchArguments(const std::vector<Param>& params,
                                                    const std::vector<Arg>& args,
                                                    const std::string& name) {
  std::vector<const Arg*> actual(params.size(), nullptr);
  for (size_t i = 0; i < args.size(); ++i) {
    size_t at = i;
    if (!args[i].name.empty()) {
      at = params.size();
      for (size_t k = 0; k < params.size(); ++k)
        if (params[k].name == args[i].name) at = k;
    }
    if (at >= params.size() || actual[at]) throw WrongArguments(name);
    actual[at] = &args[i];
  }
  for (size_t i = 0; i < params.size(); ++i)
    if (!actual[i] && params[i].default_value.empty()) throw WrongArguments(name);
  return actual;
}

// One part is a name in the frame's scopes, two parts are PACKAGE.MEMBER in the current schema,
// and three are OWNER.PACKAGE.MEMBER. Returns nullptr when no such local or package exists.
const Var* Interpreter::FindCallable(Frame& f, const std::vector<std::string>& parts,
                                     std::shared_ptr<void>* holder) {
  if (parts.size() == 1) {
    const Var* v = FindVar(f, parts[0]);
    return v && v->kind == Var::Kind::Subprogram ? v : nullptr;
  }
  // During the compile-time check no package is instantiated; the checker resolves qualified names
  // itself.
  if (f.checking) return nullptr;
  const CatObject* o = parts.size() == 2   ? FindPackageObject(s_, "", parts[0])
                       : parts.size() == 3 ? FindPackageObject(s_, parts[0], parts[1])
                                           : nullptr;
  if (!o) return nullptr;
  std::shared_ptr<PackageInstance> p = Instance(s_, *o);
  *holder = p;
  const Var* v = p->spec.Find(parts.back());
  if (!v || v->kind != Var::Kind::Subprogram)
    throw OraError(6550, "PLS-00302: component '" + parts.back() + "' must be declared");
  if (!v->sub->body) throw BodyError(*p);
  return v;
}

// Binding errors arrive without a position, so they are raised again at the target's first token.
// substr(11) drops the 11-character "ORA-06550: " prefix and passes on the bare PLS text.
void Interpreter::Call(Frame& f, const Stmt& s) {
  try {
    CallUnlocated(f, s);
  } catch (const OraError& e) {
    if (!Unplaced(e)) throw;  // keeps user exceptions intact
    const Unit& u = *f.code->unit;
    throw StatementError(f, u.tokens[static_cast<size_t>(s.target.first)].offset,
                         e.Text().substr(11));
  }
}

void Interpreter::CallUnlocated(Frame& f, const Stmt& s) {
  const Unit& u = *f.code->unit;
  std::string name = NameOf(u, s.target);
  // Takes 2 or 3 arguments; the third is not evaluated. The number must lie in -20999..-20000, so
  // -20001 with 'bad' raises "ORA-20001: bad", and a null message gives an empty text.
  if (name == "RAISE_APPLICATION_ERROR") {
    if (s.args.size() < 2 || s.args.size() > 3) throw WrongArguments(name);
    Value num = Eval(f, s.args[0].value);
    Value msg = Eval(f, s.args[1].value);
    Number n = num.IsNull() ? Number() : ValueToNumber(num);
    double d = n.AsDouble();
    if (!(d >= -20999 && d <= -20000))
      throw OraError(21000, "error number argument to raise_application_error of " +
                                NumberToText(n) + " is out of range");
    // A non-integer is truncated toward zero, so -20000.5 becomes -20000.
    int64_t code = n.is_int ? n.i : static_cast<int64_t>(d);
    throw OraError(static_cast<int>(-code), msg.IsNull() ? "" : ValueToText(msg, s_.Context()));
  }
  std::vector<std::string> parts;
  for (int k = s.target.first; k < s.target.last; ++k)
    if (!u.tokens[static_cast<size_t>(k)].IsSymbol("."))
      parts.push_back(u.tokens[static_cast<size_t>(k)].text);
  std::shared_ptr<void> holder;
  // Local subprograms hide everything else; packages come after the built-in ones.
  const Var* sub = parts.size() == 1 ? FindCallable(f, parts, &holder) : nullptr;
  const BuiltinSubprogram* b = sub ? nullptr : FindBuiltin(name);
  if (!sub && !b) sub = FindCallable(f, parts, &holder);
  // Functions are rejected here. IN values are evaluated in the caller's frame, and OUT values are
  // assigned back to the actual expressions after the call.
  if (sub) {
    if (sub->sub->function)
      throw OraError(6550, "PLS-00221: '" + sub->name + "' is not a procedure or is undefined");
    const auto& params = sub->sub->params;
    std::vector<const Arg*> actual = MatchArguments(params, s.args, sub->name);
    std::vector<Value> in(params.size());
    std::vector<bool> given(params.size(), false);
    for (size_t i = 0; i < params.size(); ++i) {
      if (!actual[i]) continue;
      given[i] = true;
      if (params[i].in) in[i] = Eval(f, actual[i]->value);
    }
    // A subprogram with no owning unit gets the frame's host binds; one belonging to a stored unit
    // or package gets none.
    InvokeSubprogram(*sub, in, given, sub->unit_owner.empty() ? f.binds : nullptr);
    for (size_t i = 0; i < params.size(); ++i)
      if (params[i].out && actual[i]) Assign(f, actual[i]->value, in[i]);
    return;
  }
  // Arguments are matched by position or name. Each is then passed as a table pointer, as an
  // evaluated value, or, for an OUT-only scalar, as an unevaluated null Value.
  if (b) {
    std::vector<BuiltinArg> args(b->params.size());
    std::vector<const Arg*> actual(b->params.size(), nullptr);
    for (size_t i = 0; i < s.args.size(); ++i) {
      size_t at = i;
      if (!s.args[i].name.empty()) {
        at = b->params.size();
        for (size_t k = 0; k < b->params.size(); ++k)
          if (b->params[k].name == s.args[i].name) at = k;
      }
      if (at >= b->params.size()) throw WrongArguments(name);
      actual[at] = &s.args[i];
    }
    for (size_t i = 0; i < args.size(); ++i) {
      const BuiltinParam& p = b->params[i];
      if (!actual[i]) {
        if (!p.has_default) throw WrongArguments(name);
        args[i].given = false;
        continue;
      }
      // Only a single-token actual, a variable or a host bind, can pass an index-by table.
      const auto& tok = u.tokens[static_cast<size_t>(actual[i]->value.first)];
      bool single = actual[i]->value.last == actual[i]->value.first + 1;
      Var* v = single ? FindVar(f, tok.text) : nullptr;
      HostBind* bound =
          single && tok.kind == sql::TokenKind::Bind && f.binds && f.binds->count(tok.text)
              ? &(*f.binds)[tok.text]
              : nullptr;
      if (v && v->kind == Var::Kind::Table) {
        args[i].table = &v->table;
      } else if (bound && bound->is_table) {
        args[i].table = &bound->table;  // a PL/SQL table the client bound (GET_LINES(:lines, :n))
      } else if (p.mode != ParamMode::Out) {
        args[i].value = Eval(f, actual[i]->value);
        // A CLOB/BLOB variable holding text or bytes (`v := 'abc'`) is a temporary LOB to the
        // DBMS_LOB subprograms that change it.
        Value::Kind k = args[i].value.kind();
        if (v && v->type.base == VarType::Base::Lob && p.mode == ParamMode::InOut &&
            (k == Value::Kind::Text || k == Value::Kind::Raw) && name.rfind("DBMS_LOB.", 0) == 0)
          args[i].value = TemporaryFor(s_, args[i].value, v->type.name == "BLOB");
      }
    }
    ReadLobArguments(s_, name, args);
    b->fn(s_, args);
    // Tables were changed in place through their pointer, and omitted arguments have no actual to
    // receive a value, so neither is assigned back.
    for (size_t i = 0; i < args.size(); ++i)
      if (b->params[i].mode != ParamMode::In && actual[i] && !args[i].table)
        Assign(f, actual[i]->value, args[i].value);
    return;
  }
  // The name is none of the above, so it is looked up as a stored procedure and reported
  // undeclared if missing.
  std::shared_ptr<const StoredUnit> su = FindStored(s_, name);
  if (!su) {
    throw Undeclared(f, name, u.tokens[static_cast<size_t>(s.target.first)].offset);
  }
  const auto& params = su->unit->params;
  std::vector<const Arg*> actual = MatchArguments(params, s.args, name);
  std::vector<Value> in(params.size());
  std::vector<bool> given(params.size(), false);
  for (size_t i = 0; i < params.size(); ++i) {
    if (!actual[i]) continue;
    given[i] = true;
    if (params[i].in) in[i] = Eval(f, actual[i]->value);
  }
  Invoke(*su, in, given);
  for (size_t i = 0; i < params.size(); ++i)
    if (params[i].out && actual[i]) Assign(f, actual[i]->value, in[i]);
}

// Tries, in order, a built-in function (only when written with parentheses), a local or package
// subprogram, and then a stored function, whose arguments are positional only. Returns false when
// the name is none of these, leaving *out unset.
bool Interpreter::TryCallFunction(Frame& f, Compiled& c, const sql::Expr& e, Value* out) {
  std::string name;
  for (const std::string& p : e.parts) name += (name.empty() ? "" : ".") + p;
  if (const BuiltinSubprogram* b = FindBuiltin(name);
      b && b->is_function && e.kind == sql::Expr::Kind::Func) {
    std::vector<BuiltinArg> args(b->params.size());
    if (e.args.size() > args.size()) throw WrongArguments(name);
    for (size_t i = 0; i < args.size(); ++i) {
      if (i < e.args.size())
        args[i].value = EvalNode(f, c, *e.args[i]);
      else if (b->params[i].has_default)
        args[i].given = false;
      else
        throw WrongArguments(name);
    }
    ReadLobArguments(s_, name, args);
    *out = b->fn(s_, args);
    return true;
  }
  if (e.parts.size() <= 3) {
    std::shared_ptr<void> holder;
    if (const Var* fn = FindCallable(f, e.parts, &holder)) {
      if (!fn->sub->function)
        throw OraError(6550,
                       "PLS-00222: no function with name '" + fn->name + "' exists in this scope");
      const auto& params = fn->sub->params;
      if (e.args.size() > params.size()) throw WrongArguments(name);
      std::vector<Value> in(params.size());
      std::vector<bool> given(in.size(), false);
      for (size_t i = 0; i < e.args.size(); ++i) {
        in[i] = EvalNode(f, c, *e.args[i]);
        given[i] = true;
      }
      for (size_t i = e.args.size(); i < params.size(); ++i)
        if (params[i].default_value.empty()) throw WrongArguments(name);
      *out = InvokeSubprogram(*fn, in, given, fn->unit_owner.empty() ? f.binds : nullptr);
      return true;
    }
  }
  // The stored lookup is cached per expression node, null results included, so a non-function name
  // is looked up once per compiled expression. Names of more than two parts never match.
  auto it = c.calls.find(&e);
  if (it == c.calls.end())
    it = c.calls.emplace(&e, e.parts.size() <= 2 ? FindStored(s_, name) : nullptr).first;
  // A stored procedure cannot serve as a value.
  if (!it->second || it->second->unit->kind != Unit::Kind::Function) return false;
  const StoredUnit& su = *it->second;
  if (e.args.size() > su.unit->params.size()) throw WrongArguments(name);
  std::vector<Value> in(su.unit->params.size());
  std::vector<bool> given(in.size(), false);
  for (size_t i = 0; i < e.args.size(); ++i) {
    in[i] = EvalNode(f, c, *e.args[i]);
    given[i] = true;
  }
  *out = Invoke(su, in, given);
  return true;
}

void RunBlock(SessionImpl& session, std::shared_ptr<const Unit> unit,
              std::map<std::string, HostBind>& binds) {
  // The guard is taken first, so a depth of 1 means this block is not nested inside another unit's
  // run.
  DepthGuard depth(session);
  std::shared_ptr<UnitCode> code = CodeFor(session, unit);
  if (depth.state.depth == 1) session.TakeBreak();  // a break before the call is stale
  BlockLobScope lobs(session, binds);
  Interpreter in(session);
  Frame f;
  f.session = &session;
  f.code = code.get();
  f.binds = &binds;
  in.RunUnit(f);
}

// Parameters past the supplied arguments are marked not given, and args is padded so their
// defaults apply. More arguments than parameters raise PLS-00306.
Value CallStored(SessionImpl& session, const StoredUnit& unit, std::vector<Value>& args) {
  // SQL gets a LOB result's contents; the call's locators go with it unless a block is running.
  static const std::map<std::string, HostBind> kNoBinds;
  BlockLobScope lobs(session, kNoBinds);
  Interpreter in(session);
  std::vector<bool> given(unit.unit->params.size(), false);
  if (args.size() > given.size()) throw WrongArguments(unit.name);
  for (size_t i = 0; i < args.size(); ++i) given[i] = true;
  args.resize(given.size());
  return LobContentsOf(session, in.Invoke(unit, args, given));
}

}  // namespace ociembedded::plsql
