/*
 * Holds the process-wide table of built-in subprograms and the set of their package names. The
 * first lookup runs every registration function once under std::call_once; after that, lookups
 * only read.
 */
#include "embedded/engine/plsql_builtins.h"

#include <mutex>
#include <set>

namespace ociembedded {
namespace {

struct Registry {
  std::map<std::string, BuiltinSubprogram, std::less<>> subs;
  std::set<std::string, std::less<>> packages;
};

Registry& Raw() {
  static Registry r;
  return r;
}

// Every package's registration function; a new package adds its line here.
void RegisterAllPackages() {
  RegisterDbmsOutput();
  RegisterDbmsLob();
  RegisterDbmsLock();
}

const Registry& Filled() {
  static std::once_flag once;
  std::call_once(once, RegisterAllPackages);
  return Raw();
}

}  // namespace

void RegisterBuiltin(BuiltinSubprogram sub) {
  // This uses Raw, not Filled, because it runs inside Filled's call_once, which must not be
  // entered again.
  Registry& r = Raw();
  std::string name = sub.name;
  // The package is the name up to the first dot, so "DBMS_LOB.READ" adds "DBMS_LOB".
  r.packages.insert(name.substr(0, name.find('.')));
  r.subs[name] = std::move(sub);
}

const BuiltinSubprogram* FindBuiltin(std::string_view qualified_name) {
  const Registry& r = Filled();
  auto it = r.subs.find(qualified_name);
  return it == r.subs.end() ? nullptr : &it->second;
}

bool IsBuiltinPackage(std::string_view package) {
  const Registry& r = Filled();
  return r.packages.find(package) != r.packages.end();
}

}  // namespace ociembedded
