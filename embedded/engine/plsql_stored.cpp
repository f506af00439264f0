// Stored procedures and functions: CREATE [OR REPLACE] PROCEDURE/FUNCTION keeps the source in the
// catalog (ALL_OBJECTS, ALL_SOURCE) even when it does not compile (ORA-24344, as Oracle does);
// calls parse it once per catalog version and report an invalid unit as PLS-00905.
#include <algorithm>
#include <set>

#include "embedded/engine/plsql_interpreter.h"
#include "embedded/engine/plsql_packages.h"
#include "embedded/engine/privilege_checks.h"
#include "embedded/engine/session_impl.h"
#include "embedded/engine/sqlite_util.h"
#include "embedded/sql/plsql_parser.h"

namespace ociembedded {
namespace {

struct StoredCache {
  int64_t version = -1;
  std::map<int64_t, std::shared_ptr<const plsql::StoredUnit>> units;  // by object id
  std::set<int64_t> checking;  // invalid units being compiled again, against mutual recursion
};

}  // namespace

void SessionImpl::CreateProgram(const sql::Stmt& s) {
  std::string owner = Owner(s.schema);
  bool body = s.object_type == "PACKAGE BODY";
  const CatObject* old = body ? catalog_->FindBody(owner, s.name) : catalog_->Find(owner, s.name);
  if (s.object_type.rfind("PACKAGE", 0) == 0) plsql::DiscardPackage(*this, owner, s.name);
  // Databases made before stored units existed lack the errors table.
  Exec(conn_,
       "CREATE TABLE IF NOT EXISTS ora$errors(obj INTEGER, sequence INTEGER, line "
       "INTEGER, position INTEGER, text TEXT)");
  if (old) {
    if (!s.or_replace || old->type != s.object_type)
      throw OraError(955, "name is already used by an existing object", s.name_offset);
    Exec(conn_, "DELETE FROM ora$objects WHERE obj = " + std::to_string(old->id));
    Exec(conn_, "DELETE FROM ora$errors WHERE obj = " + std::to_string(old->id));
  }
  int64_t obj = NewObject(owner, s.name, s.object_type, s.view_text);
  const std::string kPrefix = "CREATE ";
  const std::string source = kPrefix + s.view_text;
  // Line and column in the stored source, which starts after the prefix.
  int sequence = 0;
  auto record = [&](int offset, const std::string& text) {
    int at = std::max(0, offset - static_cast<int>(kPrefix.size()));
    int line = plsql::LineOf(s.view_text, at);
    size_t bol = s.view_text.rfind('\n', at > 0 ? static_cast<size_t>(at) - 1 : 0);
    int column = at - (bol == std::string::npos || at == 0 ? 0 : static_cast<int>(bol) + 1) + 1;
    SqliteStmt st(conn_, "INSERT INTO ora$errors VALUES (?, ?, ?, ?, ?)");
    st.Bind(1, obj).Bind(2, int64_t{++sequence}).Bind(3, int64_t{line}).Bind(4, int64_t{column});
    st.Bind(5, text).Step();
    compile_warning_ = true;
  };
  std::shared_ptr<const plsql::Unit> unit;
  try {
    unit = plsql::ParseUnit(source);
  } catch (const OraError& e) {
    // The message without the ORA-06550 line.
    std::string text = e.Text();
    size_t nl = text.find('\n');
    record(e.ParseOffset(), nl == std::string::npos ? text : text.substr(nl + 1));
    return;
  }
  for (const plsql::CompileProblem& p : plsql::CheckUnit(*this, unit)) record(p.offset, p.text);
}

void SessionImpl::DropProgram(const sql::Stmt& s) {
  std::string owner = Owner(s.schema);
  bool body = s.object_type == "PACKAGE BODY";
  const CatObject* o = body ? catalog_->FindBody(owner, s.name) : catalog_->Find(owner, s.name);
  if (!o || o->type != s.object_type)
    throw OraError(4043, "object " + s.name + " does not exist", s.name_offset);
  std::vector<int64_t> ids = {o->id};
  // A package goes with its body.
  if (s.object_type == "PACKAGE")
    if (const CatObject* b = catalog_->FindBody(owner, s.name)) ids.push_back(b->id);
  for (int64_t id : ids) {
    Exec(conn_, "DELETE FROM ora$objects WHERE obj = " + std::to_string(id));
    Exec(conn_, "DELETE FROM ora$errors WHERE obj = " + std::to_string(id));
  }
  if (s.object_type.rfind("PACKAGE", 0) == 0) plsql::DiscardPackage(*this, owner, s.name);
}

namespace plsql {

bool HasCompileErrors(SessionImpl& session, int64_t obj) {
  sqlite3* db = session.Connection();
  if (QueryInt(db, "SELECT count(*) FROM sqlite_master WHERE name = 'ora$errors'") == 0)
    return false;
  return QueryInt(db, "SELECT count(*) FROM ora$errors WHERE obj = " + std::to_string(obj)) > 0;
}

std::shared_ptr<const StoredUnit> FindStored(SessionImpl& session, const std::string& qualified) {
  const Catalog& cat = session.CurrentCatalog();
  size_t dot = qualified.find('.');
  const CatObject* o = nullptr;
  if (dot == std::string::npos) {
    o = cat.Find(session.Context().schema, qualified);
    if (!o) o = cat.Find("PUBLIC", qualified);
  } else {
    o = cat.Find(qualified.substr(0, dot), qualified.substr(dot + 1));
  }
  if (o && o->type == "SYNONYM") o = cat.Find(o->target_owner, o->target_name);
  if (!o || (o->type != "PROCEDURE" && o->type != "FUNCTION")) return nullptr;
  if (!MayExecute(session, *o)) return nullptr;  // what one may not run is not there
  StoredCache& cache = session.PackageState<StoredCache>();
  if (cache.version != cat.version) {
    cache = StoredCache();
    cache.version = cat.version;
  }
  auto it = cache.units.find(o->id);
  if (it != cache.units.end()) return it->second;
  auto su = std::make_shared<StoredUnit>();
  su->owner = o->owner;
  su->name = o->name;
  OraError invalid(6550, "PLS-00905: object " + o->owner + "." + o->name + " is invalid");
  try {
    su->unit = ParseUnit("CREATE " + o->text);
  } catch (const OraError&) {
    throw invalid;
  }
  // An invalid unit is compiled again when called, as Oracle does: what it named may exist now.
  // Its errors stay recorded until CREATE OR REPLACE.
  if (HasCompileErrors(session, o->id)) {
    if (!cache.checking.insert(o->id).second) throw invalid;
    struct Done {
      std::set<int64_t>& s;
      int64_t id;
      ~Done() { s.erase(id); }
    } done{cache.checking, o->id};
    if (!CheckUnit(session, su->unit).empty()) throw invalid;
  }
  cache.units[o->id] = su;
  return su;
}

}  // namespace plsql
}  // namespace ociembedded
