/*
 * Implements the checked arithmetic of Currency: each result is computed in 128-bit integers and
 * narrowed by Checked, which raises EOverflow when the value falls outside int64_t.
 */
#include "framework/core/currency.h"

#include <cmath>

#include "framework/core/math_errors.h"

namespace {

[[noreturn]] void Overflow() { throw EOverflow("Arithmetic overflow"); }

int64_t Checked(__int128 value) {
  if (value > INT64_MAX || value < INT64_MIN) Overflow();
  return static_cast<int64_t>(value);
}

// Divides rounding half to even.
__int128 DivideEven(__int128 n, __int128 d) {
  __int128 q = n / d;
  const __int128 r = n % d;
  const __int128 twice = (r < 0 ? -r : r) * 2;
  const __int128 ad = d < 0 ? -d : d;
  // Steps away from zero when the remainder is over half the divisor, or exactly half with an odd
  // quotient: 25/10 gives q=2, tie, even, so 2; 35/10 gives q=3, tie, odd, so 4.
  if (twice > ad || (twice == ad && (q % 2 != 0))) q += ((n < 0) != (d < 0)) ? -1 : 1;
  return q;
}

}  // namespace

Currency Currency::operator-() const {
  return FromScaled(Checked(-static_cast<__int128>(scaled_)));
}

Currency& Currency::operator+=(Currency other) {
  scaled_ = Checked(static_cast<__int128>(scaled_) + other.scaled_);
  return *this;
}

Currency& Currency::operator-=(Currency other) {
  scaled_ = Checked(static_cast<__int128>(scaled_) - other.scaled_);
  return *this;
}

Currency operator*(Currency a, Currency b) {
  // The product carries kScale twice, so one division restores the scale: 1.5 * 2 is 15000*20000 =
  // 300000000, divided by 10000 is 30000, which is 3.
  const __int128 product = static_cast<__int128>(a.scaled_) * b.scaled_;
  return Currency::FromScaled(Checked(DivideEven(product, Currency::kScale)));
}

Currency operator/(Currency a, Currency b) {
  if (b.scaled_ == 0) throw EZeroDivide("Division by zero");
  // Scaling the numerator first keeps the quotient at 1/10000 precision.
  const __int128 numerator = static_cast<__int128>(a.scaled_) * Currency::kScale;
  return Currency::FromScaled(Checked(DivideEven(numerator, b.scaled_)));
}
