/*
 * Converts integers, floats and Currency values to and from text. Integer parsing goes through
 * ParseInteger with the target range and hex width. Float and Currency parsing first pass
 * NormaliseFloat, which checks the syntax and rewrites the number with '.' for std::from_chars.
 * Currency text without an exponent is then read digit by digit in a 128-bit integer. Output hands
 * DecimalText, built from the double or from Currency's scaled integer with four decimals, to the
 * formatters with FormatSettings() or the given settings.
 */
#include "framework/core/number_convert.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "framework/core/decimal_text.h"
#include "framework/core/exceptions.h"

namespace {

// Used by TrimBlanks for float text; ParseInteger skips leading spaces only and allows nothing
// after the digits.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses [blanks][sign](digits | $hex | 0xhex). Hex accepts up to HexBits bits and wraps into the
// signed range; decimal must fit [Min, Max].
bool ParseInteger(std::string_view s, int64_t min, int64_t max, int hexBits, int64_t& out) {
  // A sign, then '$' or '0x', selects hex; text with no digits after these, such as "-" or "0x",
  // fails.
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  bool hex = false;
  if (i < s.size() && s[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= s.size()) return false;
  uint64_t value = 0;
  // Shifting by 64 would be undefined, so the 64-bit mask is built directly; for 32 bits it is
  // 0xFFFFFFFF.
  const uint64_t hexLimit = hexBits == 64 ? ~uint64_t{0} : (uint64_t{1} << hexBits) - 1;
  // Magnitude allowed for decimal: -(min+1)+1 avoids negating min itself, giving 2147483648 for a
  // negative int and 2147483647 for a positive one.
  const uint64_t decLimit =
      negative ? static_cast<uint64_t>(-(min + 1)) + 1 : static_cast<uint64_t>(max);
  for (; i < s.size(); ++i) {
    const int digit = hex ? HexValue(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
    if (digit < 0) return false;
    const uint64_t base = hex ? 16 : 10;
    const uint64_t limit = hex ? hexLimit : decLimit;
    // Rejects a step when value*base+digit would pass limit, without overflowing. For "2147483648"
    // the last step has value 214748364 against (2147483647-8)/10 = 214748363, so it fails, while
    // "-2147483648" passes against 214748364.
    if (value > (limit - digit) / base) return false;
    value = value * base + digit;
  }
  if (hex) {
    // Hex digits are a bit pattern of the target width.
    int64_t pattern =
        hexBits == 64 ? static_cast<int64_t>(value)
                      : static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(value)));
    out = negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(pattern)) : pattern;
    // Negation is done in unsigned arithmetic and then rewrapped to int32: "-$80000000" gives
    // 2147483648, which wraps back to -2147483648.
    if (hexBits == 32) out = static_cast<int32_t>(static_cast<uint32_t>(out));
    return true;
  }
  // Unsigned negation lets "-9223372036854775808" reach int64 min without signed overflow.
  out = negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
  return true;
}

[[noreturn]] void InvalidInteger(std::string_view s) {
  throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
}

[[noreturn]] void InvalidFloat(std::string_view s) {
  throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
}

// Checks the framework's float syntax and rewrites it with '.' for from_chars.
bool NormaliseFloat(std::string_view s, char decimalSeparator, std::string& ascii,
                    long& exponentValue, bool& hasExponent) {
  // At least one mantissa digit is needed, before or after the separator, so "." and "e5" fail.
  // Only the given separator is accepted, once, and any other leftover character fails the final
  // check. Example with ',': " -1,5E3 " becomes "-1.5e3".
  s = TrimBlanks(s);
  size_t i = 0;
  ascii.clear();
  exponentValue = 0;
  hasExponent = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') ascii += '-';
    ++i;
  }
  int digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ascii += s[i++], ++digits;
  if (i < s.size() && s[i] == decimalSeparator) {
    ascii += '.';
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ascii += s[i++], ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    hasExponent = true;
    ascii += 'e';
    ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (negative) ascii += '-';
    int expDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      ascii += s[i];
      // Only the exponent's sign is used later; growth stops once the value reaches 100000, so
      // long runs of exponent digits cannot overflow the long.
      if (exponentValue < 100000) exponentValue = exponentValue * 10 + (s[i] - '0');
      ++i, ++expDigits;
    }
    if (expDigits == 0) return false;
    if (negative) exponentValue = -exponentValue;
  }
  return i == s.size();
}

}  // namespace

std::string IntToStr(int Value) { return std::to_string(Value); }
std::string IntToStr(int64_t Value) { return std::to_string(Value); }
std::string UIntToStr(uint64_t Value) { return std::to_string(Value); }

// Builds digits from the low nibble up on the value's unsigned bit pattern, so int64 -1 gives
// sixteen F. IntToHex(255, 4) gives "00FF", and padding never goes past 32 digits.
std::string IntToHex(int64_t Value, int Digits) {
  static const char kHex[] = "0123456789ABCDEF";
  uint64_t v = static_cast<uint64_t>(Value);
  std::string out;
  do {
    out.insert(out.begin(), kHex[v & 15]);
    v >>= 4;
  } while (v);
  if (static_cast<int>(out.size()) < Digits) out.insert(0, std::min(Digits, 32) - out.size(), '0');
  return out;
}

std::string IntToHex(int Value, int Digits) {
  // Going through uint32 keeps a negative int to eight digits: -1 gives "FFFFFFFF".
  return IntToHex(static_cast<int64_t>(static_cast<uint32_t>(Value)), Digits);
}

bool TryStrToInt(std::string_view S, int& Value) {
  int64_t v;
  // Hex is read at 32 bits, so "$FFFFFFFF" reads as -1 while decimal "4294967295" fails the range.
  if (!ParseInteger(S, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 32, v))
    return false;
  Value = static_cast<int>(v);
  return true;
}

bool TryStrToInt64(std::string_view S, int64_t& Value) {
  return ParseInteger(S, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                      64, Value);
}

int StrToInt(std::string_view S) {
  int v;
  if (!TryStrToInt(S, v)) InvalidInteger(S);
  return v;
}

int64_t StrToInt64(std::string_view S) {
  int64_t v;
  if (!TryStrToInt64(S, v)) InvalidInteger(S);
  return v;
}

int StrToIntDef(std::string_view S, int Default) {
  int v;
  return TryStrToInt(S, v) ? v : Default;
}

int64_t StrToInt64Def(std::string_view S, int64_t Default) {
  int64_t v;
  return TryStrToInt64(S, v) ? v : Default;
}

std::string FloatToStr(double Value) { return FloatToStr(Value, FormatSettings()); }

std::string FloatToStr(double Value, const TFormatSettings& Settings) {
  return FloatToStrF(Value, ffGeneral, 15, 0, Settings);
}

std::string FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits) {
  return FloatToStrF(Value, Format, Precision, Digits, FormatSettings());
}

std::string FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits,
                        const TFormatSettings& Settings) {
  return FloatFormatText(DecimalText::FromDouble(Value, Precision), Format, Precision, Digits,
                         Settings);
}

std::string FormatFloat(std::string_view Format, double Value) {
  return FormatFloat(Format, Value, FormatSettings());
}

std::string FormatFloat(std::string_view Format, double Value, const TFormatSettings& Settings) {
  return FormatDecimal(Format, DecimalText::FromDouble(Value, 15), Settings);
}

std::string FormatCurr(std::string_view Format, Currency Value) {
  return FormatDecimal(Format, DecimalText::FromScaled(Value.Scaled(), 4), FormatSettings());
}

bool TryStrToFloat(std::string_view S, double& Value, const TFormatSettings& Settings) {
  std::string ascii;
  long exponent;
  bool hasExponent;
  if (!NormaliseFloat(S, Settings.DecimalSeparator, ascii, exponent, hasExponent)) return false;
  double v = 0;
  const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
  // A negative exponent marks an out-of-range result as underflow, so "1e-400" reads as 0 while
  // "1e400" fails.
  if (ec == std::errc::result_out_of_range) {
    // Underflow reads as zero; overflow is an error.
    if (!hasExponent || exponent >= 0) return false;
    v = 0;
  } else if (ec != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(v)) {
    return false;
  }
  Value = v;
  return true;
}

bool TryStrToFloat(std::string_view S, double& Value) {
  return TryStrToFloat(S, Value, FormatSettings());
}

double StrToFloat(std::string_view S, const TFormatSettings& Settings) {
  double v;
  if (!TryStrToFloat(S, v, Settings)) InvalidFloat(S);
  return v;
}

double StrToFloat(std::string_view S) { return StrToFloat(S, FormatSettings()); }

double StrToFloatDef(std::string_view S, double Default, const TFormatSettings& Settings) {
  double v;
  return TryStrToFloat(S, v, Settings) ? v : Default;
}

double StrToFloatDef(std::string_view S, double Default) {
  return StrToFloatDef(S, Default, FormatSettings());
}

std::string CurrToStr(Currency Value) { return CurrToStr(Value, FormatSettings()); }

std::string CurrToStr(Currency Value, const TFormatSettings& Settings) {
  return GeneralText(DecimalText::FromScaled(Value.Scaled(), 4), 19, 0, Settings.DecimalSeparator)
      .insert(0, Value.Scaled() < 0 ? "-" : "");
}

std::string CurrToStrF(Currency Value, TFloatFormat Format, int Digits) {
  return FloatFormatText(DecimalText::FromScaled(Value.Scaled(), 4), Format, 19, Digits,
                         FormatSettings());
}

bool TryStrToCurr(std::string_view S, Currency& Value, const TFormatSettings& Settings) {
  std::string ascii;
  long exponent;
  bool hasExponent;
  if (!NormaliseFloat(S, Settings.DecimalSeparator, ascii, exponent, hasExponent)) return false;
  // Exponent forms go through double and TryFloatToCurr, so they round as that function does
  // rather than exactly.
  if (hasExponent) {
    double v;
    return TryStrToFloat(S, v, Settings) && TryFloatToCurr(v, Value);
  }
  // Exact: whole units and the first four decimals, the fifth rounds half away from zero.
  const bool negative = ascii[0] == '-';
  size_t i = negative ? 1 : 0;
  __int128 scaled = 0;
  const __int128 limit = static_cast<__int128>(std::numeric_limits<int64_t>::max()) + 1;
  for (; i < ascii.size() && ascii[i] != '.'; ++i) {
    scaled = scaled * 10 + (ascii[i] - '0');
    // Checked after each digit, so a long integer part cannot overflow the 128-bit accumulator.
    if (scaled * Currency::kScale > limit) return false;
  }
  scaled *= Currency::kScale;
  // place steps 1000, 100, 10, 1 for four decimals and reaches 0 at the fifth, which only rounds:
  // "1.23456" gives 12345 plus one for the 6, 12346, and "-0.00005" gives -1.
  int place = 1000;
  if (i < ascii.size()) ++i;  // the point
  for (; i < ascii.size(); ++i, place /= 10) {
    const int digit = ascii[i] - '0';
    if (place > 0) {
      scaled += digit * place;
    } else {
      if (digit >= 5) ++scaled;
      break;
    }
  }
  if (negative) scaled = -scaled;
  // Allows -2^63 but not +2^63, matching the int64 range.
  if (scaled >= limit || scaled < -limit) return false;
  Value = Currency::FromScaled(static_cast<int64_t>(scaled));
  return true;
}

bool TryStrToCurr(std::string_view S, Currency& Value) {
  return TryStrToCurr(S, Value, FormatSettings());
}

Currency StrToCurr(std::string_view S, const TFormatSettings& Settings) {
  Currency v;
  if (!TryStrToCurr(S, v, Settings)) InvalidFloat(S);
  return v;
}

Currency StrToCurr(std::string_view S) { return StrToCurr(S, FormatSettings()); }

bool TryFloatToCurr(double Value, Currency& Result) {
  // nearbyint in the default rounding mode sends halves to even. The negated range test also fails
  // for NaN, and the upper bound is exclusive because 2^63 does not fit int64.
  const double scaled = std::nearbyint(Value * Currency::kScale);
  if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0)) return false;
  Result = Currency::FromScaled(static_cast<int64_t>(scaled));
  return true;
}

Currency FloatToCurr(double Value) {
  Currency c;
  if (!TryFloatToCurr(Value, c))
    throw EConvertError(FloatToStr(Value) + " is not within the valid range of Currency");
  return c;
}

double CurrToFloat(Currency Value) { return Value.ToDouble(); }
