// Declarations, types and assignment: what a variable's declared type enforces (NUMBER scale
// and precision, VARCHAR2 length, NOT NULL, CONSTANT) and where an assigned value goes
// (variable, record field, table element, host bind).
#include <cmath>

#include "embedded/engine/datetime.h"
#include "embedded/engine/plsql_interpreter.h"
#include "embedded/engine/plsql_lobs.h"
#include "embedded/engine/plsql_value_text.h"
#include "embedded/engine/session_impl.h"
#include "embedded/sql/plsql_parser.h"

namespace ociembedded::plsql {
namespace {

using B = VarType::Base;

// Added to a target's first token index so that the compiled assignment targets kept in
// `f.code->compiled` never share a key with CompileExpr or CompileSql entries for a range starting
// at the same token. Example: a target at token 12 is stored under 12 + 2^40.
constexpr int64_t kTargetKey = int64_t{1} << 40;

OraError ValueError(const std::string& detail = "") {
  return OraError(6502, "PL/SQL: numeric or value error" + (detail.empty() ? "" : ": " + detail));
}

// Maps a type name onto a base type and passes length and scale through. Unknown names come back
// as base Any with length -2, which ResolveType uses to look for a user-declared type. Scale -1000
// means no scale, so Coerce does no rounding. A CHAR with no length gets length 1.
VarType FromName(const std::string& n, int length, int scale) {
  VarType t;
  t.name = n;
  t.length = length;
  t.scale = scale;
  if (n == "NUMBER" || n == "DECIMAL" || n == "NUMERIC" || n == "FLOAT" || n == "REAL" ||
      n == "DOUBLE" || n == "BINARY_DOUBLE" || n == "BINARY_FLOAT")
    t.base = B::Number;
  else if (n == "INTEGER" || n == "INT" || n == "SMALLINT" || n == "PLS_INTEGER" ||
           n == "BINARY_INTEGER" || n == "NATURAL" || n == "POSITIVE" || n == "SIMPLE_INTEGER")
    t.base = B::Integer;
  else if (n == "VARCHAR2" || n == "VARCHAR" || n == "NVARCHAR2" || n == "STRING" || n == "LONG" ||
           n == "ROWID" || n == "UROWID")
    t.base = B::Text;
  else if (n == "CHAR" || n == "NCHAR" || n == "CHARACTER")
    t.base = B::Char;
  else if (n == "DATE")
    t.base = B::Date;
  else if (n == "TIMESTAMP")
    t.base = B::Timestamp;
  else if (n == "BOOLEAN")
    t.base = B::Boolean;
  else if (n == "RAW" || n == "LONG RAW")
    t.base = B::Raw;
  else if (n == "CLOB" || n == "BLOB" || n == "NCLOB" || n == "BFILE")
    t.base = B::Lob;
  else if (n == "SYS_REFCURSOR")
    t.base = B::Cursor;
  else
    return VarType{B::Any, -2, -1000, n};  // unknown: the caller reports it
  if (t.base == B::Char && t.length < 0) t.length = 1;
  return t;
}

// Turns a catalog column type into a VarType. A precision of 0 or less gives length -1, so no
// precision check is made. Scale -127 becomes -1000, so no rounding is done. A LONG column has no
// length limit, and kinds not listed keep VarType's defaults.
VarType FromColumn(const SqlType& c) {
  VarType t;
  if (c.IsNumeric()) {
    t.base = B::Number;
    t.length = c.precision > 0 ? c.precision : -1;
    t.scale = c.scale == -127 ? -1000 : c.scale;
  } else if (c.IsFixedChar()) {
    t.base = B::Char;
    t.length = c.length;
  } else if (c.kind == TypeKind::Clob || c.kind == TypeKind::NClob || c.kind == TypeKind::Blob) {
    t.base = B::Lob;
    t.name = c.kind == TypeKind::Blob ? "BLOB" : "CLOB";
  } else if (c.IsCharacter()) {
    t.base = B::Text;
    t.length = c.kind == TypeKind::Long ? -1 : c.length;
  } else if (c.kind == TypeKind::Date) {
    t.base = B::Date;
  } else if (c.IsDatetime()) {
    t.base = B::Timestamp;
  }
  return t;
}

// Counts the digits left of the decimal point. Example: 123.45 gives floor(log10 123.45) + 1 = 3,
// and any magnitude below 1, such as 0.5, gives 0.
size_t IntegerDigits(const Number& n) {
  double a = std::fabs(n.AsDouble());
  return a < 1 ? 0 : static_cast<size_t>(std::floor(std::log10(a))) + 1;
}

}  // namespace

VarType Interpreter::ResolveType(Frame& f, const TypeSpec& t, Var* into) {
  const std::string& text = f.code->unit->text;
  // Anchored types (%TYPE and %ROWTYPE) are resolved from their tokens with the dots dropped. When
  // `into` is given, ResolveType also sets its kind and field names. For records, tables and
  // cursors the returned VarType is the default one.
  if (!t.anchor.empty()) {
    const auto& tok = f.code->unit->tokens;
    std::vector<std::string> parts;
    for (int k = t.anchor.first; k < t.anchor.last; ++k)
      if (!tok[static_cast<size_t>(k)].IsSymbol("."))
        parts.push_back(tok[static_cast<size_t>(k)].text);
    if (parts.size() == 1 && t.rowtype) {
      // cursor%ROWTYPE: the fields are the cursor query's columns.
      Var* c = FindVar(f, parts[0]);
      // While checking, the cursor's query is not prepared, so the record gets no field names yet.
      if (c && c->kind == Var::Kind::Cursor && f.checking) {
        if (into) into->kind = Var::Kind::Record;  // its columns are known when it runs
        return VarType{};
      }
      // Compiles the cursor's query in the cursor's own frame and prepares it only to learn its
      // result columns. The fields take the column names and start as NULLs.
      if (c && c->kind == Var::Kind::Cursor && c->cursor && !c->cursor->query.empty()) {
        Frame other;
        Frame* qf = CursorFrame(f, *c->cursor, other);
        auto st = s_.Prepare(CompileSql(*qf, c->cursor->query).sql);
        if (into) {
          into->kind = Var::Kind::Record;
          for (const ColumnInfo& col : st->Columns()) into->fields.push_back(col.name);
          into->record.assign(into->fields.size(), Value());
        }
        return VarType{};
      }
    }
    if (parts.size() == 1 && !t.rowtype) {
      if (Var* v = FindVar(f, parts[0])) {
        if (into) {
          // A record source makes `into` a record. For a scalar source the existing kind stays,
          // and the field list copied is empty.
          into->kind = v->kind == Var::Kind::Record ? Var::Kind::Record : into->kind;
          into->fields = v->fields;
          into->record.assign(v->fields.size(), Value());
        }
        return v->type;
      }
    }
    // table%ROWTYPE, table.column%TYPE, owner.table.column%TYPE
    const Catalog& cat = s_.CurrentCatalog();
    std::string owner = s_.Context().schema;
    // For %ROWTYPE every part names the table. For %TYPE the last part is the column. Example:
    // HR.EMP.SAL%TYPE has 3 parts, so table_parts is 2, the owner is HR, the table is EMP and the
    // column is SAL.
    size_t table_parts = t.rowtype ? parts.size() : parts.size() - 1;
    if (table_parts == 2) owner = parts[0];
    const CatObject* o =
        table_parts >= 1 && table_parts <= 2 ? cat.Find(owner, parts[table_parts - 1]) : nullptr;
    if (o && o->type == "SYNONYM") o = cat.Find(o->target_owner, o->target_name);
    // The PUBLIC lookup applies only to an unqualified table name, and a synonym found there is
    // followed once more.
    if (!o) o = table_parts == 1 ? cat.Find("PUBLIC", parts[0]) : nullptr;
    if (o && o->type == "SYNONYM") o = cat.Find(o->target_owner, o->target_name);
    if (o && t.rowtype) {
      if (into) {
        into->kind = Var::Kind::Record;
        // Hidden columns get no record field.
        for (const CatColumn& c : o->columns)
          if (!c.hidden) into->fields.push_back(c.name);
        into->record.assign(into->fields.size(), Value());
      }
      return VarType{};
    }
    // A table that exists but lacks the column falls through to PLS-00201 with the dotted name.
    if (o && !t.rowtype)
      if (const CatColumn* c = o->Column(parts.back())) return FromColumn(c->type);
    std::string name;
    for (const auto& p : parts) name += (name.empty() ? "" : ".") + p;
    throw OraError(
        6550,
        CompileErrorText(text, t.offset, "PLS-00201: identifier '" + name + "' must be declared"),
        t.offset);
  }
  VarType vt = FromName(t.name, t.length, t.scale);
  // Length -1 means none was written. Sized types must be 1 to 32767 and NUMBER precision 1 to 38.
  // Example: VARCHAR2(0) raises PLS-00215.
  bool sized = vt.base == B::Text || vt.base == B::Char || vt.base == B::Raw;
  if (sized && t.length != -1 && (t.length < 1 || t.length > 32767))
    throw OraError(6550,
                   CompileErrorText(text, t.offset,
                                    "PLS-00215: String length constraints must be in range "
                                    "(1 .. 32767)"),
                   t.offset);
  if (vt.base == B::Number && t.length != -1 && (t.length < 1 || t.length > 38))
    throw OraError(6550,
                   CompileErrorText(text, t.offset,
                                    "PLS-00216: NUMBER precision constraint must be in "
                                    "range (1 .. 38)"),
                   t.offset);
  // An unknown name may be a type declared in the block. A ref cursor type makes the variable a
  // cursor, and any other such type makes it a table whose elements have the declared element
  // type.
  if (vt.base == B::Any && vt.length == -2) {
    Var* user = FindVar(f, t.name);
    if (user && user->kind == Var::Kind::TableType) {
      if (user->type.base == B::Cursor) {
        if (into) into->kind = Var::Kind::Cursor;
        return user->type;
      }
      if (into) {
        into->kind = Var::Kind::Table;
        into->element = user->element;
      }
      return VarType{};
    }
    throw OraError(
        6550,
        CompileErrorText(text, t.offset, "PLS-00201: identifier '" + t.name + "' must be declared"),
        t.offset);
  }
  if (vt.base == B::Cursor && into) into->kind = Var::Kind::Cursor;
  return vt;
}

Value Interpreter::Coerce(const VarType& t, Value v, bool not_null) {
  // NULL passes unchanged unless the variable is NOT NULL, which raises ORA-06502.
  if (v.IsNull()) {
    if (not_null) throw ValueError();
    return v;
  }
  switch (t.base) {
    case B::Number: {
      Number n = ValueToNumber(v);
      // The number is rounded to the scale, and then its integer digits must fit in precision
      // minus scale. Example: NUMBER(5,2) turns 123.456 into 123.46, which is accepted, while
      // 1234.567 becomes 1234.57, whose 4 integer digits exceed 3 and raise an error.
      if (t.scale != -1000) n = RoundNumber(n, t.scale);
      int scale = t.scale == -1000 ? 0 : t.scale;
      if (t.length > 0 && static_cast<int>(IntegerDigits(n)) > t.length - scale)
        throw ValueError("number precision too large");
      return NumberValue(n);
    }
    case B::Integer: {
      // Rounds to whole units. A result not held as an integer raises ORA-01426.
      Number n = RoundNumber(ValueToNumber(v), 0);
      if (!n.is_int) throw OraError(1426, "numeric overflow");
      return NumberValue(n);
    }
    case B::Text:
    case B::Char: {
      // LOB contents are read first. Length is checked in bytes, and length -1 skips the check.
      // CHAR pads with spaces, so CHAR(5) turns 'ab' into 'ab' followed by three spaces.
      std::string s = ValueToText(LobContentsOf(s_, v), s_.Context());
      if (t.length >= 0 && static_cast<int>(s.size()) > t.length)
        throw ValueError("character string buffer too small");
      if (t.base == B::Char && t.length > 0 && static_cast<int>(s.size()) < t.length)
        s.append(static_cast<size_t>(t.length) - s.size(), ' ');
      return Value::Text(std::move(s));
    }
    case B::Date:
      if (v.kind() == Value::Kind::Date) return v;
      if (v.kind() == Value::Kind::Timestamp) return Value::Date(v.AsTimestamp().date);
      // Text is parsed with the session's NLS_DATE_FORMAT, and a timestamp keeps only its date
      // part.
      if (v.kind() == Value::Kind::Text)
        return Value::Date(ParseDate(v.AsBytes(), s_.Context().nls_date_format, Now()).date);
      throw ValueError();
    case B::Timestamp:
      if (v.kind() == Value::Kind::Timestamp) return v;
      // A date becomes a timestamp whose other parts keep OraTimestamp's defaults. Other kinds
      // raise ORA-06502.
      if (v.kind() == Value::Kind::Date) {
        OraTimestamp ts;
        ts.date = v.AsDate();
        return Value::Timestamp(ts);
      }
      throw ValueError();
    default:
      return v;
  }
}

void Interpreter::Declare(Frame& f, Scope& scope, const Decl& d) {
  Var v;
  v.name = d.name;
  switch (d.kind) {
    case Decl::Kind::Pragma: {
      Var* e = FindVar(f, d.pragma_exception);
      if (!e || e->kind != Var::Kind::Exception)
        throw OraError(6550,
                       CompileErrorText(f.code->unit->text, d.offset,
                                        "PLS-00109: unknown exception name '" + d.pragma_exception +
                                            "' in PRAGMA EXCEPTION_INIT"),
                       d.offset);
      // Code 100 maps to 1403, and any other code is stored as its absolute value, so -20001
      // becomes 20001.
      e->exception_code = d.pragma_code == 100 ? 1403 : std::abs(d.pragma_code);
      return;
    }
    case Decl::Kind::Exception:
      v.kind = Var::Kind::Exception;
      v.exception_id = &d;
      break;
    case Decl::Kind::TableType:
      v.kind = Var::Kind::TableType;
      if (d.type.name == "SYS_REFCURSOR") {
        v.type.base = B::Cursor;
      } else {
        v.element = ResolveType(f, d.type, nullptr);
      }
      break;
    case Decl::Kind::Cursor:
      v.kind = Var::Kind::Cursor;
      // The cursor keeps its query range, its code and pointers to every scope visible here, outer
      // scopes first. A later open then resolves names against this scope chain.
      v.cursor = std::make_shared<CursorState>();
      v.cursor->query = d.init;
      v.cursor->code = f.code;
      v.cursor->context = f.outer;
      for (Scope& s : f.scopes) v.cursor->context.push_back(&s);
      break;
    case Decl::Kind::Subprogram: {
      std::vector<Scope*> context = f.outer;
      for (Scope& s : f.scopes) context.push_back(&s);
      // A body completes a forward declaration of its scope or, in a package body, the
      // package's public declaration.
      Var* prior = scope.Find(d.name);
      // When declaring directly into outer[1] of a package body frame with exactly two outer
      // scopes, outer[0] is also searched for the matching earlier declaration.
      bool package_level = f.code->unit->kind == Unit::Kind::PackageBody && f.outer.size() == 2 &&
                           &scope == f.outer[1];
      if (!prior && package_level) prior = f.outer[0]->Find(d.name);
      // A body-less earlier subprogram is completed in place by a declaration that has a body. A
      // repeated declaration without a body is ignored. If the earlier entry already has a body, a
      // second Var is appended.
      if (prior && prior->kind == Var::Kind::Subprogram && !prior->sub->body) {
        if (d.sub->body) {
          prior->sub = d.sub;
          prior->sub_code = f.code;
          prior->context = std::move(context);
        }
        return;
      }
      v.kind = Var::Kind::Subprogram;
      v.sub = d.sub;
      v.sub_code = f.code;
      v.context = std::move(context);
      v.unit_owner = f.owner;
      v.unit_name = f.name;
      // True only for subprograms declared directly in a package spec unit with no block scope
      // open. The SQL rewriter lets only such functions be called from SQL.
      v.package_member = f.code->unit->kind == Unit::Kind::Package && f.scopes.empty();
      break;
    }
    case Decl::Kind::Variable: {
      // ResolveType may turn `v` into a record, table or cursor before the initial value is
      // evaluated. The initial value goes through Coerce, so NOT NULL with a NULL initial value
      // raises ORA-06502.
      v.type = ResolveType(f, d.type, &v);
      v.not_null = d.not_null;
      if (v.kind == Var::Kind::Cursor) v.cursor = std::make_shared<CursorState>();
      if (!d.init.empty()) v.value = Coerce(v.type, Eval(f, d.init), d.not_null);
      v.constant = d.constant;
      break;
    }
  }
  scope.vars.push_back(std::move(v));
}

void Interpreter::CheckForwardDeclarations(Frame& f, const Scope& scope) {
  // Returns at once for a package spec. Otherwise any subprogram in the scope still without a body
  // raises PLS-00328 at its declaration.
  if (f.code->unit->kind == Unit::Kind::Package) return;  // bodies are in the package body
  for (const Var& v : scope.vars) {
    if (v.kind != Var::Kind::Subprogram || v.sub->body) continue;
    throw OraError(6550,
                   CompileErrorText(f.code->unit->text, v.sub->offset,
                                    "PLS-00328: A subprogram body must be defined for the "
                                    "forward declaration of " +
                                        v.name + "."),
                   v.sub->offset);
  }
}

void Interpreter::Assign(Frame& f, Range target, Value v) {
  auto& slot = f.code->compiled[target.first + kTargetKey];
  // The target is compiled once and cached under target.first + kTargetKey. It is accepted only
  // when the rewritten text is exactly ":P$1" with one reference, as for x, r.f or t(i). A target
  // like x + 1 or a literal fails that test.
  if (!slot) {
    // Compile the target alone: it must be exactly one reference.
    std::unique_ptr<Compiled> c = Rewrite(f, target, {}, false);
    const auto& tok = f.code->unit->tokens[static_cast<size_t>(target.first)];
    size_t first = c->sql.find_first_not_of(' ');
    size_t last = c->sql.find_last_not_of(' ');
    if (c->refs.size() != 1 || first == std::string::npos ||
        c->sql.substr(first, last - first + 1) != ":P$1") {
      // An unknown name that is not a bind reports PLS-00201. Anything else that is not a single
      // reference reports PLS-00363.
      if (!FindVar(f, tok.text) && tok.kind != sql::TokenKind::Bind)
        throw Undeclared(f, tok.text, tok.offset);
      throw OraError(6550,
                     CompileErrorText(f.code->unit->text, tok.offset,
                                      "PLS-00363: expression '" + tok.text +
                                          "' cannot be used as an assignment target"),
                     tok.offset);
    }
    slot = std::move(c);
  }
  AssignRef(f, *slot, slot->refs[0], std::move(v));
}

void Interpreter::AssignRef(Frame& f, Compiled& c, const Ref& r, Value v) {
  (void)c;
  switch (r.kind) {
    case Ref::Kind::Var: {
      Var& var = RefVar(f, r);
      // The error is placed at the statement's offset, or at 0 when the frame has none.
      if (var.constant) {
        int at = std::max(f.stmt_offset, 0);
        throw OraError(6550,
                       CompileErrorText(f.code->unit->text, at,
                                        "PLS-00363: expression '" + var.name +
                                            "' cannot be used as an assignment target"),
                       at);
      }
      var.value = Coerce(var.type, std::move(v), var.not_null);
      return;
    }
    case Ref::Kind::Field: {
      Var& var = RefVar(f, r);
      // A field takes the value without Coerce, and an unknown field name raises PLS-00302.
      for (size_t i = 0; i < var.fields.size(); ++i)
        if (var.fields[i] == r.name) {
          var.record[i] = std::move(v);
          return;
        }
      throw OraError(6550, "PLS-00302: component '" + r.name + "' must be declared");
    }
    case Ref::Kind::Element: {
      // The index expression was compiled under key r.sub by the rewriter. A non-integer key is
      // rounded, so 2.5 becomes 3, and a NULL key raises ORA-06502.
      Value k = EvalCompiled(f, *f.code->compiled[r.sub]);
      if (k.IsNull()) throw ValueError("NULL index table key value");
      Number n = ValueToNumber(k);
      int64_t key = n.is_int ? n.i : static_cast<int64_t>(std::llround(n.d));
      // An index of -1 marks a host table bind, whose elements are stored uncoerced. A PL/SQL
      // table coerces each element to its element type.
      if (r.index < 0) {
        HostBind& b = (*f.binds)[r.name];
        b.table[key] = std::move(v);
      } else {
        Var& var = RefVar(f, r);
        var.table[key] = Coerce(var.element, std::move(v), false);
      }
      return;
    }
    case Ref::Kind::Bind: {
      // Without binds this raises ORA-01008. A table bind cannot take a scalar value.
      if (!f.binds) throw OraError(1008, "not all variables bound");
      HostBind& b = (*f.binds)[r.name];
      if (b.is_table) throw OraError(6550, "PLS-00382: expression is of wrong type");
      b.value = std::move(v);
      return;
    }
    default:
      throw OraError(6550, "PLS-00363: expression cannot be used as an assignment target");
  }
}

void Interpreter::AssignRow(Frame& f, const std::vector<Range>& targets, const Row& row,
                            int offset) {
  // A single plain identifier naming a record takes the whole row at once, but only when the field
  // count matches. Otherwise it raises PLS-00913.
  if (targets.size() == 1) {
    const auto& tok = f.code->unit->tokens[static_cast<size_t>(targets[0].first)];
    Var* v = tok.kind == sql::TokenKind::Ident && targets[0].last == targets[0].first + 1
                 ? FindVar(f, tok.text)
                 : nullptr;
    if (v && v->kind == Var::Kind::Record) {
      if (v->fields.size() != row.size())
        throw OraError(6550,
                       CompileErrorText(f.code->unit->text, offset, "PLS-00913: too many values"));
      v->record = row;
      return;
    }
  }
  // Each target needs exactly one column. Extra columns give ORA-00913 and missing ones ORA-00947.
  // Targets are then assigned in order through Assign, which coerces each value.
  if (targets.size() != row.size())
    throw OraError(
        6550,
        CompileErrorText(f.code->unit->text, offset,
                         targets.size() < row.size() ? "PL/SQL: ORA-00913: too many values"
                                                     : "PL/SQL: ORA-00947: not enough values"),
        offset);
  for (size_t i = 0; i < targets.size(); ++i) Assign(f, targets[i], row[i]);
}

}  // namespace ociembedded::plsql
