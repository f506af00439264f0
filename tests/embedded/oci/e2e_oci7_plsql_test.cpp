// OCI7 and stored PL/SQL: odessp's argument arrays, procedure calls with OUT binds, index-by
// tables bound with maxsiz/cursiz, buffers too small for an OUT value, and application errors
// read back through oerhms.
#include <cstring>
#include <string>
#include <vector>

#include "tests/embedded/oci/e2e_oci7_client.h"

namespace oci_e2e {
namespace {

// Tests stored PL/SQL through the OCI7 calls, using units that SetUp creates afresh for every
// test. odessp fills ArgumentArrays' parallel arrays, and Show flattens them into one string, so a
// whole describe compares as a single expectation. The other tests parse anonymous blocks through
// Oci7Cursor, bind scalars or index-by tables, run them with oexec, and check the buffers and the
// cursor's rc. Error text is read back through logon_.Message for the code left in lda.rc or
// cda.rc. kMaxArgs sizes every array and is the capacity handed to odessp in count.
constexpr ub4 kMaxArgs = 8;

// odessp's parallel arrays, with names in 30-byte slots.
struct ArgumentArrays {
  ub2 ovrld[kMaxArgs], pos[kMaxArgs], level[kMaxArgs];
  // Each name goes into its own 30-byte slot, and Show reads it back with name_len rather than as
  // a terminated string.
  OraText names[kMaxArgs][30];
  ub2 name_len[kMaxArgs], dtype[kMaxArgs];
  ub1 defsup[kMaxArgs], mode[kMaxArgs];
  ub4 dtsiz[kMaxArgs];
  sb2 prec[kMaxArgs], scale[kMaxArgs];
  ub1 radix[kMaxArgs];
  ub4 spare[kMaxArgs];
  // Works both ways: it carries the capacity in and the number of arguments out. OdesspErrors
  // passes in 2 and gets 4 back, which is more than was allowed.
  ub4 count = kMaxArgs;

  ArgumentArrays() {
    // Because of this fill, every ub2 slot that odessp skips reads 0xA5A5. The checks on pos past
    // the last entry rely on that.
    std::memset(this, 0xA5, sizeof *this);  // what odessp leaves alone stays visible
    // The memset also overwrote count, so the capacity has to be put back before Describe hands it
    // to odessp.
    count = kMaxArgs;
  }
  sword Describe(Lda_Def& lda, const std::string& name) {
    // Returns odessp's status: 0 on success, or -1 with the error code left in lda.rc.
    return Oci().odessp(&lda, W(name), name.size(), nullptr, 0, nullptr, 0, ovrld, pos, level,
                        reinterpret_cast<OraText**>(names), name_len, dtype, defsup, mode, dtsiz,
                        prec, scale, radix, spare, &count);
  }
  // "pos name dtype mode defsup" per entry, separated by "; ".
  std::string Show() const {
    std::string out;
    // The i < kMaxArgs bound keeps the reads inside the arrays when count comes back larger than
    // their capacity.
    for (ub4 i = 0; i < count && i < kMaxArgs; ++i) {
      // For example, p_note of open_acct gives "4 P_NOTE 1 2 0": position 4, dtype 1, mode 2 for
      // IN OUT, and no default.
      out += (i ? "; " : "") + std::to_string(pos[i]) + " " +
             std::string(reinterpret_cast<const char*>(names[i]), name_len[i]) + " " +
             std::to_string(dtype[i]) + " " + std::to_string(mode[i]) + " " +
             std::to_string(defsup[i]);
    }
    return out;
  }
};

class Oci7PlSqlTest : public Oci7Fixture {
 protected:
  void SetUp() override {
    LogOn(logon_);
    // SetUp runs for every test, so each test's database gets this table and all four units again.
    for (const char* ddl : {
             "create table acct (id number(6) not null, owner varchar2(30), opened date)",
             "create procedure open_acct(p_id in number, p_owner in varchar2 default 'bank',\n"
             "  p_opened out date, p_note in out varchar2) is\n"
             "begin\n"
             "  insert into acct values (p_id, p_owner, date '2024-01-02');\n"
             "  select opened into p_opened from acct where id = p_id;\n"
             "  p_note := p_note || ' opened';\n"
             "end;",
             "create function acct_count(p_owner varchar2) return pls_integer is\n"
             "  n pls_integer;\n"
             "begin\n"
             "  select count(*) into n from acct where owner = p_owner;\n"
             "  return n;\n"
             "end;",
             "create procedure ping is begin null; end;",
             "create procedure refuse(p_code number) is\n"
             "begin\n"
             "  raise_application_error(-20000 - p_code, 'refused ' || p_code);\n"
             "end;",
         }) {
      Oci7Cursor c(logon_.lda);
      // ASSERT_EQ inside SetUp stops the fixture at the first DDL that fails, so no test body runs
      // against missing units.
      ASSERT_EQ(c.Run(ddl), 0) << ddl << ": " << logon_.Message(c.cda.rc);
    }
  }
  Oci7Logon logon_;
};

TEST_F(Oci7PlSqlTest, OdesspDescribesEachArgument) {
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"open_acct", "1 P_ID 2 0 0; 2 P_OWNER 1 0 1; 3 P_OPENED 12 1 0; 4 P_NOTE 1 2 0"},
      {"ADMIN.ACCT_COUNT", "0  3 0 0; 1 P_OWNER 1 0 0"},
      {"ping", "1  0 0 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArgumentArrays a;
    ASSERT_EQ(a.Describe(logon_.lda, c.name), 0) << logon_.Message(logon_.lda.rc);
    EXPECT_EQ(logon_.lda.rc, 0);
    EXPECT_EQ(a.Show(), c.expected);
    for (ub4 i = 0; i < a.count; ++i) {
      EXPECT_EQ(a.ovrld[i], 0);
      EXPECT_EQ(a.level[i], 0);
    }
    // The slot just past the last entry must still hold the 0xA5 fill.
    EXPECT_EQ(a.pos[a.count], 0xA5A5) << "nothing written past the entries";
  }
  ArgumentArrays a;
  ASSERT_EQ(a.Describe(logon_.lda, "open_acct"), 0);
  EXPECT_EQ(a.radix[0], 10) << "NUMBER";
  EXPECT_EQ(a.radix[1], 0) << "VARCHAR2";
}

TEST_F(Oci7PlSqlTest, OdesspErrors) {
  {
    ArgumentArrays a;
    // Neither an unknown name nor a table can be described, and both set rc 4043.
    EXPECT_EQ(a.Describe(logon_.lda, "no_such_unit"), -1);
    EXPECT_EQ(logon_.lda.rc, 4043);
    EXPECT_EQ(logon_.Message(4043), "ORA-04043: object NO_SUCH_UNIT does not exist");
    EXPECT_EQ(a.Describe(logon_.lda, "acct"), -1) << "a table describes no arguments";
    EXPECT_EQ(logon_.lda.rc, 4043);
  }
  {
    // Arrays too small: the first entries are filled, the count tells what was needed.
    ArgumentArrays a;
    // Capacity 2 for a procedure that has four arguments.
    a.count = 2;
    EXPECT_EQ(a.Describe(logon_.lda, "open_acct"), -1);
    EXPECT_EQ(logon_.lda.rc, 6513);
    EXPECT_EQ(a.count, 4u);
    EXPECT_EQ(a.pos[1], 2);
    // Only the first two entries are written; the third slot still has the fill.
    EXPECT_EQ(a.pos[2], 0xA5A5);
  }
  {
    ub4 count = 4;
    // Nine is the length of "open_acct". Every output array is null, and only count is given.
    EXPECT_EQ(Oci().odessp(&logon_.lda, W("open_acct"), 9, nullptr, 0, nullptr, 0, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, &count),
              0)
        << "arrays not wanted may be null";
    EXPECT_EQ(count, 4u);
    // Here count is null as well, and the call fails with rc 1009.
    EXPECT_EQ(Oci().odessp(&logon_.lda, W("open_acct"), 9, nullptr, 0, nullptr, 0, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr),
              -1);
    EXPECT_EQ(logon_.lda.rc, 1009);
  }
  // A zero-initialised Lda_Def was never logged on, so the describe fails with rc 1012.
  Lda_Def zero{};
  ArgumentArrays a;
  EXPECT_EQ(a.Describe(zero, "ping"), -1);
  EXPECT_EQ(zero.rc, 1012);
}

TEST_F(Oci7PlSqlTest, ProcedureCallBlockWritesOutArguments) {
  Oci7Cursor c(logon_.lda);
  // p_owner is left out of the named notation, so its default 'bank' is stored. That is why
  // acct_count('bank') then finds the new row and n comes back as 1.
  ASSERT_EQ(c.Parse("begin open_acct(:id, p_opened => :opened, p_note => :note); "
                    ":n := acct_count('bank'); end;"),
            0);
  // n starts at -1 and opened_ind at -1, so the checks below prove that the block wrote both of
  // them.
  sb4 id = 7, n = -1;
  char opened[32] = {};
  char note[32] = "new";
  sb2 note_ind = 0, opened_ind = -1;
  ASSERT_EQ(c.BindInt(":id", &id), 0);
  ASSERT_EQ(c.BindText(":opened", opened, sizeof opened, &opened_ind), 0);
  // note is an IN OUT bind: "new" goes in and "new opened" comes back, which fits the 32-byte
  // buffer.
  ASSERT_EQ(c.BindText(":note", note, sizeof note, &note_ind), 0);
  ASSERT_EQ(c.BindInt(":n", &n), 0);
  ASSERT_EQ(Oci().oexec(&c.cda), 0) << logon_.Message(c.cda.rc);
  EXPECT_EQ(opened_ind, 0);
  EXPECT_STRNE(opened, "");
  EXPECT_STREQ(note, "new opened");
  EXPECT_EQ(n, 1);
}

TEST_F(Oci7PlSqlTest, OutValueLongerThanTheBufferIsValueError) {
  Oci7Cursor c(logon_.lda);
  ASSERT_EQ(c.Parse("begin :s := 'twelve chars'; end;"), 0);
  // 'twelve chars' has 12 characters, and the buffer has 6 bytes, so the call fails instead of
  // truncating.
  char small[6] = {};
  sb2 ind = 0;
  ASSERT_EQ(c.BindText(":s", small, sizeof small, &ind), 0);
  EXPECT_EQ(Oci().oexec(&c.cda), -1);
  EXPECT_EQ(c.cda.rc, 6502);
  EXPECT_NE(logon_.Message(6502).find("ORA-06502: PL/SQL: numeric or value error"),
            std::string::npos)
      << logon_.Message(6502);
}

TEST_F(Oci7PlSqlTest, IndexByTableBindsInAndOut) {
  Oci7Cursor c(logon_.lda);
  ASSERT_EQ(c.Parse("declare\n"
                    "  type nums is table of number index by binary_integer;\n"
                    "  type strs is table of varchar2(10) index by binary_integer;\n"
                    "begin\n"
                    "  for i in 1 .. :inp.count loop\n"
                    "    :outp(i) := 'v' || (:inp(i) * 10);\n"
                    "  end loop;\n"
                    "  :outp(:inp.count + 1) := 'end';\n"
                    "end;"),
            0);
  sb4 in[5] = {1, 2, 3, 0, 0};
  ub4 in_count = 3;
  char out[5][8] = {};
  ub2 out_len[5] = {};
  sb2 out_ind[5] = {};
  ub4 out_count = 0;
  // maxsiz is 5 elements. cursiz points at in_count, which says how many elements go in: here 3.
  ASSERT_EQ(Oci().obndra(&c.cda, W(":inp"), -1, reinterpret_cast<ub1*>(in), sizeof in[0], SQLT_INT,
                         -1, nullptr, nullptr, nullptr, 5, &in_count, nullptr, -1, -1),
            0);
  // out_count starts at 0, and oexec sets it to the number of elements the block wrote.
  ASSERT_EQ(Oci().obndra(&c.cda, W(":outp"), -1, reinterpret_cast<ub1*>(out), sizeof out[0],
                         SQLT_STR, -1, out_ind, out_len, nullptr, 5, &out_count, nullptr, -1, -1),
            0);
  ASSERT_EQ(Oci().oexec(&c.cda), 0) << logon_.Message(c.cda.rc);
  // The loop writes outp(1..3), and 'end' goes to outp(4), which makes 4 in all.
  EXPECT_EQ(out_count, 4u) << "cursiz returns the elements written";
  EXPECT_STREQ(out[0], "v10");
  EXPECT_STREQ(out[2], "v30");
  EXPECT_STREQ(out[3], "end");

  // More elements than maxsiz allows.
  in_count = 5;
  // The binds hold in_count by address, so the new value is used by this oexec. The loop now fills
  // outp(1..5) and 'end' goes to outp(6), past maxsiz 5, which sets rc 6513.
  EXPECT_EQ(Oci().oexec(&c.cda), -1);
  EXPECT_EQ(c.cda.rc, 6513);
}

TEST_F(Oci7PlSqlTest, ApplicationErrorTextThroughOerhms) {
  struct Case {
    const char* block;
    int code;
    const char* text;
  } cases[] = {
      {"begin refuse(5); end;", 20005,
       "ORA-20005: refused 5\nORA-06512: at \"ADMIN.REFUSE\", line 3\nORA-06512: at line 1"},
      {"begin\n  raise_application_error(-20999, 'own text');\nend;", 20999,
       "ORA-20999: own text\nORA-06512: at line 2"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.block);
    Oci7Cursor c(logon_.lda);
    EXPECT_EQ(c.Run(k.block), -1);
    // The cursor's rc holds the error number as a positive value.
    EXPECT_EQ(c.cda.rc, k.code);
    EXPECT_EQ(logon_.Message(k.code), k.text);
  }
}

}  // namespace
}  // namespace oci_e2e
