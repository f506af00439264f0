// Option combinations and the wildcard match of record searches.
#include <gtest/gtest.h>

#include <string>

#include "oracle/dataset/record_search.h"

namespace {

// Options contradict when they name two starting points, both directions, or a direction against
// its starting end (forward with soFromLast, backward with soFromFirst); backward from the last
// record is allowed.
TEST(RecordSearchTest, ContradictoryOptionsAreInvalid) {
  struct Case {
    TSearchRecordOptions options;
    bool invalid;
  };
  const Case cases[] = {
      {{}, false},
      {{soForward, soFromCurrent}, false},
      {{soBackward, soFromLast}, false},
      {{soFromLast}, false},
      {{soFromFirst, soFromLast}, true},
      {{soFromFirst, soFromCurrent}, true},
      {{soFromLast, soFromCurrent}, true},
      {{soForward, soBackward}, true},
      {{soForward, soFromLast}, true},
      {{soBackward, soFromFirst}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(SearchOptionsInvalid(c.options), c.invalid);
}

// The pattern must cover the whole text, '*' matching any run of characters including none and '?'
// exactly one; "*.c" fails on main.cpp because "pp" is left over.
TEST(RecordSearchTest, WildcardsMatchTheWholeText) {
  struct Case {
    const char* text;
    const char* pattern;
    bool match;
  };
  const Case cases[] = {
      {"main.cpp", "*.cpp", true},
      {"main.cpp", "*.c", false},
      {"main.cpp", "m?in*", true},
      {"", "*", true},
      {"", "?", false},
      {"abc", "a*b*c", true},
      {"abc", "a*b*c*d", false},
      {"aXbYc", "a*c", true},
      {"a*b", "a*b", true},
      {"mississippi", "*sip*", true},
      {"mississippi", "m*ss*pi", true},
  };
  for (const Case& c : cases) EXPECT_EQ(WildcardMatch(c.text, c.pattern), c.match) << c.pattern;
  // A long pattern of stars does not recurse.
  const std::string text(100000, 'a');
  EXPECT_TRUE(WildcardMatch(text, std::string(50000, '*') + "a"));
  EXPECT_FALSE(WildcardMatch(text, std::string(1000, '*') + "b"));
}

}  // namespace
