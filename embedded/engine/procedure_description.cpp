// Session::DescribeProcedure: the argument list of a stored unit, read from its parsed header.
// Anchored types (t.c%TYPE) take the column's type from the catalog, so the description follows
// the table as a call would.
#include <cctype>

#include "embedded/engine/plsql_interpreter.h"
#include "embedded/engine/session_impl.h"
#include "embedded/engine/sql_type.h"

namespace ociembedded {
namespace {

using Arg = ArgumentDescription;

// Unquoted parts are upper-cased, quoted ones kept; more than OWNER.NAME names nothing here
// (there are no packages).
std::string CanonicalName(std::string_view text) {
  // A quote toggles in_quotes and marks the current part as quoted. A marked part is kept as
  // written, and any other part is upper-cased. Spaces outside quotes are dropped, and a dot
  // outside quotes ends a part. For example, scott."MyProc" gives SCOTT.MyProc, and "a"b gives ab
  // with its case kept.
  std::string out, part;
  bool quoted = false, in_quotes = false;
  auto flush = [&] {
    out += quoted ? part : [&] {
      std::string u;
      for (char c : part) u += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return u;
    }();
    part.clear();
    quoted = false;
  };
  for (char c : text) {
    if (c == '"') {
      in_quotes = !in_quotes;
      quoted = true;
    } else if (c == '.' && !in_quotes) {
      flush();
      out += '.';
    } else if (in_quotes || !std::isspace(static_cast<unsigned char>(c))) {
      part += c;
    }
  }
  flush();
  return out;
}

// type_name drops any parenthesised suffix. Numeric types fill precision and scale, with a scale
// of -127 reported as 0. Character and RAW types fill data_size, with a non-positive length
// reported as 0. TypeKind::Unknown leaves data_type unset.
void FromSqlType(const SqlType& t, Arg& a) {
  a.type_name = TypeName(t);
  if (size_t paren = a.type_name.find('('); paren != std::string::npos)
    a.type_name.resize(paren);  // TIMESTAMP(6) -> TIMESTAMP
  switch (t.kind) {
    case TypeKind::Number:
      a.data_type = 2;
      a.radix = 10;
      break;
    case TypeKind::Float:
      a.data_type = 2;
      a.radix = 2;
      break;
    case TypeKind::Varchar2:
    case TypeKind::NVarchar2:
      a.data_type = 1;
      break;
    case TypeKind::Char:
    case TypeKind::NChar:
      a.data_type = 96;
      break;
    case TypeKind::Date:
      a.data_type = 12;
      break;
    case TypeKind::Timestamp:
      a.data_type = 180;
      break;
    case TypeKind::TimestampTZ:
      a.data_type = 181;
      break;
    case TypeKind::TimestampLTZ:
      a.data_type = 231;
      break;
    case TypeKind::Raw:
      a.data_type = 23;
      break;
    case TypeKind::Long:
      a.data_type = 8;
      break;
    case TypeKind::LongRaw:
      a.data_type = 24;
      break;
    case TypeKind::Clob:
    case TypeKind::NClob:
      a.data_type = 112;
      break;
    case TypeKind::Blob:
      a.data_type = 113;
      break;
    case TypeKind::BFile:
      a.data_type = 114;
      break;
    case TypeKind::Rowid:
      a.data_type = 11;
      break;
    case TypeKind::IntervalYM:
      a.data_type = 182;
      break;
    case TypeKind::IntervalDS:
      a.data_type = 183;
      break;
    case TypeKind::Unknown:
      break;
  }
  if (t.IsNumeric()) {
    a.precision = static_cast<int16_t>(t.precision);
    a.scale = static_cast<int16_t>(t.scale == -127 ? 0 : t.scale);
  } else if (t.IsCharacter() || t.kind == TypeKind::Raw) {
    a.data_size = static_cast<uint32_t>(t.length > 0 ? t.length : 0);
  }
}

// Types that exist only in PL/SQL, then the SQL types by name.
void FromDeclared(const plsql::TypeSpec& t, Arg& a) {
  // The PL/SQL integer subtypes other than PLS_INTEGER are all named BINARY_INTEGER. INTEGER, INT
  // and SMALLINT become NUMBER with precision 38 and scale 0. DECIMAL, NUMERIC and DEC become
  // NUMBER, VARCHAR and STRING become VARCHAR2, and REAL and DOUBLE become FLOAT. For NUMBER and
  // FLOAT the declared length moves from TypeFromName's second argument to its third, and a scale
  // of -1000 is passed on as -127.
  const std::string& n = t.name;
  if (n == "PLS_INTEGER" || n == "BINARY_INTEGER" || n == "NATURAL" || n == "NATURALN" ||
      n == "POSITIVE" || n == "POSITIVEN" || n == "SIMPLE_INTEGER") {
    a.data_type = 3;
    a.type_name = n == "PLS_INTEGER" ? "PLS_INTEGER" : "BINARY_INTEGER";
    a.radix = 10;
    return;
  }
  if (n == "BOOLEAN") {
    a.data_type = 252;
    a.type_name = "PL/SQL BOOLEAN";
    return;
  }
  if (n == "SYS_REFCURSOR") {
    a.data_type = 102;
    a.type_name = "REF CURSOR";
    return;
  }
  const bool integer = n == "INTEGER" || n == "INT" || n == "SMALLINT";
  std::string sql_name = n;
  if (integer || n == "DECIMAL" || n == "NUMERIC" || n == "DEC") sql_name = "NUMBER";
  if (n == "VARCHAR" || n == "STRING") sql_name = "VARCHAR2";
  if (n == "REAL" || n == "DOUBLE") sql_name = "FLOAT";
  const bool numeric = sql_name == "NUMBER" || sql_name == "FLOAT";
  SqlType st =
      TypeFromName(sql_name, numeric ? 0 : t.length, numeric && t.length > 0 ? t.length : 0,
                   integer ? 0 : (t.scale == -1000 ? -127 : t.scale), false);
  if (integer) st.precision = 38;
  FromSqlType(st, a);
  if (st.kind == TypeKind::Unknown) {  // resolved only when called: PLS-00201 then
    a.data_type = 0;
    a.type_name = n;
  }
}

// Anchor tokens are gathered without their dots. %ROWTYPE becomes a record with no catalog lookup.
// Otherwise the last part is the column: {HR, EMP, SAL} looks up HR.EMP, and {EMP, SAL} looks in
// the session schema and then PUBLIC. Only one synonym hop is followed. A missing table or column
// leaves the Arg at its defaults.
void FromAnchor(SessionImpl& s, const plsql::Unit& unit, const plsql::TypeSpec& t, Arg& a) {
  std::vector<std::string> parts;
  for (int k = t.anchor.first; k < t.anchor.last; ++k)
    if (!unit.tokens[static_cast<size_t>(k)].IsSymbol("."))
      parts.push_back(unit.tokens[static_cast<size_t>(k)].text);
  if (t.rowtype) {
    a.data_type = 250;
    a.type_name = "PL/SQL RECORD";
    return;
  }
  // With no parts, the subtraction wraps to the largest size_t, which the range test below rejects
  // as well.
  const size_t table_parts = parts.size() - 1;
  if (table_parts < 1 || table_parts > 2) return;  // stays type 0: nothing to anchor to
  const Catalog& cat = s.CurrentCatalog();
  std::string owner = table_parts == 2 ? parts[0] : s.Context().schema;
  const CatObject* o = cat.Find(owner, parts[table_parts - 1]);
  if (!o && table_parts == 1) o = cat.Find("PUBLIC", parts[0]);
  if (o && o->type == "SYNONYM") o = cat.Find(o->target_owner, o->target_name);
  const CatColumn* c = o ? o->Column(parts.back()) : nullptr;
  if (c) FromSqlType(c->type, a);
}

Arg Describe(SessionImpl& s, const plsql::Unit& unit, const plsql::TypeSpec& t) {
  Arg a;
  if (!t.anchor.empty())
    FromAnchor(s, unit, t, a);
  else
    FromDeclared(t, a);
  return a;
}

}  // namespace

// The name is canonicalised first, so the lookup and the ORA-04043 message both use the
// upper-cased form.
ProcedureDescription SessionImpl::DescribeProcedure(std::string_view name) {
  CheckAlive();
  const std::string qualified = CanonicalName(name);
  std::shared_ptr<const plsql::StoredUnit> stored;
  try {
    stored = plsql::FindStored(*this, qualified);
  } catch (const OraError& e) {
    // Only lookup errors with code 6550 become ORA-24372; every other error propagates unchanged.
    if (e.Code() != 6550) throw;
    throw OraError(24372, "invalid object for describe");
  }
  if (!stored) throw OraError(4043, "object " + qualified + " does not exist");
  const plsql::Unit& unit = *stored->unit;
  ProcedureDescription d;
  d.owner = stored->owner;
  d.name = stored->name;
  d.is_function = unit.kind == plsql::Unit::Kind::Function;
  // A function's return type comes first, with no name and no position set, ahead of the
  // parameters numbered from 1.
  if (d.is_function) d.arguments.push_back(Describe(*this, unit, unit.return_type));
  int position = 0;
  for (const plsql::Param& p : unit.params) {
    Arg a = Describe(*this, unit, p.type);
    a.name = p.name;
    a.position = ++position;
    a.has_default = !p.default_value.empty();
    // IN OUT when both flags are set. A parameter with neither flag is reported as IN.
    a.mode = p.in && p.out ? Arg::Mode::InOut : p.out ? Arg::Mode::Out : Arg::Mode::In;
    d.arguments.push_back(std::move(a));
  }
  // A unit with no arguments is still described by one entry, at position 1, with every other
  // field at its default.
  if (d.arguments.empty()) d.arguments.push_back(Arg{.position = 1});
  return d;
}

}  // namespace ociembedded
