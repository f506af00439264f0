/*
 * Converts a SqlType to and from its other forms: the type text stored in the dictionary, the
 * ColumnInfo a client sees when it describes a column, and the SQLite declared column type.
 * TypeName and TypeFromName are rough inverses. Length, precision, scale and char semantics travel
 * as separate arguments, not inside the name text. So "TIMESTAMP(6)" parses back only to
 * Timestamp, and the 6 must be passed back in as precision. The functions are pure and share no
 * state.
 */
#include "embedded/engine/sql_type.h"

namespace ociembedded {

// Only the timestamp and interval names carry precision or scale in their text. For every other
// kind, length, precision and scale stay out of the name. Unknown, the type of a NULL literal or
// unbound value, is shown as VARCHAR2.
std::string TypeName(const SqlType& t) {
  switch (t.kind) {
    case TypeKind::Unknown:
      return "VARCHAR2";
    case TypeKind::Number:
      return "NUMBER";
    case TypeKind::Float:
      return "FLOAT";
    case TypeKind::Varchar2:
      return "VARCHAR2";
    case TypeKind::NVarchar2:
      return "NVARCHAR2";
    case TypeKind::Char:
      return "CHAR";
    case TypeKind::NChar:
      return "NCHAR";
    case TypeKind::Date:
      return "DATE";
    case TypeKind::Timestamp:
      // Example: precision 6 gives "TIMESTAMP(6)". Precision 0 still gives "TIMESTAMP(0)", not a
      // bare TIMESTAMP.
      return "TIMESTAMP(" + std::to_string(t.precision) + ")";
    case TypeKind::TimestampTZ:
      return "TIMESTAMP(" + std::to_string(t.precision) + ") WITH TIME ZONE";
    case TypeKind::TimestampLTZ:
      return "TIMESTAMP(" + std::to_string(t.precision) + ") WITH LOCAL TIME ZONE";
    case TypeKind::Raw:
      return "RAW";
    case TypeKind::Long:
      return "LONG";
    case TypeKind::LongRaw:
      return "LONG RAW";
    case TypeKind::Clob:
      return "CLOB";
    case TypeKind::NClob:
      return "NCLOB";
    case TypeKind::Blob:
      return "BLOB";
    case TypeKind::BFile:
      return "BFILE";
    case TypeKind::Rowid:
      return "ROWID";
    case TypeKind::IntervalYM:
      return "INTERVAL YEAR(" + std::to_string(t.precision) + ") TO MONTH";
    case TypeKind::IntervalDS:
      return "INTERVAL DAY(" + std::to_string(t.precision) + ") TO SECOND(" +
             std::to_string(t.scale) + ")";
  }
  // Reached only for a kind value outside the enumerators, since every case above returns inside
  // the switch.
  return "VARCHAR2";
}

// The numeric arguments are copied as given, whatever the name. A name that matches no branch
// leaves kind Unknown, which TypeName renders back as VARCHAR2.
SqlType TypeFromName(const std::string& name, int length, int precision, int scale,
                     bool char_used) {
  SqlType t;
  t.length = length;
  t.precision = precision;
  t.scale = scale;
  t.char_semantics = char_used;
  // Prefix test: rfind starting at position 0 can only match at the very start of name.
  auto starts = [&](const char* p) { return name.rfind(p, 0) == 0; };
  // The LOCAL test must come before the ZONE test, because "TIMESTAMP(6) WITH LOCAL TIME ZONE"
  // also contains ZONE. UROWID is folded into Rowid.
  if (name == "NUMBER")
    t.kind = TypeKind::Number;
  else if (name == "FLOAT")
    t.kind = TypeKind::Float;
  else if (name == "VARCHAR2")
    t.kind = TypeKind::Varchar2;
  else if (name == "NVARCHAR2")
    t.kind = TypeKind::NVarchar2;
  else if (name == "CHAR")
    t.kind = TypeKind::Char;
  else if (name == "NCHAR")
    t.kind = TypeKind::NChar;
  else if (name == "DATE")
    t.kind = TypeKind::Date;
  else if (starts("TIMESTAMP") && name.find("LOCAL") != std::string::npos)
    t.kind = TypeKind::TimestampLTZ;
  else if (starts("TIMESTAMP") && name.find("ZONE") != std::string::npos)
    t.kind = TypeKind::TimestampTZ;
  else if (starts("TIMESTAMP"))
    t.kind = TypeKind::Timestamp;
  else if (name == "RAW")
    t.kind = TypeKind::Raw;
  else if (name == "LONG")
    t.kind = TypeKind::Long;
  else if (name == "LONG RAW")
    t.kind = TypeKind::LongRaw;
  else if (name == "CLOB")
    t.kind = TypeKind::Clob;
  else if (name == "NCLOB")
    t.kind = TypeKind::NClob;
  else if (name == "BLOB")
    t.kind = TypeKind::Blob;
  else if (name == "BFILE")
    t.kind = TypeKind::BFile;
  else if (name == "ROWID" || name == "UROWID")
    t.kind = TypeKind::Rowid;
  else if (starts("INTERVAL YEAR"))
    t.kind = TypeKind::IntervalYM;
  else if (starts("INTERVAL DAY"))
    t.kind = TypeKind::IntervalDS;
  return t;
}

// char_db sizes each character at 4 bytes when byte sizes are derived. National types are always
// sized in characters, whatever char_semantics says.
ColumnInfo Describe(const std::string& name, const SqlType& t, bool nullable, bool char_db) {
  ColumnInfo c;
  c.name = name;
  c.nullable = nullable;
  int bytes_per_char = char_db ? 4 : 1;
  auto text = [&](uint16_t code, bool national) {
    c.data_type = code;
    // A length of 0 is described as 4000. Example: VARCHAR2(10 CHAR) with char_db gives char_size
    // 10 and data_size 40. VARCHAR2(2000 CHAR) gives 8000, capped to 4000, while CHAR(2000 CHAR)
    // keeps 8000.
    int len = t.length > 0 ? t.length : 4000;
    bool chars = t.char_semantics || national;
    c.char_size = static_cast<uint16_t>(len);
    c.data_size = static_cast<uint16_t>(chars ? len * bytes_per_char : len);
    if (c.data_size > 4000 && t.kind != TypeKind::Char && t.kind != TypeKind::NChar)
      c.data_size = 4000;
    c.char_used = chars;
    c.charset_form = national ? 2 : 1;
  };
  switch (t.kind) {
    case TypeKind::Unknown:
      text(1, false);
      break;
    // NUMBER passes the declared precision and scale through, so an unconstrained NUMBER reports
    // the SqlType defaults of precision 0 and scale -127.
    case TypeKind::Number:
      c.data_type = 2;
      c.data_size = 22;
      c.precision = static_cast<int16_t>(t.precision);
      c.scale = static_cast<int8_t>(t.scale);
      break;
    // FLOAT with no precision is described as 126, and scale -127 marks it as floating.
    case TypeKind::Float:
      c.data_type = 2;
      c.data_size = 22;
      c.precision = static_cast<int16_t>(t.precision ? t.precision : 126);
      c.scale = -127;
      break;
    case TypeKind::Varchar2:
      text(1, false);
      break;
    case TypeKind::NVarchar2:
      text(1, true);
      break;
    case TypeKind::Char:
      text(96, false);
      break;
    case TypeKind::NChar:
      text(96, true);
      break;
    case TypeKind::Date:
      c.data_type = 12;
      c.data_size = 7;
      break;
    // For the timestamp kinds, the fractional-seconds precision is reported in scale, not in
    // precision.
    case TypeKind::Timestamp:
      c.data_type = 187;
      c.data_size = 11;
      c.scale = static_cast<int8_t>(t.precision);
      break;
    case TypeKind::TimestampTZ:
      c.data_type = 188;
      c.data_size = 13;
      c.scale = static_cast<int8_t>(t.precision);
      break;
    case TypeKind::TimestampLTZ:
      c.data_type = 232;
      c.data_size = 11;
      c.scale = static_cast<int8_t>(t.precision);
      break;
    // RAW reports its declared byte length directly, with no default when the length is 0.
    case TypeKind::Raw:
      c.data_type = 23;
      c.data_size = static_cast<uint16_t>(t.length);
      break;
    case TypeKind::Long:
      c.data_type = 8;
      c.data_size = 0;
      break;
    case TypeKind::LongRaw:
      c.data_type = 24;
      c.data_size = 0;
      break;
    case TypeKind::Clob:
      c.data_type = 112;
      c.data_size = 4000;
      break;
    // Differs from Clob only by setting charset_form to 2.
    case TypeKind::NClob:
      c.data_type = 112;
      c.data_size = 4000;
      c.charset_form = 2;
      break;
    case TypeKind::Blob:
      c.data_type = 113;
      c.data_size = 4000;
      break;
    case TypeKind::BFile:
      c.data_type = 114;
      c.data_size = 530;
      break;
    case TypeKind::Rowid:
      c.data_type = 104;
      c.data_size = 10;
      break;
    case TypeKind::IntervalYM:
      c.data_type = 189;  // SQLT_INTERVAL_YM, as OCI describes it
      c.data_size = 5;
      c.precision = static_cast<int16_t>(t.precision);
      break;
    case TypeKind::IntervalDS:
      c.data_type = 190;  // SQLT_INTERVAL_DS
      c.data_size = 11;
      c.precision = static_cast<int16_t>(t.precision);
      c.scale = static_cast<int8_t>(t.scale);
      break;
  }
  return c;
}

// Chooses the declared type so that SQLite's affinity rules store values as wanted: NUMERIC for
// NUMBER and FLOAT, BLOB for the binary kinds, and TEXT for everything else, including dates,
// ROWID and Unknown. TIMESTAMP WITH TIME ZONE and interval columns also get a COLLATE clause, so
// comparisons and ORDER BY on them use that named collation instead of byte order.
const char* StorageType(const SqlType& t) {
  if (t.IsNumeric()) return "NUMERIC";
  if (t.IsBinary()) return "BLOB";
  if (t.kind == TypeKind::TimestampTZ) return "TEXT COLLATE ORA_INSTANT";  // instant_collation.h
  if (t.IsInterval()) return "TEXT COLLATE ORA_INTERVAL";                  // interval_functions.h
  return "TEXT";
}

}  // namespace ociembedded
