// The RTF reader of the rich-text controls: a bounded tokenizer and interpreter that turns the
// text a teacher's editor stores (paragraph, character, font, colour and list formatting) into a
// small model of paragraphs and formatted runs, and that model into a QTextDocument. Groups live
// on an explicit stack, so no input makes it recurse; nesting depth, group count and output are
// limited, and a damaged or oversized text raises ERtfError (the controls then show the plain
// text). Destinations it does not show (style sheet, info, pictures, objects, \* ones) are
// skipped. The model is pure (any thread); rendering into a document is main-thread Qt work.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/exceptions.h"

class QTextDocument;

FRAMEWORK_EXCEPTION(ERtfError, Exception);

namespace rtf {

struct TLimits {
  // Groups open at once.
  int MaxDepth = 200;
  // Groups in the whole text.
  int MaxGroups = 200000;
  // Output units: a byte of text counts one; a paragraph and a change of format count
  // kItemUnits, about their size in memory, so the model stays within a few times MaxOutput bytes.
  std::size_t MaxOutput = 4 << 20;
  static constexpr std::size_t kItemUnits = 16;
};

enum class TAlign { Left, Right, Center, Justify };
enum class TListStyle { None, Bullet, Decimal, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman };
enum class TVertical { Normal, Super, Sub };

struct TCharFormat {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  TVertical Vertical = TVertical::Normal;
  int HalfPoints = 24;                      // \fs: RTF's default is 12 points
  std::string FontName;                     // from the font table; empty when the font is unknown
  std::optional<std::uint32_t> Color;       // 0xRRGGBB; none: the default text colour
  std::optional<std::uint32_t> Background;  // \highlight, \cb
  bool operator==(const TCharFormat&) const = default;
};

struct TRun {
  std::string Text;  // UTF-8; \line is U+2028, \tab a tab
  TCharFormat Format;
};

struct TParagraph {
  TAlign Align = TAlign::Left;
  // Twips (1/1440 inch), as RTF writes them.
  int LeftIndent = 0;
  int RightIndent = 0;
  int FirstIndent = 0;
  int SpaceBefore = 0;
  int SpaceAfter = 0;
  TListStyle List = TListStyle::None;
  int ListStart = 1;
  std::string ListPrefix;  // \pntxtb of a numbered list
  std::string ListSuffix;  // \pntxta ("." or ")")
  std::vector<TRun> Runs;
  bool operator==(const TParagraph&) const = default;
  std::string Text() const;
};

struct TDocument {
  int CodePage = 1252;
  std::vector<TParagraph> Paragraphs;
  // Paragraphs joined with "\n".
  std::string PlainText() const;
};

// Whether Text is stored as RTF: it starts with "{\rtf".
bool IsRtf(std::string_view Text);

// Reads an RTF text. ERtfError when it is not RTF, is damaged (a bad escape, an unclosed group,
// an overlong control word) or exceeds Limits.
TDocument Read(std::string_view Text, const TLimits& Limits = {});

// Replaces Document's content with the model: block formats (alignment, margins in pixels at
// 96 DPI), character formats and lists (consecutive list paragraphs of one style form one list).
void Render(const TDocument& Model, QTextDocument& Document);

// Shows Value in Document: as formatted text when it is RTF that reads, else as plain text.
// Returns false when it fell back to plain text; Error then says why (empty for plain values).
bool LoadText(const std::string& Value, QTextDocument& Document, std::string* Error = nullptr,
              const TLimits& Limits = {});

}  // namespace rtf
