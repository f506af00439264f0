#include "framework/core/unicode_case.h"

namespace unicode {
namespace {

// Blocks where upper and lower case alternate: the upper-case letter at an even (or odd) code point
// is followed by its lower-case letter.
struct PairRange {
  char32_t first, last;  // first is the first upper-case letter
};
constexpr PairRange kPairs[] = {
    {0x0100, 0x012F}, {0x0132, 0x0137}, {0x0139, 0x0148}, {0x014A, 0x0177}, {0x0179, 0x017E},
    {0x0460, 0x0481}, {0x048A, 0x04BF}, {0x04C1, 0x04CE}, {0x04D0, 0x04FF},
};

// Blocks mapped by a fixed offset: [first, last] are upper case, lower = upper + delta.
struct OffsetRange {
  char32_t first, last;
  char32_t delta;
};
constexpr OffsetRange kOffsets[] = {
    {U'A', U'Z', 0x20},     {0x00C0, 0x00D6, 0x20}, {0x00D8, 0x00DE, 0x20},
    {0x0388, 0x038A, 0x25}, {0x038E, 0x038F, 0x3F}, {0x0391, 0x03A1, 0x20},
    {0x03A3, 0x03AB, 0x20}, {0x0400, 0x040F, 0x50}, {0x0410, 0x042F, 0x20},
};

struct Single {
  char32_t upper, lower;
};
// One-off pairs; only the upper->lower direction is listed where both ways hold.
constexpr Single kSingles[] = {
    {0x0178, 0x00FF},
    {0x0386, 0x03AC},
    {0x038C, 0x03CC},
    {0x04C0, 0x04CF},
};

bool IsPairUpper(const PairRange& r, char32_t c) {
  return c >= r.first && c <= r.last && (c - r.first) % 2 == 0;
}
bool IsPairLower(const PairRange& r, char32_t c) {
  return c > r.first && c <= r.last && (c - r.first) % 2 == 1;
}

}  // namespace

char32_t ToUpper(char32_t c) noexcept {
  if (c < 0x80) return (c >= U'a' && c <= U'z') ? c - 0x20 : c;
  for (const auto& r : kOffsets)
    if (c >= r.first + r.delta && c <= r.last + r.delta) return c - r.delta;
  for (const auto& r : kPairs)
    if (IsPairLower(r, c)) return c - 1;
  for (const auto& s : kSingles)
    if (c == s.lower) return s.upper;
  switch (c) {
    case 0x0131:
      return U'I';  // dotless i
    case 0x017F:
      return U'S';  // long s
    case 0x03C2:
      return 0x03A3;  // final sigma
    default:
      return c;
  }
}

char32_t ToLower(char32_t c) noexcept {
  if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + 0x20 : c;
  for (const auto& r : kOffsets)
    if (c >= r.first && c <= r.last) return c + r.delta;
  for (const auto& r : kPairs)
    if (IsPairUpper(r, c)) return c + 1;
  for (const auto& s : kSingles)
    if (c == s.upper) return s.lower;
  if (c == 0x0130) return U'i';  // I with dot above
  return c;
}

char32_t FoldCase(char32_t c) noexcept { return ToLower(ToUpper(c)); }

}  // namespace unicode
