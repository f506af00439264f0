// The transaction-server glue stand-in beside the embedded client: found by the loader, and
// handing out pooled service contexts of the very client library the session layer loaded.
#ifdef ORAMTS_STANDIN
#include <gtest/gtest.h>

#include "embedded/mts/oramts.h"
#include "tests/oracle/e2e/embedded_fixture.h"

namespace {

// Fixture that loads the transaction-server glue after the base session setup and holds its entry
// points as pointers typed by the oramts.h declarations, so each test calls the glue through the
// table the loader returned.
class EmbeddedMTSTest : public EmbeddedSessionTest {
 protected:
  // The base setup runs first, then LoadMTSLibrary, and only after that are the entry points read
  // from MTSEntryPoints and cast to their declared signatures.
  void SetUp() override {
    EmbeddedSessionTest::SetUp();
    LoadMTSLibrary();
    const TMTSEntryPoints& mts = MTSEntryPoints();
    get_ = reinterpret_cast<decltype(&OraMTSSvcGet)>(mts.OraMTSSvcGet);
    rel_ = reinterpret_cast<decltype(&OraMTSSvcRel)>(mts.OraMTSSvcRel);
    enlist_ = reinterpret_cast<decltype(&OraMTSSvcEnlist)>(mts.OraMTSSvcEnlist);
    test_ = reinterpret_cast<decltype(&OraMTSTransTest)>(mts.OraMTSTransTest);
  }
  // Wraps get_ with the fixture's database_ and a local environment pointer that is thrown away,
  // returning the glue's result code; flags default to ORAMTS_CFLG_ALLDEFAULT, while tests that
  // call get_ directly pass 0.
  unsigned Get(const std::string& user, const std::string& password, OCISvcCtx** svc,
               ub4 flags = ORAMTS_CFLG_ALLDEFAULT) {
    OCIEnv* env = nullptr;
    return get_(W(user), W(password), W(database_), svc, &env, flags);
  }
  // Casts away const because the glue signatures take non-const OraText pointers; the result
  // points into s, so for a temporary like W("scott") it is valid only until the end of the full
  // call expression.
  static OraText* W(const std::string& s) {
    return reinterpret_cast<OraText*>(const_cast<char*>(s.c_str()));
  }
  // The single integer of a query run on `svc` with the client's own entry points.
  static int Query(OCISvcCtx* svc, OCIEnv* env, const std::string& sql) {
    const TOCIEntryPoints& oci = OCIEntryPoints();
    OCIError* err = nullptr;
    OCIStmt* stmt = nullptr;
    OCIDefine* def = nullptr;
    int value = -1;
    oci.OCIHandleAlloc(env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr);
    oci.OCIHandleAlloc(env, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr);
    oci.OCIStmtPrepare(stmt, err, reinterpret_cast<const OraText*>(sql.data()),
                       static_cast<ub4>(sql.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
    oci.OCIDefineByPos(stmt, &def, err, 1, &value, sizeof value, SQLT_INT, nullptr, nullptr,
                       nullptr, OCI_DEFAULT);
    // Executing a select with one iteration also fetches the first row, which is how the defined
    // int receives the count; value stays -1 if nothing is written.
    EXPECT_EQ(oci.OCIStmtExecute(svc, stmt, err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
    oci.OCIHandleFree(stmt, OCI_HTYPE_STMT);
    oci.OCIHandleFree(err, OCI_HTYPE_ERROR);
    return value;
  }
  decltype(&OraMTSSvcGet) get_ = nullptr;
  decltype(&OraMTSSvcRel) rel_ = nullptr;
  decltype(&OraMTSSvcEnlist) enlist_ = nullptr;
  decltype(&OraMTSTransTest) test_ = nullptr;
};

// The loader must report the glue as present, and the part of its path after the last '/' must be
// this file name.
TEST_F(EmbeddedMTSTest, LoaderFindsTheGlueBesideTheClient) {
  EXPECT_TRUE(MTSAvailable());
  const std::string path = MTSLibraryPath();
  EXPECT_EQ(path.substr(path.rfind('/') + 1), "liboramts10.so");
}

// Traces the pool: a context in use is not handed out twice, a released one is the next one handed
// out, a unique-server request skips even the just-released second, and a second release of the
// same context fails.
TEST_F(EmbeddedMTSTest, ReleasedConnectionsAreHandedOutAgain) {
  OCISvcCtx *first = nullptr, *second = nullptr, *again = nullptr, *unique = nullptr;
  OCIEnv* env = nullptr;
  // Calls get_ directly to keep the environment in env, which Query needs to allocate its handles.
  ASSERT_EQ(get_(W("scott"), W("tiger"), W(database_), &first, &env, 0), 0u);
  // The count is 1 only if the context is logged on as an existing user, which shows the pooled
  // context is usable.
  EXPECT_EQ(Query(first, env, "SELECT COUNT(*) FROM all_users WHERE username = USER"), 1);
  ASSERT_EQ(Get("scott", "tiger", &second), 0u);
  EXPECT_NE(first, second) << "a connection in use is not shared";
  ASSERT_EQ(rel_(first), 0u);
  ASSERT_EQ(Get("scott", "tiger", &again), 0u);
  EXPECT_EQ(again, first) << "the released connection comes back";
  ASSERT_EQ(rel_(second), 0u);
  ASSERT_EQ(Get("scott", "tiger", &unique, ORAMTS_CFLG_UNIQUESRVR), 0u);
  EXPECT_NE(unique, second) << "a unique server is never taken from the pool";
  EXPECT_EQ(rel_(unique), 0u);
  EXPECT_EQ(rel_(again), 0u);
  // again is the same context as first, so by this point it has already been returned.
  EXPECT_EQ(rel_(again), static_cast<unsigned>(ORAMTS_ERR_INVALIDSVC)) << "already given back";
}

// Each failure comes back as a glue result code rather than as an exception, and a failed logon
// leaves svc null.
TEST_F(EmbeddedMTSTest, ErrorsAreGlueResultCodes) {
  OCISvcCtx* svc = nullptr;
  EXPECT_EQ(Get("scott", "wrong", &svc), static_cast<unsigned>(ORAMTS_ERR_LOGON));
  EXPECT_EQ(svc, nullptr);
  OCIEnv* env = nullptr;
  EXPECT_EQ(get_(W("scott"), W("tiger"), W(database_), nullptr, &env, 0),
            static_cast<unsigned>(ORAMTS_ERR_INVALIDARG));
  EXPECT_EQ(rel_(nullptr), static_cast<unsigned>(ORAMTS_ERR_INVALIDSVC));
  EXPECT_EQ(test_(), 0) << "never inside a distributed transaction";

  ASSERT_EQ(Get("scott", "tiger", &svc), 0u);
  OCIError* err = reinterpret_cast<OCIError*>(&svc);  // only its presence is checked
  int transaction = 0;
  // Enlistment steps: no error handle is INVALIDARG, a null transaction while not enlisted is
  // NOTENLIST, a first enlist succeeds and a second is ALREADYENLIST, a null transaction then
  // succeeds on the enlisted context, and after release the context is INVALIDSVC.
  EXPECT_EQ(enlist_(svc, nullptr, &transaction, 0), static_cast<unsigned>(ORAMTS_ERR_INVALIDARG));
  EXPECT_EQ(enlist_(svc, err, nullptr, 0), static_cast<unsigned>(ORAMTS_ERR_NOTENLIST));
  EXPECT_EQ(enlist_(svc, err, &transaction, 0), 0u);
  EXPECT_EQ(enlist_(svc, err, &transaction, 0), static_cast<unsigned>(ORAMTS_ERR_ALREADYENLIST));
  EXPECT_EQ(enlist_(svc, err, nullptr, 0), 0u);
  EXPECT_EQ(rel_(svc), 0u);
  EXPECT_EQ(enlist_(svc, err, &transaction, 0), static_cast<unsigned>(ORAMTS_ERR_INVALIDSVC));
}

}  // namespace
#endif
