// Handle validation, unimplemented entry points and the exported symbol sets of the variants.
#include "tests/embedded/oci/e2e_oci_client.h"

namespace oci_e2e {
namespace {

// Three kinds of bad handle are covered: one with the wrong type tag, one that was never
// allocated, and one that was freed, either directly or through its parent environment.
TEST(Handles, StaleFreedAndWrongTypeHandlesAreRejected) {
  Environment e;
  OCIStmt* stmt = e.Alloc<OCIStmt>(OCI_HTYPE_STMT);
  // junk is a zeroed stack buffer that no allocation ever returned, so every call that receives it
  // in place of a handle has to reject it.
  int junk[16] = {};
  // Wrong type, garbage and null handles.
  EXPECT_EQ(Oci().OCIStmtPrepare(reinterpret_cast<OCIStmt*>(e.err), e.err, T("select 1"), 8,
                                 OCI_NTV_SYNTAX, OCI_DEFAULT),
            OCI_INVALID_HANDLE);
  EXPECT_EQ(Oci().OCIStmtPrepare(reinterpret_cast<OCIStmt*>(junk), e.err, T("select 1"), 8,
                                 OCI_NTV_SYNTAX, OCI_DEFAULT),
            OCI_INVALID_HANDLE);
  // A live statement paired with a null error handle still returns OCI_INVALID_HANDLE rather than
  // OCI_ERROR.
  EXPECT_EQ(Oci().OCIStmtPrepare(stmt, nullptr, T("x"), 1, OCI_NTV_SYNTAX, OCI_DEFAULT),
            OCI_INVALID_HANDLE);
  // Freeing with a type that does not match the handle is refused and leaves the statement live,
  // which the successful free that follows depends on.
  EXPECT_EQ(Oci().OCIHandleFree(stmt, OCI_HTYPE_ERROR), OCI_INVALID_HANDLE);
  EXPECT_EQ(Oci().OCIAttrGet(junk, OCI_HTYPE_STMT, junk, nullptr, OCI_ATTR_ROW_COUNT, e.err),
            OCI_INVALID_HANDLE);
  // Freed handles stay invalid.
  EXPECT_EQ(Oci().OCIHandleFree(stmt, OCI_HTYPE_STMT), OCI_SUCCESS);
  // A second free of the same pointer is detected and rejected instead of being freed twice.
  EXPECT_EQ(Oci().OCIHandleFree(stmt, OCI_HTYPE_STMT), OCI_INVALID_HANDLE);
  EXPECT_EQ(Oci().OCIStmtPrepare(stmt, e.err, T("select 1"), 8, OCI_NTV_SYNTAX, OCI_DEFAULT),
            OCI_INVALID_HANDLE);
  // Freeing the environment frees what was allocated under it.
  OCIError* err2 = e.Alloc<OCIError>(OCI_HTYPE_ERROR);
  // The environment pointer is copied out so it can be freed while e still exists; e.env is then
  // cleared so the Environment no longer holds the freed pointer.
  OCIEnv* env = e.env;
  EXPECT_EQ(Oci().OCIHandleFree(env, OCI_HTYPE_ENV), OCI_SUCCESS);
  e.env = nullptr;
  // err2 was never freed by itself, so its rejection shows that freeing the environment
  // invalidated the handles allocated under it.
  EXPECT_EQ(Oci().OCIErrorGet(err2, 1, nullptr, nullptr, nullptr, 0, OCI_HTYPE_ERROR),
            OCI_INVALID_HANDLE);
}

TEST(Handles, UnknownAttributeIsAnError) {
  Environment e;
  OCIStmt* stmt = e.Alloc<OCIStmt>(OCI_HTYPE_STMT);
  ub4 value = 0;
  // An unknown attribute number on a valid handle is an ordinary OCI_ERROR with ORA text, unlike
  // the handle failures above.
  EXPECT_EQ(Oci().OCIAttrGet(stmt, OCI_HTYPE_STMT, &value, nullptr, 9999, e.err), OCI_ERROR);
  EXPECT_EQ(e.ErrorText(), "ORA-24315: illegal attribute type");
}

// Each call gets null or minimal arguments. The only requirement is a defined status instead of a
// crash: OCIDefineObject and OCISessionPoolCreate reach OCI_ERROR, and the other calls stop at
// handle checks.
TEST(Handles, LaterFeaturesReportUnimplementedAndNeverCrash) {
  Environment e;
  ub4 length = 0;
  EXPECT_EQ(Oci().OCILobGetLength(nullptr, e.err, nullptr, &length), OCI_INVALID_HANDLE);
  EXPECT_EQ(Oci().OCIDefineObject(nullptr, e.err, nullptr, nullptr, nullptr, nullptr, nullptr),
            OCI_ERROR);
  EXPECT_EQ(e.ErrorCode(), 3001);
  // The environment and error handles are live here, and the null datetime argument alone leads to
  // OCI_INVALID_HANDLE.
  EXPECT_EQ(Oci().OCIDateTimeConstruct(e.env, e.err, nullptr, 2024, 1, 1, 0, 0, 0, 0, nullptr, 0),
            OCI_INVALID_HANDLE);
  EXPECT_EQ(Oci().OCISessionPoolCreate(e.env, e.err, nullptr, nullptr, nullptr, nullptr, 0, 0, 1, 1,
                                       nullptr, 0, nullptr, 0, OCI_DEFAULT),
            OCI_ERROR);
  // OCIStringPtr returns a pointer rather than a status, so a null string yields null.
  EXPECT_EQ(Oci().OCIStringPtr(e.env, nullptr), nullptr);
  EXPECT_EQ(Oci().OCILobRead(nullptr, nullptr, nullptr, nullptr, 1, nullptr, 0, nullptr, nullptr, 0,
                             SQLCS_IMPLICIT),
            OCI_INVALID_HANDLE);
}

// The counters are shared across the process, so the test reads a baseline first. One Environment
// constructed and destroyed adds exactly one OCIHandleAlloc call.
TEST(Handles, CallCountersCountEntryPoints) {
  unsigned long before = Oci().call_count("OCIHandleAlloc");
  { Environment e; }
  EXPECT_EQ(Oci().call_count("OCIHandleAlloc"), before + 1);
  EXPECT_EQ(Oci().call_count("NoSuchEntryPoint"), 0ul);
}

// Which groups of entry points each library exports.
struct Variant {
  const char* path;
  // Each flag says whether the matching group must be exported; fetch2 governs the OCI9 group.
  bool oci7, oci8, oci81, fetch2, oci92;
};

class Variants : public ::testing::TestWithParam<Variant> {};

TEST_P(Variants, ExportExactlyTheirGroups) {
  const Variant& v = GetParam();
  // RTLD_NOW makes unresolved symbols fail at dlopen, and RTLD_LOCAL keeps this variant's symbols
  // from resolving lookups in other libraries.
  void* h = dlopen(v.path, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << dlerror();
  auto has = [&](const char* name) { return dlsym(h, name) != nullptr; };
// Each list macro applies its argument to every entry point name, so each name is checked in both
// directions: present when the group flag is set and absent when it is clear. The stringized name
// labels the failure.
#define OCI_E2E_EXPECT(name, wanted) EXPECT_EQ(has(#name), wanted) << #name;
#define OCI_E2E_OCI8(name) OCI_E2E_EXPECT(name, v.oci8)
#define OCI_E2E_OCI81(name) OCI_E2E_EXPECT(name, v.oci81)
#define OCI_E2E_OCI9(name) OCI_E2E_EXPECT(name, v.fetch2)
#define OCI_E2E_OCI92(name) OCI_E2E_EXPECT(name, v.oci92)
// The OCI7 flag governs three lists: the base OCI7 calls and the olog and opinit groups.
#define OCI_E2E_OCI7(name) OCI_E2E_EXPECT(name, v.oci7)
  OCIAPI_OCI8_ENTRY_POINTS(OCI_E2E_OCI8)
  OCIAPI_OCI81_ENTRY_POINTS(OCI_E2E_OCI81)
  OCIAPI_OCI9_ENTRY_POINTS(OCI_E2E_OCI9)
  OCIAPI_OCI92_ENTRY_POINTS(OCI_E2E_OCI92)
  OCIAPI_OCI7_ENTRY_POINTS(OCI_E2E_OCI7)
  OCIAPI_OCI7_OLOG_ENTRY_POINTS(OCI_E2E_OCI7)
  OCIAPI_OCI7_OPINIT_ENTRY_POINTS(OCI_E2E_OCI7)
  EXPECT_TRUE(has("ociembedded_call_count"));
  dlclose(h);
}

// The full library is always tested with every group; the other variants join only when the build
// defines their path macro. For example, the 80 variant must export the OCI8 group and nothing
// else.
INSTANTIATE_TEST_SUITE_P(
    Libraries, Variants,
    ::testing::Values(Variant{OCIEMBEDDED_LIBRARY, true, true, true, true, true}
#ifdef OCIEMBEDDED81_LIBRARY
                      ,
                      Variant{OCIEMBEDDED81_LIBRARY, false, true, true, false, false}
#endif
#ifdef OCIEMBEDDED80_LIBRARY
                      ,
                      Variant{OCIEMBEDDED80_LIBRARY, false, true, false, false, false}
#endif
#ifdef OCIEMBEDDED7_LIBRARY
                      ,
                      Variant{OCIEMBEDDED7_LIBRARY, true, false, false, false, false}
#endif
                      ));

}  // namespace
}  // namespace oci_e2e
