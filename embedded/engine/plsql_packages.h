// PlSqlPackages: packages at run time. Each session has its own instance of a package (the
// variables of its definition and of its body, declared and initialized at first use); members
// are looked up for calls, for expressions and for SQL. A package recompiled by another session
// discards the instance with ORA-04068, as Oracle does; a missing or invalid body is
// ORA-04067/ORA-04063 when a subprogram is called. Session thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "embedded/engine/plsql_runtime.h"

namespace ociembedded {
struct CatObject;
}

namespace ociembedded::plsql {

struct PackageInstance {
  std::string owner, name;
  int64_t spec_id = 0, body_id = 0;  // the objects instantiated (0: no body)
  std::shared_ptr<UnitCode> spec_code, body_code;
  Scope spec, body;    // public and private declarations
  int body_error = 0;  // 4067 (no body) or 4063 (body with errors) when its subprograms cannot run
};

// The package `name` (owner empty: the session's schema, then a public synonym), if the session
// may execute it.
const CatObject* FindPackageObject(SessionImpl& s, const std::string& owner,
                                   const std::string& name);
// The declaration of public member `name` in the package's parsed source, without
// instantiating it; null if it declares none. Throws PLS-00905 for a package that does not
// compile.
const Decl* PublicDeclaration(SessionImpl& s, const CatObject& spec, const std::string& name);
inline bool IsPublicMember(SessionImpl& s, const CatObject& spec, const std::string& name) {
  return PublicDeclaration(s, spec, name) != nullptr;
}
// The session's instance of the package, created and initialized when needed.
std::shared_ptr<PackageInstance> Instance(SessionImpl& s, const CatObject& spec);
// Public member `name` of the package (instantiating it); its index in the public scope.
Var* PublicVariable(SessionImpl& s, const CatObject& spec, const std::string& name, int* index);
// Variable `index` of the public scope of package `key` ("OWNER.NAME").
Var& PackageVariable(SessionImpl& s, const std::string& key, int index);
// ORA-04067/04063 (+ ORA-06508) for a subprogram of a package whose body cannot run.
OraError BodyError(const PackageInstance& p);
// Forgets the session's instance (its own CREATE OR REPLACE or DROP of the package).
void DiscardPackage(SessionImpl& s, const std::string& owner, const std::string& name);

// Functions of packages called from SQL: PKG.F or OWNER.PKG.F.
const Subprogram* PackageFunction(SessionImpl& s, const std::vector<std::string>& parts);
bool CallPackageFunction(SessionImpl& s, const std::string& qualified, std::vector<Value>& args,
                         Value* result);

}  // namespace ociembedded::plsql
