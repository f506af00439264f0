/*
 * Converts between engine Values and the client buffers of OCI external types. ValueFromExternal
 * reads a bound buffer into a Value according to its SQLT code. ValueToExternal writes a Value
 * into a client buffer: it tries WriteBinaryNumber's direct path first, and otherwise goes through
 * a DecimalNumber, text, hex or date form. Failures are thrown as OraError with the ORA number the
 * client sees, while truncation is reported in the ExternalResult instead.
 */
#include "embedded/oci/external_value.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "embedded/engine/ora_error.h"
#include "embedded/oci/decimal_number.h"

namespace ociembedded::oci {
namespace {

// ORA-01460, for a type code or buffer size this code cannot convert.
[[noreturn]] void Unreasonable() {
  throw OraError(1460, "unimplemented or unreasonable conversion requested");
}

// Types whose support arrives with later features (LOBs, objects, cursors, date-time descriptors).
[[noreturn]] void UnsupportedType(ub2 dty) {
  // The listed types raise ORA-03001, and any other code raises ORA-01460 through Unreasonable.
  switch (dty) {
    case SQLT_CUR:
    case SQLT_NTY:
    case SQLT_REF:
    case SQLT_CLOB:
    case SQLT_BLOB:
    case SQLT_BFILEE:
    case SQLT_CFILEE:
    case SQLT_RSET:
    case SQLT_DATE:
    case SQLT_TIME:
    case SQLT_TIME_TZ:
    case SQLT_TIMESTAMP:
    case SQLT_TIMESTAMP_TZ:
    case SQLT_INTERVAL_YM:
    case SQLT_INTERVAL_DS:
    case SQLT_TIMESTAMP_LTZ:
      throw OraError(3001, "unimplemented feature");
    default:
      Unreasonable();
  }
}
[[noreturn]] void InvalidNumber() { throw OraError(1722, "invalid number"); }
// Builds the ORA-00932 text naming both sides, e.g. "expected NUMBER got DATE".
[[noreturn]] void Inconsistent(const char* expected, const char* got) {
  throw OraError(932, std::string("inconsistent datatypes: expected ") + expected + " got " + got);
}

// Names a Value's kind for ORA-00932 messages; Integer and Real both read as NUMBER, and Null
// leaves the switch to become NULL.
const char* KindName(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Integer:
    case Value::Kind::Real:
      return "NUMBER";
    case Value::Kind::Text:
      return "CHAR";
    case Value::Kind::Raw:
      return "BINARY";
    case Value::Kind::Date:
      return "DATE";
    case Value::Kind::Timestamp:
      return "TIMESTAMP";
    case Value::Kind::Lob:
      return "LOB";
    case Value::Kind::Cursor:
      return "CURSOR";
    case Value::Kind::Null:
      break;
  }
  return "NULL";
}

// Uses memcpy so a client buffer needs no particular alignment for T; Store below works the same
// way.
template <typename T>
T Load(const void* data) {
  T v;
  std::memcpy(&v, data, sizeof v);
  return v;
}

template <typename T>
void Store(void* data, T v) {
  std::memcpy(data, &v, sizeof v);
}

// Writes two upper-case hex digits per byte, high nibble first, so byte 0x3F gives "3F".
std::string ToHex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Any non-hex character raises ORA-01465; for example "ABC" gives bytes 0x0A and 0xBC, and empty
// text gives no bytes.
std::string FromHex(const std::string& text) {
  std::string out;
  size_t i = 0;
  if (text.size() % 2 != 0) {  // an odd count reads as a leading zero digit
    int d = HexDigit(text[0]);
    if (d < 0) throw OraError(1465, "invalid hex number");
    out += static_cast<char>(d);
    i = 1;
  }
  for (; i < text.size(); i += 2) {
    int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) throw OraError(1465, "invalid hex number");
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

// Integer and Real convert directly, and text is parsed as a numeric literal or raises ORA-01722.
// A Real that DecimalFromValue refuses raises ORA-01426, and every other kind raises ORA-00932.
DecimalNumber NumberOf(const Value& v) {
  if (auto d = DecimalFromValue(v)) return *d;
  if (v.kind() == Value::Kind::Text) {
    if (auto d = ParseDecimal(v.AsBytes())) return *d;
    InvalidNumber();
  }
  if (v.kind() == Value::Kind::Real) throw OraError(1426, "numeric overflow");
  Inconsistent("NUMBER", KindName(v));
}

// Timestamps give their date part; text is parsed with ctx's date format and ctx.today.
OraDate DateOf(const Value& v, const ConversionContext& ctx) {
  if (v.kind() == Value::Kind::Date || v.kind() == Value::Kind::Timestamp) return v.AsDate();
  if (v.kind() == Value::Kind::Text) return ParseDate(v.AsBytes(), ctx.date_format, ctx.today);
  Inconsistent("DATE", KindName(v));
}

// Raw values pass unchanged, while text is read as hex digits.
std::string BinaryOf(const Value& v) {
  if (v.kind() == Value::Kind::Raw) return v.AsBytes();
  if (v.kind() == Value::Kind::Text) return FromHex(v.AsBytes());
  Inconsistent("BINARY", KindName(v));
}

// Copies `bytes` into `room` bytes, reporting truncation as Oracle does.
ExternalResult CopyTruncating(const std::string& bytes, char* out, uint32_t room) {
  ExternalResult r;
  size_t n = std::min<size_t>(bytes.size(), room);
  if (n > 0) std::memcpy(out, bytes.data(), n);
  r.length = static_cast<uint32_t>(n);
  // On truncation rcode is 1406 and the indicator holds the full length, or -2 when that length
  // exceeds what an sb2 holds; "hello" into 3 bytes gives length 3 and indicator 5.
  if (bytes.size() > room) {
    r.rcode = 1406;
    r.indicator = bytes.size() > 32767 ? -2 : static_cast<sb2>(bytes.size());
  }
  return r;
}

// The returned length counts prefixes and blank padding but not a terminating zero.
ExternalResult WriteCharacters(const std::string& s, ub2 dty, char* out, uint32_t capacity) {
  switch (dty) {
    case SQLT_STR: {
      // With zero capacity nothing is written, not even the terminator, and non-empty text still
      // reports truncation.
      if (capacity == 0) return CopyTruncating(s, out, 0);
      // One byte is kept back for the terminator, so "abc" into 3 bytes becomes "ab" plus a zero,
      // with rcode 1406.
      ExternalResult r = CopyTruncating(s, out, capacity - 1);
      out[r.length] = '\0';
      return r;
    }
    case SQLT_AFC: {
      // The text is blank-padded to the whole capacity: "ab" into 5 bytes gives "ab   " with
      // length 5.
      ExternalResult r = CopyTruncating(s, out, capacity);
      std::memset(out + r.length, ' ', capacity - r.length);
      r.length = capacity;
      return r;
    }
    case SQLT_AVC: {
      if (capacity == 0) return CopyTruncating(s, out, 0);
      // Like SQLT_STR, except that blanks fill the buffer up to the terminator in its last byte.
      ExternalResult r = CopyTruncating(s, out, capacity - 1);
      std::memset(out + r.length, ' ', capacity - 1 - r.length);
      out[capacity - 1] = '\0';
      r.length = capacity - 1;
      return r;
    }
    case SQLT_VCS:
    case SQLT_VBI: {
      if (capacity < 2) Unreasonable();
      // The ub2 prefix stores the count actually copied, so after truncation it matches the
      // buffer's contents.
      ExternalResult r = CopyTruncating(s, out + 2, capacity - 2);
      Store<ub2>(out, static_cast<ub2>(r.length));
      r.length += 2;
      return r;
    }
    case SQLT_LVC:
    case SQLT_LVB: {
      if (capacity < 4) Unreasonable();
      ExternalResult r = CopyTruncating(s, out + 4, capacity - 4);
      Store<sb4>(out, static_cast<sb4>(r.length));
      r.length += 4;
      return r;
    }
    default:
      // CHR, LNG, RID, RDD, BIN and LBI get a plain copy, with no padding or terminator.
      return CopyTruncating(s, out, capacity);
  }
}

ExternalResult WriteInteger(const DecimalNumber& d, ub2 dty, void* out, uint32_t capacity) {
  // Fractions are cut off, as Oracle does for integer buffers.
  DecimalNumber whole = d;
  // The value is 0.digits × 10^exponent, so digits "12345" with exponent 3 is 123.45 and keeps
  // "123". An exponent of 0 or less means a magnitude below 1, which cuts to zero.
  if (whole.exponent <= 0)
    whole = DecimalNumber{};
  else if (static_cast<int>(whole.digits.size()) > whole.exponent)
    whole.digits.resize(whole.exponent);
  // Values beyond 64 bits come back as Real and so overflow here.
  Value v = ValueFromDecimal(whole);
  if (v.kind() != Value::Kind::Integer)
    throw OraError(1455, "converting column overflows integer datatype");
  int64_t i = v.AsInteger();
  auto overflow = [] { throw OraError(1455, "converting column overflows integer datatype"); };
  bool is_unsigned = dty == SQLT_UIN;
  if (is_unsigned && i < 0) overflow();
  // The capacity is the integer's width in bytes. Eight bytes need no range check because i
  // already fits int64, and any other width than 1, 2, 4 or 8 raises ORA-01460.
  switch (capacity) {
    case 1:
      if (is_unsigned ? i > 255 : (i < -128 || i > 127)) overflow();
      Store<int8_t>(out, static_cast<int8_t>(i));
      break;
    case 2:
      if (is_unsigned ? i > 65535 : (i < -32768 || i > 32767)) overflow();
      Store<int16_t>(out, static_cast<int16_t>(i));
      break;
    case 4:
      if (is_unsigned ? i > 4294967295LL : (i < INT32_MIN || i > INT32_MAX)) overflow();
      Store<int32_t>(out, static_cast<int32_t>(i));
      break;
    case 8:
      Store<int64_t>(out, i);
      break;
    default:
      Unreasonable();
  }
  return ExternalResult{capacity, 0, 0};
}

ExternalResult WriteFloat(const DecimalNumber& d, void* out, uint32_t capacity) {
  // A 4-byte buffer stores a float narrowed from this double, and sizes other than 4 and 8 raise
  // ORA-01460.
  double v = DoubleFromDecimal(d);
  if (capacity == 4)
    Store<float>(out, static_cast<float>(v));
  else if (capacity == 8)
    Store<double>(out, v);
  else
    Unreasonable();
  return ExternalResult{capacity, 0, 0};
}

ExternalResult WriteNumber(const DecimalNumber& d, ub2 dty, char* out, uint32_t capacity) {
  // The encoding is 1 to 21 bytes, and nullopt becomes ORA-01426.
  auto bytes = EncodeOracleNumber(d);
  if (!bytes) throw OraError(1426, "numeric overflow");
  // SQLT_VNU puts the byte count first, so the buffer must hold one byte more than the encoding.
  if (dty == SQLT_VNU) {
    if (capacity < bytes->size() + 1) Unreasonable();
    out[0] = static_cast<char>(bytes->size());
    std::memcpy(out + 1, bytes->data(), bytes->size());
    return ExternalResult{static_cast<uint32_t>(bytes->size() + 1), 0, 0};
  }
  if (capacity < bytes->size()) Unreasonable();
  std::memcpy(out, bytes->data(), bytes->size());
  return ExternalResult{static_cast<uint32_t>(bytes->size()), 0, 0};
}

Value NumberValue(const std::optional<DecimalNumber>& d) {
  if (!d) InvalidNumber();
  return ValueFromDecimal(*d);
}

Value IntegerFromBuffer(ub2 dty, const void* data, uint32_t length) {
  bool u = dty == SQLT_UIN;
  // Only widths of 1, 2, 4 and 8 bytes are accepted.
  switch (length) {
    // Each branch widened on its own: a shared conditional type would turn -5 into 4294967291.
    case 1:
      return Value::Integer(u ? int64_t{Load<uint8_t>(data)} : int64_t{Load<int8_t>(data)});
    case 2:
      return Value::Integer(u ? int64_t{Load<uint16_t>(data)} : int64_t{Load<int16_t>(data)});
    case 4:
      return Value::Integer(u ? int64_t{Load<uint32_t>(data)} : int64_t{Load<int32_t>(data)});
    case 8:
      // An unsigned 8-byte value above INT64_MAX cannot be an Integer, so it becomes a Real and
      // may be rounded.
      if (u && Load<uint64_t>(data) > static_cast<uint64_t>(INT64_MAX))
        return Value::Real(static_cast<double>(Load<uint64_t>(data)));
      return Value::Integer(Load<int64_t>(data));
    default:
      Unreasonable();
  }
}

Value FloatFromBuffer(const void* data, uint32_t length) {
  double v;
  if (length == 4)
    v = Load<float>(data);
  else if (length == 8)
    v = Load<double>(data);
  else
    Unreasonable();
  // NaN is refused with ORA-01722.
  if (std::isnan(v)) InvalidNumber();
  return Value::Real(v);
}

// A prefix of 2 reads a ub2 count, and a prefix of 4 reads an sb4 count with negatives taken as 0.
// The count is capped at the bytes after the prefix, so a 5-byte buffer whose ub2 says 10 yields 3
// bytes.
std::string Prefixed(const char* p, uint32_t length, size_t prefix) {
  if (length < prefix) Unreasonable();
  size_t n = prefix == 2 ? Load<ub2>(p) : static_cast<size_t>(std::max<sb4>(0, Load<sb4>(p)));
  if (n > length - prefix) n = length - prefix;
  return std::string(p + prefix, n);
}

}  // namespace

// Lists exactly the codes that both ValueFromExternal and ValueToExternal have a case for; every
// other code reaches UnsupportedType there.
bool IsSupportedExternalType(ub2 dty) {
  switch (dty) {
    case SQLT_CHR:
    case SQLT_NUM:
    case SQLT_INT:
    case SQLT_FLT:
    case SQLT_STR:
    case SQLT_VNU:
    case SQLT_LNG:
    case SQLT_VCS:
    case SQLT_RID:
    case SQLT_DAT:
    case SQLT_ODT:
    case SQLT_VBI:
    case SQLT_BIN:
    case SQLT_LBI:
    case SQLT_UIN:
    case SQLT_LVC:
    case SQLT_LVB:
    case SQLT_AFC:
    case SQLT_AVC:
    case SQLT_RDD:
    case SQLT_BFLOAT:
    case SQLT_BDOUBLE:
    case SQLT_IBFLOAT:
    case SQLT_IBDOUBLE:
      return true;
    default:
      return false;
  }
}

// Century and year of century are each offset by 100: year 1234 gives 112 and 134, and year -1234
// gives 88 and 66. Month and day are stored as they are, and hour, minute and second each plus
// one.
void EncodeOracleDate(const OraDate& d, uint8_t out[7]) {
  int y = d.year;
  if (y >= 0) {
    out[0] = static_cast<uint8_t>(y / 100 + 100);
    out[1] = static_cast<uint8_t>(y % 100 + 100);
  } else {
    out[0] = static_cast<uint8_t>(100 - (-y) / 100);
    out[1] = static_cast<uint8_t>(100 - (-y) % 100);
  }
  out[2] = d.month;
  out[3] = d.day;
  out[4] = static_cast<uint8_t>(d.hour + 1);
  out[5] = static_cast<uint8_t>(d.minute + 1);
  out[6] = static_cast<uint8_t>(d.second + 1);
}

namespace {

// Checks month, day (1..31 only), hour, minute and second in that order, and raises the ORA number
// of the first field out of range.
OraDate CheckedDate(int year, int month, int day, int hour, int minute, int second) {
  if (month < 1 || month > 12) throw OraError(1843, "not a valid month");
  if (day < 1 || day > 31)
    throw OraError(1847, "day of month must be between 1 and last day of month");
  if (hour < 0 || hour > 23) throw OraError(1850, "hour must be between 0 and 23");
  if (minute < 0 || minute > 59) throw OraError(1851, "minutes must be between 0 and 59");
  if (second < 0 || second > 59) throw OraError(1852, "seconds must be between 0 and 59");
  return OraDate{static_cast<int16_t>(year),   static_cast<uint8_t>(month),
                 static_cast<uint8_t>(day),    static_cast<uint8_t>(hour),
                 static_cast<uint8_t>(minute), static_cast<uint8_t>(second)};
}

// Copies the client's OCIDate out first, so its fields are read without alignment demands, and
// then validates them as for a DATE.
OraDate DecodeOciDate(const void* in) {
  OCIDate d;
  std::memcpy(&d, in, sizeof d);
  const OCITime& t = d.OCIDateTime;
  return CheckedDate(d.OCIDateYYYY, d.OCIDateMM, d.OCIDateDD, t.OCITimeHH, t.OCITimeMI,
                     t.OCITimeSS);
}

void EncodeOciDate(const OraDate& v, void* out) {
  OCIDate d{};
  d.OCIDateYYYY = v.year;
  d.OCIDateMM = v.month;
  d.OCIDateDD = v.day;
  d.OCIDateTime = OCITime{v.hour, v.minute, v.second};
  std::memcpy(out, &d, sizeof d);
}

}  // namespace

// Bytes 88 and 66 give (88-100)*100 + 66-100 = -1234. Every field then passes through CheckedDate,
// so a month byte of 0 raises ORA-01843.
OraDate DecodeOracleDate(const uint8_t in[7]) {
  return CheckedDate((in[0] - 100) * 100 + in[1] - 100, in[2], in[3], in[4] - 1, in[5] - 1,
                     in[6] - 1);
}

// Null gives empty text, Raw gives hex, numbers use FormatDecimal, and dates and timestamps use
// ctx's formats, with " TZR" appended when a timestamp carries a zone. LOB and cursor values raise
// ORA-00932.
std::string ValueToText(const Value& value, const ConversionContext& ctx) {
  switch (value.kind()) {
    case Value::Kind::Null:
      return std::string();
    case Value::Kind::Text:
      return value.AsBytes();
    case Value::Kind::Raw:
      return ToHex(value.AsBytes());
    case Value::Kind::Integer:
    case Value::Kind::Real:
      return FormatDecimal(NumberOf(value));
    case Value::Kind::Date:
      return FormatDate(value.AsDate(), ctx.date_format);
    case Value::Kind::Timestamp: {
      const OraTimestamp& ts = value.AsTimestamp();
      return FormatTimestamp(ts,
                             ts.has_zone ? ctx.timestamp_format + " TZR" : ctx.timestamp_format);
    }
    case Value::Kind::Lob:
    case Value::Kind::Cursor:
      break;
  }
  Inconsistent("CHAR", KindName(value));
}

Value ValueFromExternal(ub2 dty, const void* data, uint32_t length, const ConversionContext&) {
  const char* p = static_cast<const char*>(data);
  // A null pointer is accepted only with a zero length.
  if (p == nullptr && length > 0) Unreasonable();
  switch (dty) {
    // Fixed and long character types keep every byte, trailing blanks included.
    case SQLT_CHR:
    case SQLT_LNG:
    case SQLT_AFC:
    case SQLT_RID:
    case SQLT_RDD:
      return Value::Text(std::string(p, length));
    case SQLT_STR:
    case SQLT_AVC:
      // Zero-terminated types end at the first zero byte within length, or at length when there is
      // none.
      return Value::Text(std::string(p, strnlen(p, length)));
    case SQLT_VCS:
      return Value::Text(Prefixed(p, length, 2));
    case SQLT_LVC:
      return Value::Text(Prefixed(p, length, 4));
    case SQLT_VBI:
      return Value::Raw(Prefixed(p, length, 2));
    case SQLT_LVB:
      return Value::Raw(Prefixed(p, length, 4));
    case SQLT_BIN:
    case SQLT_LBI:
      return Value::Raw(std::string(p, length));
    case SQLT_INT:
    case SQLT_UIN:
      return IntegerFromBuffer(dty, data, length);
    case SQLT_FLT:
    case SQLT_BFLOAT:
    case SQLT_BDOUBLE:
    case SQLT_IBFLOAT:
    case SQLT_IBDOUBLE:
      return FloatFromBuffer(data, length);
    case SQLT_NUM:
      return NumberValue(DecodeOracleNumber(reinterpret_cast<const uint8_t*>(p), length));
    case SQLT_VNU: {
      if (length < 1) InvalidNumber();
      uint32_t n = static_cast<uint8_t>(p[0]);
      // A count byte of 0 reads as NULL, and a count that runs past the buffer raises ORA-01722.
      if (n == 0) return Value::Null();
      if (n + 1 > length) InvalidNumber();
      return NumberValue(DecodeOracleNumber(reinterpret_cast<const uint8_t*>(p) + 1, n));
    }
    case SQLT_DAT: {
      if (length < 7) Unreasonable();
      return Value::Date(DecodeOracleDate(reinterpret_cast<const uint8_t*>(p)));
    }
    case SQLT_ODT:
      if (length < sizeof(OCIDate)) Unreasonable();
      return Value::Date(DecodeOciDate(p));
    default:
      UnsupportedType(dty);
  }
}

// The common cases, without going through decimal text: binary numbers into binary buffers.
namespace {

// Handles only Integer or Real into an 8-byte double and Integer into a 4- or 8-byte SQLT_INT. It
// returns false, before writing anything, whenever it cannot finish, so the slow path converts the
// value or reports the error.
bool WriteBinaryNumber(const Value& value, ub2 dty, void* out, uint32_t capacity,
                       ExternalResult& result) {
  bool is_int = value.kind() == Value::Kind::Integer, is_real = value.kind() == Value::Kind::Real;
  if (!is_int && !is_real) return false;
  if (dty == SQLT_FLT || dty == SQLT_BDOUBLE || dty == SQLT_IBDOUBLE) {
    if (capacity != 8) return false;
    Store<double>(out, is_int ? static_cast<double>(value.AsInteger()) : value.AsReal());
  } else if (dty == SQLT_INT && is_int && (capacity == 4 || capacity == 8)) {
    int64_t v = value.AsInteger();
    if (capacity == 8) {
      Store<int64_t>(out, v);
    } else {
      if (v < INT32_MIN || v > INT32_MAX) return false;  // the slow path reports the overflow
      Store<int32_t>(out, static_cast<int32_t>(v));
    }
  } else {
    return false;
  }
  result = ExternalResult{capacity, 0, 0};
  return true;
}

}  // namespace

ExternalResult ValueToExternal(const Value& value, ub2 dty, void* data, uint32_t capacity,
                               const ConversionContext& ctx) {
  char* out = static_cast<char*>(data);
  ExternalResult fast;
  if (WriteBinaryNumber(value, dty, data, capacity, fast)) return fast;
  switch (dty) {
    case SQLT_CHR:
    case SQLT_LNG:
    case SQLT_AFC:
    case SQLT_AVC:
    case SQLT_STR:
    case SQLT_VCS:
    case SQLT_LVC:
    case SQLT_RID:
    case SQLT_RDD:
      // Text values go to the buffer as they are, and other kinds take their ValueToText form.
      if (value.kind() == Value::Kind::Text)
        return WriteCharacters(value.AsBytes(), dty, out, capacity);
      return WriteCharacters(ValueToText(value, ctx), dty, out, capacity);
    case SQLT_BIN:
    case SQLT_LBI:
    case SQLT_VBI:
    case SQLT_LVB:
      // Binary buffers take raw bytes, or hex text decoded, and lay them out with the same
      // prefixes and truncation as characters.
      return WriteCharacters(BinaryOf(value), dty, out, capacity);
    case SQLT_INT:
    case SQLT_UIN:
      // Every number or numeric text reaches the integer writer, which cuts off fractions.
      return WriteInteger(NumberOf(value), dty, out, capacity);
    case SQLT_FLT:
    case SQLT_BFLOAT:
    case SQLT_BDOUBLE:
    case SQLT_IBFLOAT:
    case SQLT_IBDOUBLE:
      return WriteFloat(NumberOf(value), out, capacity);
    case SQLT_NUM:
    case SQLT_VNU:
      return WriteNumber(NumberOf(value), dty, out, capacity);
    case SQLT_DAT: {
      // A timestamp gives its date part, and text is parsed with ctx's date format.
      if (capacity < 7) Unreasonable();
      EncodeOracleDate(DateOf(value, ctx), reinterpret_cast<uint8_t*>(out));
      return ExternalResult{7, 0, 0};
    }
    case SQLT_ODT:
      if (capacity < sizeof(OCIDate)) Unreasonable();
      EncodeOciDate(DateOf(value, ctx), out);
      return ExternalResult{sizeof(OCIDate), 0, 0};
    default:
      UnsupportedType(dty);
  }
}

}  // namespace ociembedded::oci
