/*
 * Checks the binary form that TVariables writes with WriteData and reads with ReadData. Two
 * layouts are compared byte for byte, every kind of value must survive a round trip, an older form
 * holding only names and types must still load, and each damaged stream must raise its own
 * message. Helpers build streams from a mix of hex and quoted text.
 */
#include <gtest/gtest.h>

#include "oracle/query/type_codes.h"
#include "oracle/query/variables.h"

namespace {

// Only its address is used, as the owner each TVariables is built with.
struct FakeQuery : TObject {};

// Example: "0a00 \":A\"" gives 0x0a, 0x00, ':' and 'A'. Hex digits must come in pairs, and every
// opening quote needs a closing one.
std::vector<uint8_t> Bytes(const std::string& hex_and_text) {
  // Hex pairs, and text in double quotes.
  std::vector<uint8_t> out;
  for (size_t i = 0; i < hex_and_text.size();) {
    char c = hex_and_text[i];
    if (c == ' ') {
      ++i;
    } else if (c == '"') {
      size_t end = hex_and_text.find('"', i + 1);
      out.insert(out.end(), hex_and_text.begin() + i + 1, hex_and_text.begin() + end);
      i = end + 1;
    } else {
      out.push_back(uint8_t(std::stoi(hex_and_text.substr(i, 2), nullptr, 16)));
      i += 2;
    }
  }
  return out;
}

// Copies exactly Size() bytes from the stream's memory, so the result is what WriteData produced.
std::vector<uint8_t> Write(const TVariables& vars) {
  TMemoryStream stream;
  vars.WriteData(stream);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(stream.Memory());
  return {p, p + stream.Size()};
}

void Read(TVariables& vars, const std::vector<uint8_t>& bytes) {
  TMemoryStream stream;
  // Empty input writes nothing and leaves an empty stream for ReadData to reject.
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
  // Rewinds after writing so that ReadData starts at the first byte.
  stream.SetPosition(0);
  vars.ReadData(stream);
}

const char* kTwoIntegers =
    "03000000 02000000 0a000000 \":ROZ_PR_ID\" 03000000 04000000 07000000 00000000 "
    "0a000000 \":ROZ_ZA_ID\" 03000000 04000000 22000000 00000000";
const char* kOneString =
    "03000000 01000000 10000000 \":PLR_ROZ_ZADANIE\" 05000000 05000000 \"ZAD3\" 00 00000000";

// The names are declared in lower case, but the layouts hold them upper-cased with a leading
// colon; the byte counts, 68 and 45, are checked as well.
TEST(VariablesStream, WritesTheKnownLayouts) {
  FakeQuery q;
  TVariables vars(&q);
  vars.DeclareVariable("roz_pr_id", otInteger);
  vars.SetVariable("roz_pr_id", 7);
  vars.DeclareVariable("roz_za_id", otInteger);
  vars.SetVariable("roz_za_id", 34);
  EXPECT_EQ(Write(vars), Bytes(kTwoIntegers));
  EXPECT_EQ(Write(vars).size(), 68u);
  TVariables one(&q);
  one.DeclareVariable("plr_roz_zadanie", otString);
  one.SetVariable("plr_roz_zadanie", "ZAD3");
  EXPECT_EQ(Write(one), Bytes(kOneString));
  EXPECT_EQ(Write(one).size(), 45u);
}

// A null float, a 70000-byte long, raw bytes, a substitution, a PL/SQL table and an unset CLOB all
// go through one write and one read; writing the copy again must give the same bytes.
TEST(VariablesStream, RoundTripsEveryKindOfValue) {
  FakeQuery q;
  TVariables vars(&q);
  vars.DeclareVariable("i", otInteger);
  vars.DeclareVariable("n", otFloat);  // stays null
  vars.DeclareVariable("s", otString);
  vars.SetVariable("s", "tekst z ąę");
  vars.DeclareVariable("d", otDate);
  vars.SetVariable("d", VarFromDateTime(EncodeDateTime(2021, 5, 6, 7, 8, 9, 0)));
  vars.DeclareVariable("l", otLong);
  vars.SetVariable("l", std::string(70000, 'x'));
  vars.DeclareVariable("r", otLongRaw);
  vars.SetVariable("r", VarArrayOf({0, 1, 2}));
  vars.DeclareVariable("sub", otSubstitution);
  vars.SetVariable("sub", "emp");
  vars.DeclareVariable("t", otString);
  vars.DeclarePLSQLTable("t", 10, 20);
  vars.DeclareVariable("c", otCLOB);
  TVariables back(&q);
  Read(back, Write(vars));
  EXPECT_FALSE(back.DataDiffers(&vars));
  EXPECT_EQ(back.GetVariable("s").AsString(), "tekst z ąę");
  EXPECT_EQ(back.GetVariable("l").AsString(), std::string(70000, 'x'));
  EXPECT_EQ(VarToBytes(back.GetVariable("r")), (std::vector<uint8_t>{0, 1, 2}));
  EXPECT_EQ(back.GetVariable("sub").AsString(), "emp");
  EXPECT_TRUE(back.GetVariable("n").IsEmpty());
  EXPECT_TRUE(back.Find("t")->IsPLSQLTable());
  // The table's element size of 21 is the declared string size 20 plus one, and it comes back from
  // the stream.
  EXPECT_EQ(back.Find("t")->ElementSize(), 21);
  EXPECT_EQ(Write(back), Write(vars));
}

// The first stream is of an older version holding names and types only, so the variable is
// declared but null.
TEST(VariablesStream, OlderVersionsAndDifferences) {
  FakeQuery q;
  TVariables vars(&q);
  Read(vars, Bytes("01000000 01000000 02000000 \":A\" 03000000"));  // names and types only
  ASSERT_EQ(vars.Count(), 1);
  EXPECT_TRUE(vars.Find("a")->IsNull());
  TVariables empty(&q);
  // Against nullptr, any declared variable counts as a difference and an empty set does not; two
  // sets with the same declarations and no values do not differ until one of them gets a value.
  EXPECT_TRUE(vars.DataDiffers(nullptr));
  EXPECT_FALSE(empty.DataDiffers(nullptr));
  TVariables same(&q);
  same.DeclareVariable("a", otInteger);
  EXPECT_FALSE(vars.DataDiffers(&same));
  same.SetVariable("a", 1);
  EXPECT_TRUE(vars.DataDiffers(&same));
}

// Each row pairs a damaged stream with the exact message its Exception must carry: a wrong
// version, a stream cut short, a negative count, a bad name or value length, a type that is
// unsupported or cannot hold a value, or a length too large to allocate.
TEST(VariablesStream, RefusesDamagedStreams) {
  struct Case {
    const char* bytes;
    const char* message;
  };
  const Case cases[] = {
      {"04000000 00000000", "Invalid version of Query variables"},
      {"030000", "Invalid Query variables data: the stream ends before the version"},
      {"03000000 ffffffff", "Invalid Query variables data: negative count"},
      {"03000000 05000000", "Invalid Query variables data: the stream ends before a name"},
      {"03000000 01000000 ffffff7f \":A\"", "Invalid Query variables data: bad length of a name"},
      {"03000000 01000000 02000000 \":A\" 02000000", "Unsupported variable type"},
      {"03000000 01000000 00000000 03000000", "You cannot declare a variable with an empty name"},
      {"03000000 01000000 02000000 \":A\" 03000000 08000000 0102030405060708 00000000",
       "Invalid Query variables data: the value of :A is too long"},
      {"03000000 01000000 02000000 \":A\" 03000000 04000000 010203",
       "Invalid Query variables data: bad length of a value"},
      {"03000000 01000000 02000000 \":A\" 70000000 01000000 01 00000000",
       "Invalid Query variables data: :A cannot hold a value"},
      {"03000000 01000000 02000000 \":A\" 03000000 00000000 01000000 ffffff7f 00000000",
       "Out of memory for variable :A"},
  };
  for (const auto& c : cases) {
    // A fresh owner and set for each row, so a set left half-read by one damaged stream cannot
    // affect the next.
    FakeQuery q;
    TVariables vars(&q);
    try {
      Read(vars, Bytes(c.bytes));
      // Reached only when Read returns without throwing; an exception of another type is not
      // caught here and fails the test.
      ADD_FAILURE() << "no error for " << c.bytes;
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.bytes;
    }
  }
}

// The stream carries 4001 bytes of text with no zero byte after them; reading must keep only 4000,
// the size of a string element, and stop at its end.
TEST(VariablesStream, TextWithoutTerminatorStaysInsideItsBuffer) {
  FakeQuery q;
  TVariables vars(&q);
  std::string text(4001, 'z');  // fills the element, no zero byte
  auto bytes = Bytes("03000000 01000000 02000000 \":S\" 05000000 a10f0000");
  bytes.insert(bytes.end(), text.begin(), text.end());
  auto tail = Bytes("00000000");
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  Read(vars, bytes);
  EXPECT_EQ(vars.GetVariable("s").AsString(), std::string(4000, 'z'));
}

}  // namespace
