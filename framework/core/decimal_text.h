// Decimal digit strings behind the float and currency formatting routines: a value as sign,
// digits and decimal exponent, rounded the way the framework's formats round (halves away from
// zero). Internal to framework/core's number and Format code; pure functions, any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/format_settings.h"

struct DecimalText {
  bool Negative = false;
  bool NaN = false;
  bool Infinite = false;
  int Exponent = 0;    // value = 0.<Digits> × 10^Exponent
  std::string Digits;  // no trailing zeros; empty for zero

  bool IsZero() const { return Digits.empty() && !NaN && !Infinite; }
  bool IsSpecial() const { return NaN || Infinite; }

  // The double rounded to Significant digits (at least 15, the reliable precision of a double).
  static DecimalText FromDouble(double Value, int Significant);
  // Exact value of a scaled integer (Currency: Scale 4).
  static DecimalText FromScaled(int64_t Value, int Scale);

  // Keeps at most Precision significant digits and Decimals digits after the point.
  void Round(int Precision, int Decimals);
};

// "NAN", "INF" or "-INF".
std::string SpecialText(const DecimalText& Value);
// Unsigned texts; callers add the sign (only when Digits is not empty).
std::string GeneralText(DecimalText Value, int Precision, int ExpDigits, char DecimalSeparator);
std::string ExponentText(DecimalText Value, int Precision, int ExpDigits, char DecimalSeparator);
std::string FixedText(DecimalText Value, int Digits, char DecimalSeparator, char ThousandSeparator);
// ffGeneral / ffExponent / ffFixed / ffNumber / ffCurrency (as the TFloatFormat values 0..4).
std::string FloatFormatText(const DecimalText& Value, int Format, int Precision, int Digits,
                            const TFormatSettings& Settings);
// FormatFloat's section language over an unrounded value.
std::string FormatDecimal(std::string_view Format, const DecimalText& Value,
                          const TFormatSettings& Settings);
