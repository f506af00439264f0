// Expression evaluation: literals, variables, arithmetic, concatenation, comparisons and logic
// are computed directly (a tight loop never touches SQLite); any other subtree runs as
// "SELECT <subtree> FROM DUAL" on a statement prepared once, with the variables bound.
#include <cmath>

#include "embedded/engine/datetime.h"
#include "embedded/engine/plsql_interpreter.h"
#include "embedded/engine/plsql_lobs.h"
#include "embedded/engine/plsql_value_text.h"
#include "embedded/engine/session_impl.h"

namespace ociembedded::plsql {
namespace {

using E = sql::Expr::Kind;

// Concatenation results longer than this many bytes raise ORA-06502 rather than being cut short.
constexpr size_t kMaxText = 32767;  // the longest VARCHAR2 PL/SQL holds

// Tells Fallback whether a subtree is a condition. SQL cannot select a condition directly, so such
// a subtree is wrapped in a CASE that yields 1, 0 or NULL.
bool IsBoolean(const sql::Expr& e) {
  switch (e.kind) {
    case E::Like:
    case E::Between:
    case E::InList:
    case E::InSelect:
    case E::Exists:
    case E::IsNull:
    case E::Compare:
      return true;
    case E::Unary:
      return e.op == "NOT";
    case E::Binary:
      return e.op == "AND" || e.op == "OR" || e.op == "=" || e.op == "!=" || e.op == "<" ||
             e.op == "<=" || e.op == ">" || e.op == ">=";
    default:
      return false;
  }
}

bool IsDatetime(const Value& v) {
  return v.kind() == Value::Kind::Date || v.kind() == Value::Kind::Timestamp;
}
// Booleans are carried as the integers 1 and 0, and NULL stays the unknown truth value.
Value Bool(bool b) { return Value::Integer(b ? 1 : 0); }
// Any non-null value that is not a numeric zero counts as true, so text and dates are true.
int Truth(const Value& v) {  // -1 null, 0 false, 1 true
  if (v.IsNull()) return -1;
  if (v.kind() == Value::Kind::Integer) return v.AsInteger() != 0;
  if (v.kind() == Value::Kind::Real) return v.AsReal() != 0;
  return 1;
}

// Integer operands stay exact while the result fits in int64 and, for division, while it divides
// evenly; otherwise the operation is redone in double and normalized. Example: 6/3 gives the
// integer 2, but 7/2 has 7 % 2 != 0 and gives 3.5 by the double path.
Value Arithmetic(const std::string& op, const Value& a, const Value& b) {
  Number x = ValueToNumber(a), y = ValueToNumber(b);
  if (x.is_int && y.is_int) {
    int64_t r = 0;
    bool ok = true;
    // The overflow builtins report failure instead of wrapping, so INT64_MAX + 1 leaves ok false
    // and is recomputed as a double.
    if (op == "+") ok = !__builtin_add_overflow(x.i, y.i, &r);
    if (op == "-") ok = !__builtin_sub_overflow(x.i, y.i, &r);
    if (op == "*") ok = !__builtin_mul_overflow(x.i, y.i, &r);
    if (op == "/") {
      if (y.i == 0) throw OraError(1476, "divisor is equal to zero");
      // A divisor of -1 is sent to the double path because INT64_MIN / -1 does not fit in int64.
      ok = y.i != -1 && x.i % y.i == 0;
      if (ok) r = x.i / y.i;
    }
    if (ok) return Value::Integer(r);
  }
  double p = x.AsDouble(), q = y.AsDouble(), r = 0;
  if (op == "+") r = p + q;
  if (op == "-") r = p - q;
  if (op == "*") r = p * q;
  if (op == "/") {
    if (q == 0) throw OraError(1476, "divisor is equal to zero");
    r = p / q;
  }
  return NumberValue(Normalize(r));
}

// <0, 0, >0; only for two numbers, two texts, or a number and a text.
int CompareValues(const Value& a, const Value& b) {
  // Two texts compare by raw bytes, so ordering is by byte value; a text against a number goes
  // through ValueToNumber below.
  if (a.kind() == Value::Kind::Text && b.kind() == Value::Kind::Text)
    return a.AsBytes().compare(b.AsBytes());
  Number x = ValueToNumber(a), y = ValueToNumber(b);
  // Integer pairs compare exactly and mixed or real pairs compare as doubles. The result is always
  // -1, 0 or 1.
  if (x.is_int && y.is_int) return x.i < y.i ? -1 : x.i > y.i;
  double p = x.AsDouble(), q = y.AsDouble();
  return p < q ? -1 : p > q;
}

// Puts a date or timestamp on one seconds scale, keeping a timestamp's fraction and zone offset,
// so two datetimes can be subtracted or compared.
double Seconds(const Value& v) {
  DateTime d;
  if (v.kind() == Value::Kind::Date) {
    d.date = v.AsDate();
  } else {
    d.date = v.AsTimestamp().date;
    d.nanos = v.AsTimestamp().nanos;
    d.has_zone = v.AsTimestamp().has_zone;
    d.zone_minutes = v.AsTimestamp().zone_minutes;
  }
  return ToJulianSeconds(d);
}

// Date arithmetic and comparison; false when the operands are not a date case.
bool DateOperation(const std::string& op, const Value& a, const Value& b, Value* out) {
  // The cases handled are datetime with datetime, datetime plus or minus a number, and number plus
  // datetime; any other mix returns false so the caller falls back to SQL.
  bool da = IsDatetime(a), db = IsDatetime(b);
  bool na = a.kind() == Value::Kind::Integer || a.kind() == Value::Kind::Real;
  bool nb = b.kind() == Value::Kind::Integer || b.kind() == Value::Kind::Real;
  // Results of date arithmetic are rounded to whole seconds and returned as DATE, even when the
  // operand was a timestamp.
  auto date_at = [](double secs) { return Value::Date(FromSeconds(std::round(secs)).date); };
  if (da && db) {
    // Subtracting two datetimes gives days as a number: two values 36 hours apart give 129600 /
    // 86400 = 1.5.
    double diff = Seconds(a) - Seconds(b);
    if (op == "-") {
      *out = NumberValue(Normalize(diff / 86400.0));
      return true;
    }
    // Adding, multiplying or dividing two datetimes is not computed here; returning false hands
    // the expression to SQL.
    if (op == "+" || op == "*" || op == "/") return false;
    *out = Value::Integer(0);
    // Comparisons use the sign of the seconds difference, so a DATE and a TIMESTAMP compare by the
    // instant they name.
    int c = diff < 0 ? -1 : diff > 0;
    *out = Value::Integer(op == "="    ? c == 0
                          : op == "!=" ? c != 0
                          : op == "<"  ? c < 0
                          : op == "<=" ? c <= 0
                          : op == ">"  ? c > 0
                                       : c >= 0);
    return true;
  }
  // A number of days moves the date by days * 86400 seconds: adding 0.5 moves it 43200 seconds
  // forward.
  if (da && nb && (op == "+" || op == "-")) {
    double days = ValueToNumber(b).AsDouble();
    *out = date_at(Seconds(a) + (op == "+" ? days : -days) * 86400.0);
    return true;
  }
  // Only number + date is taken in this order; number - date returns false and is evaluated by
  // SQL.
  if (na && db && op == "+") {
    *out = date_at(Seconds(b) + ValueToNumber(a).AsDouble() * 86400.0);
    return true;
  }
  return false;
}

// Maps a -1/0/1 ordering to the result of a comparison operator; any operator not listed is
// treated as >=.
bool Compare(const std::string& op, int c) {
  if (op == "=") return c == 0;
  if (op == "!=") return c != 0;
  if (op == "<") return c < 0;
  if (op == "<=") return c <= 0;
  if (op == ">") return c > 0;
  return c >= 0;
}

}  // namespace

// Compiles the token range in the frame's context and evaluates the resulting tree.
Value Interpreter::Eval(Frame& f, Range r) { return EvalCompiled(f, CompileExpr(f, r)); }

// Only a true result counts: NULL and false both make the condition fail, as IF, WHILE and EXIT
// WHEN need.
bool Interpreter::Condition(Frame& f, Range r) { return Truth(Eval(f, r)) == 1; }

Value Interpreter::EvalCompiled(Frame& f, Compiled& c) { return EvalNode(f, c, *c.expr); }

// Resolves a compiled reference to its current value: a variable, record field, collection element
// or attribute, host bind, implicit or explicit cursor attribute, SQLCODE, SQLERRM or a constant.
Value Interpreter::RefValue(Frame& f, Compiled& c, const Ref& r) {
  (void)c;
  switch (r.kind) {
    case Ref::Kind::Var:
      return RefVar(f, r).value;
    case Ref::Kind::Field: {
      Var& v = RefVar(f, r);
      // Fields are found by name in the record's field list; a field whose position is past the
      // stored row reads as NULL.
      for (size_t i = 0; i < v.fields.size(); ++i)
        if (v.fields[i] == r.name) return i < v.record.size() ? v.record[i] : Value();
      throw OraError(6550, "PLS-00302: component '" + r.name + "' must be declared");
    }
    case Ref::Kind::Element:
    case Ref::Kind::TableAttr: {
      std::map<int64_t, Value>* table = nullptr;
      // A negative index with host binds present names a host-side collection, looked up by name
      // in f.binds; operator[] creates an empty entry when the name is absent.
      if (r.index < 0 && f.binds)
        table = &(*f.binds)[r.name].table;
      else
        table = &RefVar(f, r).table;
      int64_t key = 0;
      // r.sub is the number of the compiled index expression; without one the key stays 0.
      if (r.sub >= 0) {
        Value k = EvalCompiled(f, *f.code->compiled[r.sub]);
        if (k.IsNull())
          throw OraError(6502, "PL/SQL: numeric or value error: NULL index table key value");
        Number n = ValueToNumber(k);
        // A fractional key is rounded to the nearest integer by llround: 2.5 becomes 3.
        key = n.is_int ? n.i : static_cast<int64_t>(std::llround(n.d));
      }
      if (r.kind == Ref::Kind::Element) {
        auto it = table->find(key);
        // Reading an element whose key is absent raises NO_DATA_FOUND.
        if (it == table->end()) throw OraError(1403, "no data found");
        return it->second;
      }
      if (r.attr == "COUNT") return Value::Integer(static_cast<int64_t>(table->size()));
      if (r.attr == "EXISTS") return Bool(table->count(key) > 0);
      // std::map keeps its keys sorted, so FIRST and LAST are the smallest and largest keys, and
      // NULL on an empty collection.
      if (r.attr == "FIRST")
        return table->empty() ? Value() : Value::Integer(table->begin()->first);
      if (r.attr == "LAST")
        return table->empty() ? Value() : Value::Integer(table->rbegin()->first);
      throw OraError(6550, "PLS-00302: component '" + r.attr + "' must be declared");
    }
    case Ref::Kind::Bind: {
      if (!f.binds) throw OraError(1008, "not all variables bound");
      return (*f.binds)[r.name].value;
    }
    case Ref::Kind::SqlAttr:
      // A negative sql_found means no SQL statement has run yet in this frame, so the implicit
      // cursor attributes are NULL.
      if (r.name == "ROWCOUNT") return f.sql_found < 0 ? Value() : Value::Integer(f.sql_rowcount);
      if (r.name == "FOUND") return f.sql_found < 0 ? Value() : Bool(f.sql_found == 1);
      if (r.name == "NOTFOUND") return f.sql_found < 0 ? Value() : Bool(f.sql_found == 0);
      // The implicit cursor is closed once its statement finishes, so SQL%ISOPEN is always false.
      if (r.name == "ISOPEN") return Bool(false);
      throw OraError(6550, "PLS-00302: component '" + r.name + "' must be declared");
    case Ref::Kind::CursorAttr: {
      Var& v = RefVar(f, r);
      CursorState* cs = v.cursor.get();
      // ISOPEN is answered before the open check because it is the only attribute allowed on a
      // closed cursor.
      bool open = cs && cs->open;
      if (r.name == "ISOPEN") return Bool(open);
      if (!open) throw OraError(1001, "invalid cursor");
      if (r.name == "ROWCOUNT") return Value::Integer(static_cast<int64_t>(cs->rows));
      if (r.name == "FOUND") return cs->found < 0 ? Value() : Bool(cs->found == 1);
      if (r.name == "NOTFOUND") return cs->found < 0 ? Value() : Bool(cs->found == 0);
      throw OraError(6550, "PLS-00302: component '" + r.name + "' must be declared");
    }
    case Ref::Kind::SqlCode:
      // Outside a handler SQLCODE is 0; inside one it comes from the exception being handled, the
      // innermost being at the back of f.handling, mapped by SqlCodeOf.
      if (f.handling.empty()) return Value::Integer(0);
      try {
        std::rethrow_exception(f.handling.back());
      } catch (const OraError& e) {
        return Value::Integer(SqlCodeOf(e));
      }
    case Ref::Kind::SqlErrm:
      if (f.handling.empty()) return Value::Text("ORA-0000: normal, successful completion");
      try {
        std::rethrow_exception(f.handling.back());
      } catch (const UserException&) {
        return Value::Text("User-Defined Exception");
      } catch (const OraError& e) {
        std::string t = e.Text();
        // The error text may carry an ORA-06512 call trace after the message; SQLERRM keeps only
        // the part before it.
        size_t cut = t.find("\nORA-06512");
        return Value::Text(cut == std::string::npos ? t : t.substr(0, cut));
      }
    case Ref::Kind::Constant:
      return r.constant;
  }
  return Value();
}

// Computes the node directly when its kind and operand types are handled here; every other case
// goes to Fallback, which runs the subtree as a query.
Value Interpreter::EvalNode(Frame& f, Compiled& c, const sql::Expr& e) {
  switch (e.kind) {
    case E::Null:
      return Value();
    case E::String:
      return Value::Text(e.text);
    case E::Number: {
      Number n;
      if (ParseNumber(e.text, &n)) return NumberValue(n);
      return Fallback(f, c, e);
    }
    case E::Bind: {
      // Placeholders named P$n stand for the n-th compiled reference, so P$1 reads c.refs[0];
      // other names or numbers out of range are evaluated by SQL.
      int idx = std::atoi(e.text.c_str() + 2) - 1;
      if (e.text.rfind("P$", 0) != 0 || idx < 0 || idx >= static_cast<int>(c.refs.size()))
        return Fallback(f, c, e);
      return RefValue(f, c, c.refs[static_cast<size_t>(idx)]);
    }
    case E::Unary: {
      Value a = EvalNode(f, c, *e.args[0]);
      if (e.op == "NOT") {
        int t = Truth(a);
        // NOT NULL stays NULL; otherwise the truth value is inverted.
        return t < 0 ? Value() : Bool(t == 0);
      }
      if (a.IsNull()) return Value();
      // Negating a datetime is left to SQL.
      if (IsDatetime(a)) return Fallback(f, c, e);
      // Unary minus is computed as 0 - a, so it shares the integer overflow handling of
      // Arithmetic; unary plus only converts to a number.
      if (e.op == "-") return Arithmetic("-", Value::Integer(0), a);
      return NumberValue(ValueToNumber(a));
    }
    case E::IsNull: {
      bool null = EvalNode(f, c, *e.args[0]).IsNull();
      return Bool(e.negated ? !null : null);
    }
    case E::Binary: {
      if (e.op == "AND" || e.op == "OR") {
        // Three-valued logic with short-circuit: AND stops at false and OR at true without
        // evaluating the right side. NULL AND FALSE gives false, NULL AND TRUE gives NULL.
        int a = Truth(EvalNode(f, c, *e.args[0]));
        bool is_and = e.op == "AND";
        if (is_and && a == 0) return Bool(false);
        if (!is_and && a == 1) return Bool(true);
        int b = Truth(EvalNode(f, c, *e.args[1]));
        if (is_and) return b == 0 ? Bool(false) : (a < 0 || b < 0) ? Value() : Bool(true);
        return b == 1 ? Bool(true) : (a < 0 || b < 0) ? Value() : Bool(false);
      }
      Value a = EvalNode(f, c, *e.args[0]);
      Value b = EvalNode(f, c, *e.args[1]);
      if (e.op == "||") {
        // Concatenation reads LOB contents and treats NULL as empty text, which is why it is
        // handled before the NULL check below.
        std::string s = ValueToText(LobContentsOf(s_, a), s_.Context()) +
                        ValueToText(LobContentsOf(s_, b), s_.Context());
        if (s.size() > kMaxText)
          throw OraError(6502, "PL/SQL: numeric or value error: character string buffer too small");
        return Value::Text(std::move(s));
      }
      // Every remaining operator, comparisons included, yields NULL when either operand is NULL.
      if (a.IsNull() || b.IsNull()) return Value();
      if (IsDatetime(a) || IsDatetime(b)) {
        Value r;
        if (DateOperation(e.op, a, b, &r)) return r;
        return Fallback(f, c, e);
      }
      // RAW operands are computed and compared by SQL.
      if (a.kind() == Value::Kind::Raw || b.kind() == Value::Kind::Raw) return Fallback(f, c, e);
      if (e.op == "+" || e.op == "-" || e.op == "*" || e.op == "/") return Arithmetic(e.op, a, b);
      // What is left are comparisons of numbers and texts, ordered by CompareValues.
      return Bool(Compare(e.op, CompareValues(a, b)));
    }
    case E::Func: {
      Value out;
      // SQL cannot tell an empty LOB from NULL in a value: PL/SQL gets an empty temporary.
      if (e.parts.size() == 1 && e.args.empty() &&
          (e.parts[0] == "EMPTY_CLOB" || e.parts[0] == "EMPTY_BLOB"))
        return TemporaryFor(s_, Value(), e.parts[0] == "EMPTY_BLOB");
      // Calls that TryCallFunction cannot resolve are run by SQL.
      if (TryCallFunction(f, c, e, &out)) return out;
      return Fallback(f, c, e);
    }
    case E::Name: {
      // A stored function called without parentheses.
      Value out;
      // Names of up to three parts are tried as calls first; longer or unresolved names are
      // evaluated by SQL.
      if (e.parts.size() <= 3 && TryCallFunction(f, c, e, &out)) return out;
      return Fallback(f, c, e);
    }
    default:
      return Fallback(f, c, e);
  }
}

// Builds the inputs of a prepared statement in placeholder order: each P$n placeholder takes the
// value of reference n, while output placeholders and any other name get NULL.
std::vector<Value> Interpreter::Inputs(Frame& f, Compiled& c, const Statement& st) {
  std::vector<Value> in;
  in.reserve(st.Placeholders().size());
  for (const Placeholder& p : st.Placeholders()) {
    int idx = p.name.rfind("P$", 0) == 0 ? std::atoi(p.name.c_str() + 2) - 1 : -1;
    if (idx < 0 || idx >= static_cast<int>(c.refs.size()) || p.output)
      in.emplace_back();
    else
      in.push_back(RefValue(f, c, c.refs[static_cast<size_t>(idx)]));
  }
  return in;
}

Value Interpreter::Fallback(Frame& f, Compiled& c, const sql::Expr& e) {
  // The subtree's own source text is cut from the compiled SQL by its offsets, so SQL evaluates
  // exactly what was written.
  std::string text =
      c.sql.substr(static_cast<size_t>(e.offset), static_cast<size_t>(e.end - e.offset));
  // The statement prepared for this node is taken out of the cache while it runs and put back
  // afterwards, so each node is prepared only on its first evaluation.
  std::unique_ptr<Statement> st = std::move(c.fallback[&e]);
  if (!st) {
    // A condition x becomes CASE WHEN x THEN 1 WHEN NOT (x) THEN 0 END; when x is unknown neither
    // branch matches and the result is NULL.
    std::string sql = IsBoolean(e) ? "SELECT CASE WHEN " + text + " THEN 1 WHEN NOT (" + text +
                                         ") THEN 0 END FROM DUAL"
                                   : "SELECT " + text + " FROM DUAL";
    st = s_.Prepare(sql);
  }
  Row row;
  try {
    st->Execute(Inputs(f, c, *st));
    // A query that returns no row yields NULL.
    if (!st->Fetch(row)) row.clear();
    st->CloseCursor();
  } catch (OraError& err) {
    // The statement goes back into the cache before the error propagates, so a later evaluation
    // reuses it.
    c.fallback[&e] = std::move(st);
    // In PL/SQL a bad conversion is a VALUE_ERROR, not SQL's INVALID_NUMBER.
    if (err.Code() == 1722)
      throw OraError(6502, "PL/SQL: numeric or value error: character to number conversion error");
    throw;
  }
  c.fallback[&e] = std::move(st);
  // Only the first column of the row is the value of the subtree.
  return row.empty() ? Value() : row[0];
}

// Runs the compiled SQL on the cached statement when there is one, preparing it otherwise. The
// caller owns the returned statement and hands it back through Release; on an error it is released
// here before rethrowing.
std::unique_ptr<Statement> Interpreter::RunSql(Frame& f, Compiled& c,
                                               std::vector<std::vector<Value>>* outputs) {
  std::unique_ptr<Statement> st = std::move(c.stmt);
  if (!st) st = s_.Prepare(c.sql);
  try {
    st->Execute(Inputs(f, c, *st), outputs);
  } catch (...) {
    Release(c, std::move(st));
    throw;
  }
  return st;
}

// Closes the cursor and keeps the statement in c.stmt for reuse; if a statement is already cached
// there, this one is destroyed.
void Interpreter::Release(Compiled& c, std::unique_ptr<Statement> st) {
  if (!st) return;
  st->CloseCursor();
  if (!c.stmt) c.stmt = std::move(st);
}

}  // namespace ociembedded::plsql
