// Text shown by the GUI comes from the database and files: any bytes, valid UTF-8 or not. Line
// breaking (prefixes, word breaks, ellipsis) must never read outside the text or loop.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/gui/draw_flags.h"
#include "framework/gui/font.h"
#include "framework/gui/text_layout.h"
#include "framework/gui/text_measurer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 2) return 0;
  static const TScopedTextMeasurer measurer(std::make_shared<TFixedTextMeasurer>(7, 13));
  const unsigned flags = (Data[0] & 1 ? DT_SINGLELINE : 0) | (Data[0] & 2 ? DT_WORDBREAK : 0) |
                         (Data[0] & 4 ? DT_END_ELLIPSIS : 0) | (Data[0] & 8 ? DT_NOPREFIX : 0) |
                         (Data[0] & 16 ? DT_HIDEPREFIX : 0);
  const int width = Data[1] - 8;  // also negative and zero widths
  const std::string text(reinterpret_cast<const char*>(Data + 2), Size - 2);
  TFont font;
  for (const TTextLine& line : LayoutText(text, flags, width, font)) {
    if (line.UnderlineAt >= 0 &&
        static_cast<std::size_t>(line.UnderlineAt + line.UnderlineLength) > line.Text.size())
      __builtin_trap();
  }
  return 0;
}
