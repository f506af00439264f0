/*
 * Turns the interval expressions of parsed SQL into calls of the ora_interval_* functions and
 * gives each result its SqlType. IntervalArithmetic picks the function for a binary operator from
 * the operand types. IntervalFunction handles the interval literal and the interval-related
 * functions, calling back into the translator through `value` for their arguments, and IntervalKey
 * wraps an operand for comparison. Interval types carry the leading precision in precision and the
 * fractional precision in scale.
 */
#include "embedded/engine/interval_translation.h"

#include "embedded/engine/catalog.h"
#include "embedded/engine/interval.h"
#include "embedded/engine/ora_error.h"

namespace ociembedded {
namespace {

// YEAR TO MONTH has no fractional seconds, so its scale is always 0.
SqlType IntervalType(bool year_month, int leading, int fraction) {
  SqlType t = SqlType::Of(year_month ? TypeKind::IntervalYM : TypeKind::IntervalDS);
  t.precision = leading;
  t.scale = year_month ? 0 : fraction;
  return t;
}

// A bind variable counts as a number here; NumberOf then converts it with ora_num.
bool IsNumber(const TypedSql& x) { return x.type.IsNumeric() || x.is_bind; }

std::string NumberOf(const TypedSql& x) {
  return x.type.IsNumeric() ? x.sql : "ora_num(" + x.sql + ")";
}

[[noreturn]] void BadArithmetic(int offset) {
  throw OraError(30081, "invalid data type for datetime/interval arithmetic", offset);
}

// Whether `e` can be of an interval type: only then is it translated here first (EXTRACT and
// TO_CHAR of other values are the translator's, and an aggregate, analytic function or
// hierarchical pseudo-column must not be translated twice).
bool MayBeInterval(const sql::Expr& e) {
  using K = sql::Expr::Kind;
  switch (e.kind) {
    case K::Name: {
      // Only the last part of a qualified name is tested; the hierarchical pseudo-columns are
      // excluded.
      const std::string& n = e.parts.back();
      return n != "LEVEL" && n != "ROWNUM" && n.rfind("CONNECT_BY_", 0) != 0;
    }
    case K::Func:
      // Aggregates and all other functions give false, so EXTRACT or TO_CHAR of them is left to
      // the general translator, and a function with OVER is never taken.
      return !e.over && (e.text == "INTERVAL LITERAL" || e.text == "NUMTODSINTERVAL" ||
                         e.text == "NUMTOYMINTERVAL" || e.text == "TO_DSINTERVAL" ||
                         e.text == "TO_YMINTERVAL");
    case K::Binary:
      // A binary expression may be an interval only when both sides may be, so a concatenation or
      // a comparison is not.
      return (e.op == "+" || e.op == "-" || e.op == "*" || e.op == "/") &&
             MayBeInterval(*e.args[0]) && MayBeInterval(*e.args[1]);
    case K::Number:
      return true;  // a factor of an interval
    default:
      return false;
  }
}

// ORA-00909, at the function's position, when the argument count differs.
void Arity(const sql::Expr& e, size_t n) {
  if (e.args.size() != n) throw OraError(909, "invalid number of arguments", e.offset);
}

}  // namespace

bool IntervalArithmetic(const std::string& op, const TypedSql& a, const TypedSql& b, int offset,
                        TypedSql* out) {
  bool ia = a.type.IsInterval(), ib = b.type.IsInterval();
  if (!ia && !ib) {
    // TIMESTAMP - TIMESTAMP (or with a DATE) is an interval; DATE - DATE stays a number.
    if (op != "-" || !a.type.IsDatetime() || !b.type.IsDatetime() ||
        (a.type.IsDate() && b.type.IsDate()))
      return false;
    out->sql = "ora_interval_diff(" + a.sql + ", " + b.sql + ")";
    // The difference is typed DAY(9) TO SECOND(6), matching DatetimeDifference.
    out->type = IntervalType(false, 9, 6);
    return true;
  }
  if (op == "+" || op == "-") {
    if (ia && ib) {
      // Both intervals must be of one kind; the result takes the larger precisions of the two.
      if (a.type.kind != b.type.kind) BadArithmetic(offset);
      out->sql = "ora_interval_arith(" + a.sql + ", " + b.sql + ", '" + op + "')";
      out->type = IntervalType(a.type.kind == TypeKind::IntervalYM,
                               std::max(a.type.precision, b.type.precision),
                               std::max(a.type.scale, b.type.scale));
      return true;
    }
    // datetime ± interval, interval + datetime
    const TypedSql& when = ia ? b : a;
    const TypedSql& by = ia ? a : b;
    // An interval minus a datetime is rejected, as is an interval added to anything that is
    // neither a datetime nor a bind: 5 + INTERVAL '1' DAY is ORA-30081.
    if ((ia && op == "-") || !(when.type.IsDatetime() || when.is_bind)) BadArithmetic(offset);
    // A bind on the datetime side is converted with ora_to_date_in, so its result is typed DATE.
    std::string moment = when.type.IsDatetime() ? when.sql : "ora_to_date_in(" + when.sql + ")";
    // The third argument gives the sign, and the fourth tells ora_interval_add to drop fractional
    // seconds for a DATE result.
    out->sql = "ora_interval_add(" + moment + ", " + by.sql + ", " + (op == "-" ? "-1" : "1") +
               ", " + (when.type.IsTimestamp() ? "0" : "1") + ")";
    out->type = when.type.IsTimestamp() ? when.type : SqlType::Of(TypeKind::Date);
    return true;
  }
  if (op == "*" || op == "/") {
    // An interval times an interval and a number divided by an interval are ORA-30081;
    // multiplication accepts the number on either side.
    if (ia && ib) BadArithmetic(offset);
    if (ib && op == "/") BadArithmetic(offset);
    const TypedSql& iv = ia ? a : b;
    const TypedSql& n = ia ? b : a;
    if (!IsNumber(n)) BadArithmetic(offset);
    out->sql = "ora_interval_scale(" + iv.sql + ", " + NumberOf(n) + ", '" + op + "')";
    // Scaling keeps the interval's declared precisions.
    out->type = iv.type;
    return true;
  }
  // Any other operator with an interval operand is ORA-30081.
  BadArithmetic(offset);
}

std::string IntervalKey(const std::string& sql) { return "ora_interval_key(" + sql + ")"; }

bool IntervalFunction(const sql::Expr& e, const std::function<TypedSql(const sql::Expr&)>& value,
                      TypedSql* out) {
  const std::string& f = e.text;
  if (e.kind == sql::Expr::Kind::Func && f == "INTERVAL LITERAL") {
    // Checked and written out now: a bad literal fails at parse time, as in Oracle.
    Interval v;
    try {
      v = ParseIntervalLiteral(e.args[0]->text, e.args[1]->text);
    } catch (OraError& err) {
      // The error is reported at the literal's position in the statement.
      err.SetParseOffset(e.offset);
      throw;
    }
    // The literal becomes a quoted constant of its stored text, typed with its own precisions.
    out->sql = QuoteText(FormatInterval(v));
    out->type = IntervalType(v.year_month, v.leading, v.fraction);
    return true;
  }
  // A qualified name, such as a package function, is never one of the functions below.
  if (e.parts.size() > 1) return false;
  if (f == "NUMTODSINTERVAL" || f == "NUMTOYMINTERVAL") {
    Arity(e, 2);
    TypedSql n = value(*e.args[0]), unit = value(*e.args[1]);
    bool ym = f == "NUMTOYMINTERVAL";
    out->sql =
        "ora_interval_from_number(" + NumberOf(n) + ", " + unit.sql + ", " + (ym ? "1" : "0") + ")";
    // These results are typed with the largest precisions, 9 and 9, because the value's width is
    // only known at run time.
    out->type = IntervalType(ym, 9, 9);
    return true;
  }
  if (f == "TO_DSINTERVAL" || f == "TO_YMINTERVAL") {
    Arity(e, 1);
    bool ym = f == "TO_YMINTERVAL";
    out->sql = "ora_interval_from_text(" + value(*e.args[0]).sql + ", " + (ym ? "1" : "0") + ")";
    out->type = IntervalType(ym, 9, 9);
    return true;
  }
  if (f == "EXTRACT" && e.args.size() == 2) {
    // The source is tested before it is translated, so an expression that the translator handles
    // itself is not translated twice when this returns false.
    if (!MayBeInterval(*e.args[1])) return false;
    TypedSql from = value(*e.args[1]);
    if (!from.type.IsInterval()) return false;
    const std::string& field = e.args[0]->text;
    bool ym = from.type.kind == TypeKind::IntervalYM;
    // The field must belong to the interval's kind: EXTRACT(YEAR FROM a DAY TO SECOND value) is
    // ORA-30076.
    bool ok = ym ? field == "YEAR" || field == "MONTH"
                 : field == "DAY" || field == "HOUR" || field == "MINUTE" || field == "SECOND";
    if (!ok) throw OraError(30076, "invalid extract field for extract source", e.offset);
    out->sql = "ora_interval_extract(" + QuoteText(field) + ", " + from.sql + ")";
    out->type = SqlType::Of(TypeKind::Number);
    return true;
  }
  if (f == "TO_CHAR" && !e.args.empty() && e.args.size() <= 3) {
    if (!MayBeInterval(*e.args[0])) return false;
    TypedSql iv = value(*e.args[0]);
    if (!iv.type.IsInterval()) return false;
    // Oracle shows an interval in its own form whatever the format model.
    out->sql = iv.sql;
    out->type = SqlType::Text(30);
    return true;
  }
  return false;
}

}  // namespace ociembedded
