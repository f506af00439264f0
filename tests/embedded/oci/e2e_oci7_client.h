// The end-to-end tests' OCI7 view of libociembedded.so: a logon data area with its host data area
// and cursor data areas, opened and closed through the resolved OCI7 entry points.
#pragma once

#include <cstring>
#include <string>

#include "tests/embedded/oci/e2e_oci_client.h"

namespace oci_e2e {

inline OraText* W(const std::string& s) {
  return reinterpret_cast<OraText*>(const_cast<char*>(s.c_str()));
}

// A logon data area, logged off at the end when still logged on.
struct Oci7Logon {
  Lda_Def lda{};
  ub1 hda[HDA_SIZE]{};
  bool logged_on = false;

  Oci7Logon() = default;
  Oci7Logon(const Oci7Logon&) = delete;
  Oci7Logon& operator=(const Oci7Logon&) = delete;
  ~Oci7Logon() {
    if (logged_on) Oci().ologof(&lda);
  }
  sword Olog(const std::string& user, const std::string& password, const std::string& db) {
    sword rc = Oci().olog(&lda, hda, W(user), -1, W(password), -1, W(db), -1, 0);
    logged_on = rc == 0;
    return rc;
  }
  // The whole connect text in the user argument.
  sword Orlon(const std::string& connect) {
    sword rc = Oci().orlon(&lda, hda, W(connect), -1, nullptr, -1, 0);
    logged_on = rc == 0;
    return rc;
  }
  sword Ologof() {
    logged_on = false;
    return Oci().ologof(&lda);
  }
  // oerhms's text for `code` on this area.
  std::string Message(int code) {
    OraText buf[512] = {};
    Oci().oerhms(&lda, static_cast<sb2>(code), buf, sizeof buf);
    return reinterpret_cast<char*>(buf);
  }
};

// A cursor data area opened on a logon, closed at the end when still open.
struct Oci7Cursor {
  Cda_Def cda{};
  bool open = false;

  explicit Oci7Cursor(Lda_Def& lda) {
    open = Oci().oopen(&cda, &lda, nullptr, -1, -1, nullptr, -1) == 0;
  }
  Oci7Cursor(const Oci7Cursor&) = delete;
  Oci7Cursor& operator=(const Oci7Cursor&) = delete;
  ~Oci7Cursor() {
    if (open) Oci().oclose(&cda);
  }
  sword Parse(const std::string& sql, sword defer = 1) {
    return Oci().oparse(&cda, W(sql), -1, defer, 2);
  }
  // Parse and execute; returns the execute's (or the failed parse's) result.
  sword Run(const std::string& sql) {
    sword rc = Parse(sql);
    return rc != 0 ? rc : Oci().oexec(&cda);
  }
  sword BindInt(const std::string& name, sb4* value, sb2* ind = nullptr) {
    return Oci().obndra(&cda, W(name), -1, reinterpret_cast<ub1*>(value), sizeof *value, SQLT_INT,
                        -1, ind, nullptr, nullptr, 0, nullptr, nullptr, -1, -1);
  }
  sword BindText(const std::string& name, char* buf, sword size, sb2* ind = nullptr) {
    return Oci().obndra(&cda, W(name), -1, reinterpret_cast<ub1*>(buf), size, SQLT_STR, -1, ind,
                        nullptr, nullptr, 0, nullptr, nullptr, -1, -1);
  }
  sword DefineInt(sword pos, sb4* value, sb2* ind = nullptr) {
    return Oci().odefin(&cda, pos, reinterpret_cast<ub1*>(value), sizeof *value, SQLT_INT, -1, ind,
                        nullptr, -1, -1, nullptr, nullptr);
  }
  sword DefineText(sword pos, char* buf, sword size, sb2* ind = nullptr, ub2* rlen = nullptr,
                   ub2* rcode = nullptr) {
    return Oci().odefin(&cda, pos, reinterpret_cast<ub1*>(buf), size, SQLT_STR, -1, ind, nullptr,
                        -1, -1, rlen, rcode);
  }
};

// The fixture's database logged on in OCI7 as ADMIN.
class Oci7Fixture : public DatabaseFixture {
 protected:
  void LogOn(Oci7Logon& logon) {
    ASSERT_EQ(logon.Olog("ADMIN", "admin", Name()), 0) << logon.Message(logon.lda.rc);
  }
  // The first column of the only row of `sql` as an integer, on `lda`.
  static long Count(Lda_Def& lda, const std::string& sql) {
    Oci7Cursor c(lda);
    sb4 value = -1;
    EXPECT_EQ(c.Parse(sql), 0);
    EXPECT_EQ(c.DefineInt(1, &value), 0);
    EXPECT_EQ(Oci().oexfet(&c.cda, 1, 0, 0), 0) << c.cda.rc;
    return value;
  }
};

}  // namespace oci_e2e
