/*
 * Tests rowid text in both forms. The 18-character extended form parses into object number,
 * relative file, block and row. The restricted hex form block.row.file has no object number. Both
 * forms format back to the same text. Wrong lengths, characters outside the alphabet and non-hex
 * digits are rejected.
 */
#include "embedded/oci/rowid_descriptor.h"

#include <gtest/gtest.h>

namespace ociembedded::oci {
namespace {

TEST(RowidDescriptor, ExtendedTextRoundTripsThroughFourParts) {
  auto r = ParseRowid("AAAR3sAAEAAAACXAAA");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->object_number, 73196u);  // R=17, 3=55, s=44: 17*4096 + 55*64 + 44
  EXPECT_EQ(r->relative_file, 4);
  EXPECT_EQ(r->block_number, 151u);
  EXPECT_EQ(r->row_number, 0);
  EXPECT_EQ(FormatRowid(*r), "AAAR3sAAEAAAACXAAA");
}

TEST(RowidDescriptor, RestrictedFormHasNoObjectNumber) {
  auto r = ParseRowid("00000097.0002.0004");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->object_number, 0u);
  EXPECT_EQ(r->block_number, 0x97u);
  EXPECT_EQ(r->row_number, 2);
  EXPECT_EQ(r->relative_file, 4);
  EXPECT_EQ(FormatRowid(*r), "00000097.0002.0004");
}

TEST(RowidDescriptor, RejectsTextThatIsNoRowid) {
  for (const char* bad :
       {"", "short", "AAAR3sAAEAAAACXAA!", "AAAR3sAAEAAAACXAAAA", "0000009G.0002.0004"})
    EXPECT_FALSE(ParseRowid(bad).has_value()) << bad;
}

}  // namespace
}  // namespace ociembedded::oci
