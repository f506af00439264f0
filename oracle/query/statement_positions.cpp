/*
 * Formats a ROWID from its parts, and turns a byte offset into a 1-based line and column. The
 * extended form writes each part as fixed-width base-64 digits through AppendBase64, and the
 * restricted form uses hexadecimal fields.
 */
#include "oracle/query/statement_positions.h"

#include <cstdio>

namespace {

constexpr char kBase64Digits[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The low 6 × Digits bits of Value, most significant digit first.
void AppendBase64(std::string& Out, uint32_t Value, int Digits) {
  // Goes from the most significant digit down. For example, Value 65 with Digits 3 gives shifts
  // 12, 6 and 0, which pick digits 0, 1 and 1, so the text is "ABB".
  for (int i = Digits - 1; i >= 0; --i) {
    const int shift = 6 * i;
    // A shift of 32 or more would be undefined for a uint32_t, so such a digit is written as 'A'.
    Out += kBase64Digits[shift >= 32 ? 0 : (Value >> shift) & 63];
  }
}

}  // namespace

std::string RowIdText(const TRowIdParts& Parts) {
  if (Parts.ObjectNumber != 0) {
    std::string text;
    text.reserve(18);
    AppendBase64(text, Parts.ObjectNumber, 6);
    AppendBase64(text, Parts.RelativeFile, 3);
    AppendBase64(text, Parts.BlockNumber, 6);
    AppendBase64(text, Parts.RowNumber, 3);
    return text;
  }
  char text[32];
  // Only the low 16 bits of the row and the file go into their four hex digits, while the block
  // fills all eight.
  std::snprintf(text, sizeof text, "%8.8X.%4.4X.%4.4X", Parts.BlockNumber, Parts.RowNumber & 0xffff,
                Parts.RelativeFile & 0xffff);
  return text;
}

TTextPosition PositionOfOffset(std::string_view Text, size_t Offset) {
  if (Offset > Text.size()) Offset = Text.size();
  TTextPosition position;
  // Counts only the bytes before Offset, which is clamped to the text, so "é" (two bytes) adds a
  // single column.
  for (size_t i = 0; i < Offset; ++i) {
    const unsigned char c = static_cast<unsigned char>(Text[i]);
    if (c == '\n') {
      ++position.Line;
      position.Column = 0;
    } else if ((c & 0xC0) != 0x80) {  // continuation bytes belong to the character before
      ++position.Column;
    }
  }
  ++position.Line;
  ++position.Column;
  return position;
}
