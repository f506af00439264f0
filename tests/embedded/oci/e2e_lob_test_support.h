// Helpers of the LOB end-to-end tests: locator descriptors, statements with one locator bound or
// defined, and whole-value reads and writes through OCILobRead/OCILobWrite.
#pragma once

#include <string>

#include "tests/embedded/oci/e2e_oci_client.h"

namespace oci_e2e {

inline OCILobLocator* NewLocator(Session& s, ub4 type = OCI_DTYPE_LOB) {
  void* d = nullptr;
  EXPECT_EQ(Oci().OCIDescriptorAlloc(s.env, &d, type, 0, nullptr), OCI_SUCCESS);
  return static_cast<OCILobLocator*>(d);
}

// Every byte value, repeated up to `n` bytes.
inline std::string AllBytes(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 256) % 256);
  return s;
}

// Multi-byte UTF-8 text of at most `n` bytes (whole characters).
inline std::string Utf8Text(size_t n) {
  const std::string unit = "zażółć gęślą jaźń — ∑ 𝄞 Ωμέγα ";
  std::string s;
  while (s.size() + unit.size() <= n) s += unit;
  return s;
}

// Executes `sql` with `loc` bound by name to `name` as `dty` (input or RETURNING target).
inline sword ExecWithLocator(Session& s, const std::string& sql, const std::string& name,
                             OCILobLocator** loc, ub2 dty, sb2* ind = nullptr) {
  OCIStmt* st = s.Prepare(sql);
  OCIBind* b = nullptr;
  EXPECT_EQ(Oci().OCIBindByName(st, &b, s.err, T(name), -1, loc, sizeof(OCILobLocator*), dty, ind,
                                nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  sword rc = Oci().OCIStmtExecute(s.svc, st, s.err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
  s.Free(st);
  return rc;
}

// Fetches column 1 of the first row of `sql` into `loc`; returns the status.
inline sword SelectLocator(Session& s, const std::string& sql, OCILobLocator** loc, ub2 dty,
                           sb2* ind = nullptr) {
  OCIStmt* st = s.Prepare(sql);
  OCIDefine* d = nullptr;
  sb2 own = 0;
  EXPECT_EQ(Oci().OCIDefineByPos(st, &d, s.err, 1, loc, sizeof(OCILobLocator*), dty,
                                 ind ? ind : &own, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  sword rc = Oci().OCIStmtExecute(s.svc, st, s.err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
  s.Free(st);
  return rc;
}

// The whole LOB read in pieces of `piece` bytes by polling (amount 0: to the end).
inline std::string ReadAll(Session& s, OCILobLocator* loc, size_t piece = 32 * 1024) {
  std::string out, buf(piece, '\0');
  ub4 amount = 0;
  sword rc;
  do {
    rc = Oci().OCILobRead(s.svc, s.err, loc, &amount, 1, buf.data(), static_cast<ub4>(piece),
                          nullptr, nullptr, 0, SQLCS_IMPLICIT);
    if (rc != OCI_SUCCESS && rc != OCI_NEED_DATA) {
      ADD_FAILURE() << "OCILobRead: " << rc << " " << s.ErrorText();
      break;
    }
    out.append(buf.data(), amount);
  } while (rc == OCI_NEED_DATA);
  return out;
}

// Writes `bytes` from offset 1 as first, next… and last pieces of `piece` bytes.
inline void WritePieces(Session& s, OCILobLocator* loc, const std::string& bytes,
                        size_t piece = 32 * 1024) {
  size_t done = 0;
  do {
    size_t n = std::min(piece, bytes.size() - done);
    ub1 which = done == 0                  ? OCI_FIRST_PIECE
                : done + n == bytes.size() ? OCI_LAST_PIECE
                                           : OCI_NEXT_PIECE;
    if (done == 0 && n == bytes.size()) which = OCI_ONE_PIECE;
    ub4 amount = 0;
    sword rc =
        Oci().OCILobWrite(s.svc, s.err, loc, &amount, 1, const_cast<char*>(bytes.data() + done),
                          static_cast<ub4>(n), which, nullptr, nullptr, 0, SQLCS_IMPLICIT);
    EXPECT_EQ(rc, which == OCI_LAST_PIECE || which == OCI_ONE_PIECE ? OCI_SUCCESS : OCI_NEED_DATA)
        << s.ErrorText();
    if (rc != OCI_SUCCESS && rc != OCI_NEED_DATA) return;
    done += n;
  } while (done < bytes.size());
}

inline ub4 LengthOf(Session& s, OCILobLocator* loc) {
  ub4 n = 0;
  EXPECT_EQ(Oci().OCILobGetLength(s.svc, s.err, loc, &n), OCI_SUCCESS) << s.ErrorText();
  return n;
}

}  // namespace oci_e2e
