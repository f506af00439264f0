// Reading 16 LONG values of 1 MB each through the OCI in pieces — polled (64 KB buffers) and
// through a define callback with the client layer's growing pieces (4 KB doubling to 32 KB) —
// against a raw sqlite3 loop reading the same bytes in the same run. The figures to read are the
// counters `ratio_polled` and `ratio_callback` (OCI time / raw time).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/oci_bench_support.h"

namespace oci_bench {
namespace {

// 16 values of 1 MiB make 16777216 bytes, the count every loop must return.
constexpr int kRows = 16;
constexpr size_t kValue = 1 << 20;

struct Data {
  ScratchDir dir;
  std::unique_ptr<OciSession> oci;
  sqlite3* raw = nullptr;
  // Starts as kValue 'x' characters, which the constructor then overwrites.
  std::string value = std::string(kValue, 'x');

  Data() {
    // The value's bytes cycle from 'a' to 'z'.
    for (size_t i = 0; i < value.size(); ++i) value[i] = static_cast<char>('a' + i % 26);
    oci = std::make_unique<OciSession>(dir.File("bench.db"));
    oci->Run("create table bench (id number, l long)");
    OCIStmt* ins = oci->Prepare("insert into bench values (:1, :2)");
    int id = 0;
    OCIBind *b1 = nullptr, *b2 = nullptr;
    // id is bound by address, so the loop below that advances id gives each execute a new key; the
    // LONG bind covers the whole 1 MiB value.
    Oci().OCIBindByPos(ins, &b1, oci->err, 1, &id, sizeof id, SQLT_INT, nullptr, nullptr, nullptr,
                       0, nullptr, OCI_DEFAULT);
    Oci().OCIBindByPos(ins, &b2, oci->err, 2, value.data(), static_cast<sb4>(value.size()),
                       SQLT_LNG, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    // Executes 16 times, for ids 0 to 15, then commits once.
    for (id = 0; id < kRows; ++id)
      Check(Oci().OCIStmtExecute(oci->svc, ins, oci->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
            oci->err, "fill");
    oci->Commit();
    Oci().OCIHandleFree(ins, OCI_HTYPE_STMT);

    CheckSqlite(sqlite3_open(dir.File("raw.sqlite").c_str(), &raw), raw, "open");
    // The create runs first, then begin opens one transaction for the 16 inserts, which the commit
    // below closes.
    sqlite3_exec(raw, "create table bench (id integer, l text); begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(raw, "insert into bench values (?1, ?2)", -1, &q, nullptr);
    for (int i = 0; i < kRows; ++i) {
      sqlite3_bind_int(q, 1, i);
      // SQLITE_STATIC makes sqlite read the text from `value` during the step instead of copying
      // it; `value` lives as long as Data.
      sqlite3_bind_text(q, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
      sqlite3_step(q);
      sqlite3_reset(q);
    }
    sqlite3_finalize(q);
    sqlite3_exec(raw, "commit", nullptr, nullptr, nullptr);
  }
  // After sqlite3_close, the members are destroyed in reverse order, so the OCI session ends
  // before the scratch directory is removed.
  ~Data() { sqlite3_close(raw); }
};

// Built once, so filling both databases stays outside every timed loop.
Data& Shared() {
  static Data data;
  return data;
}

// The raw loop copies each value out in 64 KB pieces, as the polled client does.
size_t RawLoop(Data& d, std::vector<char>& buf) {
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(d.raw, "select l from bench order by id", -1, &q, nullptr);
  size_t total = 0;
  while (sqlite3_step(q) == SQLITE_ROW) {
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    size_t n = static_cast<size_t>(sqlite3_column_bytes(q, 0));
    // Each 1 MiB value is copied into the same 64 KB buffer in 16 pieces. k is shorter only for a
    // tail, so total grows by n per row.
    for (size_t off = 0; off < n; off += buf.size()) {
      size_t k = std::min(buf.size(), n - off);
      std::memcpy(buf.data(), p + off, k);
      total += k;
    }
  }
  sqlite3_finalize(q);
  return total;
}

size_t PolledLoop(Data& d, std::vector<char>& buf) {
  OciSession& s = *d.oci;
  OCIStmt* st = s.Prepare("select l from bench order by id");
  OCIDefine* def = nullptr;
  // A null buffer with OCI_DYNAMIC_FETCH and the largest size makes the fetch ask for a buffer for
  // each piece, returning OCI_NEED_DATA every time.
  Oci().OCIDefineByPos(st, &def, s.err, 1, nullptr, 0x7FFFFFFF, SQLT_LNG, nullptr, nullptr, nullptr,
                       OCI_DYNAMIC_FETCH);
  Check(Oci().OCIStmtExecute(s.svc, st, s.err, 0, 0, nullptr, nullptr, OCI_DEFAULT), s.err,
        "execute");
  size_t total = 0;
  for (;;) {
    sword rc = Oci().OCIStmtFetch(st, s.err, 1, OCI_FETCH_NEXT, OCI_DEFAULT);
    while (rc == OCI_NEED_DATA) {
      void* h = nullptr;
      ub4 htype = 0, iter = 0, index = 0;
      ub1 in_out = 0, piece = 0;
      // Gets the handle that the pending piece belongs to and its piece code, and SetPieceInfo
      // passes both back with the 64 KB buffer.
      Oci().OCIStmtGetPieceInfo(st, s.err, &h, &htype, &in_out, &iter, &index, &piece);
      // alen carries the buffer's capacity in, and the next fetch overwrites it with the bytes
      // placed, so total is added after that fetch. A 1 MiB value arrives in 16 such rounds.
      ub4 alen = static_cast<ub4>(buf.size());
      Oci().OCIStmtSetPieceInfo(h, htype, s.err, buf.data(), &alen, piece, nullptr, nullptr);
      rc = Oci().OCIStmtFetch(st, s.err, 1, OCI_FETCH_NEXT, OCI_DEFAULT);
      total += alen;
    }
    // The inner loop ends at the first code other than OCI_NEED_DATA; errors throw here and
    // OCI_NO_DATA ends the rows.
    Check(rc, s.err, "fetch");
    if (rc == OCI_NO_DATA) break;
  }
  Oci().OCIHandleFree(st, OCI_HTYPE_STMT);
  return total;
}

// State for the define callback: a 32 KB buffer, the size of the current piece, the length OCI
// writes back, an indicator and the running byte count.
struct Pieces {
  std::vector<char> buf = std::vector<char>(32768);
  ub4 size = 0, alen = 0;
  sb2 ind = 0;
  size_t total = 0;
  static sb4 Callback(void* ctx, OCIDefine*, ub4, void** buf, ub4** alen, ub1* piece, void** ind,
                      ub2** rcode) {
    auto* self = static_cast<Pieces*>(ctx);
    // On the very first call alen is 0. The first call for each later row adds the last piece of
    // the row before it.
    self->total += self->alen;  // what the previous call received
    // Sizes run 4096, 8192, 16384, then 32768 for every later piece, never past the buffer. A 1
    // MiB value then takes 28672 bytes in three pieces and the rest in 32768-byte pieces, where
    // the last one receives 4096.
    self->size = *piece == OCI_FIRST_PIECE ? 4096 : std::min<ub4>(self->size * 2, 32768);
    // alen goes in as the capacity offered, and OCI replaces it with the bytes written.
    self->alen = self->size;
    *buf = self->buf.data();
    *alen = &self->alen;
    *ind = &self->ind;
    *rcode = nullptr;
    // OCI_CONTINUE lets the fetch go on with the buffer just supplied.
    return OCI_CONTINUE;
  }
};

size_t CallbackLoop(Data& d) {
  OciSession& s = *d.oci;
  OCIStmt* st = s.Prepare("select l from bench order by id");
  OCIDefine* def = nullptr;
  Pieces pieces;
  Oci().OCIDefineByPos(st, &def, s.err, 1, nullptr, 0x7FFFFFFF, SQLT_LNG, nullptr, nullptr, nullptr,
                       OCI_DYNAMIC_FETCH);
  // Registers the callback with `pieces` as its context, so each fetch pulls every piece of its
  // row through it.
  Oci().OCIDefineDynamic(def, s.err, &pieces, Pieces::Callback);
  Check(Oci().OCIStmtExecute(s.svc, st, s.err, 0, 0, nullptr, nullptr, OCI_DEFAULT), s.err,
        "execute");
  // Fetches one row per call until a call returns something other than OCI_SUCCESS.
  while (Oci().OCIStmtFetch(st, s.err, 1, OCI_FETCH_NEXT, OCI_DEFAULT) == OCI_SUCCESS) {
  }
  Oci().OCIHandleFree(st, OCI_HTYPE_STMT);
  // No callback follows the last piece, so its length is still in alen and is added here.
  return pieces.total + pieces.alen;
}

void BM_LongPiecesThroughOciVsRawSqlite(benchmark::State& state) {
  Data& d = Shared();
  // One 64 KB buffer is reused by the raw and polled loops, so both copy in pieces of the same
  // size.
  std::vector<char> buf(65536);
  double raw = 0, polled = 0, callback = 0;
  const size_t want = kValue * kRows;
  for (auto _ : state) {
    auto t0 = Clock::now();
    size_t r = RawLoop(d, buf);
    auto t1 = Clock::now();
    size_t p = PolledLoop(d, buf);
    auto t2 = Clock::now();
    size_t c = CallbackLoop(d);
    auto t3 = Clock::now();
    // If any loop returns a byte count other than 16 MiB, the run is marked as failed.
    if (r != want || p != want || c != want) state.SkipWithError("byte count differs");
    raw += Seconds(t1 - t0);
    polled += Seconds(t2 - t1);
    callback += Seconds(t3 - t2);
  }
  double n = static_cast<double>(state.iterations());
  state.counters["raw_ms"] = raw * 1000 / n;
  state.counters["polled_ms"] = polled * 1000 / n;
  state.counters["callback_ms"] = callback * 1000 / n;
  // Both ratios give 0 instead of dividing by a zero raw sum.
  state.counters["ratio_polled"] = raw > 0 ? polled / raw : 0;
  state.counters["ratio_callback"] = raw > 0 ? callback / raw : 0;
}
BENCHMARK(BM_LongPiecesThroughOciVsRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace oci_bench

BENCHMARK_MAIN();
