// Texts and positions a query reports about its statement: the ROWID of the last row as text, and
// the line and column of an error offset inside the parsed text. Pure; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TRowIdParts {
  uint32_t ObjectNumber = 0;  // 0: a restricted ROWID
  uint32_t RelativeFile = 0;
  uint32_t BlockNumber = 0;
  uint32_t RowNumber = 0;
};

// The extended 18-character form (object 6, file 3, block 6, row 3 base-64 digits) when the object
// number is set, else the restricted form "BBBBBBBB.RRRR.FFFF" in upper-case hexadecimal.
std::string RowIdText(const TRowIdParts& Parts);

struct TTextPosition {
  int Line = 0;    // from 1
  int Column = 0;  // from 1, in characters
};

// Where byte Offset of Text lies (an offset past the end counts as the end). Columns count UTF-8
// characters, so a multi-byte character is one column.
TTextPosition PositionOfOffset(std::string_view Text, size_t Offset);
