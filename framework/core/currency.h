// Currency: the framework's fixed-point money value, a 64-bit integer counting 1/10000 units.
// A plain value type: copy it freely, use it from any thread.
#pragma once

#include <compare>
#include <cstdint>

class Currency {
 public:
  static constexpr int64_t kScale = 10000;

  constexpr Currency() noexcept = default;
  // Whole units; exact.
  constexpr Currency(int units) noexcept : scaled_(int64_t{units} * kScale) {}

  // The raw scaled value: Currency::FromScaled(15000) is 1.5.
  static constexpr Currency FromScaled(int64_t scaled) noexcept {
    Currency c;
    c.scaled_ = scaled;
    return c;
  }
  constexpr int64_t Scaled() const noexcept { return scaled_; }
  double ToDouble() const noexcept { return static_cast<double>(scaled_) / kScale; }

  // Arithmetic raises EOverflow (framework/core/math_errors.h) when the result leaves the range;
  // division by zero raises EZeroDivide. Products and quotients round half to even at 1/10000.
  Currency operator-() const;
  Currency& operator+=(Currency other);
  Currency& operator-=(Currency other);
  friend Currency operator+(Currency a, Currency b) { return a += b; }
  friend Currency operator-(Currency a, Currency b) { return a -= b; }
  friend Currency operator*(Currency a, Currency b);
  friend Currency operator/(Currency a, Currency b);

  friend constexpr bool operator==(Currency a, Currency b) noexcept = default;
  friend constexpr auto operator<=>(Currency a, Currency b) noexcept = default;

 private:
  int64_t scaled_ = 0;
};
