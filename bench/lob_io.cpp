// A 10 MB BLOB written and read back in 32 KB pieces through the OCI LOB calls (insert with
// EMPTY_BLOB() returning the locator, piecewise OCILobWrite, commit; select the locator, polling
// OCILobRead), against SQLite's incremental BLOB I/O on a zeroblob of the same size in the same
// run. The figures to read are the counters `write_ratio` and `read_ratio` (OCI time / raw time;
// the target is at most 2).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/oci_bench_support.h"

namespace oci_bench {
namespace {

// 10 << 20 is 10485760 bytes, the size RawWrite spells out in its zeroblob, and 32 << 10 is 32768,
// so the BLOB splits into exactly 320 pieces with no short tail.
constexpr int kSize = 10 << 20;
constexpr int kPiece = 32 << 10;

std::string Payload() {
  std::string s(kSize, '\0');
  // Byte i is i * 31 % 251 (byte 10 is 310 % 251 = 59). The pattern repeats every 251 bytes, and
  // 251 does not divide 32768, so a piece placed at the wrong offset fails the read-back
  // comparisons. i * 31 stays below 2^31 for every i under kSize.
  for (int i = 0; i < kSize; ++i) s[static_cast<size_t>(i)] = static_cast<char>(i * 31 % 251);
  return s;
}

// Allocates an empty LOB descriptor for a bind or define to fill; OciWrite and OciRead each free
// theirs with OCIDescriptorFree.
OCILobLocator* NewLocator(OciSession& s) {
  void* d = nullptr;
  Oci().OCIDescriptorAlloc(s.env, &d, OCI_DTYPE_LOB, 0, nullptr);
  return static_cast<OCILobLocator*>(d);
}

double OciWrite(OciSession& s, const std::string& data) {
  OCILobLocator* loc = NewLocator(s);
  OCIStmt* ins = s.Prepare("insert into lobs (id, b) values (1, empty_blob()) returning b into :b");
  OCIBind* bind = nullptr;
  // The RETURNING clause fills `loc` with the locator of the new empty BLOB, and the writes below
  // go through that locator; the bind receives the address of the pointer.
  Oci().OCIBindByName(ins, &bind, s.err, T(":b"), -1, &loc, sizeof loc, SQLT_BLOB, nullptr, nullptr,
                      nullptr, 0, nullptr, OCI_DEFAULT);
  // Timing starts after prepare and bind, so it covers the insert, the 320 writes and the commit.
  auto t0 = Clock::now();
  Check(Oci().OCIStmtExecute(s.svc, ins, s.err, 1, 0, nullptr, nullptr, OCI_DEFAULT), s.err,
        "insert");
  for (int off = 0; off < kSize; off += kPiece) {
    // The piece at off 0 is first. The piece at off 10452992 ends exactly at kSize and is last.
    // The 318 pieces between them are next pieces.
    ub1 piece = off == 0                ? OCI_FIRST_PIECE
                : off + kPiece >= kSize ? OCI_LAST_PIECE
                                        : OCI_NEXT_PIECE;
    // amount stays 0 and each call hands over kPiece bytes with its piece flag; the LOB offset
    // argument is 1-based.
    ub4 amount = 0;
    sword rc =
        Oci().OCILobWrite(s.svc, s.err, loc, &amount, 1, const_cast<char*>(data.data() + off),
                          kPiece, piece, nullptr, nullptr, 0, SQLCS_IMPLICIT);
    // Calls before the last piece answer OCI_NEED_DATA, which is expected here, so only other
    // codes go through Check.
    if (rc != OCI_NEED_DATA) Check(rc, s.err, "write");
  }
  // The commit falls inside the timed span, as RawWrite's commit does.
  s.Commit();
  auto t1 = Clock::now();
  Oci().OCIHandleFree(ins, OCI_HTYPE_STMT);
  Oci().OCIDescriptorFree(loc, OCI_DTYPE_LOB);
  return Seconds(t1 - t0);
}

double OciRead(OciSession& s, const std::string& data) {
  OCILobLocator* loc = NewLocator(s);
  OCIStmt* sel = s.Prepare("select b from lobs where id = 1");
  OCIDefine* def = nullptr;
  Oci().OCIDefineByPos(sel, &def, s.err, 1, &loc, sizeof loc, SQLT_BLOB, nullptr, nullptr, nullptr,
                       OCI_DEFAULT);
  // The output buffer is sized before timing, so its allocation stays out of the measurement.
  std::string out(kSize, '\0');
  auto t0 = Clock::now();
  Check(Oci().OCIStmtExecute(s.svc, sel, s.err, 1, 0, nullptr, nullptr, OCI_DEFAULT), s.err,
        "select");
  // With amount 0 the read is polled. Each call fills at most kPiece bytes at out + done and sets
  // amount to what it delivered, and the loop adds that to done.
  ub4 amount = 0;
  size_t done = 0;
  sword rc;
  do {
    rc = Oci().OCILobRead(s.svc, s.err, loc, &amount, 1, out.data() + done, kPiece, nullptr,
                          nullptr, 0, SQLCS_IMPLICIT);
    // OCI_NEED_DATA means more pieces follow; the final call's code is checked and ends the loop.
    if (rc != OCI_NEED_DATA) Check(rc, s.err, "read");
    done += amount;
  } while (rc == OCI_NEED_DATA);
  auto t1 = Clock::now();
  // The comparison runs after t1, so it is not timed.
  if (out != data) throw std::runtime_error("OCI read back other bytes");
  Oci().OCIHandleFree(sel, OCI_HTYPE_STMT);
  Oci().OCIDescriptorFree(loc, OCI_DTYPE_LOB);
  // Deleting the row and committing lets the next iteration insert id 1 again without a
  // primary-key clash.
  s.Run("delete from lobs");
  s.Commit();
  return Seconds(t1 - t0);
}

double RawWrite(sqlite3* db, const std::string& data) {
  auto t0 = Clock::now();
  // Incremental BLOB I/O cannot change a value's size, so the row is first given a zeroblob of the
  // full kSize. The transaction begun here is committed after the writes.
  CheckSqlite(sqlite3_exec(db, "begin; insert into lobs (id, b) values (1, zeroblob(10485760))",
                           nullptr, nullptr, nullptr),
              db, "insert");
  sqlite3_blob* blob = nullptr;
  // The final 1 opens the blob for writing; the rowid is the one from the insert just made.
  CheckSqlite(sqlite3_blob_open(db, "main", "lobs", "b", sqlite3_last_insert_rowid(db), 1, &blob),
              db, "open");
  for (int off = 0; off < kSize; off += kPiece)
    CheckSqlite(sqlite3_blob_write(blob, data.data() + off, kPiece, off), db, "write");
  sqlite3_blob_close(blob);
  CheckSqlite(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db, "commit");
  return Seconds(Clock::now() - t0);
}

double RawRead(sqlite3* db, const std::string& data) {
  std::string out(kSize, '\0');
  auto t0 = Clock::now();
  sqlite3_blob* blob = nullptr;
  // Opened read-only (0) on rowid 1. The integer primary key makes id the rowid, so this is the
  // row RawWrite inserted.
  CheckSqlite(sqlite3_blob_open(db, "main", "lobs", "b", 1, 0, &blob), db, "open");
  for (int off = 0; off < kSize; off += kPiece)
    CheckSqlite(sqlite3_blob_read(blob, out.data() + off, kPiece, off), db, "read");
  sqlite3_blob_close(blob);
  // Time is taken before the comparison and the delete, so neither is counted.
  double t = Seconds(Clock::now() - t0);
  if (out != data) throw std::runtime_error("raw read back other bytes");
  // Runs outside an explicit transaction and clears the row before the next RawWrite.
  sqlite3_exec(db, "delete from lobs", nullptr, nullptr, nullptr);
  return t;
}

void BM_LobPiecesThroughOciVsRawBlobIo(benchmark::State& state) {
  const std::string data = Payload();
  ScratchDir dir;
  OciSession oci(dir.File("bench.db"));
  oci.Run("create table lobs (id number(10) primary key, b blob)");
  sqlite3* raw = nullptr;
  CheckSqlite(sqlite3_open(dir.File("raw.sqlite").c_str(), &raw), raw, "open");
  // The same file settings as the embedded database.
  sqlite3_exec(raw, "pragma journal_mode = wal; create table lobs (id integer primary key, b blob)",
               nullptr, nullptr, nullptr);
  double oci_w = 0, oci_r = 0, raw_w = 0, raw_r = 0;
  // Each iteration runs the raw pair before the OCI pair, and every helper leaves its table empty
  // for the next round.
  for (auto _ : state) {
    raw_w += RawWrite(raw, data);
    raw_r += RawRead(raw, data);
    oci_w += OciWrite(oci, data);
    oci_r += OciRead(oci, data);
  }
  sqlite3_close(raw);
  double n = static_cast<double>(state.iterations());
  // The sums are in seconds, so multiplying by 1000 and dividing by the iteration count gives mean
  // milliseconds.
  state.counters["raw_write_ms"] = raw_w * 1000 / n;
  state.counters["oci_write_ms"] = oci_w * 1000 / n;
  state.counters["raw_read_ms"] = raw_r * 1000 / n;
  state.counters["oci_read_ms"] = oci_r * 1000 / n;
  // For example, 0.6 s of OCI time over 0.4 s of raw time gives 1.5; a zero raw sum yields 0
  // instead of a division by zero.
  state.counters["write_ratio"] = raw_w > 0 ? oci_w / raw_w : 0;
  state.counters["read_ratio"] = raw_r > 0 ? oci_r / raw_r : 0;
}
BENCHMARK(BM_LobPiecesThroughOciVsRawBlobIo)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace oci_bench

BENCHMARK_MAIN();
