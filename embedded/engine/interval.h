// Interval: INTERVAL YEAR TO MONTH and INTERVAL DAY TO SECOND values as the engine stores and
// shows them, in Oracle's own text ("+01-02", "+03 04:05:06.000000") whose field widths are the
// value's leading and fractional precisions. Literals, TO_xINTERVAL texts and the arithmetic with
// dates and timestamps. Pure functions; errors are OraError (ORA-01867, 01873, 01839…).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "embedded/engine/datetime.h"

namespace ociembedded {

struct Interval {
  bool year_month = false;
  int64_t months = 0;  // YEAR TO MONTH
  int64_t nanos = 0;   // DAY TO SECOND
  int leading = 2;     // digits of the years or days field
  int fraction = 6;    // digits of the fractional seconds (DAY TO SECOND)
};

// The value's text; the leading field widens when it has more digits than `leading`.
std::string FormatInterval(const Interval& v);
// The value fitted to a declared precision: fractional seconds rounded, ORA-01873 when the
// leading field does not fit.
Interval FitInterval(Interval v, int leading, int fraction);
// The stored text back (false when `text` is not one).
bool ParseStoredInterval(std::string_view text, Interval* out);
// INTERVAL 'text' qualifier, the qualifier as "<first> <precision> <last> <fraction>" (precision
// and fraction -1 when not given): "DAY -1 SECOND 3", "YEAR 4 MONTH -1", "HOUR -1 HOUR -1".
Interval ParseIntervalLiteral(std::string_view text, std::string_view qualifier);
// TO_DSINTERVAL / TO_YMINTERVAL texts: "[+|-]d hh:mi:ss[.f]", "[+|-]y-m" (also the stored form).
Interval ParseIntervalText(std::string_view text, bool year_month);
// NUMTODSINTERVAL / NUMTOYMINTERVAL: `n` units (DAY, HOUR, MINUTE, SECOND; YEAR, MONTH).
Interval IntervalFromNumber(double n, std::string_view unit, bool year_month);

// A datetime moved by an interval (sign +1 or -1): months keep the day (ORA-01839 when the month
// lacks it), days to seconds are exact to the nanosecond.
DateTime AddInterval(const DateTime& d, const Interval& v, int sign);
// a - b as INTERVAL DAY(9) TO SECOND(6).
Interval DatetimeDifference(const DateTime& a, const DateTime& b);

}  // namespace ociembedded
