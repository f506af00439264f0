// FormatFloat's section language ("#,##0.00;(#,##0.00);zero"), over DecimalText values.
#include <algorithm>
#include <vector>

#include "framework/core/decimal_text.h"

namespace {

// Passed to DecimalText::Round as the limit that is not meant to apply, so only the other limit
// rounds.
constexpr int kNoLimit = 100000;

// Splits at ';' outside quotes; at most three sections.
std::vector<std::string_view> SplitSections(std::string_view format) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  char quote = 0;
  // Only the first two unquoted ';' split, so "a;b;c;d" gives "a", "b" and "c;d"; a ';' inside
  // quotes is literal.
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';' && sections.size() < 2) {
      sections.push_back(format.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(format.substr(start));
  return sections;
}

// Counts taken from one section by Analyse. Example "#,#00.0#": four integer placeholders, the
// first '0' at index 2 so minIntDigits is 2, fracMax 2, fracMin 1 and thousands set.
struct Mask {
  int intPlaceholders = 0;
  int minIntDigits = 0;
  int fracMin = 0;
  int fracMax = 0;
  bool thousands = false;
  bool scientific = false;
  bool hasPoint = false;
};

bool IsExponentAt(std::string_view s, size_t i) {
  // An 'E' or 'e' is an exponent only when a sign follows it; otherwise it is literal text.
  return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

Mask Analyse(std::string_view s) {
  Mask m;
  int firstZero = -1;
  char quote = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '0' || c == '#') {
      if (m.hasPoint) {
        ++m.fracMax;
        // fracMin is the position of the last '0' after the point, so "0.#0" requires two decimals
        // although the first is '#'.
        if (c == '0') m.fracMin = m.fracMax;
      } else {
        // firstZero records how many integer placeholders came before the first '0'.
        if (c == '0' && firstZero < 0) firstZero = m.intPlaceholders;
        ++m.intPlaceholders;
      }
    } else if (c == '.') {
      m.hasPoint = true;
    } else if (c == ',') {
      m.thousands = true;
    } else if (IsExponentAt(s, i)) {
      m.scientific = true;
      // Placeholders after the exponent are exponent digits, read by Writer::Exponent, and are not
      // counted here.
      break;
    }
  }
  if (firstZero >= 0) m.minIntDigits = m.intPlaceholders - firstZero;
  return m;
}

// The value's digits as the mask will show them, with sign and exponent.
struct Rendered {
  std::string whole;     // integer digits, padded to the minimum
  std::string fraction;  // fraction digits, padded to the minimum
  int exponent = 0;      // scientific only
  bool negative = false;
};

// DecimalText holds Digits with Exponent as the number of integer digits: 1234.5 is "12345" with
// Exponent 4, and 0.005 is "5" with Exponent -2.
Rendered Prepare(const Mask& m, DecimalText v) {
  Rendered r;
  if (m.scientific) {
    const int intDigits = std::max(1, m.intPlaceholders);
    v.Round(intDigits + m.fracMax, kNoLimit);
    // The mantissa keeps intDigits integer digits: 1234.5 under "0.00E+00" rounds to "123", giving
    // whole "1", fraction "23" and exponent 3.
    if (!v.IsZero()) r.exponent = v.Exponent - intDigits;
    r.whole = v.Digits.substr(0, std::min<size_t>(intDigits, v.Digits.size()));
    // Zero has no integer digits here; a shorter mantissa is padded, so "5" under "00E+0" becomes
    // "50" with exponent -1.
    r.whole.resize(v.IsZero() ? 0 : intDigits, '0');
    if (v.Digits.size() > static_cast<size_t>(intDigits)) r.fraction = v.Digits.substr(intDigits);
  } else {
    v.Round(kNoLimit, m.fracMax);
    if (v.Exponent > 0 && !v.IsZero()) {
      const size_t e = static_cast<size_t>(v.Exponent);
      r.whole = v.Digits.substr(0, std::min(e, v.Digits.size()));
      // When Digits is shorter than Exponent, as "12" with Exponent 4, the whole part is padded to
      // "1200".
      r.whole.resize(e, '0');
      if (v.Digits.size() > e) r.fraction = v.Digits.substr(e);
    } else if (!v.IsZero()) {
      // Values below 1 get -Exponent leading zeros: "5" with Exponent -2 becomes fraction "005".
      r.fraction = std::string(static_cast<size_t>(-v.Exponent), '0') + v.Digits;
    }
  }
  while (!r.whole.empty() && r.whole[0] == '0') r.whole.erase(0, 1);
  // Leading zeros are removed and the mask's minimum put back: 0.5 under "0.0" gets whole "0",
  // under "#.0" an empty whole.
  if (static_cast<int>(r.whole.size()) < m.minIntDigits)
    r.whole.insert(0, m.minIntDigits - r.whole.size(), '0');
  if (static_cast<int>(r.fraction.size()) < m.fracMin) r.fraction.resize(m.fracMin, '0');
  // The sign is taken after rounding, so -0.001 under "0.00" prints without '-'.
  r.negative = v.Negative && !v.IsZero();
  return r;
}

// Walks a section once and copies literal and quoted text as is; each placeholder gives a digit,
// separator or exponent. sign_ goes just before the first integer placeholder or the point, or in
// front of everything when neither occurs.
class Writer {
 public:
  Writer(const Mask& m, const Rendered& r, const TFormatSettings& s, bool showSign)
      : m_(m), r_(r), s_(s), sign_(showSign && r.negative) {}

  std::string Run(std::string_view sec) {
    char quote = 0;
    for (size_t i = 0; i < sec.size(); ++i) {
      const char c = sec[i];
      if (quote) {
        if (c == quote)
          quote = 0;
        else
          out_ += c;
        continue;
      }
      if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '0' || c == '#') {
        Placeholder();
      } else if (c == '.') {
        if (!pointDone_)
          Point();
        else
          out_ += c;
      } else if (c == ',') {
        // thousands flag, never printed
      } else if (m_.scientific && !expDone_ && IsExponentAt(sec, i)) {
        i = Exponent(sec, i);
      } else {
        out_ += c;
      }
    }
    if (!signDone_ && sign_) out_.insert(0, "-");
    return out_;
  }

 private:
  void Sign() {
    if (sign_ && !signDone_) out_ += '-';
    signDone_ = true;
  }

  void EmitWhole(size_t index) {
    out_ += r_.whole[index];
    const size_t left = r_.whole.size() - 1 - index;
    // A separator follows a digit when the count of digits to its right is a nonzero multiple of
    // 3: "1234567" gives "1,234,567". ThousandSeparator '\0' turns this off.
    if (m_.thousands && left > 0 && left % 3 == 0 && s_.ThousandSeparator)
      out_ += s_.ThousandSeparator;
  }

  void Placeholder() {
    if (pointDone_) {
      // Fraction placeholders take digits in order and print nothing once the padded fraction runs
      // out, so a trailing '#' stays empty.
      if (fracIndex_ < r_.fraction.size()) out_ += r_.fraction[fracIndex_];
      ++fracIndex_;
      return;
    }
    Sign();
    // The leftmost integer placeholder also prints every digit beyond the mask's count: "12345"
    // under "##0" emits "12" there, then "3", "4" and "5". Placeholders to the left of the
    // number's digits print nothing.
    const int position = m_.intPlaceholders - 1 - intIndex_++;  // from the right
    const int length = static_cast<int>(r_.whole.size());
    if (position == m_.intPlaceholders - 1)
      for (int k = 0; k < length - m_.intPlaceholders; ++k) EmitWhole(k);
    if (position < length) EmitWhole(length - 1 - position);
  }

  void Point() {
    Sign();
    pointDone_ = true;
    // No separator when there are no fraction digits, so 5 under "0.##" prints "5".
    if (!r_.fraction.empty()) out_ += s_.DecimalSeparator;
  }

  size_t Exponent(std::string_view sec, size_t i) {
    if (!pointDone_) Point();
    // Fraction digits beyond the placeholders cannot occur: the mantissa was rounded to them.
    expDone_ = true;
    out_ += sec[i];
    // '+' forces a sign on positive exponents, while '-' shows only negative ones.
    const bool alwaysSign = sec[i + 1] == '+';
    size_t j = i + 2;
    int minDigits = 0;
    while (j < sec.size() && sec[j] == '0') ++minDigits, ++j;
    std::string digits = std::to_string(std::abs(r_.exponent));
    // Zeros after the sign set the minimum exponent digits, capped at 4: "E+00" with exponent 3
    // gives "E+03".
    if (static_cast<int>(digits.size()) < std::min(minDigits, 4))
      digits.insert(0, std::min(minDigits, 4) - digits.size(), '0');
    if (r_.exponent < 0)
      out_ += '-';
    else if (alwaysSign)
      out_ += '+';
    out_ += digits;
    // Returns the last consumed index so the caller's ++i resumes after the exponent zeros.
    return j - 1;
  }

  const Mask& m_;
  const Rendered& r_;
  const TFormatSettings& s_;
  bool sign_;
  bool signDone_ = false;
  bool pointDone_ = false;
  bool expDone_ = false;
  int intIndex_ = 0;
  size_t fracIndex_ = 0;
  std::string out_;
};

std::string Apply(std::string_view section, const DecimalText& value, const TFormatSettings& s,
                  bool showSign) {
  // Writer maps placeholders by the counts Analyse took, so all three steps must see the same
  // section.
  const Mask m = Analyse(section);
  const Rendered r = Prepare(m, value);
  return Writer(m, r, s, showSign).Run(section);
}

bool RoundsToZero(std::string_view section, const DecimalText& value) {
  const Mask m = Analyse(section);
  DecimalText v = value;
  // A scientific mask moves the exponent instead of dropping digits, so only an exact zero counts
  // as zero.
  if (m.scientific) return v.IsZero();
  v.Round(kNoLimit, m.fracMax);
  return v.IsZero();
}

}  // namespace

std::string FormatDecimal(std::string_view format, const DecimalText& value,
                          const TFormatSettings& s) {
  // Values that IsSpecial reports are written by SpecialText without any mask.
  if (value.IsSpecial()) return SpecialText(value);
  if (format.empty()) return FloatFormatText(value, 0, 15, 0, s);
  const std::vector<std::string_view> sections = SplitSections(format);
  const std::string_view first = sections[0];
  // A value that the first section shows as zero is zero: no negative section for -0.001.
  const bool zero = RoundsToZero(first, value);
  // The zero section gets an empty DecimalText and no sign; an empty third section falls through
  // to the first.
  if (zero && sections.size() > 2 && !sections[2].empty()) return Apply(sections[2], {}, s, false);
  if (!zero && value.Negative && sections.size() > 1 && !sections[1].empty()) {
    DecimalText magnitude = value;
    magnitude.Negative = false;
    // The negative section formats the magnitude without '-', so its own text, such as
    // parentheses, shows the sign.
    return Apply(sections[1], magnitude, s, false);
  }
  // Beyond 18 integer digits the mask cannot hold the value meaningfully.
  if (!Analyse(first).scientific && value.Exponent > 18) {
    return FloatFormatText(value, 0, 15, 0, s);
  }
  // The first section prints '-' itself when the value is negative and no negative section was
  // used.
  return Apply(first, value, s, true);
}
