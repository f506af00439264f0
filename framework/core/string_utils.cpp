/*
 * Implements the header's string routines in two families. The plain routines work byte by byte
 * and change only ASCII letters. The Ansi and Text routines walk the text with utf8::DecodeAt and
 * map or fold each valid code point through the unicode functions. Invalid bytes are never
 * dropped: the mappers copy them unchanged, and the comparers treat each one as a code point equal
 * to its byte value. Case-insensitive search and replace fold both sides first, so a match may
 * span a different number of bytes than the pattern. The quoting readers share ExtractQuoted,
 * which undoubles quotes and reports how far it read.
 */
#include "framework/core/string_utils.h"

#include <algorithm>
#include <functional>

#include "framework/core/unicode_case.h"
#include "framework/core/utf8.h"

namespace {

// Every byte up to and including 0x20 counts as blank. The cast stops bytes 0x80 and above, which
// are negative as signed char, from passing the test, so UTF-8 sequences are never trimmed.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; }

// Rebuilds s one unit at a time and re-encodes each mapped code point with utf8::Append. The
// reserve is only a hint, because a mapped code point may encode to a different number of bytes.
// An invalid byte is copied as it is, and the walk moves on by one byte, since DecodeAt reports
// length 1 for it.
std::string MapCodePoints(std::string_view s, char32_t (*map)(char32_t) noexcept) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) {
    const utf8::Unit u = utf8::DecodeAt(s, pos);
    if (u.valid) {
      utf8::Append(out, map(u.code_point));
    } else {
      out += s[pos];
    }
    pos += u.length;
  }
  return out;
}

int Sign(long long d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// Compares unit by unit. Invalid bytes order by their byte value among code points, which keeps
// the order total and consistent for damaged text.
int CompareUnits(std::string_view a, std::string_view b, bool fold) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const utf8::Unit ua = utf8::DecodeAt(a, i);
    const utf8::Unit ub = utf8::DecodeAt(b, j);
    char32_t ca = ua.code_point, cb = ub.code_point;
    if (fold) {
      if (ua.valid) ca = unicode::FoldCase(ca);
      if (ub.valid) cb = unicode::FoldCase(cb);
    }
    // Code points are compared by numeric value. Without folding, a stray byte 0xC3 carries code
    // point 0xC3 and so compares equal to a valid U+00C3.
    if (ca != cb) return ca < cb ? -1 : 1;
    i += ua.length;
    j += ub.length;
  }
  // Once one side runs out, the side with bytes left is greater. Both remainders are non-negative,
  // so their difference has the right sign.
  return Sign(static_cast<long long>(a.size() - i) - static_cast<long long>(b.size() - j));
}

// The folded copy used by the prefix, suffix and substring tests and by FindFolded.
std::string Fold(std::string_view s) { return MapCodePoints(s, unicode::FoldCase); }

}  // namespace

// Trims the left side first, so an all-blank string is already empty when TrimRight sees it.
std::string Trim(std::string_view S) { return TrimRight(TrimLeft(S)); }

std::string TrimLeft(std::string_view S) {
  std::size_t i = 0;
  while (i < S.size() && IsBlank(S[i])) ++i;
  return std::string(S.substr(i));
}

std::string TrimRight(std::string_view S) {
  std::size_t n = S.size();
  while (n > 0 && IsBlank(S[n - 1])) --n;
  return std::string(S.substr(0, n));
}

std::string UpperCase(std::string_view S) {
  std::string out(S);
  // Bytes of multi-byte UTF-8 sequences are all 0x80 or higher, so AsciiUpper passes them through
  // and the text stays valid.
  std::transform(out.begin(), out.end(), out.begin(), AsciiUpper);
  return out;
}

std::string LowerCase(std::string_view S) {
  std::string out(S);
  std::transform(out.begin(), out.end(), out.begin(), AsciiLower);
  return out;
}

std::string AnsiUpperCase(std::string_view S) { return MapCodePoints(S, unicode::ToUpper); }
std::string AnsiLowerCase(std::string_view S) { return MapCodePoints(S, unicode::ToLower); }

// std::string_view::compare orders char as unsigned char, so a byte 0xE9 sorts after 'z'. Sign
// reduces the result to -1, 0 or 1.
int CompareStr(std::string_view S1, std::string_view S2) { return Sign(S1.compare(S2)); }

// Lowers ASCII letters only, so 'a' equals 'A' but 'é' and 'É' still differ. On a common prefix
// the shorter string comes first: "abc" against "ABCD" gives -1.
int CompareText(std::string_view S1, std::string_view S2) {
  const std::size_t n = std::min(S1.size(), S2.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto a = static_cast<unsigned char>(AsciiLower(S1[i]));
    const auto b = static_cast<unsigned char>(AsciiLower(S2[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  return Sign(static_cast<long long>(S1.size()) - static_cast<long long>(S2.size()));
}

int AnsiCompareStr(std::string_view S1, std::string_view S2) { return CompareUnits(S1, S2, false); }
int AnsiCompareText(std::string_view S1, std::string_view S2) { return CompareUnits(S1, S2, true); }
bool SameText(std::string_view S1, std::string_view S2) { return CompareText(S1, S2) == 0; }
bool AnsiSameText(std::string_view S1, std::string_view S2) { return AnsiCompareText(S1, S2) == 0; }

int Pos(std::string_view SubStr, std::string_view S) { return PosEx(SubStr, S, 1); }

// Offset is 1-based, so Offset 1 searches from byte 0. For S "abcabc", SubStr "bc" and Offset 3,
// the search starts at index 2, finds index 4 and returns 5. An Offset past the last byte returns
// 0 without searching.
int PosEx(std::string_view SubStr, std::string_view S, int Offset) {
  if (SubStr.empty() || Offset < 1 || static_cast<std::size_t>(Offset) > S.size()) return 0;
  const std::size_t at = S.find(SubStr, static_cast<std::size_t>(Offset - 1));
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

namespace {

// Finds pattern in s from byte offset `from`, case-insensitively by folded code points; returns
// the byte offset and the matched byte length (folding may change lengths).
bool FindFolded(std::string_view s, std::string_view pattern, std::size_t from, std::size_t& at,
                std::size_t& len) {
  // The pattern is folded once; at each start position the text is folded afresh into candidate.
  const std::string folded_pattern = Fold(pattern);
  for (std::size_t start = from; start < s.size();) {
    std::size_t i = start;
    std::string candidate;
    // Folds text until the candidate is at least as long as the folded pattern. The source bytes
    // consumed, i - start, can therefore differ from the pattern's own byte length.
    while (i < s.size() && candidate.size() < folded_pattern.size()) {
      const utf8::Unit u = utf8::DecodeAt(s, i);
      if (u.valid) {
        utf8::Append(candidate, unicode::FoldCase(u.code_point));
      } else {
        candidate += s[i];
      }
      i += u.length;
    }
    // Only exact equality matches. A candidate whose last code point pushed it past the pattern's
    // folded length is not accepted.
    if (candidate == folded_pattern) {
      at = start;
      len = i - start;
      return true;
    }
    // Steps over one whole unit, so a match never starts inside a multi-byte sequence. An invalid
    // byte steps by one.
    start += utf8::DecodeAt(s, start).length;
  }
  return false;
}

}  // namespace

std::string StringReplace(std::string_view S, std::string_view OldPattern,
                          std::string_view NewPattern, TReplaceFlags Flags) {
  // An empty pattern would match at every position, so S is returned unchanged.
  if (OldPattern.empty()) return std::string(S);
  const bool ignore_case = Flags.Contains(rfIgnoreCase);
  std::string out;
  std::size_t from = 0;
  while (from < S.size()) {
    std::size_t at = 0, len = 0;
    bool found;
    if (ignore_case) {
      found = FindFolded(S, OldPattern, from, at, len);
    } else {
      at = S.find(OldPattern, from);
      len = OldPattern.size();
      found = at != std::string_view::npos;
    }
    if (!found) break;
    out.append(S.substr(from, at - from));
    out.append(NewPattern);
    // Scanning resumes after the matched bytes, so inserted text is never searched again:
    // replacing "a" by "aa" in "aa" with rfReplaceAll gives "aaaa".
    from = at + len;
    if (!Flags.Contains(rfReplaceAll)) break;
  }
  // Copies the tail after the last replacement, or all of S when nothing matched.
  if (from < S.size()) out.append(S.substr(from));
  return out;
}

std::string QuotedStr(std::string_view S) { return AnsiQuotedStr(S, '\''); }

// Each Quote inside S is written twice: it's with Quote '\'' becomes 'it''s'.
std::string AnsiQuotedStr(std::string_view S, char Quote) {
  std::string out;
  out.reserve(S.size() + 2);
  out += Quote;
  for (char c : S) {
    if (c == Quote) out += Quote;
    out += c;
  }
  out += Quote;
  return out;
}

namespace {

// Reads the quoted string at the start of src (which starts with quote) into out; returns the
// number of bytes consumed, or npos when the closing quote is missing (out then holds the rest).
std::size_t ExtractQuoted(std::string_view src, char quote, std::string& out) {
  // Starts at 1 to skip the opening quote, which both callers check before calling.
  std::size_t i = 1;
  while (i < src.size()) {
    if (src[i] == quote) {
      // A doubled quote stands for one literal quote and does not end the string.
      if (i + 1 < src.size() && src[i + 1] == quote) {
        out += quote;
        i += 2;
        continue;
      }
      // The count includes the closing quote.
      return i + 1;
    }
    out += src[i++];
  }
  return std::string_view::npos;
}

}  // namespace

std::string AnsiExtractQuotedStr(std::string_view& Src, char Quote) {
  if (Src.empty() || Src.front() != Quote) return {};
  std::string out;
  const std::size_t used = ExtractQuoted(Src, Quote, out);
  // An unterminated string consumes all of Src.
  Src.remove_prefix(used == std::string_view::npos ? Src.size() : used);
  return out;
}

std::string AnsiDequotedStr(std::string_view S, char Quote) {
  if (S.empty() || S.front() != Quote) return std::string(S);
  std::string out;
  // With an unclosed quote, S comes back whole, opening quote included.
  if (ExtractQuoted(S, Quote, out) == std::string_view::npos) return std::string(S);
  return out;
}

std::string StringOfChar(char Ch, int Count) {
  // A zero or negative Count gives an empty string.
  return Count > 0 ? std::string(static_cast<std::size_t>(Count), Ch) : std::string();
}

bool IsValidIdent(std::string_view Ident, bool AllowDots) {
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  auto alnum = [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); };
  // at_start marks where a new name must begin: the first character and, with AllowDots, the
  // character after each dot.
  bool at_start = true;
  for (char c : Ident) {
    if (at_start) {
      if (!alpha(c)) return false;
      at_start = false;
    } else if (AllowDots && c == '.') {
      at_start = true;
    } else if (!alnum(c)) {
      return false;
    }
  }
  // The empty string and a trailing dot both leave at_start set and are rejected. "a..b" fails at
  // the second dot, because a dot is not alpha.
  return !at_start;
}

bool StartsText(std::string_view SubText, std::string_view Text) {
  // Both sides go through the same folding, so the test is an exact byte test on the folded forms.
  return Fold(Text).starts_with(Fold(SubText));
}
bool EndsText(std::string_view SubText, std::string_view Text) {
  return Fold(Text).ends_with(Fold(SubText));
}
bool ContainsText(std::string_view Text, std::string_view SubText) {
  return Fold(Text).find(Fold(SubText)) != std::string::npos;
}
bool StartsStr(std::string_view SubText, std::string_view Text) {
  return Text.starts_with(SubText);
}
bool EndsStr(std::string_view SubText, std::string_view Text) { return Text.ends_with(SubText); }

int UTF8Length(std::string_view S) { return static_cast<int>(utf8::Length(S)); }
