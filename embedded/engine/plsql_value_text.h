// PlSqlValueText: the implicit conversions PL/SQL applies between Values — to text (numbers as
// TO_CHAR writes them, dates in the session's NLS format), to numbers (ORA-06502 on bad text) and
// truth values. Pure functions of their arguments; any thread.
#pragma once

#include <string>

#include "embedded/engine/number_text.h"
#include "embedded/engine/value.h"

namespace ociembedded {

struct SessionContext;

// Text of a non-null value; `ctx` supplies the NLS date formats.
std::string ValueToText(const Value& v, const SessionContext& ctx);
// Number of a non-null value; throws ORA-06502 "character to number conversion error".
Number ValueToNumber(const Value& v);
Value NumberValue(const Number& n);

}  // namespace ociembedded
