/*
 * Exercises TVariables, the named bind variables of a query: declaring them, setting and reading
 * values of each type, arrays, PL/SQL tables and complex objects, the text shown for a value, and
 * copying from another set and from or to TParams. Settings come from a callback read on each use,
 * so a test can change the fixture's settings between calls. The last test pastes substitution
 * variables into SQL text.
 */
#include "oracle/query/variables.h"

#include <gtest/gtest.h>

#include <cstring>

#include "framework/db/params.h"
#include "oracle/query/complex_objects.h"
#include "oracle/query/type_codes.h"

namespace {

struct FakeQuery : TObject {};

// Every test gets a set owned by query, wired to the fixture's settings and to a counter of
// declaration changes.
class VariablesTest : public ::testing::Test {
 protected:
  VariablesTest() : vars(&query) {
    // The lambda returns settings by value on each call, so changes a test makes to settings take
    // effect on the next operation that reads them.
    vars.SettingsSource = [this] { return settings; };
    // forgotten counts the calls, one for each declaration that changes the set.
    vars.OnDeclarationsChanged = [this] { ++forgotten; };
  }
  // Turns the first Exception thrown by f into its message, or gives "(no error)" when none is
  // thrown; exceptions of other types pass through.
  std::string Message(const std::function<void()>& f) {
    try {
      f();
    } catch (const Exception& e) {
      return e.what();
    }
    return "(no error)";
  }

  FakeQuery query;
  TVariableSettings settings;
  TVariables vars;
  int forgotten = 0;
};

// Four declarations fire the callback four times, the redeclaration included; ":ROZ_PR_ID"
// replaces roz_pr_id in place at index 1 with the new type, since names are matched ignoring case
// and the leading colon.
TEST_F(VariablesTest, NamesAreNormalisedAndRedeclaredInPlace) {
  vars.DeclareVariable("a", otInteger);
  vars.DeclareVariable("roz_pr_id", otInteger);
  vars.DeclareVariable("z", otString);
  vars.DeclareVariable(":ROZ_PR_ID", otFloat);
  EXPECT_EQ(vars.Count(), 3);
  EXPECT_EQ(vars.VariableName(1), ":ROZ_PR_ID");
  EXPECT_EQ(vars.VariableType(1), otFloat);
  EXPECT_EQ(vars.IndexOf("Roz_Pr_Id"), 1);
  EXPECT_EQ(forgotten, 4);
  // An unsupported type refuses the new declaration and the old one is gone with it.
  EXPECT_EQ(Message([&] { vars.DeclareVariable("a", 2); }), "Unsupported variable type");
  // After the refused redeclaration of "a" only roz_pr_id and z remain, so the count drops from 3
  // to 2.
  EXPECT_EQ(vars.Count(), 2);
  EXPECT_EQ(vars.IndexOf("a"), -1);
}

TEST_F(VariablesTest, UsageErrors) {
  vars.DeclareVariable("i", otInteger);
  vars.DeclareVariable("c", otCLOB);
  EXPECT_EQ(Message([&] { vars.DeclareVariable("", otInteger); }),
            "You cannot declare a variable with an empty name");
  // Messages name the variable upper-cased with its colon, whatever case the caller used.
  EXPECT_EQ(Message([&] { vars.SetVariable("x", 1); }), "Variable :X not declared");
  EXPECT_EQ(Message([&] { vars.DeleteVariable("x"); }), "Variable :X not declared");
  EXPECT_EQ(Message([&] { vars.GetVariable("x"); }), "Unknown variable: :X");
  // With two variables declared, index 2 is one past the end.
  EXPECT_EQ(Message([&] { vars.VariableName(2); }), "Variable 2 does not exist");
  EXPECT_EQ(Message([&] { vars.VariableType(-1); }), "Variable -1 does not exist");
  EXPECT_EQ(Message([&] { vars.SetVariable("i", "abc"); }),
            "Variant conversion error for variable :I");
  EXPECT_EQ(Message([&] {
              vars.SetVariable("c", VarArrayOf({1, 2}));
            }),
            ":C is a complex variable and cannot be an array");
  EXPECT_EQ(Message([&] { vars.SetComplexVariable("i", nullptr); }),
            ":I is not a complex variable");
  FakeQuery stranger;
  EXPECT_EQ(Message([&] { vars.SetComplexVariable("c", &stranger); }),
            "Assign TLOBLocator instance to variable :C");
  // A number that is no live object of the right kind is never taken as a pointer.
  EXPECT_EQ(Message([&] { vars.SetVariable("c", int64_t(0x1234)); }),
            "Pass LongInt(Object) to complex variable :C");
}

// A CLOB takes an object only after RegisterComplexObject has recorded it as a LOB locator; the
// value read back is the object's address as a 64-bit integer, and Null sets it to 0.
TEST_F(VariablesTest, ComplexVariablesReferToLiveObjects) {
  vars.DeclareVariable("c", otCLOB);
  FakeQuery locator;
  RegisterComplexObject(&locator, ckLOBLocator);
  vars.SetComplexVariable("c", &locator);
  Variant ref = vars.GetVariable("c");
  EXPECT_EQ(ref.AsInt64(), reinterpret_cast<intptr_t>(&locator));
  vars.SetVariable("c", Null());
  EXPECT_EQ(vars.GetVariable("c").AsInt64(), 0);
  // Setting that integer again finds the registered object; once the object is unregistered, the
  // same number is refused.
  vars.SetVariable("c", ref);
  EXPECT_EQ(vars.Find("c")->ComplexObject(), &locator);
  EXPECT_FALSE(vars.Find("c")->IsNull());
  UnregisterComplexObject(&locator);
  EXPECT_THROW(vars.SetVariable("c", ref), Exception);
}

TEST_F(VariablesTest, ScalarConversionsRoundTrip) {
  struct Case {
    int type;
    Variant in;
    Variant out;
  };
  TDateTime when = EncodeDateTime(2024, 3, 14, 10, 30, 15, 0);
  // Each row redeclares "v" with a new type and compares with VarSameValue; 2.5 stored as an
  // integer becomes 2, and 500 milliseconds are dropped from a date.
  const Case cases[] = {
      {otInteger, 42, 42},
      {otInteger, 2.5, 2},  // rounds half to even
      {otFloat, 1.25, 1.25},
      {otString, "ZAD3", "ZAD3"},
      {otChar, "x", "x"},
      {otPLSQLString, std::string(20000, 'p'), std::string(20000, 'p')},
      {otDate, VarFromDateTime(when), VarFromDateTime(when)},
      {otDate, VarFromDateTime(EncodeDateTime(2024, 3, 14, 10, 30, 15, 500)),
       VarFromDateTime(when)},
      {otLong, std::string(1 << 20, 'L'), std::string(1 << 20, 'L')},
      {otSubstitution, "t1", "t1"},
      {otTimestamp, VarFromDateTime(when), VarFromDateTime(when)},
  };
  for (const auto& c : cases) {
    vars.DeclareVariable("v", c.type);
    vars.SetVariable("v", c.in);
    Variant out = vars.GetVariable("v");
    EXPECT_TRUE(VarSameValue(out, c.out)) << c.type << " " << VarToStr(out).substr(0, 40);
  }
}

// A string element holds 4000 bytes, so 5000 bytes are cut to 4000.
TEST_F(VariablesTest, TextIsCutAtTheElementSizeWithoutSplittingACharacter) {
  vars.DeclareVariable("s", otString);
  vars.SetVariable("s", std::string(5000, 'a'));
  EXPECT_EQ(vars.GetVariable("s").AsString().size(), 4000u);
  // The two-byte "ż" would end at byte 4001, so it is left out whole and 3999 bytes remain.
  vars.SetVariable("s", std::string(3999, 'a') + "ż");  // 4001 bytes: the "ż" cannot fit
  EXPECT_EQ(vars.GetVariable("s").AsString(), std::string(3999, 'a'));
}

// Without a session, CRLF is stored as LF in the element and read back as CRLF; with a session
// whose ConvertCRLF is false, it is stored unchanged.
TEST_F(VariablesTest, LineBreaksFollowTheSession) {
  vars.DeclareVariable("s", otString);
  vars.SetVariable("s", "a\r\nb");
  EXPECT_STREQ(reinterpret_cast<char*>(vars.Find("s")->Element(0)), "a\nb");
  EXPECT_EQ(vars.GetVariable("s").AsString(), "a\r\nb");
  settings.HasSession = true;
  settings.ConvertCRLF = false;
  vars.SetVariable("s", "a\r\nb");
  EXPECT_STREQ(reinterpret_cast<char*>(vars.Find("s")->Element(0)), "a\r\nb");
}

// An unset date reads as Empty until NullAsNull asks for Null; a zero date is stored as null until
// a session with ZeroDateIsNull false keeps it as 0.
TEST_F(VariablesTest, NullsZeroDatesAndTheNullValue) {
  vars.DeclareVariable("d", otDate);
  EXPECT_TRUE(vars.GetVariable("d").IsEmpty());
  settings.NullAsNull = true;
  EXPECT_TRUE(vars.GetVariable("d").IsNull());
  vars.SetVariable("d", VarFromDateTime(0));
  EXPECT_TRUE(vars.Find("d")->IsNull());
  settings.HasSession = true;
  settings.ZeroDateIsNull = false;
  vars.SetVariable("d", VarFromDateTime(0));
  EXPECT_FALSE(vars.Find("d")->IsNull());
  EXPECT_DOUBLE_EQ(vars.GetVariable("d").AsDouble(), 0.0);
}

// A variant array bounded 1 to 3 comes back with the same bounds, and its null element reads as
// Empty; a later scalar shrinks the variable to one element.
TEST_F(VariablesTest, ArraysKeepTheirLowBound) {
  vars.DeclareVariable("i", otInteger);
  Variant in = VarArrayCreate(1, 3, varVariant);
  in.PutElement(1, 10);
  in.PutElement(2, Null());
  in.PutElement(3, 30);
  vars.SetVariable("i", in);
  EXPECT_EQ(vars.Find("i")->ElementCount(), 3);
  Variant out = vars.GetVariable("i");
  ASSERT_TRUE(out.IsArray());
  EXPECT_EQ(out.LowBound(), 1);
  EXPECT_EQ(out.HighBound(), 3);
  EXPECT_EQ(out.GetElement(1).AsInteger(), 10);
  EXPECT_TRUE(out.GetElement(2).IsEmpty());
  EXPECT_EQ(out.GetElement(3).AsInteger(), 30);
  vars.SetVariable("i", 5);
  EXPECT_EQ(vars.GetVariable("i").AsInteger(), 5);
  EXPECT_EQ(vars.Find("i")->ElementCount(), 1);
}

// Declaration errors are checked for an unknown name, a long, a missing string size, a zero table
// size and a string size on a non-string table.
TEST_F(VariablesTest, PLSQLTables) {
  vars.DeclareVariable("t", otString);
  vars.DeclareVariable("l", otLong);
  EXPECT_EQ(Message([&] { vars.DeclarePLSQLTable("x", 10, 20); }), "Variable :X not declared");
  EXPECT_EQ(Message([&] { vars.DeclarePLSQLTable("l", 10, 0); }),
            "Only PL/SQL Tables of strings, integers, floats and dates supported");
  EXPECT_EQ(Message([&] { vars.DeclarePLSQLTable("t", 10, 0); }),
            "You must specify a string size for a PL/SQL Table of strings");
  EXPECT_EQ(Message([&] { vars.DeclarePLSQLTable("t", 0, 20); }),
            "You must specify the size of the PL/SQL Table");
  vars.DeclareVariable("n", otInteger);
  EXPECT_EQ(Message([&] { vars.DeclarePLSQLTable("n", 10, 5); }),
            "You can only specify a string size for a PL/SQL Table of strings");

  vars.DeclarePLSQLTable("t", 10, 20);
  TVariableData& t = *vars.Find("t");
  // The element size is the string size 20 plus one.
  EXPECT_EQ(t.ElementSize(), 21);
  EXPECT_EQ(t.ElementCount(), 10);
  EXPECT_TRUE(vars.GetVariable("t").IsEmpty());  // table count 0
  // Bounds 0 to 10 make 11 elements, one more than the table holds.
  Variant eleven = VarArrayCreate(0, 10, varVariant);
  EXPECT_EQ(Message([&] { vars.SetVariable("t", eleven); }),
            "Array is larger than PL/SQL Table (11 > 10)");
  vars.SetVariable("t", VarArrayOf({"a", std::string(30, 'b')}));
  EXPECT_EQ(t.TableCount(), 2);
  // The 30-byte string is cut to the table's string size of 20.
  EXPECT_EQ(vars.GetVariable("t").GetElement(1).AsString(), std::string(20, 'b'));
  EXPECT_EQ(Message([&] { vars.SetVariable("t", "x"); }),
            ":T is a PL/SQL Table, assign a variant array to it");
  // Null empties the table: its count goes back to 0, while its text stays "(PL/SQL Table)".
  vars.SetVariable("t", Null());
  EXPECT_EQ(t.TableCount(), 0);
  EXPECT_EQ(t.ValueAsText(settings), "(PL/SQL Table)");
}

// Bytes come as a byte span or as a variant array of numbers; 300 lies outside a byte and a double
// is no array, so both are refused with the same message.
TEST_F(VariablesTest, LongRawTakesBytes) {
  vars.DeclareVariable("r", otLongRaw);
  const uint8_t bytes[] = {0, 1, 255};
  vars.SetVariable("r", VarFromBytes(std::span<const uint8_t>(bytes)));
  EXPECT_EQ(VarToBytes(vars.GetVariable("r")), std::vector<uint8_t>(bytes, bytes + 3));
  vars.SetVariable("r", VarArrayOf({7, 8}));
  EXPECT_EQ(VarToBytes(vars.GetVariable("r")), (std::vector<uint8_t>{7, 8}));
  EXPECT_EQ(Message([&] { vars.SetVariable("r", 3.5); }),
            "Only one-dimensional array of bytes allowed for :R");
  EXPECT_EQ(Message([&] { vars.SetVariable("r", VarArrayOf({300})); }),
            "Only one-dimensional array of bytes allowed for :R");
}

// Long, raw, LOB and cursor types show a fixed label instead of their value, as does any array; an
// unset value shows "Null".
TEST_F(VariablesTest, ValueAsText) {
  struct Case {
    int type;
    Variant value;
    const char* text;
  };
  const Case cases[] = {
      {otInteger, Variant(), "Null"},
      {otInteger, 7, "7"},
      {otString, "x", "x"},
      {otLong, "x", "(Long)"},
      {otLongRaw, "x", "(Long Raw)"},
      {otCLOB, Variant(), "(CLOB)"},
      {otCursor, Variant(), "(Cursor)"},
      {otInteger, VarArrayOf({1, 2}), "(Array)"},
  };
  for (const auto& c : cases) {
    vars.DeclareVariable("v", c.type);
    vars.SetVariable("v", c.value);
    EXPECT_EQ(vars.Find("v")->ValueAsText(settings), c.text);
  }
}

// Assign replaces the target's declarations rather than adding to them, so "gone" disappears and
// the copy has two; the PL/SQL table comes over with element size 13 from string size 12.
TEST_F(VariablesTest, AssignCopiesDeclarationsAndValues) {
  vars.DeclareVariable("i", otInteger);
  vars.SetVariable("i", 7);
  vars.DeclareVariable("t", otString);
  vars.DeclarePLSQLTable("t", 5, 12);
  FakeQuery other_query;
  TVariables other(&other_query);
  other.DeclareVariable("gone", otFloat);
  other.Assign(&vars);
  ASSERT_EQ(other.Count(), 2);
  EXPECT_EQ(other.GetVariable("i").AsInteger(), 7);
  EXPECT_TRUE(other.Find("t")->IsPLSQLTable());
  EXPECT_EQ(other.Find("t")->ElementSize(), 13);
  // A set with no owning query refuses Assign with EConvertError.
  TVariables orphan(nullptr);
  EXPECT_THROW(orphan.Assign(&vars), EConvertError);
}

// Each parameter's variable type comes from the variant it holds: 12 gives an integer, "abc" a
// string, a date a date and 1.5 a float.
TEST_F(VariablesTest, ParamsBothWays) {
  TParams params;
  params.CreateParam(ftUnknown, "N", ptInput)->SetValue(12);
  params.CreateParam(ftUnknown, "S", ptInput)->SetValue("abc");
  params.CreateParam(ftUnknown, "D", ptInput)->SetValue(VarFromDateTime(EncodeDate(2020, 1, 2)));
  params.CreateParam(ftUnknown, "F", ptInput)->SetValue(1.5);
  vars.AssignParams(params);
  ASSERT_EQ(vars.Count(), 4);
  EXPECT_EQ(vars.VariableType(0), otInteger);
  EXPECT_EQ(vars.VariableType(1), otString);
  EXPECT_EQ(vars.VariableType(2), otDate);
  EXPECT_EQ(vars.VariableType(3), otFloat);
  vars.DeclareVariable("nothing", otInteger);
  TParams back;
  // The way back keeps the order and the names and adds the unset "nothing" as a null parameter,
  // making five.
  vars.AssignToParams(back);
  ASSERT_EQ(back.Count(), 5);
  EXPECT_EQ(back.Items(0)->Name(), "N");
  EXPECT_EQ(back.Items(1)->Value().AsString(), "abc");
  EXPECT_DOUBLE_EQ(back.Items(2)->Value().AsDouble(), EncodeDate(2020, 1, 2));
  EXPECT_TRUE(back.Items(4)->IsNull());
  TParams bad;
  // A value of 2 to the 40th needs 64 bits and maps to no variable type, so the whole assignment
  // is refused.
  bad.CreateParam(ftUnknown, "B", ptInput)->SetValue(int64_t(1) << 40);
  EXPECT_EQ(Message([&] { vars.AssignParams(bad); }), "Unsupported variable type");
}

}  // namespace

#include "oracle/query/substitution.h"

namespace {

// Only variables declared as substitutions are pasted; the undeclared ":a" and the integer ":id"
// stay as written, as do names inside quotes or after "--".
TEST(Substitution, PastesDeclaredSubstitutionVariablesOnly) {
  FakeQuery q;
  TVariables vars(&q);
  EXPECT_EQ(SubstituteVariables("select :a from t", vars), "select :a from t");
  vars.DeclareVariable("tab", otSubstitution);
  vars.SetVariable("tab", "emp e");
  vars.DeclareVariable("col", otSubstitution);  // null: pasted as nothing
  vars.DeclareVariable("id", otInteger);
  EXPECT_EQ(
      SubstituteVariables("select x:col from :Tab where id = :id and s = ':tab' -- :tab", vars),
      "select x from emp e where id = :id and s = ':tab' -- :tab");
  // Non-ASCII names are matched ignoring case too: ":ŻÓŁW" and ":żółw" both take the value 1.
  vars.DeclareVariable("żółw", otSubstitution);
  vars.SetVariable("żółw", "1");
  EXPECT_EQ(SubstituteVariables(":ŻÓŁW+:żółw", vars), "1+1");
}

}  // namespace
