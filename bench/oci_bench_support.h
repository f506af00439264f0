// Shared by the OCI benchmarks: libociembedded.so loaded with dlopen, a scratch directory, a
// database with a logged-on session, and a plain SQLite file for the baseline.
#pragma once

#include <dlfcn.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <time.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "embedded/oci/diagnostics.h"
#include "ociapi/oci.h"

namespace oci_bench {

struct Library {
  Library() {
    // RTLD_NOW resolves every symbol at load time, so unresolved dependencies fail here.
    // RTLD_LOCAL keeps the library's symbols from resolving other objects' references.
    handle = dlopen(OCIEMBEDDED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) throw std::runtime_error(dlerror());
// For each name in the entry-point lists, the member of that name is set from dlsym; a name the
// library does not export stays null.
#define OCI_BENCH_RESOLVE(name) name = reinterpret_cast<name##_t>(dlsym(handle, #name));
    OCIAPI_OCI8_ENTRY_POINTS(OCI_BENCH_RESOLVE)
    OCIAPI_OCI81_ENTRY_POINTS(OCI_BENCH_RESOLVE)
    OCIAPI_OCI9_ENTRY_POINTS(OCI_BENCH_RESOLVE)
#undef OCI_BENCH_RESOLVE
    create_database = reinterpret_cast<decltype(&ociembedded_create_database)>(
        dlsym(handle, "ociembedded_create_database"));
  }
  void* handle;
// Declares one member per entry point, typed name##_t and starting null, matching the assignments
// in the constructor.
#define OCI_BENCH_MEMBER(name) name##_t name = nullptr;
  OCIAPI_OCI8_ENTRY_POINTS(OCI_BENCH_MEMBER)
  OCIAPI_OCI81_ENTRY_POINTS(OCI_BENCH_MEMBER)
  OCIAPI_OCI9_ENTRY_POINTS(OCI_BENCH_MEMBER)
#undef OCI_BENCH_MEMBER
  decltype(&ociembedded_create_database) create_database = nullptr;
};

// The library is loaded on first use and shared by all code in the process; a failed dlopen throws
// from this call.
inline Library& Oci() {
  static Library library;
  return library;
}

// The pointer is valid only while `s` lives. T(":b") builds a temporary that lasts until the end
// of the call expression.
inline const OraText* T(const std::string& s) {
  return reinterpret_cast<const OraText*>(s.c_str());
}

inline void Check(sword rc, OCIError* err, const char* what) {
  // OCI_NO_DATA counts as success so that fetch loops can see the end of data. Any other code
  // throws the first error record's text, prefixed by `what`.
  if (rc == OCI_SUCCESS || rc == OCI_NO_DATA) return;
  OraText buf[1024] = {};
  sb4 code = 0;
  Oci().OCIErrorGet(err, 1, nullptr, &code, buf, sizeof buf, OCI_HTYPE_ERROR);
  throw std::runtime_error(std::string(what) + ": " + reinterpret_cast<char*>(buf));
}

inline void CheckSqlite(int rc, sqlite3* db, const char* what) {
  // SQLITE_DONE and SQLITE_ROW also pass, so sqlite3_step results can be checked directly.
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// A scratch directory removed at the end.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ocibench.XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so `pattern` then holds the directory it created.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A logged-on OCI session on a fresh database.
class OciSession {
 public:
  explicit OciSession(const std::string& path) {
    // The database is created with ADMIN/admin and the logon below uses the same pair, each 5
    // being a length; the file path serves as the connect string.
    if (Oci().create_database(path.c_str(), "ADMIN", "admin") != 0)
      throw std::runtime_error("cannot create " + path);
    Oci().OCIEnvCreate(&env, OCI_THREADED, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    Oci().OCIHandleAlloc(env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr);
    Check(Oci().OCILogon(env, err, &svc, T("ADMIN"), 5, T("admin"), 5, T(path),
                         static_cast<ub4>(path.size())),
          err, "logon");
  }
  ~OciSession() {
    // Logs off before freeing the environment that the handles came from.
    Oci().OCILogoff(svc, err);
    Oci().OCIHandleFree(env, OCI_HTYPE_ENV);
  }
  // Returns a newly allocated statement handle, which the caller frees with OCIHandleFree.
  OCIStmt* Prepare(const std::string& sql) {
    OCIStmt* stmt = nullptr;
    Oci().OCIHandleAlloc(env, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr);
    Check(Oci().OCIStmtPrepare(stmt, err, T(sql), static_cast<ub4>(sql.size()), OCI_NTV_SYNTAX,
                               OCI_DEFAULT),
          err, "prepare");
    return stmt;
  }
  void Run(const std::string& sql) {
    OCIStmt* stmt = Prepare(sql);
    // Runs with one iteration, so it is meant for DDL and DML; the SQL text itself prefixes any
    // error.
    Check(Oci().OCIStmtExecute(svc, stmt, err, 1, 0, nullptr, nullptr, OCI_DEFAULT), err,
          sql.c_str());
    Oci().OCIHandleFree(stmt, OCI_HTYPE_STMT);
  }
  void Commit() { Check(Oci().OCITransCommit(svc, err, OCI_DEFAULT), err, "commit"); }

  OCIEnv* env = nullptr;
  OCIError* err = nullptr;
  OCISvcCtx* svc = nullptr;
};

// Fetches every row of an executed select, Batch rows per call; returns the rows.
inline long FetchAll(OciSession& Session, OCIStmt* Stmt, ub4 Batch) {
  long rows = 0;
  for (;;) {
    // Check throws on real errors before the row count is read, so `got` is read only after
    // success or OCI_NO_DATA.
    const sword rc = Oci().OCIStmtFetch2(Stmt, Session.err, Batch, OCI_FETCH_NEXT, 0, OCI_DEFAULT);
    Check(rc, Session.err, "fetch");
    ub4 got = 0;
    // OCI_ATTR_ROWS_FETCHED is the count for this call only. With 250 rows and Batch 100, the
    // calls yield 100, 100, then 50 with OCI_NO_DATA, for a total of 250.
    Oci().OCIAttrGet(Stmt, OCI_HTYPE_STMT, &got, nullptr, OCI_ATTR_ROWS_FETCHED, Session.err);
    rows += got;
    if (rc == OCI_NO_DATA) return rows;
  }
}

// The work is single-threaded; the thread's CPU time keeps the ratio steady on a busy machine.
struct Clock {
  struct time_point {
    double seconds;
  };
  // CLOCK_THREAD_CPUTIME_ID counts only the calling thread's CPU time, so blocking and work in
  // other threads are left out.
  static time_point now() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return {static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9};
  }
};
// Subtracting two time points gives plain seconds, for example 2.25 minus 1.5 gives 0.75. Seconds
// is the identity, so callers can write Seconds(t1 - t0) as they would with std::chrono.
inline double operator-(Clock::time_point a, Clock::time_point b) { return a.seconds - b.seconds; }
inline double Seconds(double d) { return d; }

}  // namespace oci_bench
