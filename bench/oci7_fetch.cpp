// Fetching 100 000 rows x 3 columns (100 rows per call) through the OCI7 cursor calls against the
// OCI8 handle calls they are built over, on one session, in the same run. The figure to read is
// the counter `ratio` (OCI7 time / OCI8 time): the cost of the data-area layer.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/oci_bench_support.h"

namespace oci_bench {
namespace {

// 100 000 rows fetched 100 per call make 1000 full batches for each interface.
constexpr int kRows = 100000;
constexpr int kBatch = 100;
const char* const kQuery = "select id, name, amount from bench";

// Looks up an entry point by name in the handle that Oci() opened and casts it to the function
// type F; a name that is not exported gives a null pointer.
template <typename F>
F Resolve(const char* name) {
  return reinterpret_cast<F>(dlsym(Oci().handle, name));
}

struct Data {
  ScratchDir dir;
  std::unique_ptr<OciSession> oci;
  Lda_Def lda{};

  // Built once through Shared(), so filling the table stays outside every timed loop.
  Data() {
    oci = std::make_unique<OciSession>(dir.File("bench.db"));
    oci->Run("create table bench (id number(10), name varchar2(30), amount number(12,2))");
    OCIStmt* ins = oci->Prepare("insert into bench values (:1, 'name ' || :1, :1 / 4)");
    int ids[1000];
    OCIBind* b = nullptr;
    // ids is bound as an int array with a stride of sizeof(int); executing with 1000 iterations
    // inserts one row per element.
    Oci().OCIBindByName(ins, &b, oci->err, T(":1"), -1, ids, sizeof(int), SQLT_INT, nullptr,
                        nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    // 100 executes of 1000 rows each give ids 0 to 99999.
    for (int base = 0; base < kRows; base += 1000) {
      for (int i = 0; i < 1000; ++i) ids[i] = base + i;
      Check(Oci().OCIStmtExecute(oci->svc, ins, oci->err, 1000, 0, nullptr, nullptr, OCI_DEFAULT),
            oci->err, "fill");
    }
    oci->Commit();
    Oci().OCIHandleFree(ins, OCI_HTYPE_STMT);
    // Derives an OCI7 login data area from the same service context, so Oci7Loop reads the same
    // session and table as Oci8Loop.
    Check(Oci().OCISvcCtxToLda(oci->svc, oci->err, &lda), oci->err, "to lda");
  }
};

Data& Shared() {
  static Data data;
  return data;
}

// One batch of output, with column arrays of kBatch entries that both loops define into. name
// holds 30 characters plus the terminator SQLT_STR adds, and ind holds one indicator array per
// column.
struct Batch {
  int id[kBatch];
  char name[kBatch][31];
  double amount[kBatch];
  sb2 ind[3][kBatch];
};

long Oci8Loop(Data& d, Batch& b) {
  OciSession& s = *d.oci;
  OCIStmt* stmt = s.Prepare(kQuery);
  OCIDefine* def[3] = {};
  Oci().OCIDefineByPos(stmt, &def[0], s.err, 1, b.id, sizeof b.id[0], SQLT_INT, b.ind[0], nullptr,
                       nullptr, OCI_DEFAULT);
  Oci().OCIDefineByPos(stmt, &def[1], s.err, 2, b.name, sizeof b.name[0], SQLT_STR, b.ind[1],
                       nullptr, nullptr, OCI_DEFAULT);
  Oci().OCIDefineByPos(stmt, &def[2], s.err, 3, b.amount, sizeof b.amount[0], SQLT_FLT, b.ind[2],
                       nullptr, nullptr, OCI_DEFAULT);
  // Zero iterations on a select executes without fetching; FetchAll then pulls kBatch rows per
  // call and returns the count.
  Check(Oci().OCIStmtExecute(s.svc, stmt, s.err, 0, 0, nullptr, nullptr, OCI_DEFAULT), s.err,
        "execute");
  const long rows = FetchAll(s, stmt, kBatch);
  Oci().OCIHandleFree(stmt, OCI_HTYPE_STMT);
  return rows;
}

long Oci7Loop(Data& d, Batch& b) {
  // Each entry point is resolved once, on the first call, and kept in a function static.
  static auto oopen = Resolve<oopen_t>("oopen");
  static auto oparse = Resolve<oparse_t>("oparse");
  static auto odefin = Resolve<odefin_t>("odefin");
  static auto oexfet = Resolve<oexfet_t>("oexfet");
  static auto ofen = Resolve<ofen_t>("ofen");
  static auto oclose = Resolve<oclose_t>("oclose");
  Cda_Def cda{};
  // A nonzero result from opening the cursor returns -1, which the caller reports as a row-count
  // mismatch.
  if (oopen(&cda, &d.lda, nullptr, -1, -1, nullptr, -1) != 0) return -1;
  // The query is copied into a string because oparse takes a non-const text pointer.
  std::string sql = kQuery;
  oparse(&cda, reinterpret_cast<OraText*>(sql.data()), -1, 1, 2);
  odefin(&cda, 1, reinterpret_cast<ub1*>(b.id), sizeof b.id[0], SQLT_INT, -1, b.ind[0], nullptr, -1,
         -1, nullptr, nullptr);
  odefin(&cda, 2, reinterpret_cast<ub1*>(b.name), sizeof b.name[0], SQLT_STR, -1, b.ind[1], nullptr,
         -1, -1, nullptr, nullptr);
  odefin(&cda, 3, reinterpret_cast<ub1*>(b.amount), sizeof b.amount[0], SQLT_FLT, -1, b.ind[2],
         nullptr, -1, -1, nullptr, nullptr);
  // oexfet executes and fetches the first kBatch rows; ofen then fetches further batches for as
  // long as it returns 0.
  sword rc = oexfet(&cda, kBatch, 0, 0);
  while (rc == 0) rc = ofen(&cda, kBatch);
  // The count is accepted only when the cursor's return code is 1403. In that case cda.rpc is
  // taken as the total, which the caller compares with kRows; any other end gives -1.
  const long rows = cda.rc == 1403 ? static_cast<long>(cda.rpc) : -1;
  oclose(&cda);
  return rows;
}

void BM_FetchThroughOci7VsOci8(benchmark::State& state) {
  Data& d = Shared();
  auto batch = std::make_unique<Batch>();
  double oci7 = 0, oci8 = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    long rows8 = Oci8Loop(d, *batch);
    auto t1 = Clock::now();
    long rows7 = Oci7Loop(d, *batch);
    auto t2 = Clock::now();
    // If either loop returns a count other than 100000, the run is marked as failed.
    if (rows8 != kRows || rows7 != kRows) state.SkipWithError("row count differs");
    oci8 += Seconds(t1 - t0);
    oci7 += Seconds(t2 - t1);
  }
  state.counters["oci8_ms"] = oci8 * 1000 / static_cast<double>(state.iterations());
  state.counters["oci7_ms"] = oci7 * 1000 / static_cast<double>(state.iterations());
  // A zero OCI8 sum gives 0 instead of a division by zero.
  state.counters["ratio"] = oci8 > 0 ? oci7 / oci8 : 0;
}
BENCHMARK(BM_FetchThroughOci7VsOci8)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace oci_bench

BENCHMARK_MAIN();
