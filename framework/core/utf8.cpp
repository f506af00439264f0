/*
 * DecodeAt is the one place that judges a byte sequence, and every other routine here walks text
 * by the length it returns. The lead byte sets the sequence length and the payload bits.
 * SecondByteOk narrows the first continuation byte so that overlong forms, surrogates and values
 * above U+10FFFF fail. Any failure yields a one-byte invalid unit that carries the lead byte.
 * Append is the one encoder and turns code points that cannot be encoded into U+FFFD.
 */
#include "framework/core/utf8.h"

namespace utf8 {
namespace {

bool InRange(unsigned char b, unsigned char lo, unsigned char hi) { return b >= lo && b <= hi; }

// Allowed range of the second byte for a lead byte (the well-formed table of the standard);
// the remaining continuation bytes are always 80..BF.
bool SecondByteOk(unsigned char lead, unsigned char b) {
  switch (lead) {
    case 0xE0:
      return InRange(b, 0xA0, 0xBF);
    case 0xED:
      return InRange(b, 0x80, 0x9F);
    case 0xF0:
      return InRange(b, 0x90, 0xBF);
    case 0xF4:
      return InRange(b, 0x80, 0x8F);
    default:
      return InRange(b, 0x80, 0xBF);
  }
}

}  // namespace

Unit DecodeAt(std::string_view text, std::size_t pos) noexcept {
  const auto lead = static_cast<unsigned char>(text[pos]);
  const Unit invalid{lead, 1, false};
  // ASCII is one byte and always valid.
  if (lead < 0x80) return {lead, 1, true};
  std::size_t len;
  char32_t cp;
  // C0 and C1 could only start overlong two-byte forms, and F5 to FF would go beyond U+10FFFF.
  // Those bytes fall to the invalid branch, along with stray continuation bytes 80 to BF.
  if (InRange(lead, 0xC2, 0xDF)) {
    len = 2;
    cp = lead & 0x1F;
  } else if (InRange(lead, 0xE0, 0xEF)) {
    len = 3;
    cp = lead & 0x0F;
  } else if (InRange(lead, 0xF0, 0xF4)) {
    len = 4;
    cp = lead & 0x07;
  } else {
    return invalid;
  }
  // Checked before any continuation byte is read, so a sequence cut off by the end of the text
  // never reads past it.
  if (text.size() - pos < len) return invalid;
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + i]);
    if (i == 1 ? !SecondByteOk(lead, b) : !InRange(b, 0x80, 0xBF)) return invalid;
    // Adds six payload bits per continuation byte. E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, len, true};
}

void Append(std::string& out, char32_t cp) {
  // Surrogates and values above U+10FFFF have no valid UTF-8 form and become U+FFFD.
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacementChar;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Encode(char32_t cp) {
  std::string out;
  Append(out, cp);
  return out;
}

std::u32string Decode(std::string_view text, InvalidPolicy policy) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Unit u = DecodeAt(text, pos);
    if (u.valid) {
      out += u.code_point;
    } else if (policy == InvalidPolicy::Replace) {
      out += kReplacementChar;
    }
    pos += u.length;
  }
  return out;
}

std::string Encode(std::u32string_view code_points) {
  std::string out;
  out.reserve(code_points.size());
  for (char32_t cp : code_points) Append(out, cp);
  return out;
}

bool IsValid(std::string_view text) noexcept {
  for (std::size_t pos = 0; pos < text.size();) {
    const Unit u = DecodeAt(text, pos);
    if (!u.valid) return false;
    pos += u.length;
  }
  return true;
}

std::string Sanitize(std::string_view text) {
  // Valid text is copied directly, with no decode and re-encode.
  if (IsValid(text)) return std::string(text);
  return Encode(Decode(text, InvalidPolicy::Replace));
}

std::size_t Length(std::string_view text) noexcept {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) pos += DecodeAt(text, pos).length;
  return count;
}

std::size_t SafePrefixLength(std::string_view text, std::size_t max_bytes) noexcept {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t len = DecodeAt(text, pos).length;
    // Stops before a unit that would cross max_bytes. For "aé" (61 C3 A9) and max_bytes 2 it
    // returns 1.
    if (pos + len > max_bytes) break;
    pos += len;
  }
  return pos;
}

}  // namespace utf8
