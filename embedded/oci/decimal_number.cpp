/*
 * Converts numbers between engine Values, text, doubles and the NUMBER byte form through
 * DecimalNumber. DecimalNumber keeps a sign, a digit string without leading or trailing zeros and
 * an exponent, so the value is 0.digits × 10^exponent: 123 is "123" with exponent 3, and 0.05 is
 * "5" with exponent -1. Zero has empty digits, exponent 0 and no sign, and an infinity carries
 * only its flag and sign. Finite results pass through Normalize to keep this form.
 */
#include "embedded/oci/decimal_number.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace ociembedded::oci {
namespace {

// Drops leading zeros (adjusting the exponent) and trailing zeros.
void Normalize(DecimalNumber& d) {
  // Example: "00120" with exponent 5 loses its two leading zeros to become "120" with exponent 3,
  // then "12", still 120.
  size_t lead = 0;
  while (lead < d.digits.size() && d.digits[lead] == '0') ++lead;
  d.digits.erase(0, lead);
  d.exponent -= static_cast<int>(lead);
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) {
    d.exponent = 0;
    // A negative zero becomes plain zero, so "-0" parses as 0.
    d.negative = false;
  }
}

// Rounds half away from zero to at most `max` digits.
void RoundToDigits(DecimalNumber& d, size_t max) {
  if (d.digits.size() <= max) return;
  // Only the first dropped digit decides: "1234" to 3 digits keeps "123", and "1235" gives "124".
  bool up = d.digits[max] >= '5';
  d.digits.resize(max);
  if (up) {
    size_t i = max;
    while (i > 0) {
      --i;
      // A carry through all nines adds a leading 1 and raises the exponent: "999" to 2 digits
      // becomes "100" with exponent + 1, normalized to "1".
      if (d.digits[i] == '9') {
        d.digits[i] = '0';
        if (i == 0) {
          d.digits.insert(d.digits.begin(), '1');
          ++d.exponent;
        }
      } else {
        ++d.digits[i];
        break;
      }
    }
  }
  Normalize(d);
}

std::string Zeros(int n) {
  return n > 0 ? std::string(static_cast<size_t>(n), '0') : std::string();
}

}  // namespace

DecimalNumber DecimalFromInteger(int64_t v) {
  DecimalNumber d;
  // Negating in unsigned arithmetic keeps INT64_MIN representable.
  uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  d.negative = v < 0;
  d.digits = std::to_string(magnitude);
  d.exponent = static_cast<int>(d.digits.size());
  Normalize(d);
  return d;
}

std::optional<DecimalNumber> DecimalFromDouble(double v) {
  if (std::isnan(v)) return std::nullopt;
  DecimalNumber d;
  d.negative = std::signbit(v);
  if (std::isinf(v)) {
    d.infinite = true;
    return d;
  }
  // Negative zero comes back as plain zero.
  if (v == 0) return DecimalNumber{};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));  // d.dddddddddddddde±x: 15 digits
  std::string s(buf);
  size_t e = s.find('e');
  // Example: 1234.5 prints as 1.23450000000000e+03, giving digits "123450000000000" and exponent 3
  // + 1 = 4, normalized to "12345". The + 1 moves the exponent from the d.ddd form to the 0.dddd
  // form.
  d.digits = s.substr(0, 1) + s.substr(2, e - 2);
  d.exponent = std::atoi(s.c_str() + e + 1) + 1;
  Normalize(d);
  return d;
}

std::optional<DecimalNumber> DecimalFromValue(const Value& v) {
  if (v.kind() == Value::Kind::Integer) return DecimalFromInteger(v.AsInteger());
  if (v.kind() == Value::Kind::Real) return DecimalFromDouble(v.AsReal());
  return std::nullopt;
}

std::optional<DecimalNumber> ParseDecimal(std::string_view text) {
  size_t i = 0, n = text.size();
  auto blank = [&](size_t k) { return std::isspace(static_cast<unsigned char>(text[k])) != 0; };
  while (i < n && blank(i)) ++i;
  while (n > i && blank(n - 1)) --n;
  DecimalNumber d;
  if (i < n && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
  bool any = false;
  int point = -1;
  for (; i < n; ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      d.digits += c;
      any = true;
    } else if (c == '.' && point < 0) {
      // Only the first point is taken. A second point ends the digits, and the text then fails the
      // end check.
      point = static_cast<int>(d.digits.size());
    } else {
      break;
    }
  }
  if (!any) return std::nullopt;
  // The exponent counts the digits before the point: "12.5" gives 2 and ".5" gives 0.
  d.exponent = point < 0 ? static_cast<int>(d.digits.size()) : point;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool neg = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
    // An exponent marker must be followed by digits, so "1e" and "1e+" are rejected.
    if (i >= n) return std::nullopt;
    long exp = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
      exp = exp * 10 + (text[i] - '0');
      // The cap keeps the accumulated exponent, and its sum with d.exponent, far from int
      // overflow.
      if (exp > 100000) return std::nullopt;
    }
    d.exponent += static_cast<int>(neg ? -exp : exp);
  }
  // Blanks were trimmed above, so any other trailing character makes the whole text invalid.
  if (i != n) return std::nullopt;
  Normalize(d);
  return d;
}

std::string FormatDecimal(const DecimalNumber& d) {
  if (d.infinite) return d.negative ? "-~" : "~";
  if (d.IsZero()) return "0";
  std::string sign = d.negative ? "-" : "";
  int count = static_cast<int>(d.digits.size());
  std::string positional;
  // Fractions start at the point with no leading zero: digits "5" with exponent -1 give ".05".
  // "12345" with exponent 2 gives "12.345", and "12" with exponent 5 gives "12000".
  if (d.exponent <= 0) {
    positional = "." + Zeros(-d.exponent) + d.digits;
  } else if (d.exponent < count) {
    positional = d.digits.substr(0, d.exponent) + "." + d.digits.substr(d.exponent);
  } else {
    positional = d.digits + Zeros(d.exponent - count);
  }
  // Results of up to 40 characters, sign included, stay positional. Longer results use one digit,
  // then the remaining digits after a point, then E±exponent, so 1 followed by 50 zeros becomes
  // "1E+50".
  if (sign.size() + positional.size() <= 40) return sign + positional;
  std::string mantissa = d.digits.substr(0, 1);
  if (count > 1) mantissa += "." + d.digits.substr(1);
  int exp = d.exponent - 1;
  char buf[16];
  std::snprintf(buf, sizeof buf, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
  return sign + mantissa + buf;
}

double DoubleFromDecimal(const DecimalNumber& d) {
  if (d.infinite)
    return d.negative ? -std::numeric_limits<double>::infinity()
                      : std::numeric_limits<double>::infinity();
  if (d.IsZero()) return 0;
  // strtod reads the same 0.digits × 10^exponent form that the struct holds.
  std::string s = (d.negative ? "-0." : "0.") + d.digits + "e" + std::to_string(d.exponent);
  return std::strtod(s.c_str(), nullptr);
}

Value ValueFromDecimal(const DecimalNumber& d) {
  if (d.IsZero()) return Value::Integer(0);
  int count = static_cast<int>(d.digits.size());
  // The value becomes an Integer only when it has no fraction and at most 19 integral digits;
  // 128-bit accumulation cannot overflow at that length.
  if (!d.infinite && d.exponent >= count && d.exponent <= 19) {
    std::string whole = d.digits + Zeros(d.exponent - count);
    unsigned __int128 magnitude = 0;
    for (char c : whole) magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
    unsigned __int128 limit = static_cast<unsigned __int128>(std::numeric_limits<int64_t>::max());
    if (magnitude <= limit) {
      int64_t v = static_cast<int64_t>(magnitude);
      return Value::Integer(d.negative ? -v : v);
    }
    // A magnitude one past the int64 maximum fits only as a negative number, the int64 minimum.
    if (d.negative && magnitude == limit + 1)
      return Value::Integer(std::numeric_limits<int64_t>::min());
  }
  // Fractions, infinities and integers outside int64 come back as Real.
  return Value::Real(DoubleFromDecimal(d));
}

std::optional<std::string> EncodeOracleNumber(const DecimalNumber& input) {
  // Infinities and zero have fixed encodings, and DecodeOracleNumber recognizes these forms.
  if (input.infinite) return input.negative ? std::string(1, '\x00') : std::string("\xFF\x65", 2);
  DecimalNumber d = input;
  if (d.IsZero()) return std::string(1, '\x80');
  // Align to base 100: the exponent must be even.
  std::string digits = d.digits;
  int exponent = d.exponent;
  // Base-100 pairs need an even exponent, and a leading 0 makes the exponent even without changing
  // the value.
  if (exponent % 2 != 0) {
    digits.insert(digits.begin(), '0');
    ++exponent;
  }
  DecimalNumber aligned{d.negative, digits, exponent, false};
  // Up to 20 base-100 digits; the leading pair may hold a single digit.
  size_t max_digits = digits[0] == '0' ? 39 : 40;
  aligned.digits = digits;
  // Normalize inside RoundToDigits strips the padding zero again, and a carry can change the
  // exponent, so the alignment is repeated below.
  RoundToDigits(aligned, max_digits);
  if (aligned.IsZero()) return std::string(1, '\x80');
  digits = aligned.digits;
  exponent = aligned.exponent;
  if (exponent % 2 != 0) {
    digits.insert(digits.begin(), '0');
    ++exponent;
  }
  // An odd digit count is completed by padding the last pair with a zero.
  if (digits.size() % 2 != 0) digits += '0';
  // Example: 123 becomes "0123" with exponent 4, so e100 = 1. The head byte is 193 + 1 = 194, and
  // the pairs 01 and 23 become bytes 2 and 24. -123 gives head 61, bytes 100 and 78, and a closing
  // 102.
  int e100 = exponent / 2 - 1;  // value = sum(m_i * 100^(e100 - i))
  // A magnitude above this range has no encoding, and one below it is encoded as zero.
  if (e100 > 62) return std::nullopt;
  if (e100 < -65) return std::string(1, '\x80');
  std::string out;
  bool neg = d.negative;
  out += static_cast<char>(neg ? 62 - e100 : 193 + e100);
  for (size_t i = 0; i < digits.size(); i += 2) {
    int pair = (digits[i] - '0') * 10 + (digits[i + 1] - '0');
    out += static_cast<char>(neg ? 101 - pair : pair + 1);
  }
  // A negative number shorter than 21 bytes ends with byte 102, which DecodeOracleNumber strips.
  if (neg && out.size() < 21) out += static_cast<char>(102);
  return out;
}

std::optional<DecimalNumber> DecodeOracleNumber(const uint8_t* bytes, size_t length) {
  if (length == 0 || length > 22) return std::nullopt;
  uint8_t head = bytes[0];
  if (length == 1 && head == 0x80) return DecimalNumber{};
  if (length == 1 && head == 0x00) return DecimalNumber{true, "", 0, true};
  if (length == 2 && head == 0xFF && bytes[1] == 101) return DecimalNumber{false, "", 0, true};
  DecimalNumber d;
  // A clear high bit in the head byte marks a negative number.
  d.negative = (head & 0x80) == 0;
  int e100 = d.negative ? 62 - head : head - 193;
  size_t end = length;
  if (d.negative && end > 1 && bytes[end - 1] == 102) --end;
  if (end < 2) return std::nullopt;
  for (size_t i = 1; i < end; ++i) {
    int pair = d.negative ? 101 - bytes[i] : bytes[i] - 1;
    // Any byte that does not map to a pair in 0..99 makes the whole input invalid.
    if (pair < 0 || pair > 99) return std::nullopt;
    d.digits += static_cast<char>('0' + pair / 10);
    d.digits += static_cast<char>('0' + pair % 10);
  }
  // Example: head 194 with bytes 2 and 24 gives e100 = 1, digits "0123" and exponent 4, which
  // Normalize turns back into 123.
  d.exponent = (e100 + 1) * 2;
  Normalize(d);
  return d;
}

}  // namespace ociembedded::oci
