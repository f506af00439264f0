// NumberText: Oracle NUMBER semantics over the engine's binary storage (64-bit integers and
// doubles): the text Oracle shows for a number (".5", "-12", "1E+20"), strict parsing with
// ORA-01722, rounding to a scale and the precision check, and TO_CHAR number format models.
// Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ociembedded {

struct Number {
  bool is_int = true;
  int64_t i = 0;
  double d = 0;
  double AsDouble() const { return is_int ? static_cast<double>(i) : d; }
};

// The canonical text of a number as TO_CHAR(n) writes it.
std::string NumberToText(const Number& n);
// Parses a numeric text (blanks around allowed). False when it is not a number.
bool ParseNumber(std::string_view text, Number* out);
// Returns `n` rounded half away from zero to `scale` decimals (negative scale rounds left).
Number RoundNumber(const Number& n, int scale);
Number TruncNumber(const Number& n, int scale);
// 10^k, exact (and cheap) for 0 <= k <= 22.
double Pow10(int k);
// Normalizes a double that holds an integer value into an integer.
Number Normalize(double d);
// TO_CHAR(number, fmt) with 9 0 . , D G $ S MI PR FM EEEE X; '#' fill on overflow.
std::string FormatNumber(const Number& n, std::string_view fmt);

}  // namespace ociembedded
