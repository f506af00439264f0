// Fuzz target: the PL/SQL front end and interpreter. Any text must either parse into a unit or
// fail with ORA-06550 (parse offset inside the text); parsed blocks then run against a small
// database with a loop budget (sleeps do not wait), and must end normally or with an OraError —
// never crash or hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "embedded/engine/ora_error.h"
#include "embedded/engine/plsql_builtins.h"
#include "embedded/engine/plsql_interpreter.h"
#include "embedded/engine/server.h"
#include "embedded/engine/session.h"
#include "embedded/engine/statement.h"
#include "embedded/sql/plsql_parser.h"

namespace {

// Made once and never destroyed: the engine's own statics may be gone at exit.
ociembedded::Session* FuzzSession() {
  static ociembedded::Server* server = nullptr;
  static ociembedded::Session* session = nullptr;
  if (session) return session;
  char dir[] = "/tmp/plsql_fuzz_XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  setenv("ROZW_EMBEDDED_DATA_DIR", dir, 1);
  ociembedded::Server::CreateDatabase("fuzzdb", "admin", "secret");
  server = ociembedded::Server::Attach("fuzzdb").release();
  ociembedded::LogonRequest r;
  r.user = "admin";
  r.password = "secret";
  session = server->Logon(r).session.release();
  session->Prepare("create table t (id number primary key, s varchar2(10))")->Execute({});
  session->Prepare("insert into t values (1, 'a')")->Execute({});
  session->Prepare("commit")->Execute({});
  ociembedded::plsql::SetLoopIterationLimit(10000);
  // Sleeps return at once: an input may ask for a day. The registry fills on first lookup.
  for (const char* name : {"DBMS_LOCK.SLEEP", "DBMS_SESSION.SLEEP"}) {
    ociembedded::BuiltinSubprogram quick = *ociembedded::FindBuiltin(name);
    quick.fn = [](ociembedded::SessionImpl&, std::vector<ociembedded::BuiltinArg>&) {
      return ociembedded::Value();
    };
    ociembedded::RegisterBuiltin(quick);
  }
  return session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    ociembedded::plsql::ParseUnit(text);
  } catch (const ociembedded::OraError& e) {
    if (e.Code() != 6550) __builtin_trap();
    if (e.ParseOffset() < 0 || static_cast<size_t>(e.ParseOffset()) > size) __builtin_trap();
    return 0;
  }
  ociembedded::Session* s = FuzzSession();
  try {
    auto st = s->Prepare(text);
    std::vector<std::vector<ociembedded::Value>> out;
    st->Execute(std::vector<ociembedded::Value>(st->Placeholders().size()), &out);
    // Hand over the REF cursors as a client would, so they do not pile up across inputs.
    for (const auto& values : out)
      for (const auto& v : values)
        if (v.kind() == ociembedded::Value::Kind::Cursor) s->TakeCursor(v.AsInteger());
  } catch (const ociembedded::OraError&) {
  }
  try {
    s->Prepare("begin dbms_output.disable; end;")->Execute({});
  } catch (const ociembedded::OraError&) {
  }
  try {
    s->Rollback();
  } catch (const ociembedded::OraError&) {
  }
  return 0;
}
