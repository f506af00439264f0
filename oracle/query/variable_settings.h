// What a query's session tells its bind variables: how to treat line breaks, zero dates and
// nulls, and how long a bound string may be. A value; the query builds it from its session (or
// leaves the defaults when it has none).
#pragma once

#include "framework/core/variant.h"

struct TVariableSettings {
  bool HasSession = false;
  bool ConvertCRLF = true;     // the line-break rules; always on without a session
  bool ZeroDateIsNull = true;  // only a session can turn it off
  bool NullAsNull = false;     // a null reads as Null() instead of an empty Variant
  int MaxBoundStringLength = 2000;

  bool LineBreakRules() const { return ConvertCRLF || !HasSession; }
  bool ZeroDateMeansNull() const { return !HasSession || ZeroDateIsNull; }
  Variant NullValue() const { return NullAsNull ? Null() : Variant(); }
};
