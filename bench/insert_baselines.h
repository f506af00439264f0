// The baseline of the insert benchmarks: a prepared single-row insert re-executed 100 000 times in
// one transaction through the OCI of the embedded client, values bound once by address.
#pragma once

#include <cstdio>

#include "bench/oci_bench_support.h"

namespace oci_bench {

constexpr int kRows = 100000;

inline double OciInserts(OciSession& s) {
  s.Run("create table ins (id number(10), name varchar2(30), amount number(12,2))");
  OCIStmt* ins = s.Prepare("insert into ins (id, name, amount) values (:id, :name, :amount)");
  int id = 0;
  char name[31];
  double amount = 0;
  OCIBind *b1 = nullptr, *b2 = nullptr, *b3 = nullptr;
  Oci().OCIBindByName(ins, &b1, s.err, T(":id"), -1, &id, sizeof id, SQLT_INT, nullptr, nullptr,
                      nullptr, 0, nullptr, OCI_DEFAULT);
  Oci().OCIBindByName(ins, &b2, s.err, T(":name"), -1, name, sizeof name, SQLT_STR, nullptr,
                      nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  Oci().OCIBindByName(ins, &b3, s.err, T(":amount"), -1, &amount, sizeof amount, SQLT_FLT, nullptr,
                      nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  auto t0 = Clock::now();
  for (int i = 0; i < kRows; ++i) {
    id = i;
    std::snprintf(name, sizeof name, "name %d", i);
    amount = i / 4.0;
    Check(Oci().OCIStmtExecute(s.svc, ins, s.err, 1, 0, nullptr, nullptr, OCI_DEFAULT), s.err,
          "insert");
  }
  s.Commit();
  auto t1 = Clock::now();
  Oci().OCIHandleFree(ins, OCI_HTYPE_STMT);
  s.Run("drop table ins");
  return Seconds(t1 - t0);
}

}  // namespace oci_bench
