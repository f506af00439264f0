// Safe UTF-8 decoding and encoding for the framework's string code. Text is UTF-8 in std::string
// everywhere, but it may come from files or the database damaged; these helpers never read past the
// end and never throw. An invalid byte (stray continuation, overlong form, surrogate, truncated
// sequence, code point above U+10FFFF) decodes as a one-byte "invalid" unit, so callers can either
// keep the byte unchanged or replace it by U+FFFD. Pure functions: any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// One decoded unit. For an invalid byte: valid == false, length == 1, code_point == the byte.
struct Unit {
  char32_t code_point = 0;
  std::size_t length = 0;
  bool valid = false;
};

// Decodes the unit that starts at text[pos]. pos must be < text.size().
Unit DecodeAt(std::string_view text, std::size_t pos) noexcept;

// Appends the UTF-8 form of a code point; surrogates and values above U+10FFFF append U+FFFD.
void Append(std::string& out, char32_t code_point);
std::string Encode(char32_t code_point);

// What to do with invalid bytes when a whole text is decoded.
enum class InvalidPolicy { Replace, Skip };

std::u32string Decode(std::string_view text, InvalidPolicy policy = InvalidPolicy::Replace);
std::string Encode(std::u32string_view code_points);

// True when the whole text is well-formed UTF-8.
bool IsValid(std::string_view text) noexcept;
// The text with every invalid byte replaced by U+FFFD (unchanged when already valid).
std::string Sanitize(std::string_view text);
// Number of code points; each invalid byte counts as one.
std::size_t Length(std::string_view text) noexcept;
// Length in bytes of the longest prefix of text that is at most max_bytes long and does not cut a
// valid multi-byte sequence in two (for cutting text to a byte budget).
std::size_t SafePrefixLength(std::string_view text, std::size_t max_bytes) noexcept;

}  // namespace utf8
