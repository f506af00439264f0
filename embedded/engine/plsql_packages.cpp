// Packages at run time: per-session instances, member lookup, initialization, the errors of
// packages that cannot run and functions of packages called from SQL.
#include "embedded/engine/plsql_packages.h"

#include <optional>

#include "embedded/engine/access_control.h"
#include "embedded/engine/plsql_interpreter.h"
#include "embedded/engine/plsql_lobs.h"
#include "embedded/engine/privilege_checks.h"
#include "embedded/engine/session_impl.h"
#include "embedded/sql/plsql_parser.h"

namespace ociembedded::plsql {
namespace {

// Held per session. `instances` keeps initialized packages keyed as OWNER.NAME. `parsed` caches
// the units by object id and is valid only for the catalog `version` it was filled under.
struct PackageStates {
  std::map<std::string, std::shared_ptr<PackageInstance>> instances;  // by OWNER.NAME
  // Parsed sources by object id, for lookups that must not instantiate.
  int64_t version = -1;
  std::map<int64_t, std::shared_ptr<const Unit>> parsed;
};

std::string Key(const std::string& owner, const std::string& name) { return owner + "." + name; }

OraError Invalid(const CatObject& o) {
  return OraError(6550, "PLS-00905: object " + o.owner + "." + o.name + " is invalid");
}

// The unit of a package or package body; null when it has compile errors that remain.
std::shared_ptr<const Unit> Parsed(SessionImpl& s, const CatObject& o) {
  PackageStates& st = s.PackageState<PackageStates>();
  int64_t version = s.CurrentCatalog().version;
  // Any catalog change drops all cached units, so an edited or recompiled package is parsed again.
  if (st.version != version) {
    st.parsed.clear();
    st.version = version;
  }
  auto it = st.parsed.find(o.id);
  if (it != st.parsed.end()) return it->second;
  std::shared_ptr<const Unit> unit;
  try {
    unit = ParseUnit("CREATE " + o.text);
    // Recompiled when used, as Oracle does: what it named may exist now.
    if (HasCompileErrors(s, o.id)) {
      // While CheckUnit runs, a recursive lookup of this same object gets the cached null, and so
      // sees it as invalid instead of recursing without end.
      st.parsed[o.id] = nullptr;  // against recursion through the check
      if (!CheckUnit(s, unit).empty()) unit = nullptr;
    }
  } catch (const OraError&) {
    unit = nullptr;
  }
  st.parsed[o.id] = unit;
  return unit;
}

// Only packages holding variables, tables, records or cursors have state that a reinstantiation
// would lose.
bool HasState(const PackageInstance& p) {
  for (const Scope* scope : {&p.spec, &p.body})
    for (const Var& v : scope->vars)
      if (v.kind == Var::Kind::Scalar || v.kind == Var::Kind::Table ||
          v.kind == Var::Kind::Record || v.kind == Var::Kind::Cursor)
        return true;
  return false;
}

// Builds ORA-04068 with its 04061/04065/06508 lines. `body` picks the wording "package body" over
// "package".
OraError Discarded(const PackageInstance& p, bool body) {
  std::string q = "\"" + Key(p.owner, p.name) + "\"";
  std::string what = body ? "package body " : "package ";
  OraError e(4068, "existing state of packages has been discarded");
  e.AddLine(4061, "existing state of " + what + q + " has been invalidated");
  e.AddLine(4065, "not executed, altered or dropped " + what + q);
  e.AddLine(6508, "PL/SQL: could not find program unit being called: " + q);
  return e;
}

}  // namespace

const CatObject* FindPackageObject(SessionImpl& s, const std::string& owner,
                                   const std::string& name) {
  const Catalog& cat = s.CurrentCatalog();
  const CatObject* o = nullptr;
  // An unqualified name is looked up in the session schema first, then in PUBLIC. Only one synonym
  // hop is followed, and non-packages and packages without execute rights give null.
  if (owner.empty()) {
    o = cat.Find(s.Context().schema, name);
    if (!o) o = cat.Find("PUBLIC", name);
  } else {
    o = cat.Find(owner, name);
  }
  if (o && o->type == "SYNONYM") o = cat.Find(o->target_owner, o->target_name);
  if (!o || o->type != "PACKAGE" || !MayExecute(s, *o)) return nullptr;
  return o;
}

const Decl* PublicDeclaration(SessionImpl& s, const CatObject& spec, const std::string& name) {
  std::shared_ptr<const Unit> unit = Parsed(s, spec);
  if (!unit) throw Invalid(spec);
  for (const Decl& d : unit->block.decls)
    if (d.name == name && d.kind != Decl::Kind::Pragma) return &d;
  return nullptr;
}

std::shared_ptr<PackageInstance> Instance(SessionImpl& s, const CatObject& spec) {
  PackageStates& st = s.PackageState<PackageStates>();
  std::string key = Key(spec.owner, spec.name);
  const CatObject* body = s.CurrentCatalog().FindBody(spec.owner, spec.name);
  int64_t body_id = body ? body->id : 0;
  // A cached instance is reused only while both the spec id and the body id match. A missing body
  // counts as id 0.
  if (auto it = st.instances.find(key); it != st.instances.end()) {
    std::shared_ptr<PackageInstance> p = it->second;
    if (p->spec_id == spec.id && p->body_id == body_id) return p;
    st.instances.erase(it);
    // A stale instance is dropped before the check. A stateful one throws ORA-04068, with `body`
    // set when only the body changed; a stateless one is silently rebuilt.
    if (HasState(*p)) throw Discarded(*p, p->spec_id == spec.id);
  }
  std::shared_ptr<const Unit> spec_unit = Parsed(s, spec);
  if (!spec_unit) throw Invalid(spec);
  auto p = std::make_shared<PackageInstance>();
  p->owner = spec.owner;
  p->name = spec.name;
  p->spec_id = spec.id;
  p->body_id = body_id;
  p->spec_code = std::make_shared<UnitCode>();
  p->spec_code->unit = spec_unit;
  p->spec_code->catalog_version = s.CurrentCatalog().version;
  std::shared_ptr<const Unit> body_unit = body ? Parsed(s, *body) : nullptr;
  // 4067: there is no body. 4063: a body exists but does not parse or compile. 0: the body is
  // usable.
  p->body_error = !body ? 4067 : !body_unit ? 4063 : 0;
  if (body_unit) {
    p->body_code = std::make_shared<UnitCode>();
    p->body_code->unit = body_unit;
    p->body_code->catalog_version = p->spec_code->catalog_version;
  }
  // Registered before its declarations run, so that they may use the package itself.
  st.instances[key] = p;
  try {
    // Declarations and initialization run with the package owner's rights. The spec frame sees
    // only the spec scope; the body frame sees both, so body code can use public members.
    DefinerRights rights(s, spec.owner);
    Interpreter in(s);
    Frame g;
    g.session = &s;
    g.code = p->spec_code.get();
    g.owner = p->owner;
    g.name = p->name;
    g.outer = {&p->spec};
    in.DeclareAll(g, p->spec, spec_unit->block.decls);
    if (body_unit) {
      Frame h;
      h.session = &s;
      h.code = p->body_code.get();
      h.owner = p->owner;
      h.name = p->name;
      h.outer = {&p->spec, &p->body};
      in.DeclareAll(h, p->body, body_unit->block.decls);
      if (!body_unit->block.body.empty()) in.InitializePackage(h, body_unit->block);
    }
  } catch (...) {
    // Removing the half-built instance means the next use starts its initialization again instead
    // of seeing partial state.
    st.instances.erase(key);
    throw;
  }
  return p;
}

Var* PublicVariable(SessionImpl& s, const CatObject& spec, const std::string& name, int* index) {
  std::shared_ptr<PackageInstance> p = Instance(s, spec);
  auto& vars = p->spec.vars;
  for (size_t i = 0; i < vars.size(); ++i)
    if (vars[i].name == name) {
      *index = static_cast<int>(i);
      return &vars[i];
    }
  return nullptr;
}

Var& PackageVariable(SessionImpl& s, const std::string& key, int index) {
  // The key is split at its first dot, for example "HR.PKG" gives owner "HR" and name "PKG". The
  // index is checked again because the spec may have changed since the index was taken.
  size_t dot = key.find('.');
  const CatObject* o = FindPackageObject(s, key.substr(0, dot), key.substr(dot + 1));
  if (!o) throw OraError(6508, "PL/SQL: could not find program unit being called: \"" + key + "\"");
  std::shared_ptr<PackageInstance> p = Instance(s, *o);
  if (index < 0 || static_cast<size_t>(index) >= p->spec.vars.size())
    throw OraError(6508, "PL/SQL: could not find program unit being called: \"" + key + "\"");
  return p->spec.vars[static_cast<size_t>(index)];
}

OraError BodyError(const PackageInstance& p) {
  std::string q = "\"" + Key(p.owner, p.name) + "\"";
  OraError e = p.body_error == 4063
                   ? OraError(4063, "package body " + q + " has errors")
                   : OraError(4067, "not executed, package body " + q + " does not exist");
  e.AddLine(6508, "PL/SQL: could not find program unit being called: " + q);
  return e;
}

void DiscardPackage(SessionImpl& s, const std::string& owner, const std::string& name) {
  s.PackageState<PackageStates>().instances.erase(Key(owner, name));
}

const Subprogram* PackageFunction(SessionImpl& s, const std::vector<std::string>& parts) {
  // Two parts are read as package.function; three parts as owner.package.function. Any other count
  // gives null.
  const CatObject* o = parts.size() == 2   ? FindPackageObject(s, "", parts[0])
                       : parts.size() == 3 ? FindPackageObject(s, parts[0], parts[1])
                                           : nullptr;
  if (!o) return nullptr;
  const Decl* d = PublicDeclaration(s, *o, parts.back());
  if (!d || d->kind != Decl::Kind::Subprogram || !d->sub->function) return nullptr;
  return d->sub.get();
}

bool CallPackageFunction(SessionImpl& s, const std::string& qualified, std::vector<Value>& args,
                         Value* result) {
  std::vector<std::string> parts;
  // Splits at every dot, for example "A.B.C" gives {"A","B","C"}. The loop always adds at least
  // one part.
  for (size_t from = 0;;) {
    size_t dot = qualified.find('.', from);
    parts.push_back(qualified.substr(from, dot == std::string::npos ? dot : dot - from));
    if (dot == std::string::npos) break;
    from = dot + 1;
  }
  // The spec is checked first, so a name that is not a public function leaves the package
  // uninstantiated.
  if (!PackageFunction(s, parts)) return false;
  const CatObject* o = parts.size() == 2 ? FindPackageObject(s, "", parts[0])
                                         : FindPackageObject(s, parts[0], parts[1]);
  std::shared_ptr<PackageInstance> p = Instance(s, *o);
  const Var* fn = p->spec.Find(parts.back());
  if (!fn || fn->kind != Var::Kind::Subprogram) return false;
  // The subprogram is declared in the spec, but the body lacks it or is missing or invalid.
  if (!fn->sub->body) throw BodyError(*p);
  // SQL gets a LOB result's contents, as for stored functions.
  static const std::map<std::string, HostBind> kNoBinds;
  // With no binds, every locator this call makes is released when it returns, unless an enclosing
  // scope is the outermost one. The result is therefore converted to contents before that happens.
  BlockLobScope lobs(s, kNoBinds);
  Interpreter in(s);
  std::vector<bool> given(fn->sub->params.size(), false);
  if (args.size() > given.size())
    throw OraError(6553,
                   "PLS-306: wrong number or types of arguments in call to '" + fn->name + "'");
  // Arguments are positional only. For example, 3 parameters and 1 argument give given
  // {true,false,false} and `args` padded with null values, so the defaults apply.
  for (size_t i = 0; i < args.size(); ++i) given[i] = true;
  args.resize(given.size());
  *result = LobContentsOf(s, in.InvokeSubprogram(*fn, args, given));
  return true;
}

void Interpreter::DeclareAll(Frame& f, Scope& scope, const std::vector<Decl>& decls) {
  scope.vars.reserve(decls.size());
  for (const Decl& d : decls) {
    try {
      Declare(f, scope, d);
    } catch (OraError& e) {
      // The line of the first failing declaration is recorded once, and outer handlers reuse it.
      // ORA-06550 compile errors already carry their location, so they get no 06512 line.
      if (f.error_line < 0) f.error_line = LineOf(f.code->unit->text, d.offset);
      if (e.Code() != 6550)
        e.AddLine(6512,
                  "at \"" + f.owner + "." + f.name + "\", line " + std::to_string(f.error_line));
      throw;
    }
  }
  CheckForwardDeclarations(f, scope);
}

void Interpreter::InitializePackage(Frame& f, const Block& b) {
  try {
    try {
      ExecList(f, b.body);
    } catch (const OraError&) {
      // Without handlers the error passes up unchanged. Otherwise Handle decides, and may rethrow.
      if (b.handlers.empty()) throw;
      Handle(f, b, std::current_exception());
    }
  } catch (const ReturnSignal&) {
  } catch (OraError& e) {
    if (e.Code() == 6550 || f.error_line < 0) throw;
    e.AddLine(6512, "at \"" + f.owner + "." + f.name + "\", line " + std::to_string(f.error_line));
    throw;
  }
}

}  // namespace ociembedded::plsql
