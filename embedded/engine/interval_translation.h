// IntervalTranslation: how the translator writes SQL for intervals — literals (checked and
// written out as their stored text), arithmetic with dates and timestamps, comparison, and the
// interval functions (NUMTODSINTERVAL, NUMTOYMINTERVAL, TO_DSINTERVAL, TO_YMINTERVAL, EXTRACT and
// TO_CHAR of an interval). The SQL calls the ora_interval_* functions of interval_functions.h.
#pragma once

#include <functional>
#include <string>

#include "embedded/engine/sql_type.h"
#include "embedded/sql/ast.h"

namespace ociembedded {

// A translated operand: its SQL and type.
struct TypedSql {
  std::string sql;
  SqlType type;
  bool is_bind = false;
};

// `a op b` when an interval takes part, or when two datetimes that are not both DATEs are
// subtracted (giving INTERVAL DAY TO SECOND); false when it is not an interval operation.
// ORA-30081 for an operation intervals do not have.
bool IntervalArithmetic(const std::string& op, const TypedSql& a, const TypedSql& b, int offset,
                        TypedSql* out);
// An operand of a comparison with an interval: its value as a comparable number.
std::string IntervalKey(const std::string& sql);
// The interval literal or function `e`; `value` translates an argument. False for other
// functions (and for EXTRACT and TO_CHAR of something else than an interval).
bool IntervalFunction(const sql::Expr& e, const std::function<TypedSql(const sql::Expr&)>& value,
                      TypedSql* out);

}  // namespace ociembedded
