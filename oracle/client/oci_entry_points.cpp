/*
 * Looks up the client library's exported functions by name with dlsym and fills the entry-point
 * tables one group at a time, reporting which groups resolved in full. Each group gets a fresh
 * TGroupResolver, and a group's availability is passed into the next group's resolver. That way
 * OCI7 gates the olog and opinit groups in a chain, and OCI8 gates the ociep pair and, through
 * OCI81 and OCI9, OCI92. The two process-wide tables live here and are reached through the four
 * accessors.
 */
#include "oracle/client/oci_entry_points.h"

#include <dlfcn.h>

namespace {

TOCIEntryPoints g_entry_points;
TMTSEntryPoints g_mts_entry_points;

// Resolves one group: `enabled` says whether it is looked up at all and becomes false at the first
// missing name, after which the remaining slots are set to null.
class TGroupResolver {
 public:
  TGroupResolver(void* Library, bool Enabled) : library_(Library), available_(Enabled) {}

  template <class F>
  void operator()(const char* Name, F& Slot) {
    // The slot is nulled first, so a slot skipped in a disabled group or after a failed lookup
    // never keeps an earlier value.
    Slot = nullptr;
    if (!available_) return;
    void* address = dlsym(library_, Name);
    if (!address) {
      available_ = false;
      return;
    }
    Slot = reinterpret_cast<F>(address);
  }
  bool Available() const { return available_; }

 private:
  void* library_;
  bool available_;
};

// Expands to one resolver call per name in a group's list macro, with the name as a string and the
// same-named member as the slot.
#define OCI_EP_RESOLVE(name) group(#name, Table.name);

}  // namespace

TClientCapabilities ResolveClientEntryPoints(void* Library, TOCIEntryPoints& Table) {
  TClientCapabilities caps;
  {
    TGroupResolver group(Library, true);
    OCIAPI_OCI7_ENTRY_POINTS(OCI_EP_RESOLVE)
    caps.OCI7 = group.Available();
  }
  {
    TGroupResolver group(Library, caps.OCI7);
    OCIAPI_OCI7_OLOG_ENTRY_POINTS(OCI_EP_RESOLVE)
    caps.OLog = group.Available();
  }
  {
    TGroupResolver group(Library, caps.OLog);
    OCIAPI_OCI7_OPINIT_ENTRY_POINTS(OCI_EP_RESOLVE)
    caps.OPInit = group.Available();
  }
  {
    // OCI8 is looked up whatever OCI7 gave, so a library without the OCI7 names can still report
    // OCI8.
    TGroupResolver group(Library, true);
    OCIAPI_OCI8_ENTRY_POINTS(OCI_EP_RESOLVE)
    caps.OCI8 = group.Available();
  }
  {
    TGroupResolver group(Library, caps.OCI8);
    group("ociepgoe", Table.ociepgoe);
    group("ociepmsg", Table.ociepmsg);
    caps.OCIEp = group.Available();
  }
  {
    TGroupResolver group(Library, caps.OCI8);
    OCIAPI_OCI81_ENTRY_POINTS(OCI_EP_RESOLVE)
    caps.OCI81 = group.Available();
  }
  {
    TGroupResolver group(Library, caps.OCI81);
    OCIAPI_OCI9_ENTRY_POINTS(OCI_EP_RESOLVE)
    caps.OCI9 = group.Available();
  }
  {
    TGroupResolver group(Library, caps.OCI9);
    OCIAPI_OCI92_ENTRY_POINTS(OCI_EP_RESOLVE)
    caps.OCI92 = group.Available();
  }
  return caps;
}

bool ResolveMTSEntryPoints(void* Library, TMTSEntryPoints& Table) {
  TGroupResolver group(Library, true);
  group("OraMTSSvcGet", Table.OraMTSSvcGet);
  group("OraMTSSvcRel", Table.OraMTSSvcRel);
  group("OraMTSSvcEnlist", Table.OraMTSSvcEnlist);
  group("OraMTSSvcEnlistEx", Table.OraMTSSvcEnlistEx);
  group("OraMTSTransTest", Table.OraMTSTransTest);
  // A partial set is cleared, so no pointers remain from the names found before the first missing
  // one.
  if (!group.Available()) Table = TMTSEntryPoints{};
  return group.Available();
}

const TOCIEntryPoints& OCIEntryPoints() { return g_entry_points; }
TOCIEntryPoints& MutableOCIEntryPoints() { return g_entry_points; }
const TMTSEntryPoints& MTSEntryPoints() { return g_mts_entry_points; }
TMTSEntryPoints& MutableMTSEntryPoints() { return g_mts_entry_points; }
