// The table of resolved client-library entry points and the capability flags derived from it.
// Filled only by the loader (client_library.cpp, under the process-wide lock) and read by the call
// module (oci_calls.h); no other code touches it, and nothing else in the program resolves a name.
// Readers run after a successful load; the table does not change while a session is connected.
#pragma once

#include "ociapi/oci_functions.h"

// Entry points that the system resolves but never calls: only their presence matters.
using TUntypedEntryPoint = void (*)();

#define OCI_EP_MEMBER(name) name##_t name = nullptr;

struct TOCIEntryPoints {
  OCIAPI_OCI7_ENTRY_POINTS(OCI_EP_MEMBER)
  OCIAPI_OCI7_OLOG_ENTRY_POINTS(OCI_EP_MEMBER)
  OCIAPI_OCI7_OPINIT_ENTRY_POINTS(OCI_EP_MEMBER)
  OCIAPI_OCI8_ENTRY_POINTS(OCI_EP_MEMBER)
  TUntypedEntryPoint ociepgoe = nullptr;
  TUntypedEntryPoint ociepmsg = nullptr;
  OCIAPI_OCI81_ENTRY_POINTS(OCI_EP_MEMBER)
  OCIAPI_OCI9_ENTRY_POINTS(OCI_EP_MEMBER)
  OCIAPI_OCI92_ENTRY_POINTS(OCI_EP_MEMBER)
};

#undef OCI_EP_MEMBER

// The transaction-server glue library's five entry points.
struct TMTSEntryPoints {
  TUntypedEntryPoint OraMTSSvcGet = nullptr;
  TUntypedEntryPoint OraMTSSvcRel = nullptr;
  TUntypedEntryPoint OraMTSSvcEnlist = nullptr;
  TUntypedEntryPoint OraMTSSvcEnlistEx = nullptr;
  TUntypedEntryPoint OraMTSTransTest = nullptr;
};

struct TClientCapabilities {
  bool OCI7 = false;
  bool OLog = false;
  bool OPInit = false;
  bool OCI8 = false;
  bool OCIEp = false;  // "ociepgoe"/"ociepmsg": resolved for completeness, used by nobody
  bool OCI81 = false;
  bool OCI9 = false;
  bool OCI92 = false;
};

// Resolves every group in order from an open library handle; a group stops at its first missing
// name (the rest of it stays null) and a group whose prerequisite is missing is not looked up.
TClientCapabilities ResolveClientEntryPoints(void* Library, TOCIEntryPoints& Table);
// All five or nothing: false (and a cleared table) when one is missing.
bool ResolveMTSEntryPoints(void* Library, TMTSEntryPoints& Table);

// The process-wide table (valid after LoadClientLibrary).
const TOCIEntryPoints& OCIEntryPoints();
TOCIEntryPoints& MutableOCIEntryPoints();
const TMTSEntryPoints& MTSEntryPoints();
TMTSEntryPoints& MutableMTSEntryPoints();
