// SqlType: a declared or inferred Oracle data type (VARCHAR2(10 CHAR), NUMBER(8,2), DATE…) and
// how it is described to clients. A value type.
#pragma once

#include <cstdint>
#include <string>

#include "embedded/engine/column_info.h"

namespace ociembedded {

enum class TypeKind : uint8_t {
  Unknown,  // NULL literal, bind variable: decided by the value at run time
  Number,
  Float,
  Varchar2,
  NVarchar2,
  Char,
  NChar,
  Date,
  Timestamp,
  TimestampTZ,
  TimestampLTZ,
  Raw,
  Long,
  LongRaw,
  Clob,
  NClob,
  Blob,
  BFile,
  Rowid,
  IntervalYM,  // INTERVAL YEAR(precision) TO MONTH
  IntervalDS   // INTERVAL DAY(precision) TO SECOND(scale)
};

struct SqlType {
  TypeKind kind = TypeKind::Unknown;
  int length = 0;     // characters or bytes for character types, bytes for RAW
  int precision = 0;  // NUMBER(p), FLOAT(b), TIMESTAMP(f)
  int scale = -127;   // -127: unconstrained / floating
  bool char_semantics = false;

  static SqlType Of(TypeKind k) {
    SqlType t;
    t.kind = k;
    return t;
  }
  static SqlType Text(int len) {
    SqlType t;
    t.kind = TypeKind::Varchar2;
    t.length = len;
    return t;
  }

  bool IsNumeric() const { return kind == TypeKind::Number || kind == TypeKind::Float; }
  bool IsCharacter() const {
    return kind == TypeKind::Varchar2 || kind == TypeKind::NVarchar2 || kind == TypeKind::Char ||
           kind == TypeKind::NChar || kind == TypeKind::Long || kind == TypeKind::Clob ||
           kind == TypeKind::NClob;
  }
  bool IsFixedChar() const { return kind == TypeKind::Char || kind == TypeKind::NChar; }
  bool IsDate() const { return kind == TypeKind::Date; }
  bool IsTimestamp() const {
    return kind == TypeKind::Timestamp || kind == TypeKind::TimestampTZ ||
           kind == TypeKind::TimestampLTZ;
  }
  bool IsDatetime() const { return IsDate() || IsTimestamp(); }
  bool IsInterval() const { return kind == TypeKind::IntervalYM || kind == TypeKind::IntervalDS; }
  bool IsBinary() const {
    return kind == TypeKind::Raw || kind == TypeKind::LongRaw || kind == TypeKind::Blob;
  }
};

// The declared type text as the dictionary shows it: "VARCHAR2", "NUMBER", "TIMESTAMP(6)"…
std::string TypeName(const SqlType& t);
// Parses a stored type name back (the inverse of TypeName plus the length columns).
SqlType TypeFromName(const std::string& name, int length, int precision, int scale, bool char_used);
// The client's view of a column of this type.
ColumnInfo Describe(const std::string& name, const SqlType& t, bool nullable, bool char_db);
// The SQLite column type that gives the right affinity.
const char* StorageType(const SqlType& t);

}  // namespace ociembedded
