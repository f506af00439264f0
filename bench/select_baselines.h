// The data and the two baseline loops of the select benchmarks: 100 000 rows x 6 columns (numbers,
// strings, dates) in a database of the embedded client and in a plain SQLite file, read through the
// OCI with array fetch (100 rows per call) and through raw sqlite3 into the same client buffers.
#pragma once

#include <cstdio>
#include <cstring>
#include <memory>

#include "bench/oci_bench_support.h"

namespace oci_bench {

// kRows is also the row count the benchmarks check every loop against; kBatch is both the OCI
// array-fetch size and the length of each Batch array.
constexpr int kRows = 100000;
constexpr int kBatch = 100;

// The constructor fills the embedded database first and the SQLite file second; the destructor
// closes only the sqlite handle, and the OciSession goes with its unique_ptr.
struct Data {
  ScratchDir dir;
  std::unique_ptr<OciSession> oci;
  sqlite3* raw = nullptr;

  Data() {
    oci = std::make_unique<OciSession>(dir.File("bench.db"));
    oci->Run(
        "create table bench (id number(10), name varchar2(30), amount number(12,2), "
        "born date, code char(4), note varchar2(40))");
    FillOci();
    CheckSqlite(sqlite3_open(dir.File("raw.sqlite").c_str(), &raw), raw, "open");
    FillRaw();
  }
  ~Data() { sqlite3_close(raw); }

  void FillOci() {
    OCIStmt* ins = oci->Prepare(
        "insert into bench values (:1, 'name ' || :1, :1 / 4, sysdate, 'ABCD', 'a note of text')");
    // One execute with 1000 iterations inserts 1000 rows from this array, so the fill loop inserts
    // exactly kRows rows only while kRows is a multiple of 1000 (100 000 / 1000 = 100 executes).
    int ids[1000];
    OCIBind* b = nullptr;
    // By name: the one bind serves every occurrence of :1.
    Oci().OCIBindByName(ins, &b, oci->err, T(":1"), -1, ids, sizeof(int), SQLT_INT, nullptr,
                        nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    for (int base = 0; base < kRows; base += 1000) {
      for (int i = 0; i < 1000; ++i) ids[i] = base + i;
      Check(Oci().OCIStmtExecute(oci->svc, ins, oci->err, 1000, 0, nullptr, nullptr, OCI_DEFAULT),
            oci->err, "fill");
    }
    oci->Commit();
    Oci().OCIHandleFree(ins, OCI_HTYPE_STMT);
  }

  void FillRaw() {
    // The create and the "begin" run in one call, so all kRows inserts fall in one transaction
    // that the final "commit" ends.
    sqlite3_exec(raw,
                 "create table bench (id integer, name text, amount real, born text, code text, "
                 "note text); begin",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(raw,
                       "insert into bench values (?1, 'name ' || ?1, ?1 / 4.0, "
                       "'2026-01-01 00:00:00', 'ABCD', 'a note of text')",
                       -1, &ins, nullptr);
    for (int i = 0; i < kRows; ++i) {
      sqlite3_bind_int(ins, 1, i);
      sqlite3_step(ins);
      // Resetting after each step lets the same prepared statement run again with the next bound
      // id; return codes are not checked here.
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(raw, "commit", nullptr, nullptr, nullptr);
  }
};

inline Data& Shared() {
  static Data data;
  return data;
}

// Client buffers for one batch, shared by both loops so that they copy the same bytes.
struct Batch {
  int id[kBatch];
  // Each text buffer holds the column width plus a terminator: 30 + 1 for name, 4 + 1 for code, 40
  // + 1 for note.
  char name[kBatch][31];
  double amount[kBatch];
  unsigned char born[kBatch][7];
  char code[kBatch][5];
  char note[kBatch][41];
  // Indexed [column][row]; RawLoop writes only the rows for the three text columns.
  sb2 ind[6][kBatch];
};

// Prepares, defines the six columns by position into b's arrays, and executes with zero iterations
// so that nothing is fetched yet; FetchAll then pulls kBatch rows per call. The statement is freed
// afterwards, so every call prepares again.
inline long OciLoop(Data& d, Batch& b) {
  OciSession& s = *d.oci;
  OCIStmt* stmt = s.Prepare("select id, name, amount, born, code, note from bench");
  OCIDefine* def[6] = {};
  struct Column {
    void* buf;
    sb4 size;
    // size is the size of one element, so each define steps through its array by that stride.
    ub2 dty;
  } columns[6] = {{b.id, sizeof b.id[0], SQLT_INT},         {b.name, sizeof b.name[0], SQLT_STR},
                  {b.amount, sizeof b.amount[0], SQLT_FLT}, {b.born, sizeof b.born[0], SQLT_DAT},
                  {b.code, sizeof b.code[0], SQLT_STR},     {b.note, sizeof b.note[0], SQLT_STR}};
  for (ub4 i = 0; i < 6; ++i)
    Oci().OCIDefineByPos(stmt, &def[i], s.err, i + 1, columns[i].buf, columns[i].size,
                         columns[i].dty, b.ind[i], nullptr, nullptr, OCI_DEFAULT);
  Check(Oci().OCIStmtExecute(s.svc, stmt, s.err, 0, 0, nullptr, nullptr, OCI_DEFAULT), s.err,
        "execute");
  const long rows = FetchAll(s, stmt, kBatch);
  Oci().OCIHandleFree(stmt, OCI_HTYPE_STMT);
  return rows;
}

// Truncates to size - 1 bytes and terminates: code with size 5 and "ABCD" copies 4 bytes and
// writes 0 at [4]. A NULL column sets the indicator to -1 and leaves out untouched.
inline void CopyText(sqlite3_stmt* q, int col, char* out, size_t size, sb2& ind) {
  const unsigned char* t = sqlite3_column_text(q, col);
  if (t == nullptr) {
    ind = -1;
    return;
  }
  size_t n = std::min<size_t>(static_cast<size_t>(sqlite3_column_bytes(q, col)), size - 1);
  std::memcpy(out, t, n);
  out[n] = 0;
  ind = 0;
}

inline long RawLoop(Data& d, Batch& b) {
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(d.raw, "select id, name, amount, born, code, note from bench", -1, &q,
                     nullptr);
  long rows = 0;
  int r = 0;
  while (sqlite3_step(q) == SQLITE_ROW) {
    b.id[r] = sqlite3_column_int(q, 0);
    CopyText(q, 1, b.name[r], sizeof b.name[r], b.ind[1][r]);
    b.amount[r] = sqlite3_column_double(q, 2);
    const unsigned char* born = sqlite3_column_text(q, 3);
    int y = 0, mo = 0, dd = 0, h = 0, mi = 0, se = 0;
    std::sscanf(reinterpret_cast<const char*>(born), "%d-%d-%d %d:%d:%d", &y, &mo, &dd, &h, &mi,
                &se);
    // Builds the same 7-byte DATE that OCI writes: century and year are each offset by 100 and the
    // time fields by 1, so year 1999 gives 119 and 199, and hour 0 gives 1.
    unsigned char date[7] = {static_cast<unsigned char>(y / 100 + 100),
                             static_cast<unsigned char>(y % 100 + 100),
                             static_cast<unsigned char>(mo),
                             static_cast<unsigned char>(dd),
                             static_cast<unsigned char>(h + 1),
                             static_cast<unsigned char>(mi + 1),
                             static_cast<unsigned char>(se + 1)};
    std::memcpy(b.born[r], date, 7);
    CopyText(q, 4, b.code[r], sizeof b.code[r], b.ind[4][r]);
    CopyText(q, 5, b.note[r], sizeof b.note[r], b.ind[5][r]);
    ++rows;
    // r wraps at kBatch, so the rows overwrite the batch like one array fetch after another; rows
    // keeps the total.
    if (++r == kBatch) r = 0;
  }
  sqlite3_finalize(q);
  return rows;
}

}  // namespace oci_bench
