// TEditMask: an edit mask of a field ("body;save;blank") parsed once, checking typed text and
// producing the value to store. Body characters: 0 digit, 9 optional digit, # optional digit or
// sign, L letter, l optional letter, A letter or digit, a optional one, C any character, c optional
// one, > upper case from here, < lower case, <> no case change, \ the next character literally;
// every other character is a literal. The save section is 0 (store without literals) or 1 (with
// them, the default); the blank character (default "_") stands for an empty optional position.
// Letters and digits are ASCII and positions are bytes. Values; any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

class TEditMask {
 public:
  // Never fails: a malformed mask reads as literals.
  explicit TEditMask(const std::string& Mask);

  bool SaveLiterals() const { return save_literals_; }
  char BlankChar() const { return blank_; }
  // Checks Text, given with the literals at their places or (when literals are not saved)
  // without them, and returns it as stored: case applied, literals only when saved, empty optional
  // positions as spaces, trailing spaces dropped. nullopt when Text does not fit the mask.
  std::optional<std::string> Apply(const std::string& Text) const;

 private:
  enum class Case { None, Upper, Lower };
  struct Item {
    char literal = 0;  // non-zero: a literal
    char slot = 0;     // the mask character of a position
    Case letter_case = Case::None;
  };
  void ParseBody(const std::string& Body);
  std::optional<std::string> Match(const std::string& Text, bool WithLiterals) const;
  bool Accepts(const Item& Position, char Ch) const;

  std::vector<Item> items_;
  bool save_literals_ = true;
  char blank_ = '_';
};
