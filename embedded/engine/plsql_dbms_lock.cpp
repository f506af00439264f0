// DBMS_LOCK.SLEEP and DBMS_SESSION.SLEEP: the session waits on its break signal, so OCIBreak
// ends the wait at once with ORA-01013 and nothing polls meanwhile.
#include <chrono>
#include <cmath>

#include "embedded/engine/ora_error.h"
#include "embedded/engine/plsql_builtins.h"
#include "embedded/engine/plsql_value_text.h"
#include "embedded/engine/session_impl.h"

namespace ociembedded {
namespace {

Value Sleep(SessionImpl& s, std::vector<BuiltinArg>& args) {
  const Value& v = args[0].value;
  double seconds = v.IsNull() ? -1 : ValueToNumber(v).AsDouble();
  // A day is far beyond any wait a client means; it also keeps the duration representable.
  if (!(seconds >= 0 && seconds <= 86400)) throw OraError(6502, "PL/SQL: numeric or value error");
  auto wait = std::chrono::nanoseconds(static_cast<int64_t>(std::llround(seconds * 1e9)));
  if (s.SleepUnlessBroken(wait)) throw OraError(1013, "user requested cancel of current operation");
  return Value();
}

}  // namespace

void RegisterDbmsLock() {
  for (const char* name : {"DBMS_LOCK.SLEEP", "DBMS_SESSION.SLEEP"})
    RegisterBuiltin({name, {{"SECONDS", ParamMode::In, false}}, false, Sleep});
}

}  // namespace ociembedded
