// Simple (one-to-one) case mapping of code points: ASCII, Latin-1 Supplement, Latin Extended-A
// (all Polish letters), Greek and Cyrillic basics. Code points outside these blocks map to
// themselves. FoldCase is what case-insensitive comparisons use; it is not locale collation.
// Pure functions: any thread.
#pragma once

namespace unicode {

char32_t ToUpper(char32_t c) noexcept;
char32_t ToLower(char32_t c) noexcept;
// Maps upper- and lower-case forms to one form (final sigma and sigma compare equal).
char32_t FoldCase(char32_t c) noexcept;

}  // namespace unicode
