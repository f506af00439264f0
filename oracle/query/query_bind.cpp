// TOracleQuery: binding the declared variables by name, and what the server hands back in
// complex variables after an execution.
#include <algorithm>

#include "oracle/client/oci_calls.h"
#include "oracle/query/complex_objects.h"
#include "oracle/query/lob_locator.h"
#include "oracle/query/query.h"
#include "oracle/query/timestamp.h"
#include "oracle/query/type_codes.h"
#include "oracle/session/session.h"
#include "oracle/session/session_requirement.h"

namespace {

// Longest LONG or LONG RAW value that gets a ub2 length slot; a longer value is bound with no
// length pointer, so only its Size tells the client how long it is.
constexpr int32_t kLongLengthLimit = 65535;

// Always throws; Kind starts the message, so callers pass the capitalised kind of the variable.
[[noreturn]] void NilVariable(const char* Kind, const TVariableData& Variable) {
  throw Exception(std::string(Kind) + " variable " + Variable.Name() + " cannot be nil");
}

}  // namespace

// What one variable hands the client for one execution.
struct TOracleQuery::TBindTarget {
  // Starts as the variable's own buffer; complex types replace it with the address of a locator, a
  // statement handle, a cursor data area or a timestamp descriptor.
  void* Value = nullptr;
  sb4 Size = 0;
  ub2 Type = 0;
  // Stays null unless a LONG value is at most kLongLengthLimit long; then it points at the
  // variable's entry in long_lengths_, which RefreshComplexOutputs copies back after execution.
  ub2* Length = nullptr;
};

// array_size_ goes back to 0 so that the first variable bound decides the array size for this
// execution. A query that serves as a cursor result binds nothing here, and substitution variables
// are always skipped.
void TOracleQuery::Bind() {
  array_size_ = 0;
  if (cursor_result_) return;
  for (int i = 0; i < variables_.Count(); ++i) {
    TVariableData& variable = *variables_.Items(i);
    if (variable.DataType() != otSubstitution) BindVariable(variable);
  }
}

// Begins from the variable's buffer, element size and data type, and each branch overrides only
// what its type needs. Object and reference variables always end in an exception: first the OCI8
// requirement, then the nil check, then the unsupported message.
TOracleQuery::TBindTarget TOracleQuery::BindTargetOf(TVariableData& Variable) {
  TBindTarget target{Variable.Buffer(), Variable.ElementSize(), ub2(Variable.DataType())};
  const int type = Variable.DataType();
  TObject* object = Variable.ComplexObject();
  if (type == otPLSQLString) {
    // A PL/SQL string is handed over with the plain string type code.
    target.Type = otString;
  } else if (type == otObject || type == otReference) {
    CheckOracleRequirement(session_, type == otObject ? "An object variable" : "A reference variable",
                           rqOCI8);
    if (!object) NilVariable(type == otObject ? "Object" : "Reference", Variable);
    throw Exception("Object and reference variables are not supported yet");
  } else if (IsLOBType(type)) {
    CheckOracleRequirement(session_, "A LOB Locator variable", rqOCI8);
    if (!object || !IsComplexObjectOf(type, object)) NilVariable("LOB", Variable);
    auto* locator = static_cast<TLOBLocator*>(object);
    target.Value = locator->LocatorAddress();
    target.Size = sizeof(OCILobLocator*);
    // An indicator of -1 sends the locator as null; 0 sends it as a value.
    Variable.SetIndicator(0, locator->IsNull() ? -1 : 0);
  } else if (type == otCursor) {
    if (!object || !IsComplexObjectOf(type, object)) NilVariable("Cursor", Variable);
    auto* child = static_cast<TOracleQuery*>(object);
    // The child closes and clears itself and, under OCI8, gets a fresh statement handle before its
    // address is taken below.
    child->BecomeCursorResult();
    // OCI8 binds the address of the child's statement handle as SQLT_RSET; OCI7 binds its cursor
    // data area as SQLT_CUR.
    if (oci8_) {
      target.Value = child->StatementAddress();
      target.Size = sizeof(OCIStmt*);
      target.Type = SQLT_RSET;
    } else {
      target.Value = child->CursorDataArea();
      target.Size = sizeof(Cda_Def);
      target.Type = SQLT_CUR;
    }
  } else if (IsTimestampType(type)) {
    CheckOracleRequirement(session_, "A Timestamp variable", rqOCI8);
    // This may be a timestamp the query owns in internal_timestamps_, which is replaced or
    // released by later calls; the descriptor address must not be used past that.
    TOracleTimestamp* timestamp = TimestampFor(Variable);
    target.Value = timestamp->DescriptorAddress();
    target.Size = sizeof(OCIDateTime*);
    Variable.SetIndicator(0, timestamp->IsNull() ? -1 : 0);
  } else if (type == otLong || type == otLongRaw) {
    // The value's own length: a trailing zero of the buffer is not part of it.
    target.Size = std::max(Variable.ValueLength(), 0);
    // For example, a ValueLength of 1000 stores 1000 in long_lengths_ and points Length at it,
    // while 70000 leaves Length null. A negative length counts as 0 in both places.
    if (Variable.ValueLength() <= kLongLengthLimit) {
      long_lengths_[&Variable] = ub2(std::max(Variable.ValueLength(), 0));
      target.Length = &long_lengths_[&Variable];
    }
  } else if ((type == otString || type == otChar) && Variable.ElementCount() == 1 &&
             !Variable.IsPLSQLTable()) {
    // A single value is capped at the longest bound string; an array keeps its stride.
    target.Size = std::min<sb4>(target.Size, session_->MaxStringSize() + 1);
  }
  return target;
}

// Every variable that is not a PL/SQL table must have the same element count, which becomes
// array_size_: counts 10 and 10 pass, 10 then 5 throws. A PL/SQL table sets array_size_ to 1 and
// passes its element count as the maximum, along with its table count pointer for the client to
// fill.
void TOracleQuery::BindVariable(TVariableData& Variable) {
  const TBindTarget target = BindTargetOf(Variable);
  if (Variable.IsPLSQLTable()) {
    array_size_ = 1;
  } else if (array_size_ == 0) {
    array_size_ = Variable.ElementCount();
  } else if (array_size_ != Variable.ElementCount()) {
    throw Exception("All arrays must be of equal size for Array DML");
  }
  const ub4 max_elements = Variable.IsPLSQLTable() ? ub4(Variable.ElementCount()) : 0;
  ub4* current_elements =
      Variable.IsPLSQLTable() ? reinterpret_cast<ub4*>(Variable.TableCountPointer()) : nullptr;
  TSessionCallGuard guard(*this);
  // OCI7 has no bind handle to reuse, so Obndra runs on every execution.
  if (!oci8_) {
    CheckStatement(oci::Obndra(&cda_, Variable.Name(), target.Value, target.Size, target.Type,
                               Variable.Indicators(), target.Length, max_elements,
                               current_elements),
                   false);
    return;
  }
  // Under OCI8 a variable already bound at the same value address needs nothing. A new address,
  // such as a new locator or timestamp, is rebound through the existing handle.
  if (Variable.BindHandle() && Variable.BoundValue() == target.Value) return;
  auto* bind = static_cast<OCIBind*>(Variable.BindHandle());
  const sword status =
      oci::BindByName(stmt_, &bind, err_.Get(), Variable.Name(), target.Value, target.Size,
                      target.Type, Variable.Indicators(), target.Length, max_elements,
                      current_elements);
  CheckStatement(status, false);
  // Stores the handle and address that the check above compares against on the next execution.
  Variable.SetBinding(bind, target.Value);
  // A CLOB whose locator is in the national character set needs the bind's charset form set to
  // SQLCS_NCHAR; any other form leaves the bind as it is. BindTargetOf has already thrown if the
  // locator was missing.
  if (Variable.DataType() == otCLOB) {
    auto* locator = static_cast<TLOBLocator*>(Variable.ComplexObject());
    ub1 form = locator->CharsetForm();
    if (form == SQLCS_NCHAR)
      CheckStatement(oci::AttrSetStatus(bind, OCI_HTYPE_BIND, &form, sizeof form,
                                        OCI_ATTR_CHARSET_FORM, err_.Get()),
                     false);
  }
}

// The caller's timestamp, or one of the query's own for this execution holding the variable's
// date-time value.
TOracleTimestamp* TOracleQuery::TimestampFor(TVariableData& Variable) {
  TObject* object = Variable.ComplexObject();
  // The caller's object is used only when it is a complex object of exactly the variable's type;
  // otherwise the query makes its own.
  if (object && IsComplexObjectOf(Variable.DataType(), object))
    return static_cast<TOracleTimestamp*>(object);
  auto& own = internal_timestamps_[&Variable];
  // Replaces, and so destroys, any internal timestamp left for the same variable by an earlier
  // bind.
  own = std::make_unique<TOracleTimestamp>(session_, Variable.DataType());
  if (Variable.IsNull())
    own->SetNull();
  else
    own->SetAsDateTime(Variable.DateTimeValue());
  return own.get();
}

// Runs after an execution. It first writes each LONG length the client returned into its variable,
// then under OCI8 brings LOB and timestamp variables in line with their null indicators. Internal
// timestamps and saved lengths are released at the end.
void TOracleQuery::RefreshComplexOutputs() {
  for (auto& [variable, length] : long_lengths_) variable->SetValueLength(length);
  long_lengths_.clear();
  if (!oci8_) return;
  for (int i = 0; i < variables_.Count(); ++i) {
    TVariableData& variable = *variables_.Items(i);
    const int type = variable.DataType();
    const bool null = variable.IsNull();
    if (IsLOBType(type) && variable.ComplexObject()) {
      auto* locator = static_cast<TLOBLocator*>(variable.ComplexObject());
      // The server returned null: a locator still holding a value is cleared, and the indicator is
      // set back to 0.
      if (null) {
        if (!locator->IsNull()) locator->Clear();
        variable.SetIndicator(0, 0);
      }
    } else if (IsTimestampType(type)) {
      // For a timestamp the query created, the server's value is copied into the variable as a
      // date-time, with 0.0 when it is null.
      auto own = internal_timestamps_.find(&variable);
      if (own != internal_timestamps_.end()) {
        if (!null) own->second->MarkNotNull();
        variable.SetDateTimeFromServer(null ? 0.0 : own->second->AsDateTime(), null);
        continue;
      }
      // A caller-supplied timestamp keeps its own value; only its null state follows the
      // indicator.
      auto* timestamp = static_cast<TOracleTimestamp*>(variable.ComplexObject());
      if (!timestamp) continue;
      if (null)
        timestamp->SetNull();
      else
        timestamp->MarkNotNull();
    }
  }
  ReleaseInternalTimestamps();
}

void TOracleQuery::ReleaseInternalTimestamps() noexcept {
  internal_timestamps_.clear();
  long_lengths_.clear();
}

// Turns this query into the target of a cursor variable: it is closed and cleared, and marked so
// that Bind skips it. Without a connected session it stops there. Under OCI8 its variables forget
// their bind handles before the statement handle is released and a new one allocated, with
// prefetch disabled.
void TOracleQuery::BecomeCursorResult() {
  Close();
  Clear();
  cursor_result_ = true;
  if (!session_ || !session_->Connected()) return;
  AllocateClientResources();
  if (!oci8_) return;
  TSessionCallGuard guard(*this);
  for (int i = 0; i < variables_.Count(); ++i) variables_.Items(i)->ForgetBinding();
  ReleaseStatementHandle();
  oci::HandleAlloc(session_->EnvironmentHandle(), reinterpret_cast<void**>(&stmt_),
                   OCI_HTYPE_STMT, {session_, this});
  DisablePrefetch();
}
