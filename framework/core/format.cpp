/*
 * Expands a printf-like format string against a checked list of TVarRec arguments. Format wraps
 * the arguments and settings in a single-use Formatter. Its Run copies literal text, turns "%%"
 * into '%', and hands every other '%' to Specifier. Specifier parses index, '-', width and
 * precision (each digits or '*', read by Number), then Convert picks a converter by type letter
 * and the text is padded to the width in UTF-8 characters. One argument cursor, shared by all
 * specifiers, advances with each argument taken and is reset by an explicit index; every failure
 * ends in Fail's EConvertError.
 */
#include "framework/core/format.h"

#include <cctype>
#include <cstdlib>

#include "framework/core/decimal_text.h"
#include "framework/core/exceptions.h"
#include "framework/core/number_convert.h"
#include "framework/core/variant.h"

namespace {

// Widths and precisions above this are refused rather than allocated.
constexpr int kMaxWidth = 1 << 20;

// Counts characters by skipping UTF-8 continuation bytes (10xxxxxx): "é" is the two bytes C3 A9
// and counts once.
size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// The first Count UTF-8 characters of S.
std::string_view Utf8Prefix(std::string_view s, size_t count) {
  // Stops at the lead byte of character Count+1, so a character's continuation bytes are never
  // split: "héllo" with count 2 cuts before 'l' and yields "hé" (3 bytes), and a shorter string is
  // returned whole.
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (chars == count) return s.substr(0, i);
      ++chars;
    }
  }
  return s;
}

class Formatter {
 public:
  Formatter(std::string_view fmt, std::span<const TVarRec> args, const TFormatSettings& s)
      : fmt_(fmt), args_(args), s_(s) {}

  // Each '%' not followed by a second '%' starts a specifier; the result is moved out at the end,
  // so a Formatter is run only once.
  std::string Run() {
    for (pos_ = 0; pos_ < fmt_.size();) {
      const char c = fmt_[pos_++];
      if (c != '%') {
        out_ += c;
      } else if (pos_ < fmt_.size() && fmt_[pos_] == '%') {
        out_ += '%';
        ++pos_;
      } else {
        Specifier();
      }
    }
    return std::move(out_);
  }

 private:
  // Every error, whatever its cause, gives the same message carrying the whole format string.
  [[noreturn]] void Fail() const {
    throw EConvertError("Format '" + std::string(fmt_) + "' invalid or incompatible with argument");
  }

  // Arguments are taken in order from next_, which an explicit index may have moved back or
  // forward.
  const TVarRec& NextArg() {
    if (next_ >= args_.size()) Fail();
    return args_[next_++];
  }

  // Digits or '*'; -1 when neither is there.
  int Number() {
    if (pos_ < fmt_.size() && fmt_[pos_] == '*') {
      ++pos_;
      // A '*' consumes an argument of its own, which must be an integer; values above kMaxWidth
      // fail and negative ones count as 0.
      const TVarRec& a = NextArg();
      if (a.VType != TVarRec::vtInteger && a.VType != TVarRec::vtInt64) Fail();
      if (a.VInt64 > kMaxWidth) Fail();
      return a.VInt64 < 0 ? 0 : static_cast<int>(a.VInt64);
    }
    // Returns -1 rather than 0 when nothing is there, so callers can tell a missing number from a
    // written 0.
    if (pos_ >= fmt_.size() || !std::isdigit(static_cast<unsigned char>(fmt_[pos_]))) return -1;
    int n = 0;
    while (pos_ < fmt_.size() && std::isdigit(static_cast<unsigned char>(fmt_[pos_]))) {
      n = n * 10 + (fmt_[pos_++] - '0');
      // Checked after every digit, so a long digit run fails before n can overflow.
      if (n > kMaxWidth) Fail();
    }
    return n;
  }

  // Example "%1:-8.3s": 1 is read, the ':' turns it into an index (next_ = 1), then '-' sets left,
  // 8 is the width and 3 the precision. A number not followed by ':' is already the width, so '-'
  // is looked for only when no number came first.
  void Specifier() {
    bool left = false;
    int width = Number();
    if (width >= 0 && pos_ < fmt_.size() && fmt_[pos_] == ':') {
      ++pos_;
      next_ = static_cast<size_t>(width);
      width = -1;
    }
    if (width < 0) {
      if (pos_ < fmt_.size() && fmt_[pos_] == '-') {
        left = true;
        ++pos_;
      }
      width = Number();
    }
    int precision = -1;
    if (pos_ < fmt_.size() && fmt_[pos_] == '.') {
      ++pos_;
      precision = Number();
      // A bare '.' means precision 0.
      if (precision < 0) precision = 0;
    }
    // A format ending inside a specifier has no type letter and fails.
    if (pos_ >= fmt_.size()) Fail();
    const char type = static_cast<char>(std::tolower(static_cast<unsigned char>(fmt_[pos_++])));
    // The argument is taken only after index, width and precision, so any '*' values come before
    // the argument they apply to.
    std::string text = Convert(type, NextArg(), precision);
    const size_t length = Utf8Length(text);
    // Padding counts UTF-8 characters, not bytes, and a text already at or over the width is kept
    // whole.
    if (width > 0 && length < static_cast<size_t>(width)) {
      const std::string pad(width - length, ' ');
      text = left ? text + pad : pad + text;
    }
    out_ += text;
  }

  // Precision -1 selects each type's default: 15 digits for e and g, 2 decimals for f and n,
  // CurrencyDecimals for m; e always asks for 3 exponent digits, and f, n and m pass 19 as the
  // digit count.
  std::string Convert(char type, const TVarRec& a, int precision) {
    switch (type) {
      case 'd':
        return Decimal(a, precision);
      case 'u':
        return Unsigned(a, precision);
      case 'x':
        return Hex(a, precision);
      case 'e':
        return Float(a, ffExponent, precision < 0 ? 15 : precision, 3);
      case 'f':
        return Float(a, ffFixed, 19, precision < 0 ? 2 : precision);
      case 'g':
        return Float(a, ffGeneral, precision < 0 ? 15 : precision, 0);
      case 'n':
        return Float(a, ffNumber, 19, precision < 0 ? 2 : precision);
      case 'm':
        return Float(a, ffCurrency, 19, precision < 0 ? s_.CurrencyDecimals : precision);
      case 'p':
        return Pointer(a);
      case 's':
        return String(a, precision);
      default:
        Fail();
    }
  }

  // Left-pads with zeros to precision digits: "42" with precision 5 becomes "00042", and Decimal
  // adds any sign outside the padding.
  static std::string MinDigits(std::string digits, int precision) {
    if (precision > 0 && digits.size() < static_cast<size_t>(precision))
      digits.insert(0, precision - digits.size(), '0');
    return digits;
  }

  // Integer arguments, with the Variant converted.
  void Integer(const TVarRec& a, int64_t& value, bool& isUnsigned, bool& wide) {
    // vtInteger is reported as not wide, so Unsigned and Hex treat it as 32 bits; vtUInt64 is
    // stored bit for bit with isUnsigned set; booleans, chars and other kinds fail.
    isUnsigned = false;
    wide = true;
    switch (a.VType) {
      case TVarRec::vtInteger:
        value = a.VInt64;
        wide = false;
        return;
      case TVarRec::vtInt64:
        value = a.VInt64;
        return;
      case TVarRec::vtUInt64:
        value = static_cast<int64_t>(a.VUInt64);
        isUnsigned = true;
        return;
      case TVarRec::vtVariant:
        value = a.VVariant->AsInt64();
        return;
      default:
        Fail();
    }
  }

  std::string Decimal(const TVarRec& a, int precision) {
    int64_t v;
    bool isUnsigned, wide;
    Integer(a, v, isUnsigned, wide);
    // Unsigned 64-bit values print from the raw bits, so values above the int64_t range stay
    // positive.
    if (isUnsigned) return MinDigits(std::to_string(static_cast<uint64_t>(v)), precision);
    // Negating in uint64_t keeps INT64_MIN printable: its magnitude 9223372036854775808 does not
    // fit int64_t.
    const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    return (v < 0 ? "-" : "") + MinDigits(std::to_string(magnitude), precision);
  }

  std::string Unsigned(const TVarRec& a, int precision) {
    int64_t v;
    bool isUnsigned, wide;
    Integer(a, v, isUnsigned, wide);
    // Narrow values wrap at 32 bits, wide ones at 64: -1 prints as 4294967295 from an int and as
    // 18446744073709551615 from a 64-bit argument.
    const uint64_t u = wide ? static_cast<uint64_t>(v) : static_cast<uint32_t>(v);
    return MinDigits(std::to_string(u), precision);
  }

  std::string Hex(const TVarRec& a, int precision) {
    int64_t v;
    bool isUnsigned, wide;
    Integer(a, v, isUnsigned, wide);
    // The int cast selects IntToHex's int overload for narrow arguments.
    return MinDigits(wide ? IntToHex(v, 0) : IntToHex(static_cast<int>(v), 0), precision);
  }

  // Fixed layouts round from the 15 reliable digits, as FormatFloat does.
  static int Significant(TFloatFormat format, int precision) {
    return format == ffExponent || format == ffGeneral ? precision : 15;
  }

  std::string Float(const TVarRec& a, TFloatFormat format, int precision, int digits) {
    DecimalText value;
    switch (a.VType) {
      case TVarRec::vtExtended:
        // Doubles are turned into decimal digits first, while Currency is taken exactly from its
        // scaled integer with 4 decimals.
        value = DecimalText::FromDouble(a.VDouble, Significant(format, precision));
        break;
      case TVarRec::vtCurrency:
        value = DecimalText::FromScaled(a.VCurrency.Scaled(), 4);
        break;
      case TVarRec::vtVariant:
        // A Variant holding Currency keeps the exact scaled path; any other Variant is read as a
        // double.
        if (a.VVariant->VarType() == varCurrency)
          value = DecimalText::FromScaled(a.VVariant->AsCurrency().Scaled(), 4);
        else
          value = DecimalText::FromDouble(a.VVariant->AsDouble(), Significant(format, precision));
        break;
      default:
        Fail();
    }
    return FloatFormatText(value, format, precision, digits, s_);
  }

  std::string Pointer(const TVarRec& a) {
    if (a.VType != TVarRec::vtPointer) Fail();
    // Asks IntToHex for 16 digits, whatever the pointer width.
    return IntToHex(static_cast<int64_t>(reinterpret_cast<uintptr_t>(a.VPointer)), 16);
  }

  std::string String(const TVarRec& a, int precision) {
    std::string text;
    switch (a.VType) {
      case TVarRec::vtString:
        text = a.VString;
        break;
      case TVarRec::vtChar:
        // The char was stored as an unsigned byte and is cast back to a single char.
        text = std::string(1, static_cast<char>(a.VInt64));
        break;
      case TVarRec::vtVariant:
        text = VarToStr(*a.VVariant);
        break;
      default:
        Fail();
    }
    // Precision cuts at a UTF-8 character boundary; precision 0 gives an empty string.
    if (precision >= 0) text = std::string(Utf8Prefix(text, static_cast<size_t>(precision)));
    return text;
  }

  // fmt_, args_ and s_ refer to caller data, so a Formatter must not outlive its Format call.
  std::string_view fmt_;
  std::span<const TVarRec> args_;
  const TFormatSettings& s_;
  // pos_ is the read position in fmt_, and next_ is the index of the next argument to take.
  size_t pos_ = 0;
  size_t next_ = 0;
  std::string out_;
};

}  // namespace

std::string Format(std::string_view Fmt, std::span<const TVarRec> Args,
                   const TFormatSettings& Settings) {
  return Formatter(Fmt, Args, Settings).Run();
}

std::string Format(std::string_view Fmt, std::initializer_list<TVarRec> Args,
                   const TFormatSettings& Settings) {
  // The initializer list lives until the end of the full expression, so the span over it stays
  // valid for the whole call.
  return Format(Fmt, std::span<const TVarRec>(Args.begin(), Args.size()), Settings);
}

std::string Format(std::string_view Fmt, std::initializer_list<TVarRec> Args) {
  // Uses the process-wide FormatSettings() object.
  return Format(Fmt, Args, FormatSettings());
}
