// A fake client library for the loader's tests: every exported entry point is a stub that notes
// its name and first argument in the environment variable FAKE_CLIENT_CALLS ("name(arg);…") and
// returns FAKE_CLIENT_RESULT (an integer; -1 when unset). The entry points named in
// FAKE_CLIENT_FAIL
// ("OCISessionEnd;OCIServerDetach") return -1 whatever the result; the start-up calls (opinit,
// OCIInitialize) succeed unless named there. Compile definitions choose the groups
// (FAKE_OCI7, FAKE_OCI8, …); defining a name as omitted_<name> exports it under that other name, so
// the loader does not find it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ociapi/oci_functions.h"

#define FAKE_STRING2(x) #x
#define FAKE_STRING(x) FAKE_STRING2(x)

namespace {
void Record(const char* Name, unsigned long First) {
  const char* previous = std::getenv("FAKE_CLIENT_CALLS");
  std::string calls = previous ? previous : "";
  calls += std::string(Name) + "(" + std::to_string(First) + ");";
  setenv("FAKE_CLIENT_CALLS", calls.c_str(), 1);
}
bool Failing(const char* Name) {
  const char* list = std::getenv("FAKE_CLIENT_FAIL");
  if (!list) return false;
  const std::string names = std::string(";") + list + ";";
  return names.find(std::string(";") + Name + ";") != std::string::npos;
}
int Result(const char* Name) {
  if (Failing(Name)) return -1;
  if (!std::strcmp(Name, "opinit") || !std::strcmp(Name, "OCIInitialize")) return 0;
  const char* result = std::getenv("FAKE_CLIENT_RESULT");
  return result ? std::atoi(result) : -1;
}
}  // namespace

// The stub's symbol is the (possibly renamed) entry point name; its C++ name stays unique.
#define FAKE_STUB(name)                                                   \
  extern "C" __attribute__((visibility("default"))) int fake_stub_##name( \
      unsigned long first) __asm__(FAKE_STRING(name));                    \
  extern "C" int fake_stub_##name(unsigned long first) {                  \
    Record(#name, first);                                                 \
    return Result(#name);                                                 \
  }

#ifdef FAKE_OCI7
OCIAPI_OCI7_ENTRY_POINTS(FAKE_STUB)
OCIAPI_OCI7_OLOG_ENTRY_POINTS(FAKE_STUB)
OCIAPI_OCI7_OPINIT_ENTRY_POINTS(FAKE_STUB)
#endif
#ifdef FAKE_OCI8
OCIAPI_OCI8_ENTRY_POINTS(FAKE_STUB)
#endif
#ifdef FAKE_OCI81
OCIAPI_OCI81_ENTRY_POINTS(FAKE_STUB)
#endif
#ifdef FAKE_OCI9
OCIAPI_OCI9_ENTRY_POINTS(FAKE_STUB)
#endif
#ifdef FAKE_OCI92
OCIAPI_OCI92_ENTRY_POINTS(FAKE_STUB)
#endif
#ifdef FAKE_MTS
#define FAKE_MTS_ENTRY_POINTS(X) \
  X(OraMTSSvcGet) X(OraMTSSvcRel) X(OraMTSSvcEnlist) X(OraMTSSvcEnlistEx) X(OraMTSTransTest)
FAKE_MTS_ENTRY_POINTS(FAKE_STUB)
#endif

#ifdef FAKE_NEEDS_DEPENDENCY
extern "C" int fake_dependency_answer();
// Keeps the companion library a load-time need of this variant.
__attribute__((used)) int (*const g_dependency)() = fake_dependency_answer;
#endif

// FAKE_SMART: the calls that hand out handles give dummy ones, and the server version is the text
// of FAKE_CLIENT_VERSION, so that an OCI8 logon can succeed. The variant renames the generic stubs
// of these names away (-D<name>=generic_<name>); the real definitions follow.
#ifdef FAKE_SMART
#undef OCIEnvCreate
#undef OCIHandleAlloc
#undef OCIServerVersion
namespace {
char g_handles[64];
}

extern "C" __attribute__((visibility("default"))) sword OCIEnvCreate(OCIEnv** envp, ub4 mode, void*,
                                                                     OCIMallocFn, OCIReallocFn,
                                                                     OCIFreeFn, size_t, void**) {
  Record("OCIEnvCreate", mode);
  *envp = reinterpret_cast<OCIEnv*>(&g_handles[0]);
  return Result("OCIEnvCreate");
}

extern "C" __attribute__((visibility("default"))) sword OCIHandleAlloc(const void*, void** hndlp,
                                                                       ub4 type, size_t, void**) {
  Record("OCIHandleAlloc", type);
  *hndlp = &g_handles[type % sizeof g_handles];
  return Result("OCIHandleAlloc");
}

extern "C" __attribute__((visibility("default"))) sword OCIServerVersion(void*, OCIError*,
                                                                         OraText* buf, ub4 size,
                                                                         ub1) {
  Record("OCIServerVersion", size);
  const char* version = std::getenv("FAKE_CLIENT_VERSION");
  std::snprintf(reinterpret_cast<char*>(buf), size, "%s", version ? version : "");
  return Result("OCIServerVersion");
}
#endif
