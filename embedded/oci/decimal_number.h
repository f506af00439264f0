// DecimalNumber: an exact decimal number (sign, digits, exponent) — the meeting point of the
// engine's numeric Values, the client's numeric texts and Oracle's 22-byte NUMBER format.
// A value type; free functions convert it. Usable from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "embedded/engine/value.h"

namespace ociembedded::oci {

// value = (negative ? -1 : 1) * 0.d1 d2 d3 ... * 10^exponent. Zero has no digits. Digits carry no
// leading or trailing zeros. Infinity (from a binary double) is kept apart.
struct DecimalNumber {
  bool negative = false;
  std::string digits;
  int exponent = 0;
  bool infinite = false;

  bool IsZero() const { return digits.empty() && !infinite; }
  friend bool operator==(const DecimalNumber&, const DecimalNumber&) = default;
};

DecimalNumber DecimalFromInteger(int64_t v);
// 15 significant digits, as a binary double keeps them. NaN gives nullopt.
std::optional<DecimalNumber> DecimalFromDouble(double v);
// Kind::Integer or Kind::Real; nullopt for other kinds.
std::optional<DecimalNumber> DecimalFromValue(const Value& v);

// A numeric literal as Oracle reads text: blanks around, sign, digits, point, exponent.
// nullopt when the text is no number (the caller raises ORA-01722).
std::optional<DecimalNumber> ParseDecimal(std::string_view text);

// Oracle's canonical text (TO_CHAR without a format): ".5", "-1.25", "100", "1E+40".
std::string FormatDecimal(const DecimalNumber& d);

// Integer when exact and within 64 bits, else Real.
Value ValueFromDecimal(const DecimalNumber& d);
double DoubleFromDecimal(const DecimalNumber& d);

// Oracle NUMBER bytes (exponent byte and base-100 mantissa, 1..21 bytes). Rounds to 40 digits;
// nullopt on overflow (ORA-01426). Tiny values underflow to zero.
std::optional<std::string> EncodeOracleNumber(const DecimalNumber& d);
// nullopt when the bytes are no valid NUMBER.
std::optional<DecimalNumber> DecodeOracleNumber(const uint8_t* bytes, size_t length);

}  // namespace ociembedded::oci
