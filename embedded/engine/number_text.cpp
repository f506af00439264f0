/*
 * Converts between the engine's Number (an int64 or a double) and Oracle-style text, and rounds or
 * truncates it to a scale. ParseNumber checks the syntax by hand and keeps a plain integer literal
 * as int64 when strtoll accepts it whole. Everything else goes through strtod and Normalize, which
 * turns whole-valued doubles back into integers. RoundNumber and TruncNumber use exact integer
 * arithmetic for integers and scale doubles by Pow10. FormatNumber strips the sign, currency and
 * exponent elements from a TO_CHAR model, lays out the digits rounded by RoundNumber, then
 * reapplies those elements.
 */
#include "embedded/engine/number_text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "embedded/engine/ora_error.h"

namespace ociembedded {

std::string NumberToText(const Number& n) {
  // Integers print exactly and never use an exponent, however large they are.
  if (n.is_int) return std::to_string(n.i);
  double d = n.d;
  if (std::isnan(d)) return "Nan";
  if (std::isinf(d)) return d > 0 ? "~" : "-~";
  char buf[64];
  double a = std::fabs(d);
  // Nonzero magnitudes of 1e40 and above, or below 1e-30, use scientific form. %.14E gives 15
  // significant digits, trailing mantissa zeros are dropped and the exponent is padded to two
  // digits, so 1.5e45 becomes "1.5E+45".
  if (a != 0 && (a >= 1e40 || a < 1e-30)) {
    std::snprintf(buf, sizeof buf, "%.14E", d);
    std::string s = buf;
    size_t e = s.find('E');
    std::string mant = s.substr(0, e), exp = s.substr(e + 1);
    if (mant.find('.') != std::string::npos) {
      while (mant.back() == '0') mant.pop_back();
      if (mant.back() == '.') mant.pop_back();
    }
    int ev = std::atoi(exp.c_str());
    return mant + "E" + (ev < 0 ? "-" : "+") + (std::abs(ev) < 10 ? "0" : "") +
           std::to_string(std::abs(ev));
  }
  // Other values get 15 significant digits. If %g still picks an exponent (1e15 and up, or below
  // 1e-4), the value is reprinted in fixed notation with 40 decimals when |d| < 1 or none
  // otherwise, and trailing zeros are removed.
  std::snprintf(buf, sizeof buf, "%.15g", d);
  std::string s = buf;
  if (s.find('e') != std::string::npos) {
    std::snprintf(buf, sizeof buf, "%.*f", a < 1 ? 40 : 0, d);
    s = buf;
    if (s.find('.') != std::string::npos) {
      while (s.back() == '0') s.pop_back();
      if (s.back() == '.') s.pop_back();
    }
  }
  // The zero before the point is dropped, so "0.5" becomes ".5" and "-0.25" becomes "-.25".
  if (s.rfind("0.", 0) == 0)
    s.erase(0, 1);
  else if (s.rfind("-0.", 0) == 0)
    s.erase(1, 1);
  return s;
}

bool ParseNumber(std::string_view text, Number* out) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  // Empty or all-blank text is not a number.
  if (b == e) return false;
  std::string s(text.substr(b, e - b));
  size_t p = 0;
  if (s[p] == '+' || s[p] == '-') ++p;
  bool digits = false, dot = false, exp = false;
  // One pass checks the grammar: an optional sign, digits with at most one point, then an optional
  // exponent. The exponent must follow a digit, may carry its own sign and must not end the text,
  // so "1e+" fails. A point after the exponent is rejected.
  for (; p < s.size(); ++p) {
    char c = s[p];
    if (std::isdigit(static_cast<unsigned char>(c)))
      digits = true;
    else if (c == '.' && !dot && !exp)
      dot = true;
    else if ((c == 'e' || c == 'E') && digits && !exp) {
      exp = true;
      if (p + 1 < s.size() && (s[p + 1] == '+' || s[p + 1] == '-')) ++p;
      if (p + 1 >= s.size()) return false;
    } else
      return false;
  }
  if (!digits) return false;
  // Plain integer literals stay exact as int64. One out of range makes strtoll set ERANGE and
  // falls through to the double path, so "99999999999999999999" ends as a double.
  if (!dot && !exp) {
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno == 0 && *end == '\0') {
      out->is_int = true;
      out->i = v;
      return true;
    }
  }
  *out = Normalize(std::strtod(s.c_str(), nullptr));
  return true;
}

Number Normalize(double d) {
  Number n;
  // Whole values below 9.2e18 in magnitude fit int64, so 3.0 becomes the integer 3, while 1e19,
  // 2.5 and NaN stay doubles.
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18) {
    n.is_int = true;
    n.i = static_cast<int64_t>(d);
  } else {
    n.is_int = false;
    n.d = d;
  }
  return n;
}

double Pow10(int k) {
  // Positive powers up to 1e22 are exact doubles: a table lookup gives the same value as pow.
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // Negative k and k above 22 fall back to std::pow.
  if (k >= 0 && k <= 22) return kExact[k];
  return std::pow(10.0, k);
}

Number RoundNumber(const Number& n, int scale) {
  // Integers have no decimals to drop, so a non-negative scale leaves them unchanged.
  if (n.is_int && scale >= 0) return n;
  if (n.is_int) {
    int64_t m = 1;
    // m is 10 to the power -scale, capped at 10^18 to stay inside int64.
    for (int k = 0; k < -scale && m < 1000000000000000000LL; ++k) m *= 10;
    int64_t q = n.i / m, r = n.i % m;
    // Rounds half away from zero. With scale -2, 1250 gives q=12 and r=50; 2*50 >= 100, so q
    // becomes 13 and the result is 1300. Likewise -1250 gives -1300.
    if (2 * std::llabs(r) >= m) q += n.i < 0 ? -1 : 1;
    Number x;
    x.i = q * m;
    return x;
  }
  if (scale > 15) return n;
  double f = Pow10(scale);
  double v = n.d * f;
  // Correct for binary representation: 2.675 is stored as 2.67499999…
  double r = std::fabs(v) < 1e15 ? std::round(std::nextafter(v, v >= 0 ? INFINITY : -INFINITY)) : v;
  return Normalize(r / f);
}

Number TruncNumber(const Number& n, int scale) {
  if (n.is_int && scale >= 0) return n;
  if (n.is_int) {
    int64_t m = 1;
    for (int k = 0; k < -scale && m < 1000000000000000000LL; ++k) m *= 10;
    Number x;
    // Integer division truncates toward zero, so with scale -1, 1259 gives 1250 and -1259 gives
    // -1250.
    x.i = n.i / m * m;
    return x;
  }
  double f = Pow10(scale);
  double v = n.d * f;
  // The one-ulp nudge stops a product such as 0.29*100, stored just under 29, from truncating to
  // 28, so TRUNC(0.29, 2) stays 0.29.
  return Normalize(std::trunc(std::nextafter(v, v >= 0 ? INFINITY : -INFINITY)) / f);
}

std::string FormatNumber(const Number& n, std::string_view fmt_in) {
  std::string fmt;
  // The model is uppercased for matching. fmt_in keeps its original case, and only the X branch
  // reads it, to choose lowercase hex digits.
  for (char c : fmt_in) fmt += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  bool fm = false;
  if (fmt.rfind("FM", 0) == 0) {
    fm = true;
    fmt.erase(0, 2);
  }
  double v = n.AsDouble();
  // Hex models print the value rounded to an integer. Without FM the digits are right-aligned to
  // the model width, padded with zeros when the model starts with 0, so 255 under "XXXX" gives "
  // FF".
  if (fmt.find('X') != std::string::npos) {
    if (v < 0) return std::string(fmt.size() + 1, '#');
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt_in.find('x') != std::string_view::npos ? "%llx" : "%llX",
                  static_cast<unsigned long long>(std::llround(v)));
    std::string s = buf;
    if (s.size() > fmt.size()) return std::string(fmt.size() + 1, '#');
    if (!fm) {
      if (fmt[0] == '0')
        s = std::string(fmt.size() - s.size(), '0') + s;
      else
        s = std::string(fmt.size() - s.size(), ' ') + s;
    }
    return s;
  }
  // Sign, currency and exponent elements are stripped before the digits are laid out: MI and PR as
  // suffixes, S at either end, $ anywhere and EEEE as a suffix.
  bool mi = false, pr = false, sign_lead = false, sign_trail = false, dollar = false;
  if (fmt.size() >= 2 && fmt.compare(fmt.size() - 2, 2, "MI") == 0) {
    mi = true;
    fmt.resize(fmt.size() - 2);
  }
  if (fmt.size() >= 2 && fmt.compare(fmt.size() - 2, 2, "PR") == 0) {
    pr = true;
    fmt.resize(fmt.size() - 2);
  }
  if (!fmt.empty() && fmt[0] == 'S') {
    sign_lead = true;
    fmt.erase(0, 1);
  } else if (!fmt.empty() && fmt.back() == 'S') {
    sign_trail = true;
    fmt.pop_back();
  }
  size_t dpos = fmt.find('$');
  if (dpos != std::string::npos) {
    dollar = true;
    fmt.erase(dpos, 1);
  }
  bool eeee = false;
  if (fmt.size() >= 4 && fmt.compare(fmt.size() - 4, 4, "EEEE") == 0) {
    eeee = true;
    fmt.resize(fmt.size() - 4);
  }
  for (char& c : fmt) {
    if (c == 'D') c = '.';
    if (c == 'G') c = ',';
  }
  // Once D and G have become "." and ",", only 9, 0, the point, commas, B and V may remain;
  // anything else raises ORA-01481.
  for (char c : fmt)
    if (c != '9' && c != '0' && c != '.' && c != ',' && c != 'B' && c != 'V')
      throw OraError(1481, "invalid number format model");
  size_t point = fmt.find('.');
  std::string int_part = point == std::string::npos ? fmt : fmt.substr(0, point);
  std::string frac_part = point == std::string::npos ? "" : fmt.substr(point + 1);
  // Every character after the point counts as a decimal place, so "99.99" gives 2.
  int frac_digits = static_cast<int>(frac_part.size());
  int int_digits = 0;
  for (char c : int_part)
    if (c == '9' || c == '0') ++int_digits;
  bool neg = v < 0;
  double a = std::fabs(v);
  std::string body;
  if (eeee) {
    char buf[64];
    // Scientific form prints one digit per fraction position and pads the exponent to two digits,
    // so 1234.5 under "9.99EEEE" gives "1.23E+03".
    std::snprintf(buf, sizeof buf, "%.*E", frac_digits, a);
    body = buf;
    size_t e = body.find('E');
    int ev = std::atoi(body.c_str() + e + 1);
    char eb[16];
    std::snprintf(eb, sizeof eb, "E%c%02d", ev < 0 ? '-' : '+', std::abs(ev));
    body = body.substr(0, e) + eb;
  } else {
    // The absolute value is rounded by RoundNumber first, so halves go away from zero, and is then
    // printed with the same number of decimals.
    Number r = RoundNumber(Normalize(a), frac_digits);
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*f", frac_digits, r.AsDouble());
    std::string digits = buf;
    size_t dot = digits.find('.');
    std::string ip = dot == std::string::npos ? digits : digits.substr(0, dot);
    std::string fp = dot == std::string::npos ? "" : digits.substr(dot + 1);
    // A zero integer part prints as "0" only when the integer model contains a 0 or there are no
    // decimals. So 0.5 under "99.9" shows ".5", but under "90.9" it shows "0.5" (both before
    // padding).
    if (ip == "0") {
      bool zero_forced = int_part.find('0') != std::string::npos;
      ip = zero_forced ? "0" : "";
      if (frac_digits == 0 && !zero_forced) ip = "0";
    }
    // Too many integer digits fill the result with "#": the model's length plus one for the sign,
    // plus one more for $.
    if (static_cast<int>(ip.size()) > int_digits)
      return std::string(fmt.size() + 1 + (dollar ? 1 : 0), '#');
    // Lay the integer digits over the integer part of the model, right to left.
    std::string out;
    // Each 9 or 0 takes the next digit from the right. Once the digits run out, positions at or
    // right of the first 0 print "0", and the others print blank, or nothing with FM. A comma
    // prints while digits remain or when it sits right of the first 0, so 12 under "9,999" gives "
    // 12".
    int k = static_cast<int>(ip.size()) - 1;
    size_t first_zero = int_part.find('0');
    for (int pos = static_cast<int>(int_part.size()) - 1; pos >= 0; --pos) {
      char m = int_part[static_cast<size_t>(pos)];
      if (m == ',') {
        if (k >= 0 || (first_zero != std::string::npos && static_cast<size_t>(pos) > first_zero))
          out = ',' + out;
        else if (!fm)
          out = ' ' + out;
        continue;
      }
      if (m != '9' && m != '0') continue;
      if (k >= 0)
        out = ip[static_cast<size_t>(k--)] + out;
      else if (first_zero != std::string::npos && static_cast<size_t>(pos) >= first_zero)
        out = '0' + out;
      else if (!fm)
        out = ' ' + out;
    }
    body = out;
    if (point != std::string::npos) {
      body += '.';
      body += fp;
      // With FM, trailing fraction zeros are trimmed unless the fraction model holds a 0, and the
      // point itself stays: 1.00 under "FM9.99" gives "1.".
      if (fm) {
        while (!body.empty() && body.back() == '0' && frac_part.find('0') == std::string::npos)
          body.pop_back();
      }
    }
  }
  // $ is inserted before the first non-blank, so it sits against the digits rather than at the
  // left edge.
  if (dollar) {
    size_t firstnz = body.find_first_not_of(' ');
    body.insert(firstnz == std::string::npos ? 0 : firstnz, "$");
  }
  // Only one sign style applies, checked in the order S, MI, PR, then the default leading minus. S
  // always writes "+" or "-"; the others leave a blank for a positive value unless FM is set.
  if (sign_lead || sign_trail) {
    std::string s = neg ? "-" : "+";
    if (sign_lead) {
      size_t firstnz = body.find_first_not_of(' ');
      body.insert(firstnz == std::string::npos ? 0 : firstnz, s);
    } else {
      body += s;
    }
  } else if (mi) {
    body += neg ? "-" : (fm ? "" : " ");
  } else if (pr) {
    // PR wraps negatives in angle brackets, so -5 under "9PR" gives "<5>".
    if (neg)
      body = "<" + body + ">";
    else if (!fm)
      body = " " + body + " ";
  } else {
    size_t firstnz = body.find_first_not_of(' ');
    if (neg)
      body.insert(firstnz == std::string::npos ? 0 : firstnz, "-");
    else if (!fm)
      body = " " + body;
  }
  return body;
}

}  // namespace ociembedded
