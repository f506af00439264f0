/*
 * Implements the ora_interval_* SQL functions and the ORA_INTERVAL collation on top of interval.h,
 * passing every value as interval text. Each function body reads its arguments through IntervalArg
 * or DatetimeArg, computes with Interval or DateTime values and writes the formatted text back
 * with Result. Guarded wraps every body, so a NULL argument gives NULL and an OraError becomes an
 * SQLite error carrying its text. StoreInterval is the separate path for a value written into an
 * interval column, fitting it to the column's precisions.
 */
#include "embedded/engine/interval_functions.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>

#include "embedded/engine/interval.h"
#include "embedded/engine/ora_error.h"

namespace ociembedded {
namespace {

// Nanoseconds per second, the unit of Interval::nanos.
constexpr int64_t kSecond = 1000000000;

// sqlite3_value_text is called before sqlite3_value_bytes, so the byte count is that of the text
// form.
std::string_view Text(sqlite3_value* v) {
  return {reinterpret_cast<const char*>(sqlite3_value_text(v)),
          static_cast<size_t>(sqlite3_value_bytes(v))};
}

// An interval operand: the stored text, or a TO_xINTERVAL text (a bound string).
Interval IntervalArg(sqlite3_value* v) {
  Interval r;
  std::string_view t = Text(v);
  // The stored form is tried first, then a DAY TO SECOND text, then a YEAR TO MONTH text; the
  // first that parses wins, and if none does the result is ORA-01867.
  if (ParseStoredInterval(t, &r)) return r;
  for (bool ym : {false, true}) {
    try {
      return ParseIntervalText(t, ym);
    } catch (const OraError&) {
    }
  }
  throw OraError(1867, "the interval is invalid");
}

DateTime DatetimeArg(sqlite3_value* v) {
  DateTime d;
  if (!ParseStored(Text(v), &d)) throw OraError(1861, "literal does not match format string");
  return d;
}

void Result(sqlite3_context* c, const std::string& s) {
  sqlite3_result_text(c, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

bool AnyNull(int n, sqlite3_value** v) {
  for (int i = 0; i < n; ++i)
    if (sqlite3_value_type(v[i]) == SQLITE_NULL) return true;
  return false;
}

using Body = void (*)(sqlite3_context*, sqlite3_value**);

template <Body F>
void Guarded(sqlite3_context* c, int n, sqlite3_value** v) {
  // Any NULL argument makes the whole result NULL before the body runs, so no body ever sees a
  // NULL.
  if (AnyNull(n, v)) return sqlite3_result_null(c);
  try {
    F(c, v);
  } catch (const OraError& e) {
    // The -1 length makes SQLite read the message up to its terminating NUL; SQLite keeps its own
    // copy of it.
    sqlite3_result_error(c, e.Text().c_str(), -1);
  }
}

// a - b of two datetimes.
void Diff(sqlite3_context* c, sqlite3_value** v) {
  Result(c, FormatInterval(DatetimeDifference(DatetimeArg(v[0]), DatetimeArg(v[1]))));
}

// interval ± interval
void Arith(sqlite3_context* c, sqlite3_value** v) {
  Interval a = IntervalArg(v[0]), b = IntervalArg(v[1]);
  // Mixing YEAR TO MONTH with DAY TO SECOND is ORA-30081.
  if (a.year_month != b.year_month)
    throw OraError(30081, "invalid data type for datetime/interval arithmetic");
  // The third argument is the operator text written by the translator; anything but "-" adds.
  int sign = Text(v[2]) == "-" ? -1 : 1;
  Interval r = a;
  // The result takes the wider precisions of the two operands, matching the type
  // IntervalArithmetic gives it.
  r.leading = std::max(a.leading, b.leading);
  r.fraction = std::max(a.fraction, b.fraction);
  // A sum that leaves the 64-bit range, for example one near 9.2e18 nanoseconds, is reported as a
  // leading-precision error rather than wrapping.
  bool overflow = a.year_month ? __builtin_add_overflow(a.months, sign * b.months, &r.months)
                               : __builtin_add_overflow(a.nanos, sign * b.nanos, &r.nanos);
  if (overflow) throw OraError(1873, "the leading precision of the interval is too small");
  Result(c, FormatInterval(r));
}

// datetime ± interval; the fourth argument says whether the result is a DATE.
void Add(sqlite3_context* c, sqlite3_value** v) {
  DateTime d = DatetimeArg(v[0]);
  // The translator passes 1 here unless the datetime operand is a TIMESTAMP.
  bool date = sqlite3_value_int(v[3]) != 0;
  DateTime r = AddInterval(d, IntervalArg(v[1]), sqlite3_value_int(v[2]) < 0 ? -1 : 1);
  if (date) r.nanos = 0;  // a DATE keeps whole seconds
  // Both format flags are false for a DATE result; for a TIMESTAMP the first is true and the zone
  // flag follows the result's zone.
  Result(c, FormatStored(r, !date, !date && r.has_zone));
}

// interval * n, interval / n
void Scale(sqlite3_context* c, sqlite3_value** v) {
  Interval a = IntervalArg(v[0]);
  double n = sqlite3_value_double(v[1]);
  if (Text(v[2]) == "/") {
    if (n == 0) throw OraError(1476, "divisor is equal to zero");
    // Division becomes multiplication by the reciprocal, so both operators share the conversion
    // below.
    n = 1 / n;
  }
  double r = (a.year_month ? static_cast<double>(a.months) : static_cast<double>(a.nanos)) * n;
  // The bound sits just under the int64 range; a NaN also fails this test and gets the same error.
  if (!(std::fabs(r) < 9.2e18))
    throw OraError(1873, "the leading precision of the interval is too small");
  // Months truncate toward zero while nanoseconds round: INTERVAL '1-0' YEAR TO MONTH / 5 is 2.4
  // months, stored as 2.
  if (a.year_month)
    a.months = static_cast<int64_t>(std::trunc(r));
  else
    a.nanos = std::llround(r);
  Result(c, FormatInterval(a));
}

// A number that orders intervals of one kind: months, or nanoseconds.
void Key(sqlite3_context* c, sqlite3_value** v) {
  Interval a = IntervalArg(v[0]);
  // Comparisons of intervals are translated into comparisons of these keys.
  sqlite3_result_int64(c, a.year_month ? a.months : a.nanos);
}

void FromNumber(sqlite3_context* c, sqlite3_value** v) {
  Result(c, FormatInterval(IntervalFromNumber(sqlite3_value_double(v[0]), Text(v[1]),
                                              sqlite3_value_int(v[2]) != 0)));
}

void FromText(sqlite3_context* c, sqlite3_value** v) {
  Result(c, FormatInterval(ParseIntervalText(Text(v[0]), sqlite3_value_int(v[1]) != 0)));
}

void Extract(sqlite3_context* c, sqlite3_value** v) {
  std::string_view field = Text(v[0]);
  Interval a = IntervalArg(v[1]);
  if (a.year_month) {
    // Any field other than YEAR yields the months part. C++ division truncates toward zero, so -14
    // months gives -1 year and -2 months.
    int64_t part = field == "YEAR" ? a.months / 12 : a.months % 12;
    return sqlite3_result_int64(c, part);
  }
  // The day-to-second parts are cut from the total nanoseconds the same way, and each keeps the
  // value's sign.
  int64_t day = 86400 * kSecond;
  if (field == "DAY") return sqlite3_result_int64(c, a.nanos / day);
  if (field == "HOUR") return sqlite3_result_int64(c, a.nanos % day / (3600 * kSecond));
  if (field == "MINUTE")
    return sqlite3_result_int64(c, a.nanos % (3600 * kSecond) / (60 * kSecond));
  // SECOND, or any other field, returns the seconds with their fraction: 5.25 s as the real 5.25,
  // a whole 5 s as the integer 5.
  int64_t ns = a.nanos % (60 * kSecond);
  if (ns % kSecond == 0) return sqlite3_result_int64(c, ns / kSecond);
  sqlite3_result_double(c, static_cast<double>(ns) / kSecond);
}

// ORA_INTERVAL: stored intervals order by value (a negative one before a positive one, whatever
// the widths); text that is no interval sorts after them, bytewise.
int Collate(void*, int na, const void* a, int nb, const void* b) {
  std::string_view x(static_cast<const char*>(a), static_cast<size_t>(na));
  std::string_view y(static_cast<const char*>(b), static_cast<size_t>(nb));
  Interval p, q;
  bool px = ParseStoredInterval(x, &p), qy = ParseStoredInterval(y, &q);
  // Two stored intervals of different kinds skip this branch and end in the bytewise comparison.
  if (px && qy && p.year_month == q.year_month) {
    int64_t u = p.year_month ? p.months : p.nanos, v = q.year_month ? q.months : q.nanos;
    return u < v ? -1 : u > v ? 1 : 0;
  }
  // Exactly one side parses, and the interval sorts first.
  if (px != qy) return px ? -1 : 1;
  int c = x.compare(y);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

struct Def {
  const char* name;
  int args;
  void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

}  // namespace

void RegisterIntervalFunctions(sqlite3* db) {
  // Each function is registered with its exact argument count and as deterministic, which lets
  // SQLite use it in indexes and fold constant calls.
  static const Def kDefs[] = {
      {"ora_interval_diff", 2, Guarded<Diff>},
      {"ora_interval_arith", 3, Guarded<Arith>},
      {"ora_interval_add", 4, Guarded<Add>},
      {"ora_interval_scale", 3, Guarded<Scale>},
      {"ora_interval_key", 1, Guarded<Key>},
      {"ora_interval_from_number", 3, Guarded<FromNumber>},
      {"ora_interval_from_text", 2, Guarded<FromText>},
      {"ora_interval_extract", 2, Guarded<Extract>},
  };
  for (const Def& d : kDefs)
    sqlite3_create_function_v2(db, d.name, d.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               d.fn, nullptr, nullptr, nullptr);
  sqlite3_create_collation_v2(db, "ORA_INTERVAL", SQLITE_UTF8, nullptr, Collate, nullptr);
}

// Accepts the stored form or a TO_xINTERVAL text of the column's kind; the column's precision is
// the leading precision and its scale the fractional one.
std::string StoreInterval(std::string_view text, const SqlType& t) {
  bool ym = t.kind == TypeKind::IntervalYM;
  Interval v;
  if (!ParseStoredInterval(text, &v)) v = ParseIntervalText(text, ym);
  // A value that parses as the other kind of interval is ORA-01867.
  if (v.year_month != ym) throw OraError(1867, "the interval is invalid");
  return FormatInterval(FitInterval(v, t.precision, t.scale));
}

}  // namespace ociembedded
