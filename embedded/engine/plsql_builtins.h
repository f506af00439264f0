// PlSqlBuiltins: the registry of built-in package subprograms (DBMS_OUTPUT.PUT_LINE, …) that
// PL/SQL code calls by qualified name. Each package has a registration function listed in
// plsql_builtins.cpp; the registry fills itself once, on first lookup, and is read-only after
// that, so lookups are safe from any session thread. Callables run on the calling session's
// thread and receive the session, so they can keep per-session state
// (SessionImpl::PackageState<T>()).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "embedded/engine/value.h"

namespace ociembedded {

class SessionImpl;

enum class ParamMode { In, Out, InOut };

struct BuiltinParam {
  std::string name;  // upper case, for named notation (name => value)
  ParamMode mode = ParamMode::In;
  bool has_default = false;  // may be omitted by the caller
};

// One actual parameter, in the order of the declared parameters. An OUT or IN OUT parameter's
// `value` (or `table`) is copied back to the caller's variable after the call.
struct BuiltinArg {
  Value value;
  // Non-null when the actual parameter is an index-by table variable (elements by index).
  std::map<int64_t, Value>* table = nullptr;
  bool given = true;  // false: omitted, the subprogram applies its default
};

// Returns the function result (ignored for procedures). Throws OraError.
using BuiltinFn = std::function<Value(SessionImpl& session, std::vector<BuiltinArg>& args)>;

struct BuiltinSubprogram {
  std::string name;  // "PACKAGE.SUBPROGRAM", upper case
  std::vector<BuiltinParam> params;
  bool is_function = false;
  BuiltinFn fn;
};

// Adds (or replaces) a subprogram. Only registration functions call this.
void RegisterBuiltin(BuiltinSubprogram sub);
// The subprogram named `qualified_name` (upper case, "PKG.NAME"), or nullptr.
const BuiltinSubprogram* FindBuiltin(std::string_view qualified_name);
// Whether some registered subprogram belongs to package `package` (upper case).
bool IsBuiltinPackage(std::string_view package);

// Registration functions of the built-in packages (one file each), called once by the registry.
void RegisterDbmsOutput();
void RegisterDbmsLob();
void RegisterDbmsLock();

}  // namespace ociembedded
