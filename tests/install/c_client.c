/* A C program on libociembedded through pkg-config: logs on, runs a query, prints its row.
   c_client <user> <password> <database> */
#include <oci.h>
#include <stdio.h>
#include <string.h>

/* Returns 1 for OCI_SUCCESS or OCI_SUCCESS_WITH_INFO. Otherwise it prints the status and returns
   0. When an error handle is given, it also prints the first error record's text. The buffer
   starts empty, so a failure reported without a handle prints an empty message. */
static int Check(OCIError* err, sword status, const char* what) {
  if (status == OCI_SUCCESS || status == OCI_SUCCESS_WITH_INFO) return 1;
  OraText text[512] = "";
  sb4 code = 0;
  if (err) OCIErrorGet(err, 1, NULL, &code, text, sizeof text, OCI_HTYPE_ERROR);
  fprintf(stderr, "c_client: %s failed (%d): %s\n", what, (int)status, (const char*)text);
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  OCIEnv* env = NULL;
  OCIError* err = NULL;
  OCISvcCtx* svc = NULL;
  OCIStmt* stmt = NULL;
  OCIDefine* def = NULL;
  char value[64] = "";
  sb2 ind = 0;
  const char* sql = "select 'ala' || ' ma ' || to_char(6 * 7) from dual";
  /* No error handle exists yet, so NULL goes to Check. A failure here exits before anything has
     been allocated. */
  if (!Check(NULL, OCIEnvCreate(&env, OCI_DEFAULT, NULL, NULL, NULL, NULL, 0, NULL),
             "OCIEnvCreate"))
    return 1;
  OCIHandleAlloc(env, (void**)&err, OCI_HTYPE_ERROR, 0, NULL);
  int ok = Check(err,
                 OCILogon(env, err, &svc, (const OraText*)argv[1], (ub4)strlen(argv[1]),
                          (const OraText*)argv[2], (ub4)strlen(argv[2]), (const OraText*)argv[3],
                          (ub4)strlen(argv[3])),
                 "OCILogon");
  if (ok) {
    OCIHandleAlloc(env, (void**)&stmt, OCI_HTYPE_STMT, 0, NULL);
    /* The && chain stops at the first failing call. Column 1 is defined into value as SQLT_STR, a
       terminated string of at most 64 bytes, and ind takes its null indicator. Executing with one
       iteration fetches the single row into value. */
    ok =
        Check(err,
              OCIStmtPrepare(stmt, err, (const OraText*)sql, (ub4)strlen(sql), OCI_NTV_SYNTAX,
                             OCI_DEFAULT),
              "OCIStmtPrepare") &&
        Check(err,
              OCIDefineByPos(stmt, &def, err, 1, value, sizeof value, SQLT_STR, &ind, NULL, NULL,
                             OCI_DEFAULT),
              "OCIDefineByPos") &&
        Check(err, OCIStmtExecute(svc, stmt, err, 1, 0, NULL, NULL, OCI_DEFAULT), "OCIStmtExecute");
    if (ok) printf("%s\n", value);
    OCIHandleFree(stmt, OCI_HTYPE_STMT);
    /* Log-off runs even when the query failed. Check is evaluated before the earlier result is
       ANDed in, so a failure at either step makes the exit status 1. */
    ok = Check(err, OCILogoff(svc, err), "OCILogoff") && ok;
  }
  /* The statement was freed before log-off, so only the error handle and then the environment
     remain to free. */
  OCIHandleFree(err, OCI_HTYPE_ERROR);
  OCIHandleFree(env, OCI_HTYPE_ENV);
  return ok ? 0 : 1;
}
