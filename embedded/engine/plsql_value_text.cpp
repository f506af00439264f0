/*
 * Implicit conversions between Values, each done by a switch on the value's kind. ValueToText
 * gives the text PL/SQL uses, ValueToNumber gives the Number used for arithmetic, and NumberValue
 * turns a Number back into an integer or real Value.
 */
#include "embedded/engine/plsql_value_text.h"

#include "embedded/engine/datetime.h"
#include "embedded/engine/ora_error.h"
#include "embedded/engine/session_context.h"

namespace ociembedded {

// Null gives an empty string. Lob and Cursor have no text form and fall through to PLS-00306.
std::string ValueToText(const Value& v, const SessionContext& ctx) {
  switch (v.kind()) {
    case Value::Kind::Null:
      return {};
    case Value::Kind::Integer: {
      Number n;
      n.i = v.AsInteger();
      return NumberToText(n);
    }
    case Value::Kind::Real:
      return NumberToText(Normalize(v.AsReal()));
    case Value::Kind::Text:
      return v.AsBytes();
    // Each byte becomes two upper-case hex digits, high nibble first. For byte 10, c >> 4 is 0 and
    // c & 15 is 10, giving "0A".
    case Value::Kind::Raw: {
      static const char kHex[] = "0123456789ABCDEF";
      std::string out;
      for (unsigned char c : v.AsBytes()) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
      return out;
    }
    case Value::Kind::Date: {
      DateTime d;
      d.date = v.AsDate();
      return FormatDate(d, ctx.nls_date_format);
    }
    // A timestamp keeps its zone and is written in the session's timestamp format, not the date
    // format.
    case Value::Kind::Timestamp: {
      DateTime d;
      d.date = v.AsTimestamp().date;
      d.nanos = v.AsTimestamp().nanos;
      d.has_zone = v.AsTimestamp().has_zone;
      d.zone_minutes = v.AsTimestamp().zone_minutes;
      return FormatDate(d, ctx.nls_timestamp_format);
    }
    case Value::Kind::Lob:
    case Value::Kind::Cursor:
      break;
  }
  throw OraError(6550, "PLS-00306: wrong number or types of arguments in call");
}

// Text goes through ParseNumber. Null and every other kind raise the plain ORA-06502.
Number ValueToNumber(const Value& v) {
  Number n;
  switch (v.kind()) {
    case Value::Kind::Integer:
      n.i = v.AsInteger();
      return n;
    case Value::Kind::Real:
      return Normalize(v.AsReal());
    case Value::Kind::Text:
      if (ParseNumber(v.AsBytes(), &n)) return n;
      throw OraError(6502, "PL/SQL: numeric or value error: character to number conversion error");
    default:
      throw OraError(6502, "PL/SQL: numeric or value error");
  }
}

// is_int decides whether n.i or n.d holds the value.
Value NumberValue(const Number& n) { return n.is_int ? Value::Integer(n.i) : Value::Real(n.d); }

}  // namespace ociembedded
