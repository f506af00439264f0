/*
 * Parses an edit mask into a list of positions, each either a literal character or a slot letter
 * together with the letter case in force. Typed text is then matched against that list. The
 * constructor splits off the save and blank sections. Apply first tries the text with literals in
 * place and, when literals are not saved, again without them. Match builds the stored string as it
 * goes.
 */
#include "framework/db/edit_mask.h"

#include <cctype>

namespace {

bool IsSlot(char C) {
  switch (C) {
    case '0':
    case '9':
    case '#':
    case 'L':
    case 'l':
    case 'A':
    case 'a':
    case 'C':
    case 'c':
      return true;
    default:
      return false;
  }
}

// 0 and the upper-case slot letters are required; 9, # and the lower-case letters may be left
// blank.
bool Required(char Slot) { return Slot == '0' || Slot == 'L' || Slot == 'A' || Slot == 'C'; }

// The position of the first ';' not escaped by '\'; npos when none.
std::size_t SectionEnd(const std::string& Mask) {
  for (std::size_t i = 0; i < Mask.size(); ++i) {
    // Skipping the escaped character keeps "\;" inside the body.
    if (Mask[i] == '\\')
      ++i;
    else if (Mask[i] == ';')
      return i;
  }
  return std::string::npos;
}

}  // namespace

TEditMask::TEditMask(const std::string& Mask) {
  const std::size_t end = SectionEnd(Mask);
  ParseBody(Mask.substr(0, end));
  if (end == std::string::npos) return;
  const std::string rest = Mask.substr(end + 1);
  // For "000;0;*" the rest is "0;*", so literals are not saved and '*' is the blank character;
  // "99;1" keeps both defaults.
  if (!rest.empty() && rest[0] == '0') save_literals_ = false;
  if (rest.size() >= 3 && rest[1] == ';') blank_ = rest[2];
}

void TEditMask::ParseBody(const std::string& Body) {
  Case letter_case = Case::None;
  for (std::size_t i = 0; i < Body.size(); ++i) {
    const char c = Body[i];
    // "<>" is tested before a lone '<' so that it cancels case conversion instead of switching to
    // lower case.
    if (c == '<' && i + 1 < Body.size() && Body[i + 1] == '>') {
      letter_case = Case::None;
      ++i;
    } else if (c == '>' || c == '<') {
      letter_case = c == '>' ? Case::Upper : Case::Lower;
    } else if (c == '\\' && i + 1 < Body.size()) {
      items_.push_back({Body[++i], 0, letter_case});
    } else if (IsSlot(c)) {
      items_.push_back({0, c, letter_case});
    } else {
      items_.push_back({c, 0, letter_case});
    }
  }
}

bool TEditMask::Accepts(const Item& Position, char Ch) const {
  const auto u = static_cast<unsigned char>(Ch);
  switch (Position.slot) {
    case '0':
    case '9':
      return std::isdigit(u) != 0;
    case '#':
      return std::isdigit(u) != 0 || Ch == '+' || Ch == '-';
    case 'L':
    case 'l':
      return std::isalpha(u) != 0;
    case 'A':
    case 'a':
      return std::isalnum(u) != 0;
    default:  // C, c
      return true;
  }
}

std::optional<std::string> TEditMask::Match(const std::string& Text, bool WithLiterals) const {
  std::string out;
  std::size_t pos = 0;
  for (const Item& item : items_) {
    if (item.literal != 0) {
      // Once the text has run out, a literal is no longer required; it is still written when
      // literals are saved.
      if (WithLiterals && pos < Text.size()) {
        if (Text[pos] != item.literal) return std::nullopt;
        ++pos;
      }
      if (save_literals_) out += item.literal;
      continue;
    }
    // Missing characters count as spaces, so short text fails only if a required slot is left
    // over.
    const char ch = pos < Text.size() ? Text[pos++] : ' ';
    // A blank (or missing) character only fills an optional position.
    if (ch == ' ' || ch == blank_) {
      if (Required(item.slot)) return std::nullopt;
      out += ' ';
      continue;
    }
    if (!Accepts(item, ch)) return std::nullopt;
    const auto u = static_cast<unsigned char>(ch);
    if (item.letter_case == Case::Upper)
      out += static_cast<char>(std::toupper(u));
    else if (item.letter_case == Case::Lower)
      out += static_cast<char>(std::tolower(u));
    else
      out += ch;
  }
  if (pos < Text.size()) return std::nullopt;  // more text than the mask has places
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::optional<std::string> TEditMask::Apply(const std::string& Text) const {
  // An empty body accepts any text unchanged.
  if (items_.empty()) return Text;
  if (auto full = Match(Text, true)) return full;
  // For mask "00-00;0" with "1234", the first pass fails because '-' does not match '3'; the
  // second reads the four digits and returns "1234".
  if (!save_literals_) return Match(Text, false);
  return std::nullopt;
}
