/*
 * Builds a sign, a digit string and a decimal exponent from doubles or scaled integers, rounds
 * that half up on the magnitude, and lays it out as general, exponent, fixed, number or currency
 * text. FloatFormatText rounds to the precision first, picks a layout by format number, and then
 * adds the minus sign or the currency pattern.
 */
#include "framework/core/decimal_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kNoLimit = 100000;

void StripTrailingZeros(std::string& digits) {
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
}

// (-5, 2, true) gives "-05" and (3, 0, false) gives "3": the plus sign appears only with
// alwaysSign.
std::string SignedExponent(int exponent, int minDigits, bool alwaysSign) {
  std::string digits = std::to_string(std::abs(exponent));
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
  if (exponent < 0) return "-" + digits;
  return alwaysSign ? "+" + digits : digits;
}

// Integer digits with a separator every three digits ('\0' for none).
std::string GroupThousands(const std::string& digits, char separator) {
  if (separator == '\0' || digits.size() <= 3) return digits;
  std::string out;
  const size_t n = digits.size();
  // left counts the digits still to come, and a separator follows each nonzero multiple of three,
  // so "1234567" gives "1,234,567".
  for (size_t i = 0; i < n; ++i) {
    out += digits[i];
    const size_t left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out += separator;
  }
  return out;
}

// Digits before and after the point, unpadded.
void SplitFixed(const DecimalText& v, std::string& whole, std::string& fraction) {
  whole.clear();
  fraction.clear();
  if (v.IsZero()) return;
  // Exponent is the count of integer digits: Digits "12" with Exponent 4 gives whole "1200", and
  // "125" with Exponent 1 gives "1" and "25".
  if (v.Exponent > 0) {
    const size_t e = static_cast<size_t>(v.Exponent);
    whole = v.Digits.substr(0, std::min(e, v.Digits.size()));
    if (whole.size() < e) whole.append(e - whole.size(), '0');
    if (v.Digits.size() > e) fraction = v.Digits.substr(e);
  } else {
    // Digits "5" with Exponent -2 (0.005) gives fraction "005" and an empty whole.
    fraction.assign(static_cast<size_t>(-v.Exponent), '0');
    fraction += v.Digits;
  }
}

}  // namespace

DecimalText DecimalText::FromDouble(double value, int significant) {
  DecimalText d;
  // The sign is read before the NaN and zero tests, so -0.0 keeps Negative; FloatFormatText prints
  // a sign only when digits remain.
  d.Negative = std::signbit(value);
  if (std::isnan(value)) {
    d.NaN = true;
    return d;
  }
  if (std::isinf(value)) {
    d.Infinite = true;
    return d;
  }
  if (value == 0) return d;
  significant = std::clamp(significant, 15, 18);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(value));
  // buf is "d.ddddde±xx"
  const char* e = buf;
  while (*e && *e != 'e') {
    if (*e >= '0' && *e <= '9') d.Digits += *e;
    ++e;
  }
  // The text means d.ddd×10^x while Digits means 0.dddd×10^Exponent, hence the +1: 123.45 gives
  // "1.23450000000000e+02", then Digits "12345" and Exponent 3.
  d.Exponent = std::atoi(e + 1) + 1;
  StripTrailingZeros(d.Digits);
  return d;
}

DecimalText DecimalText::FromScaled(int64_t value, int scale) {
  DecimalText d;
  d.Negative = value < 0;
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  if (magnitude == 0) return d;
  d.Digits = std::to_string(magnitude);
  // 12345 at scale 4 gives Exponent 1, that is 1.2345.
  d.Exponent = static_cast<int>(d.Digits.size()) - scale;
  StripTrailingZeros(d.Digits);
  return d;
}

void DecimalText::Round(int precision, int decimals) {
  if (IsSpecial() || Digits.empty()) return;
  // keep is the number of leading digits to retain, the tighter of the two bounds: 9.995 (Digits
  // "9995", Exponent 1) with 2 decimals keeps 3.
  const long keep = std::min<long>(precision, static_cast<long>(Exponent) + decimals);
  if (keep >= static_cast<long>(Digits.size())) return;
  // The whole value lies below half of the last kept place, so it rounds to zero.
  if (keep < 0) {
    Digits.clear();
    return;
  }
  const bool up = Digits[keep] >= '5';
  Digits.resize(keep);
  if (up) {
    // The carry turns trailing 9s into 0s; when every kept digit was 9, a leading 1 is added and
    // Exponent grows. So 9.995 becomes "1000" with Exponent 2, which strips to 10.
    long i = keep - 1;
    while (i >= 0 && Digits[i] == '9') Digits[i--] = '0';
    if (i >= 0) {
      ++Digits[i];
    } else {
      Digits.insert(Digits.begin(), '1');
      ++Exponent;
    }
  }
  StripTrailingZeros(Digits);
}

std::string SpecialText(const DecimalText& v) {
  if (v.NaN) return "NAN";
  return v.Negative ? "-INF" : "INF";
}

std::string ExponentText(DecimalText v, int precision, int expDigits, char decimalSeparator) {
  v.Round(precision, kNoLimit);
  std::string mantissa = v.Digits;
  // The mantissa is zero-padded to exactly precision digits, so zero prints as "0.000E+00" at
  // precision 4 with ExpDigits 2 and a '.' separator.
  mantissa.resize(std::max(precision, 1), '0');
  std::string out(1, mantissa[0]);
  if (mantissa.size() > 1) {
    out += decimalSeparator;
    out.append(mantissa, 1);
  }
  const int exponent = v.IsZero() ? 0 : v.Exponent - 1;
  return out + "E" + SignedExponent(exponent, expDigits, true);
}

std::string GeneralText(DecimalText v, int precision, int expDigits, char decimalSeparator) {
  v.Round(precision, kNoLimit);
  if (v.IsZero()) return "0";
  // Scientific when the integer digits exceed precision or the value is below 0.0001: 0.0001 stays
  // "0.0001", while 0.00001 becomes "1E-5" at ExpDigits 0.
  if (v.Exponent > precision || v.Exponent < -3) {
    std::string out(1, v.Digits[0]);
    if (v.Digits.size() > 1) {
      out += decimalSeparator;
      out.append(v.Digits, 1);
    }
    return out + "E" + SignedExponent(v.Exponent - 1, expDigits, false);
  }
  std::string whole, fraction;
  SplitFixed(v, whole, fraction);
  if (whole.empty()) whole = "0";
  return fraction.empty() ? whole : whole + decimalSeparator + fraction;
}

std::string FixedText(DecimalText v, int digits, char decimalSeparator, char thousandSeparator) {
  v.Round(kNoLimit, digits);
  std::string whole, fraction;
  SplitFixed(v, whole, fraction);
  if (whole.empty()) whole = "0";
  std::string out = GroupThousands(whole, thousandSeparator);
  if (digits > 0) {
    fraction.resize(digits, '0');
    out += decimalSeparator;
    out += fraction;
  }
  return out;
}

namespace {

// Four positive and sixteen negative layouts; 0 and any unlisted value take the default. "$" and
// "1.50" with NegCurrFormat 8 give "-1.50 $".
std::string CurrencyPattern(const std::string& amount, bool negative, const TFormatSettings& s) {
  const std::string& c = s.CurrencyString;
  if (!negative) {
    switch (s.CurrencyFormat) {
      case 1:
        return amount + c;
      case 2:
        return c + " " + amount;
      case 3:
        return amount + " " + c;
      default:
        return c + amount;
    }
  }
  switch (s.NegCurrFormat) {
    case 1:
      return "-" + c + amount;
    case 2:
      return c + "-" + amount;
    case 3:
      return c + amount + "-";
    case 4:
      return "(" + amount + c + ")";
    case 5:
      return "-" + amount + c;
    case 6:
      return amount + "-" + c;
    case 7:
      return amount + c + "-";
    case 8:
      return "-" + amount + " " + c;
    case 9:
      return "-" + c + " " + amount;
    case 10:
      return amount + " " + c + "-";
    case 11:
      return c + " " + amount + "-";
    case 12:
      return c + " -" + amount;
    case 13:
      return amount + "- " + c;
    case 14:
      return "(" + c + " " + amount + ")";
    case 15:
      return "(" + amount + " " + c + ")";
    default:
      return "(" + c + amount + ")";
  }
}

}  // namespace

std::string FloatFormatText(const DecimalText& value, int format, int precision, int digits,
                            const TFormatSettings& s) {
  if (value.IsSpecial()) return SpecialText(value);
  precision = std::clamp(precision, 1, 19);  // 19 holds every Currency digit
  DecimalText v = value;
  v.Round(precision, kNoLimit);
  std::string text;
  switch (format) {
    case 1:  // ffExponent
      text = ExponentText(v, precision, std::clamp(digits, 0, 4), s.DecimalSeparator);
      break;
    case 2:  // ffFixed
    case 3:  // ffNumber
    case 4:  // ffCurrency
      // A value with too many integer digits for fixed notation, such as 1e20 at precision 15,
      // falls back to exponent text.
      if (v.Exponent > precision) {
        text = ExponentText(v, precision, std::clamp(digits, 0, 4), s.DecimalSeparator);
      } else {
        digits = std::clamp(digits, 0, 18);
        v.Round(kNoLimit, digits);
        text = FixedText(v, digits, s.DecimalSeparator, format == 2 ? '\0' : s.ThousandSeparator);
      }
      break;
    default:
      text = GeneralText(v, precision, std::clamp(digits, 0, 4), s.DecimalSeparator);
      break;
  }
  // Tested after rounding, so -0.004 with 2 digits prints "0.00" without a sign.
  const bool negative = v.Negative && !v.IsZero();
  if (format == 4) return CurrencyPattern(text, negative, s);
  return negative ? "-" + text : text;
}
