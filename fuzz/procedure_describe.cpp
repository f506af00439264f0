// Fuzz target: describing stored units. The input's first line is a name to describe, the rest a
// unit created with CREATE OR REPLACE; both describes (of the name and of the unit just made)
// must succeed or fail with an OraError — never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "embedded/engine/ora_error.h"
#include "embedded/engine/server.h"
#include "embedded/engine/session.h"
#include "embedded/engine/statement.h"

namespace {

// Made once and never destroyed: the engine's own statics may be gone at exit.
ociembedded::Session* FuzzSession() {
  static ociembedded::Server* server = nullptr;
  static ociembedded::Session* session = nullptr;
  if (session) return session;
  char dir[] = "/tmp/describe_fuzz_XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  setenv("ROZW_EMBEDDED_DATA_DIR", dir, 1);
  ociembedded::Server::CreateDatabase("fuzzdb", "admin", "secret");
  server = ociembedded::Server::Attach("fuzzdb").release();
  ociembedded::LogonRequest r;
  r.user = "admin";
  r.password = "secret";
  session = server->Logon(r).session.release();
  session->Prepare("create table t (id number(5) primary key, s varchar2(10))")->Execute({});
  return session;
}

void Describe(ociembedded::Session& s, std::string_view name) {
  try {
    s.DescribeProcedure(name);
  } catch (const ociembedded::OraError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t nl = text.find('\n');
  std::string_view name = text.substr(0, nl);
  std::string_view unit = nl == std::string_view::npos ? "" : text.substr(nl + 1);
  ociembedded::Session* s = FuzzSession();
  Describe(*s, name);
  if (unit.empty()) return 0;
  try {
    s->Prepare("create or replace procedure " + std::string(unit))->Execute({});
  } catch (const ociembedded::OraError&) {
  }
  Describe(*s, name);
  Describe(*s, "F");
  return 0;
}
