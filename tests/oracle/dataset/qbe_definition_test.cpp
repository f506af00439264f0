// The stored form of the query-by-example field options: exact bytes, older versions, damaged
// blocks, and the entries following the record set's field definitions.
#include <gtest/gtest.h>

#include "framework/core/streams.h"
#include "framework/db/field_defs.h"
#include "oracle/dataset/qbe_definition.h"

namespace {

// Writes the definition to a memory stream and returns every byte written.
std::string Bytes(const TQBEDefinition& Definition) {
  TMemoryStream stream;
  Definition.WriteFieldDefs(stream);
  return std::string(stream.Memory(), std::size_t(stream.Size()));
}

// Copies Bytes into a stream and rewinds it, so reading starts at the first byte.
void Read(TQBEDefinition& Definition, const std::string& Bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(Bytes.data(), std::int64_t(Bytes.size()));
  stream.Seek(0, soBeginning);
  Definition.ReadFieldDefs(stream);
}

// One stored entry: the name's length as four bytes, low byte first, then the name and the flag
// bytes.
std::string Entry(const std::string& Name, std::string Flags) {
  const auto n = static_cast<char>(Name.size());
  return std::string{n, 0, 0, 0} + Name + Flags;
}

// Eight header bytes, then, for each of the five names, 4 length bytes, the name and 6 flags: 8 +
// 50 + 38 = 96.
TEST(QBEDefinitionTest, SubjectsDefinitionHasItsExactBytes) {
  TQBEDefinition definition;
  for (const char* name : {"PR_ID", "PR_NAZWA", "PR_SYMBOL", "PR_ROK", "PR_SEMESTR"})
    definition.AddField(name);
  // A newly added field is stored with only the first flag set, which reads back as Queryable, and
  // writing the read-back definition gives the same bytes.
  const std::string on("\x01\x00\x00\x00\x00\x00", 6);
  const std::string expected = std::string("\x04\x00\x00\x00\x05\x00\x00\x00", 8) +
                               Entry("PR_ID", on) + Entry("PR_NAZWA", on) + Entry("PR_SYMBOL", on) +
                               Entry("PR_ROK", on) + Entry("PR_SEMESTR", on);
  EXPECT_EQ(expected.size(), 96u);
  EXPECT_EQ(Bytes(definition), expected);
  TQBEDefinition back;
  Read(back, expected);
  ASSERT_EQ(back.FieldCount(), 5);
  EXPECT_EQ(back.Fields(4)->FieldName(), "PR_SEMESTR");
  EXPECT_TRUE(back.Fields(4)->Queryable);
  EXPECT_EQ(Bytes(back), expected);
}

// Each version stores one more flag than the one before it: version 1 has three, covering
// Queryable, MatchPrefix and CaseInsensitive, and versions 2 to 4 add DateOnly, MatchAnywhere and
// Soundex in that order. Flags a version lacks read as false.
TEST(QBEDefinitionTest, OlderVersionsLeaveLaterFlagsOff) {
  struct Case {
    int version;
    std::string flags;
    bool date_only, anywhere, soundex;
  };
  const Case cases[] = {{1, std::string("\x01\x01\x01", 3), false, false, false},
                        {2, std::string("\x01\x01\x01\x01", 4), true, false, false},
                        {3, std::string("\x01\x01\x01\x01\x01", 5), true, true, false},
                        {4, std::string("\x01\x01\x01\x01\x01\x01", 6), true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    TQBEDefinition definition;
    Read(definition, std::string{char(c.version), 0, 0, 0, 1, 0, 0, 0} + Entry("X", c.flags));
    ASSERT_EQ(definition.FieldCount(), 1);
    const TQBEField& f = *definition.Fields(0);
    EXPECT_TRUE(f.Queryable && f.MatchPrefix && f.CaseInsensitive);
    EXPECT_EQ(f.DateOnly, c.date_only);
    EXPECT_EQ(f.MatchAnywhere, c.anywhere);
    EXPECT_EQ(f.Soundex, c.soundex);
  }
}

// A field added beforehand must survive each refused read, so a failed read leaves the earlier
// fields in place.
TEST(QBEDefinitionTest, DamagedBlocksAreRefusedAndChangeNothing) {
  struct Case {
    std::string bytes;
    const char* message;
  };
  const std::string on("\x01\x00\x00\x00\x00\x00", 6);
  // A version above 4 has its own message; every other damage, from a cut header to an entry with
  // too few flag bytes, gets the generic one.
  const Case cases[] = {
      {std::string("\x05\x00\x00\x00\x00\x00\x00\x00", 8), "Invalid version of QBEDefinition"},
      {std::string("\x04\x00\x00", 3), "Invalid QBEDefinition data"},
      {std::string("\x04\x00\x00\x00\x02\x00\x00\x00", 8) + Entry("A", on),
       "Invalid QBEDefinition data"},
      {std::string("\x04\x00\x00\x00\x01\x00\x00\x00\xff\xff\xff\x7f", 12) + on,
       "Invalid QBEDefinition data"},
      {std::string("\x04\x00\x00\x00\xff\xff\xff\xff", 8), "Invalid QBEDefinition data"},
      {std::string("\x04\x00\x00\x00\x01\x00\x00\x00", 8) + Entry("AB", "\x01\x00"),
       "Invalid QBEDefinition data"},
  };
  for (const Case& c : cases) {
    TQBEDefinition definition;
    definition.AddField("KEPT");
    try {
      Read(definition, c.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const EReadError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    ASSERT_EQ(definition.FieldCount(), 1);
    EXPECT_EQ(definition.Fields(0)->FieldName(), "KEPT");
  }
}

// Synchronize rebuilds the list in the order of the field definitions. An entry whose name
// matches, regardless of case, is kept as the same object with its flags; a definition without an
// entry gets a new queryable one, and entries without a definition are dropped.
TEST(QBEDefinitionTest, EntriesFollowTheFieldDefinitions) {
  TQBEDefinition definition;
  definition.AddField("gone");
  TQBEField* kept = definition.AddField("name");
  kept->CaseInsensitive = true;
  definition.AddField("NOTES")->Queryable = true;
  TFieldDefs defs(nullptr);
  defs.Add("ID", ftFloat);
  defs.Add("NAME", ftString, 20);
  defs.Add("NOTES", ftOraClob);
  definition.Synchronize(defs);
  ASSERT_EQ(definition.FieldCount(), 3);
  EXPECT_EQ(definition.Fields(0)->FieldName(), "ID");
  EXPECT_TRUE(definition.Fields(0)->Queryable);
  EXPECT_EQ(definition.Fields(1), kept);
  EXPECT_TRUE(kept->CaseInsensitive);
  EXPECT_FALSE(definition.Fields(2)->Queryable) << "a CLOB never holds a condition";
}

}  // namespace
