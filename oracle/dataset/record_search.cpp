/*
 * Provides pure helpers for record search: an options consistency check and an iterative wildcard
 * matcher.
 */
#include "oracle/dataset/record_search.h"

bool SearchOptionsInvalid(TSearchRecordOptions Options) {
  auto both = [&](TSearchRecordOption A, TSearchRecordOption B) {
    return Options.Contains(A) && Options.Contains(B);
  };
  return both(soFromFirst, soFromLast) || both(soFromFirst, soFromCurrent) ||
         both(soFromLast, soFromCurrent) || both(soForward, soBackward) ||
         both(soForward, soFromLast) || both(soBackward, soFromFirst);
}

// On a mismatch after a '*', the star absorbs one more text character and matching resumes just
// after it. "abc" against "a*c" retries at 'b', then matches at 'c'.
bool WildcardMatch(std::string_view Text, std::string_view Pattern) {
  std::size_t t = 0, p = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (t < Text.size()) {
    if (p < Pattern.size() && (Pattern[p] == '?' || Pattern[p] == Text[t])) {
      ++t;
      ++p;
    } else if (p < Pattern.size() && Pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < Pattern.size() && Pattern[p] == '*') ++p;
  return p == Pattern.size();
}
