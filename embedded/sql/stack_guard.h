// How much of the calling thread's stack is left. The parsers and the code that walks their
// trees recurse once per nesting level, and a thread may have a small stack: they stop with an
// error while StackLow() before they recurse further. Any thread.
#pragma once

#include <cstddef>

namespace ociembedded::sql {

// True when less than a safe reserve of the current thread's stack remains.
bool StackLow();

// Deepest nesting of parentheses, subqueries and operators a SQL statement may have; deeper
// statements fail with ORA-00036 as Oracle's nearest published limit.
inline constexpr int kMaxSqlNesting = 255;

}  // namespace ociembedded::sql
