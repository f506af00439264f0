/*
 * Registers the engine's Oracle-compatible SQL functions on a SQLite connection and implements
 * them: dates, timestamps and time zones, numbers, UTF-8 text, sequences, ROWIDs, a CONNECT BY row
 * limit, LIKE and the per-column value check run on insert and update. RegisterSqlFunctions walks
 * kDefs and passes the SessionContext as user data. Each entry's Thunk wraps SQLite's context and
 * arguments in a Call, runs the function, and turns an OraError or other exception into a SQLite
 * error carrying ORA text. Functions read arguments through Call, which treats absent trailing
 * arguments as NULL, and answer through Call::Result, which turns empty text into NULL. Dates pass
 * between functions as stored text, read by ParseStored and written by StoreDate or FormatStored.
 * Whether lengths and positions count bytes or UTF-8 characters follows the session's char_db
 * setting.
 */
#include "embedded/engine/sql_functions.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <ctime>

#include "embedded/engine/datetime.h"
#include "embedded/engine/instant_collation.h"
#include "embedded/engine/interval_functions.h"
#include "embedded/engine/number_text.h"
#include "embedded/engine/ora_error.h"
#include "embedded/engine/time_zone.h"

namespace ociembedded {
namespace {

// Alphabet for ROWID text. A character's index is its 6-bit value, which Put writes and Get reads
// back.
const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Appends v as exactly `chars` characters, most significant 6 bits first, and drops any bits above
// 6*chars. Example: v=1 with chars=3 gives "AAB".
void Put(std::string& out, uint64_t v, int chars) {
  for (int i = chars - 1; i >= 0; --i) out += kB64[(v >> (6 * i)) & 63];
}

// Reads `chars` characters starting at pos as a base-64 number into *v and returns false on any
// character outside the alphabet. The caller must make sure pos+chars fits in s, as DecodeRowid
// does by checking the length first.
bool Get(std::string_view s, size_t pos, int chars, uint64_t* v) {
  *v = 0;
  for (int i = 0; i < chars; ++i) {
    const char* p = std::strchr(kB64, s[pos + static_cast<size_t>(i)]);
    // For a '\0' character strchr finds the alphabet's terminator, so *p is tested to reject it.
    if (!p || !*p) return false;
    *v = (*v << 6) | static_cast<uint64_t>(p - kB64);
  }
  return true;
}

// ---- call plumbing ----

struct Call {
  // The SQLite context, argument count and argument array of one call. FTruncAny and FRoundAny
  // lower n to hide a trailing argument.
  sqlite3_context* c;
  int n;
  sqlite3_value** v;
  // The session that RegisterSqlFunctions passed as user data, reached by reference, so it must
  // still be alive during the call.
  SessionContext& s() const { return *static_cast<SessionContext*>(sqlite3_user_data(c)); }
  // Any index at or past n counts as NULL, so optional arguments can be tested without checking n
  // first.
  bool Null(int i) const { return i >= n || sqlite3_value_type(v[i]) == SQLITE_NULL; }
  bool AnyNull() const {
    for (int i = 0; i < n; ++i)
      if (Null(i)) return true;
    return false;
  }
  int Type(int i) const { return sqlite3_value_type(v[i]); }
  // The byte count is read after sqlite3_value_text has converted the value, so it matches the
  // UTF-8 form. A NULL value gives an empty view.
  std::string_view Text(int i) const {
    const unsigned char* p = sqlite3_value_text(v[i]);
    return p ? std::string_view(reinterpret_cast<const char*>(p),
                                static_cast<size_t>(sqlite3_value_bytes(v[i])))
             : std::string_view();
  }
  int64_t Int(int i) const { return sqlite3_value_int64(v[i]); }
  // Integers are taken exactly, floats go through Normalize and text through ParseNumber. Text
  // that doesn't parse, blobs and NULL all raise ORA-01722.
  Number Num(int i) const {
    switch (Type(i)) {
      case SQLITE_INTEGER: {
        Number x;
        x.i = sqlite3_value_int64(v[i]);
        return x;
      }
      case SQLITE_FLOAT:
        return Normalize(sqlite3_value_double(v[i]));
      case SQLITE_TEXT: {
        Number x;
        if (!ParseNumber(Text(i), &x)) throw OraError(1722, "invalid number");
        return x;
      }
      default:
        throw OraError(1722, "invalid number");
    }
  }
  // Returns def when the call has fewer arguments, and truncates fractions toward zero, so 2.9
  // gives 2 and -2.9 gives -2. A NULL argument that is present reaches Num and raises ORA-01722,
  // so callers test for NULL first.
  long IntArg(int i, long def) const {
    if (i >= n) return def;
    Number x = Num(i);
    return x.is_int ? static_cast<long>(x.i) : static_cast<long>(std::trunc(x.d));
  }
  void Result(const Number& x) const {
    if (x.is_int)
      sqlite3_result_int64(c, x.i);
    else
      sqlite3_result_double(c, x.d);
  }
  // Empty text becomes NULL, since Oracle treats '' as NULL. SQLITE_TRANSIENT makes SQLite copy
  // the bytes, so t may point into a temporary.
  void Result(std::string_view t) const {
    if (t.empty())
      sqlite3_result_null(c);
    else
      sqlite3_result_text(c, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
  }
  void ResultNull() const { sqlite3_result_null(c); }
};

using Fn = void (*)(Call&);

// Adapts a Call-based function to SQLite's callback signature, with one instantiation per function
// in kDefs.
template <Fn F>
void Thunk(sqlite3_context* c, int n, sqlite3_value** v) {
  try {
    Call call{c, n, v};
    F(call);
  } catch (const OraError& e) {
    // SQLite copies the message, so the temporary string may go away after this call.
    sqlite3_result_error(c, e.Text().c_str(), -1);
  } catch (const std::exception& e) {
    // Any other exception is reported in ORA-00600 form, carrying its what() text.
    std::string m = std::string("ORA-00600: internal error code, arguments: [") + e.what() + "]";
    sqlite3_result_error(c, m.c_str(), -1);
  }
}

// ---- UTF-8 ----

size_t CharLen(unsigned char c) {
  // Gives a UTF-8 sequence length from its lead byte: 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is
  // 4. Continuation and invalid bytes count as 1, so every scan advances.
  if (c < 0x80) return 1;
  if ((c >> 5) == 6) return 2;
  if ((c >> 4) == 14) return 3;
  if ((c >> 3) == 30) return 4;
  return 1;
}

// Splits text into units: bytes (byte semantics) or UTF-8 characters.
std::vector<std::string_view> Units(std::string_view s, bool chars) {
  std::vector<std::string_view> u;
  for (size_t p = 0; p < s.size();) {
    // The last unit is clipped to the bytes left, so a sequence cut off at the end stays as a
    // short unit instead of reaching past the string.
    size_t l = chars ? std::min(CharLen(static_cast<unsigned char>(s[p])), s.size() - p) : 1;
    u.push_back(s.substr(p, l));
    p += l;
  }
  return u;
}

// Counts units as Units would, without building the vector. In byte mode this is just the byte
// size.
size_t Length(std::string_view s, bool chars) {
  if (!chars) return s.size();
  size_t n = 0;
  // A truncated final sequence still counts as one character, because p jumping past the end only
  // ends the loop.
  for (size_t p = 0; p < s.size(); p += CharLen(static_cast<unsigned char>(s[p]))) ++n;
  return n;
}

// Reads one code point at p and moves p past it. An ASCII byte, a stray byte or a sequence cut off
// by the end returns the lead byte itself and moves p by one.
uint32_t Decode(std::string_view s, size_t& p) {
  unsigned char c = static_cast<unsigned char>(s[p]);
  size_t l = CharLen(c);
  if (l == 1 || p + l > s.size()) {
    ++p;
    return c;
  }
  // Keeps the lead byte's payload bits: 0x1F for 2 bytes, 0x0F for 3, 0x07 for 4. Example: C3 A9
  // gives (0x03<<6)|0x29 = 0xE9.
  uint32_t cp = c & (0xFF >> (l + 1));
  for (size_t k = 1; k < l; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[p + k]) & 0x3F);
  p += l;
  return cp;
}

// Appends cp as UTF-8, the inverse of Decode for valid input. Anything from 0x10000 up is written
// in four bytes.
void Encode(uint32_t cp, std::string& out) {
  if (cp < 0x80)
    out += static_cast<char>(cp);
  else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Simple case mapping for ASCII, Latin-1, some Latin Extended pairs, Greek and Cyrillic. Every
// other code point maps to itself.
uint32_t MapCase(uint32_t c, bool upper) {
  if (c < 0x80) {
    if (upper && c >= 'a' && c <= 'z') return c - 32;
    if (!upper && c >= 'A' && c <= 'Z') return c + 32;
    return c;
  }
  // In Latin-1, capitals run 0xC0–0xDE and small letters 0xE0–0xFE, 32 apart, skipping the
  // multiplication and division signs 0xD7 and 0xF7. 0xDF is above 0xDE and below 0xE0, so it is
  // never changed.
  if (c >= 0xC0 && c <= 0xFE && c != 0xD7 && c != 0xF7) {
    if (upper && c >= 0xE0 && c != 0xDF) return c - 32;
    if (!upper && c <= 0xDE) return c + 32;
    return c;
  }
  // The capital of 0xFF lies outside Latin-1, at 0x178, so the pair is handled apart.
  if (c == 0xFF && upper) return 0x178;
  if (c == 0x178 && !upper) return 0xFF;
  auto pair_even_upper = [&](uint32_t lo, uint32_t hi) -> bool { return c >= lo && c <= hi; };
  // In these ranges the capital has the even code and the small letter the next odd one, e.g.
  // 0x100 and 0x101.
  if (pair_even_upper(0x100, 0x137) || pair_even_upper(0x14A, 0x177) ||
      pair_even_upper(0x1DE, 0x1EF) || pair_even_upper(0x1F8, 0x21F)) {
    bool is_upper = (c % 2) == 0;
    if (upper && !is_upper) return c - 1;
    if (!upper && is_upper) return c + 1;
    return c;
  }
  // In these ranges the pairs are shifted by one: the capital is odd, e.g. 0x139 and 0x13A.
  if (pair_even_upper(0x139, 0x148) || pair_even_upper(0x179, 0x17E)) {
    bool is_upper = (c % 2) == 1;
    if (upper && !is_upper) return c - 1;
    if (!upper && is_upper) return c + 1;
    return c;
  }
  // Greek capitals and small letters are 32 apart. 0x3C2, the final sigma, is not raised.
  if (c >= 0x391 && c <= 0x3A9 && !upper) return c + 32;
  if (c >= 0x3B1 && c <= 0x3C9 && upper && c != 0x3C2) return c - 32;
  // The basic Cyrillic alphabet pairs 0x410–0x42F with 0x430–0x44F, 32 apart. 0x400–0x40F pair
  // with 0x450–0x45F, 80 apart.
  if (c >= 0x410 && c <= 0x42F && !upper) return c + 32;
  if (c >= 0x430 && c <= 0x44F && upper) return c - 32;
  if (c >= 0x400 && c <= 0x40F && !upper) return c + 80;
  if (c >= 0x450 && c <= 0x45F && upper) return c - 80;
  return c;
}

// Word-character test for INITCAP. ASCII uses isalnum. Beyond ASCII a code point counts as a
// letter when MapCase gives it distinct upper and lower forms, plus 0xDF, which has no pair.
bool IsAlnumCp(uint32_t c) {
  if (c < 0x80) return std::isalnum(static_cast<int>(c)) != 0;
  return MapCase(c, true) != MapCase(c, false) || c == 0xDF;
}

// Decodes each code point, maps it and re-encodes it. In initcap mode a letter is raised at the
// start or after a non-word character and lowered otherwise, so "hello WORLD-x" becomes "Hello
// World-X".
std::string MapText(std::string_view s, int mode) {  // 0 upper, 1 lower, 2 initcap
  std::string out;
  out.reserve(s.size());
  bool word_start = true;
  for (size_t p = 0; p < s.size();) {
    uint32_t c = Decode(s, p);
    bool upper = mode == 0 || (mode == 2 && word_start);
    uint32_t m = MapCase(c, upper);
    Encode(m, out);
    // The word boundary is judged on the original code point, before mapping.
    word_start = !IsAlnumCp(c);
  }
  return out;
}

// ---- helpers ----

DateTime DateArg(const Call& call, int i) {
  // DATE arguments must arrive as text. A numeric value here raises ORA-00932.
  if (call.Type(i) != SQLITE_TEXT)
    throw OraError(932, "inconsistent datatypes: expected DATE got NUMBER");
  DateTime d;
  // The stored form is tried first. Otherwise the text is parsed with the session's
  // NLS_DATE_FORMAT, with Now() passed to ParseDate as the reference time.
  if (ParseStored(call.Text(i), &d)) return d;
  return ParseDate(call.Text(i), call.s().nls_date_format, Now());
}

// DATE values keep no fraction and no zone, so both are cleared before the stored form is written.
std::string StoreDate(const DateTime& d) {
  DateTime x = d;
  x.nanos = 0;
  x.has_zone = false;
  return FormatStored(x, false);
}

// Gives any argument's text: numbers through NumberToText, blobs as upper-case hex with two digits
// per byte, NULL as an empty string, text unchanged.
std::string ValueText(const Call& call, int i) {
  switch (call.Type(i)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      return NumberToText(call.Num(i));
    case SQLITE_BLOB: {
      static const char* hex = "0123456789ABCDEF";
      const unsigned char* b = static_cast<const unsigned char*>(sqlite3_value_blob(call.v[i]));
      int n = sqlite3_value_bytes(call.v[i]);
      std::string s;
      for (int k = 0; k < n; ++k) {
        s += hex[b[k] >> 4];
        s += hex[b[k] & 15];
      }
      return s;
    }
    case SQLITE_NULL:
      return std::string();
    default:
      return std::string(call.Text(i));
  }
}

// Adds months and keeps the day, unless the source day is the last of its month or the target
// month is shorter; then the result is the target month's last day. Example: 31 Jan 2024 + 1 gives
// 29 Feb 2024, and 30 Apr + 1 gives 31 May. The time of day is kept, and out_dt, when given,
// receives the DateTime too.
std::string AddMonths(const DateTime& d, long months, DateTime* out_dt = nullptr) {
  int y = d.date.year, m = d.date.month;
  // Counting months from year 0 lets division and remainder by 12 give the new year and zero-based
  // month: Dec 2023 + 2 gives total 24289, year 2024, month 2.
  long total = y * 12L + (m - 1) + months;
  int ny = static_cast<int>(total / 12), nm = static_cast<int>(total % 12) + 1;
  int day = d.date.day;
  bool last = day == DaysInMonth(y, m);
  if (last || day > DaysInMonth(ny, nm)) day = DaysInMonth(ny, nm);
  DateTime r = d;
  r.date.year = static_cast<int16_t>(ny);
  r.date.month = static_cast<uint8_t>(nm);
  r.date.day = static_cast<uint8_t>(day);
  if (out_dt) *out_dt = r;
  return StoreDate(r);
}

// Truncates to the unit fmt names (in any case) and also clears the fraction and zone. Each branch
// zeroes every field below its unit, and an unknown unit raises ORA-01898.
DateTime TruncDate(DateTime d, std::string fmt) {
  for (char& c : fmt) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  d.nanos = 0;
  d.has_zone = false;
  OraDate& x = d.date;
  if (fmt == "MI") {
    x.second = 0;
    return d;
  }
  if (fmt == "HH" || fmt == "HH24" || fmt == "HH12") {
    x.minute = x.second = 0;
    return d;
  }
  x.hour = x.minute = x.second = 0;
  // An empty format truncates to the day, the same as DD.
  if (fmt.empty() || fmt == "DD" || fmt == "DDD" || fmt == "J") return d;
  if (fmt == "MM" || fmt == "MON" || fmt == "MONTH" || fmt == "RM") {
    x.day = 1;
    return d;
  }
  if (fmt == "YYYY" || fmt == "YEAR" || fmt == "YY" || fmt == "Y" || fmt == "SYYYY" ||
      fmt == "YYY" || fmt == "RR" || fmt == "RRRR") {
    x.day = 1;
    x.month = 1;
    return d;
  }
  if (fmt == "Q") {
    x.day = 1;
    // Finds the first month of the quarter: month 8 gives (7/3)*3+1 = 7.
    x.month = static_cast<uint8_t>((x.month - 1) / 3 * 3 + 1);
    return d;
  }
  if (fmt == "DAY" || fmt == "DY" || fmt == "D") {
    int64_t days = DaysFromCivil(x.year, x.month, x.day);
    // days % 7 lies between -6 and 6, so adding 11 keeps the sum positive and wd lies in 0–6.
    // FNextDay's table names position 0 SUN.
    int wd = static_cast<int>(((days % 7) + 11) % 7);
    int y, m, dd;
    // Steps back to position 0 of the same week.
    CivilFromDays(days - wd, &y, &m, &dd);
    x.year = static_cast<int16_t>(y);
    x.month = static_cast<uint8_t>(m);
    x.day = static_cast<uint8_t>(dd);
    return d;
  }
  if (fmt == "CC" || fmt == "SCC") {
    x.day = 1;
    x.month = 1;
    // Centuries start at a year ending in 01: 1987 gives 1901, 2000 gives 1901 and 2001 gives
    // 2001.
    x.year = static_cast<int16_t>((x.year - 1) / 100 * 100 + 1);
    return d;
  }
  throw OraError(1898, "too many precision specifiers");
}

// ---- functions ----

void FUser(Call& c) { c.Result(c.s().user); }
void FUid(Call& c) { sqlite3_result_int64(c.c, c.s().uid); }
// 4 bytes per character in a character database, 1 otherwise.
void FMaxCharBytes(Call& c) { sqlite3_result_int(c.c, c.s().char_db ? 4 : 1); }
void FSysdate(Call& c) { c.Result(StoreDate(Now())); }
// 1: SYSTIMESTAMP (the process's zone); 2: CURRENT_TIMESTAMP, 0: LOCALTIMESTAMP (the session's).
void FSystimestamp(Call& c) {
  // The mode selects the variant named in the comment above.
  int64_t mode = c.Int(0);
  DateTime d = Now();
  // Cuts the time to whole microseconds.
  d.nanos = d.nanos / 1000 * 1000;
  // Modes 0 and 2 convert to the session zone. Mode 1 keeps the time as Now() gave it.
  if (mode != 1) d = AtZone(d, c.s().time_zone, c.s().time_zone);
  // The last argument asks for the zone to be written, so LOCALTIMESTAMP (mode 0) comes out
  // without one.
  c.Result(FormatStored(d, true, mode != 0));
}
void FSessionTimeZone(Call& c) { c.Result(c.s().time_zone.Name()); }
// Builds the ROWID pseudo-column from the object id and SQLite rowid. A NULL rowid gives NULL.
void FRowid(Call& c) {
  if (c.Null(1)) return c.ResultNull();
  c.Result(EncodeRowid(c.Int(0), c.Int(1)));
}
// ROWID text compared with a table's rows: argument 0 is the table's object id and argument 1 the
// text. Returns the SQLite rowid, or NULL when the ROWID belongs to another object, so it matches
// no row. Text that doesn't decode raises ORA-01410.
void FRowidNum(Call& c) {
  if (c.Null(1)) return c.ResultNull();
  int64_t obj, rid;
  if (c.Type(1) != SQLITE_TEXT || !DecodeRowid(c.Text(1), &obj, &rid))
    throw OraError(1410, "invalid ROWID");
  if (obj != c.Int(0)) return c.ResultNull();
  sqlite3_result_int64(c.c, rid);
}
// Checks that text used as a ROWID decodes and returns it unchanged, or raises ORA-01410.
void FRowidText(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  int64_t obj, rid;
  if (c.Type(0) != SQLITE_TEXT || !DecodeRowid(c.Text(0), &obj, &rid))
    throw OraError(1410, "invalid ROWID");
  c.Result(c.Text(0));
}
void FNextval(Call& c) {
  SessionContext& s = c.s();
  int64_t obj = c.Int(0);
  int64_t v = s.next_value(obj);
  // Each NEXTVAL also becomes the session's CURRVAL for that sequence.
  s.currval[obj] = v;
  sqlite3_result_int64(c.c, v);
}
void FCurrval(Call& c) {
  SessionContext& s = c.s();
  auto it = s.currval.find(c.Int(0));
  // CURRVAL before any NEXTVAL of the sequence in this session raises ORA-08002. The name is shown
  // when the session can look it up.
  if (it == s.currval.end())
    throw OraError(8002, "sequence " +
                             (s.sequence_name ? s.sequence_name(c.Int(0)) : std::string("?")) +
                             ".CURRVAL is not yet defined in this session");
  sqlite3_result_int64(c.c, it->second);
}
void FSeqLast(Call& c) { sqlite3_result_int64(c.c, c.s().last_number(c.Int(0))); }

// || treats NULL as empty text. When both sides are empty, Call::Result returns NULL.
void FConcat(Call& c) {
  std::string a = c.Null(0) ? "" : ValueText(c, 0);
  std::string b = c.Null(1) ? "" : ValueText(c, 1);
  c.Result(a + b);
}
void FDiv(Call& c) {
  if (c.AnyNull()) return c.ResultNull();
  Number a = c.Num(0), b = c.Num(1);
  // A zero divisor raises ORA-01476 whether it is an integer or a float.
  if (b.AsDouble() == 0) throw OraError(1476, "divisor is equal to zero");
  // Exact integer quotients stay integers (6/3 gives 2), and others go through doubles (7/2 gives
  // 3.5). A divisor of -1 takes the double path, so INT64_MIN / -1 is never computed in integers.
  if (a.is_int && b.is_int && b.i != -1 && a.i % b.i == 0) {
    Number r;
    r.i = a.i / b.i;
    return c.Result(r);
  }
  c.Result(Normalize(a.AsDouble() / b.AsDouble()));
}
// Forces a value into Number form, parsing text and raising ORA-01722 when it isn't numeric.
void FNum(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  c.Result(c.Num(0));
}
void FToNumber(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  // When a format is given its content isn't read: commas, dollar signs and blanks are simply
  // removed from the text, so '$1,234' gives 1234.
  if (c.n > 1 && c.Type(0) == SQLITE_TEXT) {
    // Drop group separators, currency and blanks the format allows.
    std::string t;
    for (char ch : c.Text(0))
      if (ch != ',' && ch != '$' && ch != ' ') t += ch;
    Number x;
    if (!ParseNumber(t, &x)) throw OraError(1722, "invalid number");
    return c.Result(x);
  }
  c.Result(c.Num(0));
}
void FToDate(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  // Uses the format argument when it is present and not NULL, else the session's NLS_DATE_FORMAT.
  std::string fmt = c.n > 1 && !c.Null(1) ? std::string(c.Text(1)) : c.s().nls_date_format;
  // Non-text input, such as the number 20240131 with 'YYYYMMDD', is turned into text first.
  if (c.Type(0) != SQLITE_TEXT) {
    std::string t = ValueText(c, 0);
    return c.Result(StoreDate(ParseDate(t, fmt, Now())));
  }
  c.Result(StoreDate(ParseDate(c.Text(0), fmt, Now())));
}
// Converts a bind or text compared with a DATE into stored form, using DateArg's rule of stored
// form first, then session format.
void FToDateIn(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  c.Result(StoreDate(DateArg(c, 0)));
}
// Text into a TIMESTAMP column: the session's format, then with a zone region, then the
// canonical form; the first format's error when none fits.
DateTime ParseTimestampText(std::string_view text, const std::string& nls_format) {
  try {
    return ParseDate(text, nls_format, Now());
  } catch (const OraError&) {
    // " TZR" tries the session format with a zone region appended, and "" selects the canonical
    // format.
    for (const char* other : {" TZR", ""}) {
      try {
        return ParseDate(text, *other ? nls_format + other : "DD-MON-RR HH24:MI:SS.FF", Now());
      } catch (const OraError&) {
      }
    }
    // Rethrows the error from the session format, not the errors from the later attempts.
    throw;
  }
}

// A TIMESTAMP WITH TIME ZONE operand of a comparison as the UTC instant in stored form, so that
// equal instants in different zones compare equal; a value without a zone is in the session zone.
void FTimestampUtc(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  if (c.Type(0) != SQLITE_TEXT)
    throw OraError(932, "inconsistent datatypes: expected TIMESTAMP got NUMBER");
  DateTime d;
  if (!ParseStored(c.Text(0), &d)) d = ParseTimestampText(c.Text(0), c.s().nls_timestamp_format);
  // AtZone converts to UTC here. The session zone is assumed for a value that has no zone.
  DateTime utc = AtZone(d, TimeZone::Fixed(0), c.s().time_zone);
  c.Result(FormatStored(utc, true));
}

// A timestamp argument of the zone functions: stored text, or text in the session's format.
DateTime TimestampArg(Call& c, int i) {
  if (c.Type(i) != SQLITE_TEXT)
    throw OraError(932, "inconsistent datatypes: expected TIMESTAMP got NUMBER");
  DateTime d;
  if (!ParseStored(c.Text(i), &d)) d = ParseTimestampText(c.Text(i), c.s().nls_timestamp_format);
  return d;
}
// A TIMESTAMP WITH LOCAL TIME ZONE column as read: stored in UTC, shown in the session zone.
void FLtzShow(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  // Treats the stored zoneless value as UTC and converts it to the session zone.
  DateTime d = AtZone(TimestampArg(c, 0), c.s().time_zone, TimeZone::Fixed(0));
  c.Result(FormatStored(d, true));
}
// FROM_TZ(timestamp, zone): the wall-clock time given a zone.
void FFromTz(Call& c) {
  if (c.AnyNull()) return c.ResultNull();
  DateTime d = TimestampArg(c, 0);
  // The zone is dropped so that WithZone attaches the given zone to the unchanged wall-clock time
  // instead of converting it.
  d.has_zone = false;
  c.Result(FormatStored(WithZone(d, TimeZone::Parse(c.Text(1))), true, true));
}
// x AT TIME ZONE zone / AT LOCAL (zone NULL): the same instant in another zone.
void FAtZone(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  const TimeZone& session = c.s().time_zone;
  // A NULL zone argument means AT LOCAL, the session's zone.
  TimeZone zone = c.Null(1) ? session : TimeZone::Parse(c.Text(1));
  c.Result(FormatStored(AtZone(TimestampArg(c, 0), zone, session), true, true));
}
void FSysExtractUtc(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  // A value without a zone is taken as session time before conversion to UTC.
  c.Result(FormatStored(AtZone(TimestampArg(c, 0), TimeZone::Fixed(0), c.s().time_zone), true));
}
// TZ_OFFSET(zone): the zone's offset now.
void FTzOffset(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  TimeZone zone = TimeZone::Parse(c.Text(0));
  // Uses the offset at the current instant, so a region with daylight saving gives different
  // answers across the year.
  c.Result(OffsetText(zone.OffsetAtUtc(static_cast<int64_t>(std::time(nullptr)))));
}
// TIMESTAMP 'YYYY-MM-DD HH24:MI:SS[.FF] [zone]': a trailing offset or region makes it zoned.
void FTimestampLiteral(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  std::string_view t = c.Text(0), zone;
  // ZoneSuffixStart returns 0 when no zone follows. Blanks before the zone are trimmed off the
  // date part.
  if (size_t at = ZoneSuffixStart(t); at != 0) {
    zone = t.substr(at);
    t = t.substr(0, at);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  }
  DateTime d = ParseDate(t, "YYYY-MM-DD HH24:MI:SS.FF", Now());
  // With no zone the literal is written zoneless. With one, WithZone attaches it to the parsed
  // wall-clock time.
  d.has_zone = false;
  if (zone.empty()) return c.Result(FormatStored(d, true));
  c.Result(FormatStored(WithZone(d, TimeZone::Parse(zone)), true, true));
}
// TO_TIMESTAMP_TZ(text[, fmt]): a value without a zone gets the session's.
void FToTimestampTz(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  DateTime d;
  // An explicit format is used as given. Otherwise the stored form is tried, then
  // ParseTimestampText's formats in turn.
  if (c.n > 1 && !c.Null(1))
    d = ParseDate(c.Text(0), c.Text(1), Now());
  else if (!ParseStored(c.Text(0), &d))
    d = ParseTimestampText(c.Text(0), c.s().nls_timestamp_format);
  c.Result(FormatStored(WithZone(d, c.s().time_zone), true, true));
}

// A bind or text compared with a TIMESTAMP column: the stored form with its fraction (and, for a
// zoned column, the zone), so that equal values compare equal.
void FToTimestampIn(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  if (c.Type(0) != SQLITE_TEXT)
    throw OraError(932, "inconsistent datatypes: expected TIMESTAMP got NUMBER");
  DateTime d;
  if (!ParseStored(c.Text(0), &d)) d = ParseTimestampText(c.Text(0), c.s().nls_timestamp_format);
  // Argument 1 is nonzero for a zoned column. The zone is written only then, and only when the
  // value has one.
  c.Result(FormatStored(d, true, c.Int(1) != 0 && d.has_zone));
}
void FToTimestamp(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  DateTime d;
  if (c.n > 1 && !c.Null(1))
    d = ParseDate(c.Text(0), c.Text(1), Now());
  else if (!ParseStored(c.Text(0), &d))
    d = ParseDate(c.Text(0), "DD-MON-RR HH24:MI:SS.FF", Now());
  // TO_TIMESTAMP always yields a value without a zone.
  d.has_zone = false;
  c.Result(FormatStored(d, true));
}
void FDateToChar(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  DateTime d = DateArg(c, 0);
  std::string fmt = c.n > 1 && !c.Null(1) ? std::string(c.Text(1)) : c.s().nls_date_format;
  c.Result(FormatDate(d, fmt));
}
void FTsToChar(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  DateTime d = DateArg(c, 0);
  // Default output format for a TIMESTAMP when none is passed.
  std::string fmt = c.n > 1 && !c.Null(1) ? std::string(c.Text(1)) : "DD-MON-RR HH.MI.SS.FF6 AM";
  c.Result(FormatDate(d, fmt));
}
void FNumToChar(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  Number x = c.Num(0);
  if (c.n > 1 && !c.Null(1)) return c.Result(FormatNumber(x, c.Text(1)));
  c.Result(NumberToText(x));
}
void FAnyToChar(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  // Numbers go to FNumToChar, which applies the format or writes the plain number text.
  if (c.Type(0) == SQLITE_INTEGER || c.Type(0) == SQLITE_FLOAT) return FNumToChar(c);
  DateTime d;
  // Stored dates with a format are formatted, and numeric text with a format goes through
  // FormatNumber. Anything else is returned as its text, and any format is ignored.
  if (c.Type(0) == SQLITE_TEXT && ParseStored(c.Text(0), &d) && c.n > 1 && !c.Null(1))
    return c.Result(FormatDate(d, c.Text(1)));
  if (c.Type(0) == SQLITE_TEXT && c.n > 1 && !c.Null(1)) {
    Number x;
    if (ParseNumber(c.Text(0), &x)) return c.Result(FormatNumber(x, c.Text(1)));
  }
  c.Result(ValueText(c, 0));
}
void FDateAdd(Call& c) {
  if (c.AnyNull()) return c.ResultNull();
  DateTime d = DateArg(c, 0);
  // Days may be fractional: 0.5 adds 12 hours.
  double days = c.Num(1).AsDouble();
  DateTime r = FromSeconds(ToJulianSeconds(d) + days * 86400.0);
  c.Result(StoreDate(r));
}
// bind + x, bind - x, x + bind: the translation is shared by every execution, so the type of
// the bind is only known here. A DATE bind arrives as stored date text; anything else is a number.
void FBindArith(Call& c) {
  if (c.AnyNull()) return c.ResultNull();
  // Argument 2 is the operator text: "-" means subtraction and anything else addition.
  const bool minus = c.Text(2) == "-";
  DateTime x, y;
  const bool xd = c.Type(0) == SQLITE_TEXT && ParseStored(c.Text(0), &x);
  const bool yd = c.Type(1) == SQLITE_TEXT && ParseStored(c.Text(1), &y);
  // date − date gives the difference in days: noon minus the previous midnight is 0.5, and minus
  // the midnight before that is 1.5.
  if (xd && yd && minus)
    return c.Result(Normalize((ToJulianSeconds(x) - ToJulianSeconds(y)) / 86400.0));
  // date ± n and n + date shift the date by n days. n − date is not a date case; it falls through
  // to the number path, where the date text raises ORA-01722.
  if (xd || (yd && !minus)) {
    double days = c.Num(xd ? 1 : 0).AsDouble();
    if (minus) days = -days;
    return c.Result(StoreDate(FromSeconds(ToJulianSeconds(xd ? x : y) + days * 86400.0)));
  }
  Number a = c.Num(0), b = c.Num(1), r;
  // Integers are added or subtracted exactly. On int64 overflow the double path takes over.
  if (a.is_int && b.is_int &&
      !(minus ? __builtin_sub_overflow(a.i, b.i, &r.i) : __builtin_add_overflow(a.i, b.i, &r.i)))
    return c.Result(r);
  c.Result(Normalize(minus ? a.AsDouble() - b.AsDouble() : a.AsDouble() + b.AsDouble()));
}
// A child row a hierarchical query's CONNECT BY found: ora_connect_row(seen, nocycle, tag) is 1
// to take it, 0 to leave it out. `seen` says it repeats an ancestor (a loop: ORA-01436 unless
// NOCYCLE). The rows taken are counted per execution (on the constant `tag`): a CONNECT BY that
// never ends fails as Oracle's does when memory runs out, instead of running forever.
constexpr int64_t kMaxConnectRows = 10'000'000;
void FConnectRow(Call& c) {
  // A row that repeats an ancestor returns 0 under NOCYCLE and is otherwise an error.
  if (c.Int(0) > 0) {
    if (c.Int(1)) return c.Result(Number{true, 0, 0});
    throw OraError(1436, "CONNECT BY loop in user data");
  }
  // The counter lives in SQLite's auxiliary data for argument 2, the constant tag. It persists
  // across the rows of one execution and is freed by the destructor when SQLite drops it.
  auto* rows = static_cast<int64_t*>(sqlite3_get_auxdata(c.c, 2));
  if (!rows) {
    sqlite3_set_auxdata(c.c, 2, new int64_t(0), [](void* p) { delete static_cast<int64_t*>(p); });
    // The counter is read back because SQLite may destroy the value at once instead of keeping it.
    // Then rows is null and this row goes uncounted.
    rows = static_cast<int64_t*>(sqlite3_get_auxdata(c.c, 2));
  }
  if (rows && ++*rows > kMaxConnectRows)
    throw OraError(30009, "Not enough memory for CONNECT BY operation");
  c.Result(Number{true, 1, 0});
}
void FDateDiff(Call& c) {
  if (c.AnyNull()) return c.ResultNull();
  // Gives the difference in days including the time of day, so one hour is 1/24.
  double s = ToJulianSeconds(DateArg(c, 0)) - ToJulianSeconds(DateArg(c, 1));
  c.Result(Normalize(s / 86400.0));
}
void FTruncDate(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  // The format defaults to DD, which truncates to midnight.
  std::string fmt = c.n > 1 && !c.Null(1) ? std::string(c.Text(1)) : "DD";
  c.Result(StoreDate(TruncDate(DateArg(c, 0), fmt)));
}
void FRoundDate(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  std::string fmt = c.n > 1 && !c.Null(1) ? std::string(c.Text(1)) : "DD";
  for (char& ch : fmt) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  DateTime d = DateArg(c, 0);
  DateTime t = TruncDate(d, fmt);
  // Each unit rounds up from its midpoint: noon for days, the 16th for months, July for years,
  // minute 30 for hours, second 30 for minutes. Other units, such as Q, DAY and CC, only truncate.
  if (fmt == "DD" || fmt == "DDD" || fmt == "J") {
    if (d.date.hour >= 12) t = FromSeconds(ToJulianSeconds(t) + 86400);
  } else if (fmt == "MM" || fmt == "MON" || fmt == "MONTH") {
    // AddMonths writes the advanced date back into t through its out parameter, so its returned
    // text is not needed.
    if (d.date.day >= 16) AddMonths(t, 1, &t);
  } else if (fmt == "YYYY" || fmt == "YEAR" || fmt == "YY" || fmt == "Y" || fmt == "RR" ||
             fmt == "RRRR") {
    if (d.date.month >= 7) AddMonths(t, 12, &t);
  } else if (fmt == "HH" || fmt == "HH24") {
    if (d.date.minute >= 30) t = FromSeconds(ToJulianSeconds(t) + 3600);
  } else if (fmt == "MI") {
    if (d.date.second >= 30) t = FromSeconds(ToJulianSeconds(t) + 60);
  }
  c.Result(StoreDate(t));
}
void FTrunc(Call& c) {
  if (c.AnyNull()) return c.ResultNull();
  // The scale defaults to 0 when absent.
  c.Result(TruncNumber(c.Num(0), static_cast<int>(c.IntArg(1, 0))));
}
void FRound(Call& c) {
  if (c.AnyNull()) return c.ResultNull();
  c.Result(RoundNumber(c.Num(0), static_cast<int>(c.IntArg(1, 0))));
}
// A value counts as a date only when it is text in stored date form.
bool LooksLikeDate(const Call& c) {
  DateTime d;
  return c.Type(0) == SQLITE_TEXT && ParseStored(c.Text(0), &d);
}
void FTruncAny(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  if (LooksLikeDate(c)) return FTruncDate(c);
  // Hiding a NULL second argument makes FTrunc treat the call as TRUNC(n) with scale 0 instead of
  // returning NULL.
  if (c.n > 1 && c.Null(1)) c.n = 1;
  FTrunc(c);
}
void FRoundAny(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  if (LooksLikeDate(c)) return FRoundDate(c);
  // As in FTruncAny, a NULL scale is treated as absent.
  if (c.n > 1 && c.Null(1)) c.n = 1;
  FRound(c);
}
void FAddMonths(Call& c) {
  if (c.AnyNull()) return c.ResultNull();
  // Months must be whole, so IntArg truncates any fraction.
  c.Result(AddMonths(DateArg(c, 0), c.IntArg(1, 0)));
}
void FLastDay(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  DateTime d = DateArg(c, 0);
  // Moves to the last day of the same month and keeps the time of day.
  d.date.day = static_cast<uint8_t>(DaysInMonth(d.date.year, d.date.month));
  c.Result(StoreDate(d));
}
void FMonthsBetween(Call& c) {
  if (c.AnyNull()) return c.ResultNull();
  DateTime a = DateArg(c, 0), b = DateArg(c, 1);
  // Counts whole months from year and month alone.
  double months = (a.date.year - b.date.year) * 12.0 + (a.date.month - b.date.month);
  bool a_last = a.date.day == DaysInMonth(a.date.year, a.date.month);
  bool b_last = b.date.day == DaysInMonth(b.date.year, b.date.month);
  // The same day of month, or the last day of both months, gives a whole number. Otherwise the day
  // difference, time included, is added in 31sts: 15 Mar minus 1 Feb, both at midnight, gives 1 +
  // 14/31 ≈ 1.4516.
  if (a.date.day != b.date.day && !(a_last && b_last)) {
    double sa = a.date.day + (a.date.hour * 3600 + a.date.minute * 60 + a.date.second) / 86400.0;
    double sb = b.date.day + (b.date.hour * 3600 + b.date.minute * 60 + b.date.second) / 86400.0;
    months += (sa - sb) / 31.0;
  }
  c.Result(Normalize(months));
}
void FNextDay(Call& c) {
  if (c.AnyNull()) return c.ResultNull();
  DateTime d = DateArg(c, 0);
  std::string day(c.Text(1));
  for (char& ch : day) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  static const char* const names[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
  int target = -1;
  for (int i = 0; i < 7; ++i)
    if (day.rfind(names[i], 0) == 0) target = i;
  if (target < 0) throw OraError(1846, "not a valid day of the week");
  int64_t days = DaysFromCivil(d.date.year, d.date.month, d.date.day);
  // Uses the same week position as TruncDate, where index 0 is names[0], SUN.
  int wd = static_cast<int>(((days % 7) + 11) % 7);
  int delta = (target - wd + 7) % 7;
  // The same weekday gives the following week, never the date itself.
  if (delta == 0) delta = 7;
  c.Result(StoreDate(FromSeconds(ToJulianSeconds(d) + delta * 86400.0)));
}

void FUpper(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  c.Result(MapText(c.Text(0), 0));
}
void FLower(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  c.Result(MapText(c.Text(0), 1));
}
void FInitcap(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  c.Result(MapText(c.Text(0), 2));
}
void FLength(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  std::string t = ValueText(c, 0);
  // Counts characters in a character database and bytes otherwise. Numbers and blobs are measured
  // as their text forms.
  sqlite3_result_int64(c.c, static_cast<int64_t>(Length(t, c.s().char_db)));
}
void FLengthb(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  sqlite3_result_int64(c.c, static_cast<int64_t>(ValueText(c, 0).size()));
}

// Oracle SUBSTR over units: position 0 acts as 1 and a negative position counts from the end. A
// length below 1 or a start outside the string gives empty text, which becomes NULL once returned.
// Example: "abcdef" with pos -2 starts at index 4 and gives "ef"; pos 3 with length 2 gives "cd".
std::string Substr(std::string_view s, long pos, bool has_len, long len, bool chars) {
  std::vector<std::string_view> u = Units(s, chars);
  long n = static_cast<long>(u.size());
  if (pos == 0) pos = 1;
  long start = pos > 0 ? pos - 1 : n + pos;
  if (start < 0 || start >= n) return std::string();
  if (has_len && len < 1) return std::string();
  long end = has_len ? std::min(n, start + len) : n;
  std::string r;
  for (long i = start; i < end; ++i) r += u[static_cast<size_t>(i)];
  return r;
}

void SubstrImpl(Call& c, bool chars) {
  // Any NULL argument, a NULL length included, gives NULL.
  if (c.Null(0) || c.Null(1) || (c.n > 2 && c.Null(2))) return c.ResultNull();
  std::string t = ValueText(c, 0);
  c.Result(Substr(t, c.IntArg(1, 1), c.n > 2, c.IntArg(2, 0), chars));
}
void FSubstr(Call& c) { SubstrImpl(c, c.s().char_db); }
// SUBSTRB always counts bytes, so it can split a multi-byte character.
void FSubstrb(Call& c) { SubstrImpl(c, false); }

void FInstr(Call& c) {
  if (c.AnyNull()) return c.ResultNull();
  std::string hay = ValueText(c, 0), needle = ValueText(c, 1);
  // INSTR(hay, needle[, pos[, occurrence]]) returns the unit position of the occurrence-th match,
  // or 0. An occurrence below 1 raises ORA-01428.
  long pos = c.IntArg(2, 1), occ = c.IntArg(3, 1);
  if (occ < 1) throw OraError(1428, "argument '" + std::to_string(occ) + "' is out of range");
  bool chars = c.s().char_db;
  std::vector<std::string_view> u = Units(hay, chars);
  std::vector<size_t> offsets;  // byte offset of each unit
  size_t off = 0;
  for (auto& x : u) {
    offsets.push_back(off);
    off += x.size();
  }
  long n = static_cast<long>(u.size());
  // Position 0 always gives 0.
  if (pos == 0) return (void)sqlite3_result_int(c.c, 0);
  long found = 0;
  if (pos > 0) {
    // A positive pos scans forward from that unit. compare with a count past the end uses only the
    // remaining bytes, so a match cut off by the end fails without reading past it.
    for (long i = pos - 1; i < n; ++i)
      if (hay.compare(offsets[static_cast<size_t>(i)], needle.size(), needle) == 0 &&
          ++found == occ)
        return (void)sqlite3_result_int64(c.c, i + 1);
  } else {
    // A negative pos scans backward from unit n+pos, so -1 starts at the last unit. A start before
    // the first unit skips the loop and gives 0.
    for (long i = n + pos; i >= 0; --i)
      if (hay.compare(offsets[static_cast<size_t>(i)], needle.size(), needle) == 0 &&
          ++found == occ)
        return (void)sqlite3_result_int64(c.c, i + 1);
  }
  sqlite3_result_int(c.c, 0);
}

// LPAD/RPAD to width units. Text already that long is cut to its first width units; otherwise the
// pad repeats unit by unit on the chosen side. Example: LPAD('7', 3, '0') gives "007", and
// RPAD('abc', 5, 'xy') gives "abcxy".
void PadImpl(Call& c, bool left) {
  if (c.AnyNull()) return c.ResultNull();
  std::string s = ValueText(c, 0);
  long width = c.IntArg(1, 0);
  std::string pad = c.n > 2 ? ValueText(c, 2) : " ";
  // A width of 0 or less, or an empty pad, gives NULL.
  if (width <= 0 || pad.empty()) return c.ResultNull();
  bool chars = c.s().char_db;
  std::vector<std::string_view> su = Units(s, chars);
  if (static_cast<long>(su.size()) >= width) {
    std::string r;
    for (long i = 0; i < width; ++i) r += su[static_cast<size_t>(i)];
    return c.Result(r);
  }
  std::vector<std::string_view> pu = Units(pad, chars);
  std::string fill;
  for (long i = 0, need = width - static_cast<long>(su.size()); i < need; ++i)
    fill += pu[static_cast<size_t>(i) % pu.size()];
  c.Result(left ? fill + s : s + fill);
}
void FLpad(Call& c) { PadImpl(c, true); }
void FRpad(Call& c) { PadImpl(c, false); }

void FTrim(Call& c) {
  if (c.Null(1) || (c.n > 2 && c.Null(2))) return c.ResultNull();
  // Argument 0 is the mode: 'L' trims only the start, 'R' only the end, and anything else both.
  char mode = c.Text(0)[0];
  std::string s = ValueText(c, 1);
  std::string set = c.n > 2 ? ValueText(c, 2) : " ";
  // Trimming always works in UTF-8 characters, whatever char_db says. Each character of the set is
  // removed on its own, not the set as a sequence.
  std::vector<std::string_view> u = Units(s, true);
  std::vector<std::string_view> su = Units(set, true);
  auto in_set = [&](std::string_view x) { return std::find(su.begin(), su.end(), x) != su.end(); };
  size_t b = 0, e = u.size();
  if (mode != 'R')
    while (b < e && in_set(u[b])) ++b;
  if (mode != 'L')
    while (e > b && in_set(u[e - 1])) --e;
  std::string r;
  for (size_t i = b; i < e; ++i) r += u[i];
  // Text trimmed away entirely comes back as NULL.
  c.Result(r);
}
void FReplace(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  std::string s = ValueText(c, 0);
  // A NULL search string returns the source unchanged. A NULL or absent replacement removes each
  // match.
  if (c.Null(1)) return c.Result(s);
  std::string from = ValueText(c, 1), to = c.n > 2 && !c.Null(2) ? ValueText(c, 2) : "";
  std::string r;
  // Matches are found left to right without overlap, and the scan resumes after each replaced
  // match.
  for (size_t p = 0;;) {
    size_t q = s.find(from, p);
    if (q == std::string::npos) {
      r += s.substr(p);
      break;
    }
    r += s.substr(p, q - p) + to;
    p = q + from.size();
  }
  c.Result(r);
}
void FTranslate(Call& c) {
  if (c.AnyNull()) return c.ResultNull();
  std::string s = ValueText(c, 0), from = ValueText(c, 1), to = ValueText(c, 2);
  // Works in UTF-8 characters whatever char_db says.
  std::vector<std::string_view> fu = Units(from, true), tu = Units(to, true);
  std::string r;
  for (std::string_view x : Units(s, true)) {
    // A character's first position in `from` picks its replacement. Characters in `from` past the
    // end of `to` are deleted, and characters not in `from` are copied.
    auto it = std::find(fu.begin(), fu.end(), x);
    if (it == fu.end())
      r += x;
    else if (static_cast<size_t>(it - fu.begin()) < tu.size())
      r += tu[static_cast<size_t>(it - fu.begin())];
  }
  c.Result(r);
}
void FChr(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  int64_t n = c.IntArg(0, 0);
  std::string r;
  if (!c.s().char_db) {
    // In a byte database only the low byte is kept, so 321 gives byte 0x41.
    r += static_cast<char>(n & 0xFF);
  } else {
    // In a character database the value's bytes are written most significant first, skipping
    // leading zero bytes but always writing at least one: 50082 (0xC3A2) gives the bytes C3 A2.
    // Bits above 32 are ignored.
    uint64_t u = static_cast<uint64_t>(n);
    bool started = false;
    for (int shift = 24; shift >= 0; shift -= 8) {
      unsigned char b = static_cast<unsigned char>((u >> shift) & 0xFF);
      if (b || started || shift == 0) {
        r += static_cast<char>(b);
        started = true;
      }
    }
  }
  sqlite3_result_text(c.c, r.data(), static_cast<int>(r.size()), SQLITE_TRANSIENT);
}
void FAscii(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  std::string s = ValueText(c, 0);
  int64_t v = 0;
  // The first character's bytes (only its first byte in a byte database) are combined most
  // significant first, the reverse of FChr.
  size_t l = c.s().char_db ? std::min(CharLen(static_cast<unsigned char>(s[0])), s.size()) : 1;
  for (size_t i = 0; i < l; ++i) v = (v << 8) | static_cast<unsigned char>(s[i]);
  sqlite3_result_int64(c.c, v);
}
void FSoundex(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  // Holds one code digit per letter from A to Z. Letters coded '0' produce no digit.
  static const char* codes = "01230120022455012623010202";
  std::string s = ValueText(c, 0), r;
  char last = 0;
  for (char ch : s) {
    if (!std::isalpha(static_cast<unsigned char>(ch))) continue;
    char u = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    char code = codes[u - 'A'];
    // The first letter is kept as itself, and its code only seeds `last`.
    if (r.empty()) {
      r += u;
      last = code;
      continue;
    }
    // A digit is added only when it differs from the previous letter's code. H and W leave `last`
    // alone, so equal codes on either side of them collapse to one.
    if (code != '0' && code != last) r += code;
    if (u != 'H' && u != 'W') last = code;
    if (r.size() == 4) break;
  }
  // Text without letters gives NULL, and a shorter code is padded with '0' to four characters.
  if (r.empty()) return c.ResultNull();
  r.resize(4, '0');
  c.Result(r);
}
void FReverse(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  std::string s = ValueText(c, 0);
  // Reverses bytes, so a multi-byte character comes out with its bytes in reverse order.
  c.Result(std::string(s.rbegin(), s.rend()));
}

// Applies a double function to a numeric argument and gives NULL for NULL. Integer arguments are
// computed as doubles, and Normalize settles the form of the result.
template <double (*M)(double)>
void Math1(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  c.Result(Normalize(M(c.Num(0).AsDouble())));
}
double Sign(double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }
double Sqrt(double x) {
  // Negative input raises ORA-01428, naming the argument.
  if (x < 0) throw OraError(1428, "argument '" + NumberToText(Normalize(x)) + "' is out of range");
  return std::sqrt(x);
}
double Ln(double x) {
  // Zero and negative input raise ORA-01428.
  if (x <= 0) throw OraError(1428, "argument '" + NumberToText(Normalize(x)) + "' is out of range");
  return std::log(x);
}
double Ceil(double x) { return std::ceil(x); }
double Floor(double x) { return std::floor(x); }
double Exp(double x) { return std::exp(x); }
double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Tan(double x) { return std::tan(x); }
double Atan(double x) { return std::atan(x); }

void FAbs(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  Number x = c.Num(0);
  // Integers stay integers. Fractions go through fabs.
  if (x.is_int) {
    x.i = x.i < 0 ? -x.i : x.i;
    return c.Result(x);
  }
  c.Result(Normalize(std::fabs(x.d)));
}
void FMod(Call& c) {
  if (c.AnyNull()) return c.ResultNull();
  Number a = c.Num(0), b = c.Num(1);
  // A zero divisor returns the dividend instead of raising an error.
  if (b.AsDouble() == 0) return c.Result(a);
  // Integer % takes the sign of the dividend, so MOD(-7, 3) is -1. fmod follows the same rule.
  if (a.is_int && b.is_int) {
    Number r;
    r.i = a.i % b.i;
    return c.Result(r);
  }
  c.Result(Normalize(std::fmod(a.AsDouble(), b.AsDouble())));
}
void FRemainder(Call& c) {
  if (c.AnyNull()) return c.ResultNull();
  double b = c.Num(1).AsDouble();
  if (b == 0) throw OraError(1476, "divisor is equal to zero");
  // std::remainder rounds the quotient to the nearest integer, ties to even. So REMAINDER(11, 4)
  // is -1 where MOD(11, 4) is 3.
  c.Result(Normalize(std::remainder(c.Num(0).AsDouble(), b)));
}
void FPower(Call& c) {
  if (c.AnyNull()) return c.ResultNull();
  c.Result(Normalize(std::pow(c.Num(0).AsDouble(), c.Num(1).AsDouble())));
}
void FLog(Call& c) {
  if (c.AnyNull()) return c.ResultNull();
  // The base comes first, so LOG(2, 8) is 3. A base at or below 0, a base of 1, or x at or below 0
  // raises ORA-01428.
  double b = c.Num(0).AsDouble(), x = c.Num(1).AsDouble();
  if (b <= 0 || b == 1 || x <= 0)
    throw OraError(1428, "argument '" + NumberToText(Normalize(x)) + "' is out of range");
  c.Result(Normalize(std::log(x) / std::log(b)));
}
void FAtan2(Call& c) {
  if (c.AnyNull()) return c.ResultNull();
  c.Result(Normalize(std::atan2(c.Num(0).AsDouble(), c.Num(1).AsDouble())));
}
void FBitand(Call& c) {
  if (c.AnyNull()) return c.ResultNull();
  // Both operands are truncated to integers before the AND.
  sqlite3_result_int64(c.c, c.IntArg(0, 0) & c.IntArg(1, 0));
}
void FSysContext(Call& c) {
  if (c.AnyNull()) return c.ResultNull();
  // The namespace argument is only tested for NULL. The key is matched in any case, and unknown
  // keys give NULL.
  std::string key(c.Text(1));
  for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  SessionContext& s = c.s();
  if (key == "SESSION_USER" || key == "CURRENT_USER") return c.Result(s.user);
  if (key == "CURRENT_SCHEMA") return c.Result(s.schema);
  if (key == "SESSIONID" || key == "SID")
    return (void)sqlite3_result_int64(c.c, static_cast<int64_t>(s.session_id));
  if (key == "LANGUAGE")
    return c.Result(s.char_db ? "AMERICAN_AMERICA.AL32UTF8" : "AMERICAN_AMERICA.WE8ISO8859P1");
  if (key == "DB_NAME" || key == "INSTANCE_NAME") return c.Result("EMBEDDED");
  if (key == "NLS_DATE_FORMAT") return c.Result(s.nls_date_format);
  if (key == "TERMINAL" || key == "HOST" || key == "OS_USER") {
    // TERMINAL and HOST read HOSTNAME and OS_USER reads USER, with "localhost" when the variable
    // is unset.
    const char* u = std::getenv(key == "OS_USER" ? "USER" : "HOSTNAME");
    return c.Result(u ? u : "localhost");
  }
  c.ResultNull();
}
void FExtract(Call& c) {
  if (c.Null(1)) return c.ResultNull();
  // The field name is matched exactly as passed, in upper case. Any other name raises ORA-00907.
  std::string f(c.Text(0));
  DateTime d = DateArg(c, 1);
  // v holds the integer fields. SECOND returns early as a Number with the fraction, so 5 seconds
  // and 250000000 nanoseconds give 5.25.
  int64_t v = 0;
  if (f == "YEAR")
    v = d.date.year;
  else if (f == "MONTH")
    v = d.date.month;
  else if (f == "DAY")
    v = d.date.day;
  else if (f == "HOUR")
    v = d.date.hour;
  else if (f == "MINUTE")
    v = d.date.minute;
  else if (f == "SECOND")
    return c.Result(Normalize(d.date.second + d.nanos / 1e9));
  else
    throw OraError(907, "missing right parenthesis");
  sqlite3_result_int64(c.c, v);
}
void FHexToRaw(Call& c) {
  if (c.Null(0)) return c.ResultNull();
  std::string_view t = c.Text(0);
  // Odd-length hex is rejected before decoding. Each pair then becomes one byte, with digits in
  // either case.
  if (t.size() % 2) throw OraError(1465, "invalid hex number");
  std::string out;
  for (size_t i = 0; i < t.size(); i += 2) {
    auto hv = [](char h) -> int {
      if (h >= '0' && h <= '9') return h - '0';
      h = static_cast<char>(std::toupper(static_cast<unsigned char>(h)));
      if (h >= 'A' && h <= 'F') return h - 'A' + 10;
      throw OraError(1465, "invalid hex number");
    };
    out += static_cast<char>(hv(t[i]) * 16 + hv(t[i + 1]));
  }
  // Returned as a blob, the RAW form.
  sqlite3_result_blob(c.c, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// LIKE with Oracle's rules: case-sensitive; '_' is one character; ESCAPE char.
bool LikeMatch(std::string_view p, std::string_view s, int esc) {
  // Walks the pattern left to right and recurses at '%' over each candidate tail of the subject.
  size_t pi = 0, si = 0;
  while (pi < p.size()) {
    unsigned char pc = static_cast<unsigned char>(p[pi]);
    // The escape character must be followed by %, _ or itself, which is then matched literally.
    // Anything else, or the end of the pattern, raises ORA-01424.
    if (esc >= 0 && pc == esc) {
      if (pi + 1 >= p.size())
        throw OraError(1424, "missing or illegal character following the escape character");
      unsigned char nx = static_cast<unsigned char>(p[pi + 1]);
      if (nx != '%' && nx != '_' && nx != esc)
        throw OraError(1424, "missing or illegal character following the escape character");
      if (si >= s.size() || static_cast<unsigned char>(s[si]) != nx) return false;
      pi += 2;
      ++si;
      continue;
    }
    if (pc == '%') {
      while (pi < p.size() && p[pi] == '%') ++pi;
      if (pi == p.size()) return true;
      // Tries each UTF-8 character boundary of the subject, its end included, as the start of the
      // remaining match.
      for (size_t k = si; k <= s.size();
           k += (k < s.size() ? CharLen(static_cast<unsigned char>(s[k])) : 1))
        if (LikeMatch(p.substr(pi), s.substr(k), esc)) return true;
      return false;
    }
    if (si >= s.size()) return false;
    if (pc == '_') {
      // '_' consumes one whole UTF-8 character, not one byte.
      si += CharLen(static_cast<unsigned char>(s[si]));
      ++pi;
      continue;
    }
    // Other pattern bytes must equal the subject byte exactly, so matching is case-sensitive.
    if (p[pi] != s[si]) return false;
    ++pi;
    ++si;
  }
  return si == s.size();
}
void FLike(Call& c) {
  // SQLite rewrites X LIKE Y as like(Y, X[, escape]), so argument 0 is the pattern and argument 1
  // the subject.
  if (c.Null(0) || c.Null(1)) return c.ResultNull();
  int esc = -1;
  if (c.n > 2) {
    if (c.Null(2)) return c.ResultNull();
    std::string_view e = c.Text(2);
    // The escape must be exactly one byte long, and a NULL escape gives NULL.
    if (e.size() != 1)
      throw OraError(1425, "escape character must be character string of length 1");
    esc = static_cast<unsigned char>(e[0]);
  }
  std::string pattern = ValueText(c, 0), subject = ValueText(c, 1);
  sqlite3_result_int(c.c, LikeMatch(pattern, subject, esc) ? 1 : 0);
}

// ---- column value checks ----

[[noreturn]] void TooLarge(const ColumnCheck& k, size_t actual, int max) {
  // Raises ORA-12899 naming owner, table and column, with the actual and maximum lengths in the
  // column's units.
  throw OraError(12899, "value too large for column \"" + k.owner + "\".\"" + k.table + "\".\"" +
                            k.column + "\" (actual: " + std::to_string(actual) +
                            ", maximum: " + std::to_string(max) + ")");
}

// An empty LOB (EMPTY_CLOB(), EMPTY_BLOB(), another empty LOB) arrives as a zero-length value and
// is stored as one, unlike an empty string, which is NULL.
bool StoreEmptyLob(sqlite3_context* c, const SqlType& t, sqlite3_value* v) {
  bool lob = t.kind == TypeKind::Clob || t.kind == TypeKind::NClob || t.kind == TypeKind::Blob;
  int type = sqlite3_value_type(v);
  // Only zero-length text or blob bound for a LOB column qualifies. Everything else continues to
  // the normal checks.
  if (!lob || (type != SQLITE_BLOB && type != SQLITE_TEXT) || sqlite3_value_bytes(v) != 0)
    return false;
  // A BLOB gets a zero-length blob and a CLOB or NCLOB empty text, both distinct from NULL.
  if (t.kind == TypeKind::Blob)
    sqlite3_result_zeroblob(c, 0);
  else
    sqlite3_result_text(c, "", 0, SQLITE_STATIC);
  return true;
}

// ora_cv(value, id) checks a value bound for a column. The id indexes the session's checks, which
// give the column's type, names and NOT NULL rule. Returns the value to store, converted, rounded,
// padded or passed through, or raises Oracle's error for it.
void FCheckValue(Call& c) {
  SessionContext& s = c.s();
  int64_t id = c.Int(1);
  // An id outside the session's checks raises ORA-00600.
  if (id < 0 || static_cast<size_t>(id) >= s.checks.size())
    throw OraError(600, "internal error code, arguments: [ora_cv]");
  const ColumnCheck& k = s.checks[static_cast<size_t>(id)];
  if (StoreEmptyLob(c.c, k.type, c.v[0])) return;
  // After the LOB case, empty text and empty blobs count as NULL.
  bool null = c.Null(0) || (c.Type(0) == SQLITE_TEXT && sqlite3_value_bytes(c.v[0]) == 0) ||
              (c.Type(0) == SQLITE_BLOB && sqlite3_value_bytes(c.v[0]) == 0);
  if (null) {
    if (k.not_null) {
      std::string where = "(\"" + k.owner + "\".\"" + k.table + "\".\"" + k.column + "\")";
      // Updates get ORA-01407 and inserts ORA-01400.
      if (k.update) throw OraError(1407, "cannot update " + where + " to NULL");
      throw OraError(1400, "cannot insert NULL into " + where);
    }
    return c.ResultNull();
  }
  const SqlType& t = k.type;
  if (t.IsNumeric()) {
    if (c.Type(0) == SQLITE_BLOB)
      throw OraError(932, "inconsistent datatypes: expected NUMBER got BINARY");
    Number n = c.Num(0);
    if (t.kind == TypeKind::Float) {
      if (!n.is_int && t.precision > 0) {
        // FLOAT precision is in binary digits, and multiplying by log10(2) gives decimal
        // significant digits, so FLOAT(126) keeps 38.
        int digits = static_cast<int>(std::ceil(t.precision * 0.30103));
        double a = std::fabs(n.d);
        if (a > 0) {
          // mag counts the digits before the point: 123.456 gives 3 and 0.00123 gives -2. Rounding
          // to digits−mag decimals then keeps `digits` significant figures.
          int mag = static_cast<int>(std::floor(std::log10(a))) + 1;
          n = RoundNumber(n, digits - mag);
        }
      }
      return c.Result(n);
    }
    // A scale of -127 is treated as no scale: no rounding here, and the whole precision counts as
    // integer digits.
    if (t.scale != -127) n = RoundNumber(n, t.scale);
    if (t.precision > 0) {
      // The limit is 10 to the number of integer digits allowed. NUMBER(5,2) allows values below
      // 1000, so 999.996 rounds to 1000.00 and raises ORA-01438.
      double limit = Pow10(t.precision - (t.scale == -127 ? 0 : t.scale));
      if (std::fabs(n.AsDouble()) >= limit)
        throw OraError(1438, "value larger than specified precision allowed for this column");
    }
    return c.Result(n);
  }
  // StoreInterval checks interval text and converts it to the column's stored form.
  if (t.IsInterval()) return c.Result(StoreInterval(ValueText(c, 0), t));
  if (t.IsDatetime()) {
    if (c.Type(0) != SQLITE_TEXT)
      throw OraError(932, "inconsistent datatypes: expected DATE got NUMBER");
    DateTime d;
    // Text not in stored form is parsed with the session's date format for DATE columns and the
    // timestamp formats otherwise.
    if (!ParseStored(c.Text(0), &d))
      d = t.IsDate() ? ParseDate(c.Text(0), s.nls_date_format, Now())
                     : ParseTimestampText(c.Text(0), s.nls_timestamp_format);
    if (t.IsDate()) return c.Result(StoreDate(d));
    // Zoned values are stored with their zone (the session's when none is given); local ones in
    // UTC.
    if (t.kind == TypeKind::TimestampTZ) d = WithZone(d, s.time_zone);
    if (t.kind == TypeKind::TimestampLTZ) {
      d = AtZone(d, TimeZone::Fixed(0), s.time_zone);
      d.has_zone = false;
    }
    // Fractions are cut to the column's precision: precision 3 gives div 1000000, so 123456789 ns
    // becomes 123000000.
    if (t.precision < 9) {
      uint32_t div = 1;
      for (int i = t.precision; i < 9; ++i) div *= 10;
      d.nanos = d.nanos / div * div;
    }
    // The zone is written only for TIMESTAMP WITH TIME ZONE.
    return c.Result(FormatStored(d, true, t.kind == TypeKind::TimestampTZ && d.has_zone));
  }
  if (t.IsBinary() || t.kind == TypeKind::BFile) {
    std::string bytes;
    // Blobs are stored as they are. Other values are read as hex text, two digits per byte.
    if (c.Type(0) == SQLITE_BLOB) {
      bytes.assign(static_cast<const char*>(sqlite3_value_blob(c.v[0])),
                   static_cast<size_t>(sqlite3_value_bytes(c.v[0])));
    } else {
      std::string h = ValueText(c, 0);
      if (h.size() % 2) throw OraError(1465, "invalid hex number");
      for (size_t i = 0; i < h.size(); i += 2) {
        char* end = nullptr;
        std::string two = h.substr(i, 2);
        long v = std::strtol(two.c_str(), &end, 16);
        // If strtol stops before the end of the pair, the pair holds a non-hex character.
        if (*end) throw OraError(1465, "invalid hex number");
        bytes += static_cast<char>(v);
      }
    }
    // Only RAW has a byte limit checked here.
    if (t.kind == TypeKind::Raw && t.length > 0 && bytes.size() > static_cast<size_t>(t.length))
      TooLarge(k, bytes.size(), t.length);
    sqlite3_result_blob(c.c, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return;
  }
  // Character types.
  if (c.Type(0) == SQLITE_TEXT && !t.IsFixedChar() &&
      (t.kind == TypeKind::Long || t.kind == TypeKind::Clob || t.kind == TypeKind::NClob ||
       t.length <= 0)) {
    // Unbounded text, meaning LONG, CLOB, NCLOB or a column with no length, is stored exactly as
    // bound.
    sqlite3_result_value(c.c, c.v[0]);
    return;
  }
  if (c.Type(0) == SQLITE_TEXT && !t.IsFixedChar()) {
    // The common case of a bound text: check its length, keep the value as it is.
    bool chars = t.char_semantics || t.kind == TypeKind::NVarchar2 || t.kind == TypeKind::NChar;
    size_t len = chars ? Length(c.Text(0), true) : static_cast<size_t>(sqlite3_value_bytes(c.v[0]));
    if (len > static_cast<size_t>(t.length)) TooLarge(k, len, t.length);
    sqlite3_result_value(c.c, c.v[0]);
    return;
  }
  // Fixed CHAR columns and non-text values, such as numbers bound to a VARCHAR2, are converted to
  // text before the length check.
  std::string v = ValueText(c, 0);
  if (t.length > 0 && t.kind != TypeKind::Long && t.kind != TypeKind::Clob &&
      t.kind != TypeKind::NClob) {
    bool chars = t.char_semantics || t.kind == TypeKind::NVarchar2 || t.kind == TypeKind::NChar;
    size_t len = Length(v, chars);
    if (len > static_cast<size_t>(t.length)) TooLarge(k, len, t.length);
    // CHAR is blank-padded to the column length, so CHAR(5) stores 'ab' as "ab   ".
    if (t.IsFixedChar() && len < static_cast<size_t>(t.length))
      v.append(static_cast<size_t>(t.length) - len, ' ');
  }
  sqlite3_result_text(c.c, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

// One registration: the SQL name, argument count, callback, and whether SQLite may treat the
// result as fixed by the arguments.
struct Def {
  const char* name;
  int args;
  void (*fn)(sqlite3_context*, int, sqlite3_value**);
  bool deterministic;
};

// A name listed with several argument counts is registered once per count. The two "like" entries
// replace SQLite's built-in LIKE for both the plain and ESCAPE forms.
const Def kDefs[] = {
    {"ora_user", 0, Thunk<FUser>, false},
    {"ora_uid", 0, Thunk<FUid>, false},
    {"ora_max_char_bytes", 0, Thunk<FMaxCharBytes>, false},
    {"ora_sysdate", 0, Thunk<FSysdate>, false},
    {"ora_systimestamp", 1, Thunk<FSystimestamp>, false},
    {"ora_rowid", 2, Thunk<FRowid>, true},
    {"ora_rowid_num", 2, Thunk<FRowidNum>, true},
    {"ora_rowid_text", 1, Thunk<FRowidText>, true},
    {"ora_nextval", 1, Thunk<FNextval>, false},
    {"ora_currval", 1, Thunk<FCurrval>, false},
    {"ora_seq_last", 1, Thunk<FSeqLast>, false},
    {"ora_cv", 2, Thunk<FCheckValue>, false},
    {"ora_concat", 2, Thunk<FConcat>, true},
    {"ora_div", 2, Thunk<FDiv>, true},
    {"ora_num", 1, Thunk<FNum>, true},
    {"ora_to_number", 1, Thunk<FToNumber>, true},
    {"ora_to_number", 2, Thunk<FToNumber>, true},
    {"ora_to_number", 3, Thunk<FToNumber>, true},
    {"ora_to_date", 2, Thunk<FToDate>, false},
    {"ora_to_date_in", 1, Thunk<FToDateIn>, false},
    {"ora_to_ts_in", 2, Thunk<FToTimestampIn>, false},
    {"ora_ts_utc", 1, Thunk<FTimestampUtc>, false},
    {"ora_sessiontimezone", 0, Thunk<FSessionTimeZone>, false},
    {"ora_ltz_show", 1, Thunk<FLtzShow>, false},
    {"ora_from_tz", 2, Thunk<FFromTz>, false},
    {"ora_at_zone", 2, Thunk<FAtZone>, false},
    {"ora_sys_extract_utc", 1, Thunk<FSysExtractUtc>, false},
    {"ora_tz_offset", 1, Thunk<FTzOffset>, false},
    {"ora_ts_literal", 1, Thunk<FTimestampLiteral>, false},
    {"ora_to_timestamp_tz", 1, Thunk<FToTimestampTz>, false},
    {"ora_to_timestamp_tz", 2, Thunk<FToTimestampTz>, false},
    {"ora_to_timestamp", 2, Thunk<FToTimestamp>, false},
    {"ora_date_to_char", 2, Thunk<FDateToChar>, false},
    {"ora_ts_to_char", 2, Thunk<FTsToChar>, false},
    {"ora_num_to_char", 2, Thunk<FNumToChar>, true},
    {"ora_any_to_char", 2, Thunk<FAnyToChar>, false},
    {"ora_date_add", 2, Thunk<FDateAdd>, false},
    {"ora_date_diff", 2, Thunk<FDateDiff>, false},
    {"ora_bind_arith", 3, Thunk<FBindArith>, false},
    {"ora_connect_row", 3, Thunk<FConnectRow>, false},
    {"ora_trunc_date", 2, Thunk<FTruncDate>, false},
    {"ora_round_date", 2, Thunk<FRoundDate>, false},
    {"ora_trunc", 1, Thunk<FTrunc>, true},
    {"ora_trunc", 2, Thunk<FTrunc>, true},
    {"ora_round", 1, Thunk<FRound>, true},
    {"ora_round", 2, Thunk<FRound>, true},
    {"ora_trunc_any", 2, Thunk<FTruncAny>, false},
    {"ora_round_any", 2, Thunk<FRoundAny>, false},
    {"ora_add_months", 2, Thunk<FAddMonths>, false},
    {"ora_last_day", 1, Thunk<FLastDay>, false},
    {"ora_months_between", 2, Thunk<FMonthsBetween>, false},
    {"ora_next_day", 2, Thunk<FNextDay>, false},
    {"ora_upper", 1, Thunk<FUpper>, true},
    {"ora_lower", 1, Thunk<FLower>, true},
    {"ora_initcap", 1, Thunk<FInitcap>, true},
    {"ora_length", 1, Thunk<FLength>, false},
    {"ora_lengthb", 1, Thunk<FLengthb>, true},
    {"ora_substr", 2, Thunk<FSubstr>, false},
    {"ora_substr", 3, Thunk<FSubstr>, false},
    {"ora_substrb", 2, Thunk<FSubstrb>, true},
    {"ora_substrb", 3, Thunk<FSubstrb>, true},
    {"ora_instr", 2, Thunk<FInstr>, false},
    {"ora_instr", 3, Thunk<FInstr>, false},
    {"ora_instr", 4, Thunk<FInstr>, false},
    {"ora_lpad", 2, Thunk<FLpad>, false},
    {"ora_lpad", 3, Thunk<FLpad>, false},
    {"ora_rpad", 2, Thunk<FRpad>, false},
    {"ora_rpad", 3, Thunk<FRpad>, false},
    {"ora_trim", 2, Thunk<FTrim>, true},
    {"ora_trim", 3, Thunk<FTrim>, true},
    {"ora_replace", 2, Thunk<FReplace>, true},
    {"ora_replace", 3, Thunk<FReplace>, true},
    {"ora_translate", 3, Thunk<FTranslate>, true},
    {"ora_chr", 1, Thunk<FChr>, false},
    {"ora_ascii", 1, Thunk<FAscii>, false},
    {"ora_soundex", 1, Thunk<FSoundex>, true},
    {"ora_reverse", 1, Thunk<FReverse>, true},
    {"ora_abs", 1, Thunk<FAbs>, true},
    {"ora_ceil", 1, Thunk<Math1<Ceil>>, true},
    {"ora_floor", 1, Thunk<Math1<Floor>>, true},
    {"ora_sign", 1, Thunk<Math1<Sign>>, true},
    {"ora_sqrt", 1, Thunk<Math1<Sqrt>>, true},
    {"ora_exp", 1, Thunk<Math1<Exp>>, true},
    {"ora_ln", 1, Thunk<Math1<Ln>>, true},
    {"ora_sin", 1, Thunk<Math1<Sin>>, true},
    {"ora_cos", 1, Thunk<Math1<Cos>>, true},
    {"ora_tan", 1, Thunk<Math1<Tan>>, true},
    {"ora_atan", 1, Thunk<Math1<Atan>>, true},
    {"ora_mod", 2, Thunk<FMod>, true},
    {"ora_remainder", 2, Thunk<FRemainder>, true},
    {"ora_power", 2, Thunk<FPower>, true},
    {"ora_log", 2, Thunk<FLog>, true},
    {"ora_atan2", 2, Thunk<FAtan2>, true},
    {"ora_bitand", 2, Thunk<FBitand>, true},
    {"ora_sys_context", 2, Thunk<FSysContext>, false},
    {"ora_extract", 2, Thunk<FExtract>, false},
    {"ora_hextoraw", 1, Thunk<FHexToRaw>, true},
    {"like", 2, Thunk<FLike>, true},
    {"like", 3, Thunk<FLike>, true},
};

}  // namespace

// Builds 18-character ROWID text: the object id in 6 characters, a fixed 3-character field, then
// the rowid split into its bits above the low 18 (6 characters) and its low 18 bits (3
// characters). Example: rowid 1 ends in "AAAAAA" followed by "AAB".
std::string EncodeRowid(int64_t obj, int64_t rowid) {
  std::string s;
  s.reserve(18);
  uint64_t r = static_cast<uint64_t>(rowid);
  Put(s, static_cast<uint64_t>(obj), 6);
  Put(s, 4, 3);
  Put(s, r >> 18, 6);
  Put(s, r & 0x3FFFF, 3);
  return s;
}

// Inverse of EncodeRowid. It needs exactly 18 alphabet characters, reads the fixed field without
// checking it, and rejoins the two rowid parts.
bool DecodeRowid(std::string_view text, int64_t* obj, int64_t* rowid) {
  if (text.size() != 18) return false;
  uint64_t o, f, b, r;
  if (!Get(text, 0, 6, &o) || !Get(text, 6, 3, &f) || !Get(text, 9, 6, &b) || !Get(text, 15, 3, &r))
    return false;
  *obj = static_cast<int64_t>(o);
  *rowid = static_cast<int64_t>((b << 18) | r);
  return true;
}

// Exported UTF-8 case mappings, the same as the UPPER and LOWER functions.
std::string Utf8Upper(std::string_view s) { return MapText(s, 0); }
std::string Utf8Lower(std::string_view s) { return MapText(s, 1); }

// Installs the instant collation with the session's zone, then every function in kDefs with ctx as
// user data, so ctx must outlive db.
void RegisterSqlFunctions(sqlite3* db, SessionContext* ctx) {
  RegisterInstantCollation(db, &ctx->time_zone);
  for (const Def& d : kDefs) {
    // SQLITE_DETERMINISTIC lets SQLite reuse a result for equal arguments within a statement and
    // use the function in index expressions.
    int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
    sqlite3_create_function_v2(db, d.name, d.args, flags, ctx, d.fn, nullptr, nullptr, nullptr);
  }
}

}  // namespace ociembedded
