/*
 * Bridges SQL to PL/SQL. RegisterPlSqlCall installs ora_plsql_call on a session's SQLite
 * connection; each call converts the SQLite arguments to Values, runs a stored or package function
 * through the interpreter, and converts its result back for SQLite. StoredFunctionType is the
 * lookup done before such a call: it resolves a one- to three-part name to a standalone or package
 * function and reports its SQL return type. Every running call raises the session's SqlCallDepth
 * by one for as long as it runs.
 */
#include "embedded/engine/plsql_sql_call.h"

#include <sqlite3.h>

#include <algorithm>

#include "embedded/engine/datetime.h"
#include "embedded/engine/plsql_interpreter.h"
#include "embedded/engine/plsql_packages.h"
#include "embedded/engine/session_impl.h"

namespace ociembedded {
namespace {

// Maps SQLite's storage classes onto Values, with NULL and any other type giving the default
// Value. Text and blobs are copied using their byte length, so embedded zero bytes survive.
Value FromSqlite(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      return Value::Integer(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
      return Value::Real(sqlite3_value_double(v));
    case SQLITE_TEXT:
      return Value::Text(std::string(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                     static_cast<size_t>(sqlite3_value_bytes(v))));
    case SQLITE_BLOB:
      return Value::Raw(std::string(static_cast<const char*>(sqlite3_value_blob(v)),
                                    static_cast<size_t>(sqlite3_value_bytes(v))));
    default:
      return Value();
  }
}

// Dates and timestamps go back to SQLite as text in FormatStored's form. Kinds not listed here,
// such as Null, Lob and Cursor, become SQL NULL.
void ToSqlite(sqlite3_context* c, const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Integer:
      return sqlite3_result_int64(c, v.AsInteger());
    case Value::Kind::Real:
      return sqlite3_result_double(c, v.AsReal());
    case Value::Kind::Text:
      return sqlite3_result_text(c, v.AsBytes().data(), static_cast<int>(v.AsBytes().size()),
                                 SQLITE_TRANSIENT);
    case Value::Kind::Raw:
      return sqlite3_result_blob(c, v.AsBytes().data(), static_cast<int>(v.AsBytes().size()),
                                 SQLITE_TRANSIENT);
    case Value::Kind::Date:
    case Value::Kind::Timestamp: {
      DateTime d;
      d.date = v.AsTimestamp().date;
      d.nanos = v.AsTimestamp().nanos;
      std::string s = FormatStored(d, v.kind() == Value::Kind::Timestamp);
      return sqlite3_result_text(c, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    default:
      return sqlite3_result_null(c);
  }
}

// v[0] holds the function's name and v[1] to v[n-1] its arguments. Failures become SQLite function
// errors carrying the Oracle text, so the statement running the query fails with that message.
void Call(sqlite3_context* c, int n, sqlite3_value** v) {
  auto* session = static_cast<SessionImpl*>(sqlite3_user_data(c));
  try {
    std::string name(reinterpret_cast<const char*>(sqlite3_value_text(v[0])),
                     static_cast<size_t>(sqlite3_value_bytes(v[0])));
    std::vector<Value> args;
    for (int i = 1; i < n; ++i) args.push_back(FromSqlite(v[i]));
    // The depth is kept per session. The guard lowers it again when the call returns or throws, so
    // a failed call never leaves the count raised.
    int& depth = session->PackageState<plsql::SqlCallDepth>().depth;
    struct Guard {
      int& d;
      ~Guard() { --d; }
    } guard{++depth};
    // OWNER.F is a stored function; PKG.F and OWNER.PKG.F a package's.
    auto unit =
        std::count(name.begin(), name.end(), '.') < 2 ? plsql::FindStored(*session, name) : nullptr;
    Value result;
    // A name with two dots, such as HR.PAY.CALC, goes straight to the package lookup. A one- or
    // two-part name that FindStored does not resolve, or that the session may not execute, falls
    // back to PKG.F. A name found in neither place is ORA-00904.
    if (unit)
      result = plsql::CallStored(*session, *unit, args);
    else if (!plsql::CallPackageFunction(*session, name, args, &result))
      throw OraError(904, "\"" + name + "\": invalid identifier");
    ToSqlite(c, result);
  } catch (const OraError& e) {
    // As in Oracle, a NO_DATA_FOUND that leaves the function reads as NULL in SQL.
    if (e.Code() == 1403) return sqlite3_result_null(c);
    // Every other Oracle error, and any standard exception below, reaches SQLite as the error of
    // this function call.
    sqlite3_result_error(c, e.Text().c_str(), -1);
  } catch (const std::exception& e) {
    sqlite3_result_error(c, e.what(), -1);
  }
}

// Maps a declared return type name onto the SQL type the translator sees. Integer types and FLOAT
// are NUMBER, and character types are text of length 4000. Any other name, for example BOOLEAN or
// RAW, is Unknown.
SqlType FromTypeName(const std::string& n) {
  if (n == "NUMBER" || n == "INTEGER" || n == "PLS_INTEGER" || n == "BINARY_INTEGER" ||
      n == "FLOAT")
    return SqlType::Of(TypeKind::Number);
  if (n == "DATE") return SqlType::Of(TypeKind::Date);
  if (n == "TIMESTAMP") return SqlType::Of(TypeKind::Timestamp);
  if (n == "VARCHAR2" || n == "VARCHAR" || n == "CHAR") return SqlType::Text(4000);
  return SqlType::Of(TypeKind::Unknown);
}

}  // namespace

// The argument count is -1 because the first argument is the name. The session pointer is the user
// data that Call reads back, so the session has to stay alive as long as the connection can run
// the function.
void RegisterPlSqlCall(sqlite3* db, SessionImpl* session) {
  sqlite3_create_function_v2(db, "ora_plsql_call", -1, SQLITE_UTF8, session, Call, nullptr, nullptr,
                             nullptr);
}

// Returns false unless parts names a function: it fails for more than three parts, for a
// procedure, or for a name neither lookup finds. A two-part name is tried first as OWNER.F and
// then as PKG.F; three parts are tried only as OWNER.PKG.F. A lookup error becomes ORA-06575
// naming the second-to-last part: PAY for {"HR","PAY","CALC"}, HR for {"HR","CALC"}, CALC for
// {"CALC"}.
bool StoredFunctionType(SessionImpl& session, const std::vector<std::string>& parts,
                        SqlType* result) {
  if (parts.empty() || parts.size() > 3) return false;
  std::string name = parts.size() == 2 ? parts[0] + "." + parts[1] : parts[0];
  std::shared_ptr<const plsql::StoredUnit> unit;
  const plsql::Subprogram* member = nullptr;
  try {
    if (parts.size() < 3) unit = plsql::FindStored(session, name);
    if (!unit && parts.size() > 1) member = plsql::PackageFunction(session, parts);
  } catch (const OraError&) {
    throw OraError(6575, "Package or function " + parts[parts.size() > 1 ? parts.size() - 2 : 0] +
                             " is in an invalid state");
  }
  if (member) {
    *result = FromTypeName(member->return_type.name);
    return true;
  }
  if (!unit || unit->unit->kind != plsql::Unit::Kind::Function) return false;
  *result = FromTypeName(unit->unit->return_type.name);
  return true;
}

}  // namespace ociembedded
