/*
 * Finds bind names in one left-to-right pass of a five-state machine: Normal watches for a colon,
 * a quote or a comment opener, and each other state waits for its closing character. Step may
 * advance the index itself to swallow a two-character token. A name ends at the first character
 * that is not a name character, and that character is skipped. EndName upper-cases the name,
 * records the colon's 1-based offset and, when duplicates are unwanted, filters repeats through
 * seen_.
 */
#include "oracle/query/bind_names.h"

#include <unordered_set>

#include "framework/core/string_utils.h"

namespace {

enum class ScanState { Normal, Name, String, LineComment, BlockComment };

class BindNameScanner {
 public:
  BindNameScanner(std::string_view text, bool duplicates) : text_(text), duplicates_(duplicates) {}

  std::vector<TBindName> Run() {
    for (size_t i = 0; i < text_.size(); ++i) Step(i);
    if (state_ == ScanState::Name) EndName(text_.size());  // a name at the very end of the text
    return std::move(result_);
  }

 private:
  char At(size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

  void Step(size_t& i) {
    unsigned char c = static_cast<unsigned char>(text_[i]);
    switch (state_) {
      case ScanState::Normal:
        if (c == ':') {
          state_ = ScanState::Name;
          name_start_ = i;
        } else if (c == '\'') {
          state_ = ScanState::String;
        } else if (c == '/' && At(i + 1) == '*') {
          state_ = ScanState::BlockComment;
          ++i;  // the opener's "*" must not close the comment
        } else if (c == '-' && At(i + 1) == '-') {
          state_ = ScanState::LineComment;
          ++i;
        }
        break;
      // In ":a:b" the second colon ends A and is swallowed with it, so b is not taken as a name.
      case ScanState::Name:
        if (!IsBindNameChar(c)) EndName(i);  // the ending character is consumed unexamined
        break;
      case ScanState::String:
        // A doubled quote inside a literal, as in 'it''s', closes and reopens the string, so
        // scanning stays in step.
        if (c == '\'') state_ = ScanState::Normal;
        break;
      case ScanState::LineComment:
        if (c == '\n') state_ = ScanState::Normal;
        break;
      case ScanState::BlockComment:
        if (c == '*' && At(i + 1) == '/') {
          state_ = ScanState::Normal;
          ++i;  // "*/" then "*" must not reopen a comment
        }
        break;
    }
  }

  // End is the offset of the character that ended the name.
  void EndName(size_t end) {
    state_ = ScanState::Normal;
    size_t begin = name_start_ + 1;
    // A lone colon, as in ":=", gives begin == end and no name.
    if (end == begin) return;
    std::string name = AnsiUpperCase(text_.substr(begin, end - begin));
    if (!duplicates_ && !seen_.insert(name).second) return;
    // Position is name_start_ + 1, so a colon at byte 0 gives 1.
    result_.push_back({std::move(name), static_cast<int>(name_start_) + 1});
  }

  std::string_view text_;
  bool duplicates_;
  std::unordered_set<std::string> seen_;  // names returned, when duplicates are not wanted
  ScanState state_ = ScanState::Normal;
  size_t name_start_ = 0;
  std::vector<TBindName> result_;
};

}  // namespace

bool IsBindNameChar(unsigned char c) {
  return c == '#' || c == '$' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z') || c >= 128;
}

std::vector<TBindName> ScanBindNames(std::string_view Text, bool Duplicates) {
  return BindNameScanner(Text, Duplicates).Run();
}
