// LOB values in SQL: NULL against empty LOBs, byte-exact storage of large values through binds and
// statements that copy them, and the DBMS_LOB functions of SQL.
#include "embedded/engine/lob_store.h"
#include "tests/embedded/engine/engine_fixture.h"

namespace engine_test {
namespace {

using ociembedded::LobStore;

// Every byte value, repeated up to `n` bytes.
std::string AllBytes(size_t n) {
  std::string s(n, '\0');
  // Byte i is i*7 mod 256. Since 7 is odd, every run of 256 consecutive bytes holds each value
  // exactly once (0, 7, 14, …, 252, 3, …).
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 % 256);
  return s;
}

// Multi-byte UTF-8 text of `n` bytes (whole characters).
std::string Utf8Text(size_t n) {
  const std::string unit = "zażółć gęślą jaźń — ∑ 𝄞 ";
  std::string s;
  while (s.size() + unit.size() <= n) s += unit;
  return s;
}

class LobStorage : public EngineTest {
 protected:
  // n is an NCLOB column, so character data is checked in both CLOB types.
  LobStorage() { Exec("create table t (id number(10), c clob, n nclob, b blob)"); }
};

TEST_F(LobStorage, EmptyLobIsNotNull) {
  struct Case {
    const char* values;
    const char* c_null;
    const char* c_len;
    const char* b_null;
    const char* b_len;
  };
  // Each case replaces the table's only row. '' acts as NULL, like the null literals. empty_clob()
  // and empty_blob() give non-NULL LOBs of length 0. getlength of NULL prints as <null>.
  for (const Case& k : std::vector<Case>{
           {"empty_clob(), empty_clob(), empty_blob()", "N", "0", "N", "0"},
           {"null, null, null", "Y", "<null>", "Y", "<null>"},
           {"'', '', ''", "Y", "<null>", "Y", "<null>"},
           {"'abc', 'ñ', hextoraw('00FF')", "N", "3", "N", "2"},
       }) {
    Exec("delete from t");
    Exec(std::string("insert into t (id, c, n, b) values (1, ") + k.values + ")");
    EXPECT_EQ(Text("select case when c is null then 'Y' else 'N' end from t"), k.c_null)
        << k.values;
    EXPECT_EQ(Text("select dbms_lob.getlength(c) from t"), k.c_len) << k.values;
    EXPECT_EQ(Text("select case when b is null then 'Y' else 'N' end from t"), k.b_null)
        << k.values;
    EXPECT_EQ(Text("select dbms_lob.getlength(b) from t"), k.b_len) << k.values;
  }
  // An empty LOB copied by UPDATE and INSERT … SELECT stays empty.
  Exec("delete from t");
  Exec("insert into t (id, c, b) values (1, empty_clob(), empty_blob())");
  Exec("insert into t (id, n, c, b) select 2, c, c, b from t");
  Exec("update t set n = c where id = 1");
  // Both rows count: every copied column stayed non-NULL.
  EXPECT_EQ(Text("select count(*) from t where c is not null and n is not null and b is not null"),
            "2");
}

TEST_F(LobStorage, LargeValuesAreStoredByteExact) {
  // 10u << 20 is 10,485,760 bytes; the UTF-8 text is at most that long.
  const std::string text = Utf8Text(10u << 20);
  const std::string bytes = AllBytes(10u << 20);
  Exec("insert into t (id, c, n, b) values (1, :c, :n, :b)",
       {Value::Text(text), Value::Text(text), Value::Raw(bytes)});
  // Row 2 is copied by INSERT … SELECT, and row 3 by UPDATE with scalar subqueries.
  Exec("insert into t (id, c, n, b) select 2, c, n, b from t where id = 1");
  Exec("insert into t (id) values (3)");
  Exec(
      "update t set c = (select c from t where id = 1), b = (select b from t where id = 2) "
      "where id = 3");
  for (int id : {1, 2, 3}) {
    auto rows = Query("select c, n, b from t where id = :1", {I(id)});
    ASSERT_EQ(rows.size(), 1u);
    // Using == inside EXPECT_TRUE keeps a failure from printing the multi-megabyte strings.
    EXPECT_TRUE(rows[0][0].AsBytes() == text) << id;
    // Row 3's n column was never set.
    if (id != 3) {
      EXPECT_TRUE(rows[0][1].AsBytes() == text) << id;
    }
    EXPECT_TRUE(rows[0][2].AsBytes() == bytes) << id;
  }
  EXPECT_EQ(Text("select dbms_lob.getlength(b) from t where id = 3"), std::to_string(10u << 20));
}

TEST_F(LobStorage, PackageFunctionsCountBytes) {
  Exec("insert into t (id, c, b) values (1, 'abcabcabc', hextoraw('0102030102'))");
  struct Case {
    const char* expr;
    const char* expected;
  };
  // Offsets and amounts are 1-based and count bytes: substr(c, 4, 2) is 4 bytes from offset 2,
  // "bcab". Reading past the end, a zero amount or a zero offset gives NULL. instr(c, 'abc', 1, 3)
  // finds the third occurrence at 7. compare(c, 'xbc', 2, 2, 2) compares "bc" with "bc".
  for (const Case& k : std::vector<Case>{
           {"dbms_lob.getlength(c)", "9"},
           {"dbms_lob.substr(c)", "abcabcabc"},
           {"dbms_lob.substr(c, 4, 2)", "bcab"},
           {"dbms_lob.substr(c, 100, 9)", "c"},
           {"dbms_lob.substr(c, 1, 10)", "<null>"},
           {"dbms_lob.substr(c, 0, 1)", "<null>"},
           {"dbms_lob.substr(c, 3, 0)", "<null>"},
           {"rawtohex(dbms_lob.substr(b, 2, 2))", "0203"},
           {"dbms_lob.instr(c, 'ca')", "3"},
           {"dbms_lob.instr(c, 'abc', 1, 3)", "7"},
           {"dbms_lob.instr(c, 'abc', 2)", "4"},
           {"dbms_lob.instr(c, 'x')", "0"},
           {"dbms_lob.instr(b, hextoraw('0102'), 1, 2)", "4"},
           {"dbms_lob.compare(c, 'abcabcabc')", "0"},
           {"dbms_lob.compare(c, 'abd')", "-1"},
           {"dbms_lob.compare(c, 'abcab', 5)", "0"},
           {"dbms_lob.compare(c, 'xbc', 2, 2, 2)", "0"},
           {"dbms_lob.compare(c, null)", "<null>"},
           {"length(c)", "9"},
           {"substr(c, 4, 3)", "abc"},
           {"instr(c, 'b', 1, 2)", "5"},
       }) {
    EXPECT_EQ(Text(std::string("select ") + k.expr + " from t"), k.expected) << k.expr;
  }
  // An unknown package function raises 904, and a wrong argument count raises 909.
  EXPECT_EQ(Error("select dbms_lob.nosuch(c) from t").Code(), 904);
  EXPECT_EQ(Error("select dbms_lob.getlength(c, 1) from t").Code(), 909);
}

}  // namespace
}  // namespace engine_test
