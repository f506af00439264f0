// Line breaking for TCanvas::DrawText: '&' prefixes, hard line breaks, word breaks inside a width
// and the end ellipsis, measured through the process-wide text measurer. Pure; main thread (the
// measurer is the main thread's).
#pragma once

#include <string>
#include <vector>

class TFont;

struct TTextLine {
  std::string Text;
  int Width = 0;
  // Byte offset and length in Text of the character marked with '&'; -1 when none.
  int UnderlineAt = -1;
  int UnderlineLength = 0;
};

// Splits Text into the lines DrawText shows with Format (DT_* flags) in a rectangle MaxWidth wide.
std::vector<TTextLine> LayoutText(const std::string& Text, unsigned Format, int MaxWidth,
                                  const TFont& Font);
