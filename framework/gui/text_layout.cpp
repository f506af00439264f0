/*
 * Builds the lines DrawText shows. The text is split at hard breaks and '&' marks are stripped per
 * paragraph. Paragraphs are then wrapped at spaces when word breaks are on, and each line gets its
 * ellipsis and its width. Widths come from the process-wide measurer, so a fixed measurer makes
 * every break exact.
 */
#include "framework/gui/text_layout.h"

#include <algorithm>

#include "framework/core/utf8.h"
#include "framework/gui/draw_flags.h"
#include "framework/gui/font.h"
#include "framework/gui/text_measurer.h"

namespace {

int Width(const TFont& Font, const std::string& S) { return TextMeasurer().TextWidth(Font, S); }

// Removes the '&' marks; "&&" stands for one '&'. Remembers the first marked character.
TTextLine StripPrefix(const std::string& Raw, bool Keep) {
  TTextLine line;
  if (Keep) {
    line.Text = Raw;
    return line;
  }
  for (std::size_t i = 0; i < Raw.size(); ++i) {
    // A trailing '&' stays as text. Example: "Sa&ve && Exit" gives "Save & Exit" with UnderlineAt
    // 2.
    if (Raw[i] == '&' && i + 1 < Raw.size()) {
      ++i;
      if (Raw[i] != '&' && line.UnderlineAt < 0) {
        line.UnderlineAt = static_cast<int>(line.Text.size());
        // The length covers the marked character's whole UTF-8 sequence, though only its first
        // byte is copied here; the rest follow on later iterations.
        line.UnderlineLength = static_cast<int>(utf8::DecodeAt(Raw, i).length);
      }
    }
    line.Text += Raw[i];
  }
  return line;
}

// CR LF counts as one break, and a lone CR or LF as one each; SingleLine keeps them in the text.
// The result always has at least one element, so empty text gives one empty line.
std::vector<std::string> SplitParagraphs(const std::string& Text, bool SingleLine) {
  std::vector<std::string> out(1);
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (!SingleLine && (c == '\r' || c == '\n')) {
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// Moves the underline mark of Whole into the part [From, From + Part.Text.size()).
void AssignUnderline(const TTextLine& Whole, std::size_t From, TTextLine& Part) {
  // Example: a mark at 12 and a 5-byte part starting at 10 give UnderlineAt 2; a part that does
  // not hold the mark keeps -1.
  const int at = Whole.UnderlineAt - static_cast<int>(From);
  if (Whole.UnderlineAt >= 0 && at >= 0 && at < static_cast<int>(Part.Text.size())) {
    Part.UnderlineAt = at;
    Part.UnderlineLength = Whole.UnderlineLength;
  }
}

// Breaks one paragraph at spaces so that each line fits MaxWidth; a word wider than MaxWidth
// stands alone on its line.
void WrapParagraph(const TTextLine& Para, int MaxWidth, const TFont& Font,
                   std::vector<TTextLine>& Out) {
  const std::string& s = Para.Text;
  std::size_t start = 0;
  while (true) {
    // best is the end of the longest prefix found so far that fits; the first word is taken even
    // when too wide, because the break test needs best set.
    std::size_t end = start, best = std::string::npos;
    while (end < s.size()) {
      std::size_t next = s.find(' ', end);
      if (next == std::string::npos) next = s.size();
      if (Width(Font, s.substr(start, next - start)) > MaxWidth && best != std::string::npos) break;
      best = next;
      end = next + 1;
    }
    if (best == std::string::npos) best = s.size();
    TTextLine line;
    line.Text = s.substr(start, best - start);
    AssignUnderline(Para, start, line);
    Out.push_back(std::move(line));
    // Spaces at a break are dropped, so wrapped lines neither end nor start with them; spaces
    // leading the paragraph stay.
    start = best;
    while (start < s.size() && s[start] == ' ') ++start;
    if (start >= s.size()) break;
  }
}

void AddEllipsis(TTextLine& Line, int MaxWidth, const TFont& Font) {
  if (Width(Font, Line.Text) <= MaxWidth) return;
  std::string kept = Line.Text;
  // Drops one UTF-8 character at a time from the end, stepping back over continuation bytes, until
  // the text plus "..." fits. The result may be "..." alone.
  while (!kept.empty() && Width(Font, kept + "...") > MaxWidth) {
    std::size_t cut = kept.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(kept[cut]) & 0xC0) == 0x80) --cut;
    kept.resize(cut);
  }
  // A mark in the cut-off part is dropped.
  if (Line.UnderlineAt >= static_cast<int>(kept.size())) Line.UnderlineAt = -1;
  Line.Text = kept + "...";
}

}  // namespace

std::vector<TTextLine> LayoutText(const std::string& Text, unsigned Format, int MaxWidth,
                                  const TFont& Font) {
  const bool single = (Format & DT_SINGLELINE) != 0;
  const bool wrap = !single && (Format & DT_WORDBREAK) != 0;
  std::vector<TTextLine> lines;
  for (const std::string& raw : SplitParagraphs(Text, single)) {
    TTextLine para = StripPrefix(raw, (Format & DT_NOPREFIX) != 0);
    // Empty paragraphs skip wrapping so they still yield one empty line; a negative MaxWidth wraps
    // as 0, putting each word on its own line.
    if (wrap && !para.Text.empty())
      WrapParagraph(para, std::max(0, MaxWidth), Font, lines);
    else
      lines.push_back(std::move(para));
  }
  for (TTextLine& line : lines) {
    // The ellipsis uses the raw MaxWidth and comes before measuring, so Width is that of the
    // shortened text.
    if (Format & DT_END_ELLIPSIS) AddEllipsis(line, MaxWidth, Font);
    line.Width = Width(Font, line.Text);
    // DT_HIDEPREFIX still strips the '&' marks but shows no underline.
    if (Format & DT_HIDEPREFIX) line.UnderlineAt = -1;
  }
  return lines;
}
