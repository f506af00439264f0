#include "oracle/session/numeric_mapping.h"

#include <algorithm>

#include "oracle/query/type_codes.h"

namespace {

constexpr int kFloatScale = -127;
constexpr int kMaxPrecision = 38;
// Sign, 38 digits, point, "E", exponent sign and three digits, terminator: the longest text of
// any NUMBER value.
constexpr int32_t kLongestNumberText = 46;

}  // namespace

TNumericMapping MapNumericColumn(int Precision, int Scale, bool ForceString, int IntegerLimit,
                                 int FloatLimit) {
  bool is_float = Scale == kFloatScale;
  bool unconstrained = is_float || (Precision == 0 && Scale == 0);
  if (is_float) {
    Precision = kMaxPrecision;
    Scale = 1;
  } else if (Precision == 0 && Scale == 0) {
    Precision = kMaxPrecision;
  }
  // A negative scale adds whole digits: NUMBER(9,-2) holds eleven.
  int whole_digits = Precision - Scale;
  if (!ForceString && Scale <= 0 && whole_digits <= IntegerLimit) return {otInteger, 4};
  if (!ForceString && (FloatLimit == 0 || Precision <= FloatLimit)) return {otFloat, 8};
  int32_t size = Scale > 0 ? std::max(Precision, Scale) + 3 : whole_digits + 2;
  if (unconstrained) size = std::max(size, kLongestNumberText);
  if (is_float) size += 132;
  return {otString, size};
}
