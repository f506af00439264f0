// Conversions between numbers and text in the framework's formats.
// Integers: decimal or hexadecimal ("$1F", "0x1F"), optional sign, leading blanks skipped, nothing
// allowed after the number. Floats: [sign] digits [DecimalSeparator digits] [E [sign] digits],
// blanks around it allowed, no thousand separators.
// Float output rounds the value to 15 significant digits first (the reliable precision of a
// double; more when a larger precision is asked for), then to the requested digits, halves away
// from zero: FormatFloat("0.00", 1.005) is "1.01". A result whose digits are all zero never shows a
// minus sign. Pure functions, any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/currency.h"
#include "framework/core/format_settings.h"

std::string IntToStr(int Value);
std::string IntToStr(int64_t Value);
std::string UIntToStr(uint64_t Value);
// Upper-case hex, at least Digits digits (negative numbers in two's complement of their width).
std::string IntToHex(int Value, int Digits);
std::string IntToHex(int64_t Value, int Digits);

// EConvertError "'<text>' is not a valid integer value" (also on overflow).
int StrToInt(std::string_view S);
int64_t StrToInt64(std::string_view S);
int StrToIntDef(std::string_view S, int Default);
int64_t StrToInt64Def(std::string_view S, int64_t Default);
bool TryStrToInt(std::string_view S, int& Value);
bool TryStrToInt64(std::string_view S, int64_t& Value);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// ffGeneral: shortest of fixed and exponent form with Precision significant digits; exponent form
// ("1E20", "1.5E-5") when the decimal exponent exceeds Precision or the value is below 0.0001.
// ffExponent: "-d.ddd…E+ddd" with Precision digits and at least Digits (0..4) exponent digits.
// ffFixed / ffNumber: Digits (0..18) decimals, ffNumber with thousand separators; both fall back
// to ffExponent when the integral part has more than Precision digits.
// ffCurrency: like ffNumber inside CurrencyFormat / NegCurrFormat.
// NaN and infinities give "NAN", "INF", "-INF".
std::string FloatToStr(double Value);
std::string FloatToStr(double Value, const TFormatSettings& Settings);
std::string FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits);
std::string FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits,
                        const TFormatSettings& Settings);

// Format sections "positive;negative;zero", placeholders 0 and #, the first '.' as decimal point,
// ',' for thousand separators, E+ E- e+ e- exponents, 'text' and "text" literals; other characters
// are copied. An empty format gives FloatToStr.
std::string FormatFloat(std::string_view Format, double Value);
std::string FormatFloat(std::string_view Format, double Value, const TFormatSettings& Settings);
std::string FormatCurr(std::string_view Format, Currency Value);

// EConvertError "'<text>' is not a valid floating point value" (also on overflow).
double StrToFloat(std::string_view S);
double StrToFloat(std::string_view S, const TFormatSettings& Settings);
double StrToFloatDef(std::string_view S, double Default);
double StrToFloatDef(std::string_view S, double Default, const TFormatSettings& Settings);
bool TryStrToFloat(std::string_view S, double& Value);
bool TryStrToFloat(std::string_view S, double& Value, const TFormatSettings& Settings);

// Currency text: up to four decimals, trailing zeros dropped ("1.5", "-0.0001", "100").
std::string CurrToStr(Currency Value);
std::string CurrToStr(Currency Value, const TFormatSettings& Settings);
std::string CurrToStrF(Currency Value, TFloatFormat Format, int Digits);
// Exact decimal parsing, rounded half away from zero to 1/10000. EConvertError
// "'<text>' is not a valid floating point value".
Currency StrToCurr(std::string_view S);
Currency StrToCurr(std::string_view S, const TFormatSettings& Settings);
bool TryStrToCurr(std::string_view S, Currency& Value);
bool TryStrToCurr(std::string_view S, Currency& Value, const TFormatSettings& Settings);
// Rounds half to even at 1/10000; EConvertError "<value> is not within the valid range of
// Currency" for NaN, infinities and values beyond ±922337203685477.5807.
Currency FloatToCurr(double Value);
bool TryFloatToCurr(double Value, Currency& Result);
double CurrToFloat(Currency Value);
