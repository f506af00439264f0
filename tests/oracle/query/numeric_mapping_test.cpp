#include "oracle/session/numeric_mapping.h"

#include <gtest/gtest.h>

#include "oracle/query/type_codes.h"

namespace {

TEST(NumericMapping, IntegerFloatOrText) {
  struct Case {
    int precision, scale;
    bool force;
    int integer_limit, float_limit;
    int type;
    int size;
  };
  const Case cases[] = {
      {9, 0, false, 9, 0, otInteger, 4},
      {10, 0, false, 9, 0, otFloat, 8},
      {5, 2, false, 9, 0, otFloat, 8},
      {0, 0, false, 9, 0, otFloat, 8},            // unconstrained NUMBER
      {0, 0, false, 9, 15, otString, 46},         // longer than the float limit: text
      {0, -127, false, 9, 0, otFloat, 8},         // FLOAT
      {0, -127, true, 9, 0, otString, 46 + 132},  // FLOAT as text
      {12, 3, false, 9, 10, otString, 15},
      {12, 0, true, 9, 0, otString, 14},
      {12, 0, false, 12, 0, otInteger, 4},
      // A negative scale adds digits: 9 + 2 would overflow a 32-bit integer.
      {9, -2, false, 9, 0, otFloat, 8},
      {7, -2, false, 9, 0, otInteger, 4},
      {9, -2, true, 9, 0, otString, 13},
      // A scale above the precision: NUMBER(3,5) holds "-.00123".
      {3, 5, true, 9, 0, otString, 8},
  };
  for (const auto& c : cases) {
    TNumericMapping m =
        MapNumericColumn(c.precision, c.scale, c.force, c.integer_limit, c.float_limit);
    EXPECT_EQ(m.ExternalType, c.type) << c.precision << "," << c.scale;
    EXPECT_EQ(m.BufferSize, c.size) << c.precision << "," << c.scale;
  }
}

}  // namespace
