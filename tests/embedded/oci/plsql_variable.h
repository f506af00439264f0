// A bind variable laid out as the client layer keeps one (value buffer, indicators, actual lengths
// and return codes per element; a PL/SQL table also has its current element count), bound with
// OCIBindByName and read back after a block ran. For the PL/SQL end-to-end tests.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "tests/embedded/oci/e2e_oci_client.h"

namespace oci_e2e {

struct Variable {
  // `table_size` > 0 makes a PL/SQL table of that many elements.
  Variable(std::string name_, ub2 dty_, sb4 size_, ub4 table_size_ = 0)
      : name(std::move(name_)), dty(dty_), size(size_), table_size(table_size_) {
    ub4 n = table_size > 0 ? table_size : 1;
    buf.assign(static_cast<size_t>(size > 0 ? size : 0) * n, '\x7F');
    ind.assign(n, -1);
    alen.assign(n, 0);
    rcode.assign(n, 0);
  }

  char* At(ub4 i) { return buf.data() + static_cast<size_t>(size) * i; }

  void Set(ub4 i, const std::string& bytes) {
    std::memcpy(At(i), bytes.data(), std::min<size_t>(bytes.size(), static_cast<size_t>(size)));
    alen[i] = static_cast<ub2>(bytes.size());
    ind[i] = 0;
  }
  void SetText(ub4 i, const std::string& text) { Set(i, text + std::string(1, '\0')); }
  template <typename T>
  void SetNumber(ub4 i, T v) {
    Set(i, std::string(reinterpret_cast<const char*>(&v), sizeof v));
  }

  std::string Text(ub4 i = 0) { return ind[i] == -1 ? "<null>" : std::string(At(i)); }
  std::string Bytes(ub4 i = 0) { return std::string(At(i), alen[i]); }
  template <typename T>
  T Number(ub4 i = 0) {
    T v{};
    std::memcpy(&v, At(i), sizeof v);
    return v;
  }

  sword Bind(Session& s, OCIStmt* stmt, bool with_lengths = true) {
    return Oci().OCIBindByName(stmt, &bind, s.err, T(name), -1, buf.data(), size, dty, ind.data(),
                               with_lengths ? alen.data() : nullptr, rcode.data(), table_size,
                               table_size > 0 ? &count : nullptr, OCI_DEFAULT);
  }

  std::string name;
  ub2 dty;
  sb4 size;
  ub4 table_size;
  ub4 count = 0;
  std::vector<char> buf;
  std::vector<sb2> ind;
  std::vector<ub2> alen, rcode;
  OCIBind* bind = nullptr;
};

// Prepares `sql`, binds every variable by name and executes once; returns the status. The statement
// handle is freed.
inline sword RunBlock(Session& s, const std::string& sql, std::vector<Variable*> vars) {
  OCIStmt* stmt = s.Prepare(sql);
  for (Variable* v : vars) {
    sword rc = v->Bind(s, stmt);
    if (rc != OCI_SUCCESS) {
      s.Free(stmt);
      return rc;
    }
  }
  sword rc = Oci().OCIStmtExecute(s.svc, stmt, s.err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
  s.Free(stmt);
  return rc;
}

}  // namespace oci_e2e
