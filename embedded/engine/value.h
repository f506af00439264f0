// Value: one SQL value crossing the boundary between the embedded engine and the OCI layer — a bind
// input, a RETURNING output or a fetched column. The OCI layer converts between Values and the
// client's external data types (SQLT_*); the engine never sees client buffers. A value type.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ociembedded {

// Calendar date and time as Oracle DATE holds it (no fraction, no zone). Year may be negative (BC).
struct OraDate {
  int16_t year = 1;
  uint8_t month = 1, day = 1, hour = 0, minute = 0, second = 0;
  friend bool operator==(const OraDate&, const OraDate&) = default;
};

// TIMESTAMP [WITH [LOCAL] TIME ZONE]: a date with nanoseconds and, when has_zone, an offset.
struct OraTimestamp {
  OraDate date;
  uint32_t nanos = 0;
  bool has_zone = false;
  int16_t zone_minutes = 0;  // offset east of UTC
  friend bool operator==(const OraTimestamp&, const OraTimestamp&) = default;
};

class Value {
 public:
  enum class Kind : uint8_t {
    Null,
    Integer,    // a NUMBER whose value is an integer that fits in 64 bits
    Real,       // any other NUMBER (binary double; 15 significant digits survive)
    Text,       // character data (VARCHAR2, CHAR, LONG, ROWID text), bytes as stored
    Raw,        // binary data (RAW, LONG RAW)
    Date,
    Timestamp,
    Lob,        // a LOB locator id owned by the session (arrives with LOB support)
    Cursor,     // a REF CURSOR opened by a block (OPEN :c FOR …), an id owned by the session
  };

  Value() = default;
  static Value Null() { return Value(); }
  static Value Integer(int64_t v) { Value x(Kind::Integer); x.i_ = v; return x; }
  static Value Real(double v) { Value x(Kind::Real); x.d_ = v; return x; }
  // Oracle has no empty strings: an empty text is NULL.
  static Value Text(std::string v) {
    if (v.empty()) return Value();
    Value x(Kind::Text); x.s_ = std::move(v); return x;
  }
  static Value Raw(std::string bytes) {
    if (bytes.empty()) return Value();
    Value x(Kind::Raw); x.s_ = std::move(bytes); return x;
  }
  static Value Date(const OraDate& v) { Value x(Kind::Date); x.ts_.date = v; return x; }
  static Value Timestamp(const OraTimestamp& v) { Value x(Kind::Timestamp); x.ts_ = v; return x; }
  static Value Lob(int64_t locator_id) { Value x(Kind::Lob); x.i_ = locator_id; return x; }
  static Value Cursor(int64_t cursor_id) { Value x(Kind::Cursor); x.i_ = cursor_id; return x; }

  Kind kind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::Null; }
  int64_t AsInteger() const { return i_; }       // Kind::Integer, Kind::Lob, Kind::Cursor
  double AsReal() const { return d_; }           // Kind::Real
  const std::string& AsBytes() const { return s_; }  // Kind::Text, Kind::Raw
  const OraDate& AsDate() const { return ts_.date; }       // Kind::Date, Kind::Timestamp
  const OraTimestamp& AsTimestamp() const { return ts_; }  // Kind::Timestamp

  friend bool operator==(const Value&, const Value&) = default;

  // Makes this value the given text, reusing its buffer (fetch loops avoid an allocation per row).
  void SetText(const char* p, size_t n) {
    kind_ = n == 0 ? Kind::Null : Kind::Text;
    i_ = 0;
    d_ = 0;
    ts_ = OraTimestamp();
    s_.assign(p, n);
  }

 private:
  explicit Value(Kind k) : kind_(k) {}
  Kind kind_ = Kind::Null;
  int64_t i_ = 0;
  double d_ = 0;
  std::string s_;
  OraTimestamp ts_;
};

using Row = std::vector<Value>;

}  // namespace ociembedded
