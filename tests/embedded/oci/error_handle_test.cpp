/*
 * Checks that an error stack built from one engine error puts the full multi-line text in its
 * first record and each further line in a record of its own. It also keeps the parse offset, and
 * Clear empties both the records and the offset.
 */
#include "embedded/oci/error_handle.h"

#include <gtest/gtest.h>

namespace ociembedded::oci {
namespace {

TEST(ErrorStack, FirstRecordHoldsTheWholeStackAndEachLineFollows) {
  OraError e(6550, "line 1, column 7:");
  e.AddLine(6512, "at line 3");
  e.SetParseOffset(12);
  ErrorStack stack;
  stack.Set(e);
  ASSERT_EQ(stack.Records().size(), 2u);
  EXPECT_EQ(stack.Records()[0].code, 6550);
  EXPECT_EQ(stack.Records()[0].text, "ORA-06550: line 1, column 7:\nORA-06512: at line 3");
  EXPECT_EQ(stack.Records()[1].code, 6512);
  EXPECT_EQ(stack.Records()[1].text, "ORA-06512: at line 3");
  EXPECT_EQ(stack.ParseOffset(), 12);
  stack.Clear();
  EXPECT_TRUE(stack.Records().empty());
  EXPECT_EQ(stack.ParseOffset(), 0);
}

}  // namespace
}  // namespace ociembedded::oci
