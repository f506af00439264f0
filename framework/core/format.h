// Format: the framework's printf-like formatting with checked arguments.
//   Format("%s has %d rows", {name, count})
// Specifiers: "%" [index ":"] ["-"] [width] ["." precision] type, type one of d u e f g n m p s x
// (case-insensitive); index, width and precision may be "*" (taken from the argument list);
// "%%" is a percent sign. An index sets the argument position for the following specifiers too.
// d/u/x take integers (precision = minimum digits); e/f/g/n/m take floats and Currency
// (precision = decimals or significant digits); s takes strings, chars and Variants (precision =
// maximum characters); p takes pointers. Width and precision of %s count UTF-8 characters.
// A missing argument, a mismatched type or a malformed specifier raises EConvertError
// "Format '<format>' invalid or incompatible with argument". Nothing reaches printf.
// Arguments refer to the caller's values, so TVarRec lists live only for the call. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "framework/core/currency.h"
#include "framework/core/format_settings.h"

class Variant;

// One argument of Format: a small tagged value. Strings and Variants are referenced, not copied.
struct TVarRec {
  enum Kind {
    vtInteger,
    vtInt64,
    vtUInt64,
    vtBoolean,
    vtChar,
    vtExtended,
    vtString,
    vtPointer,
    vtCurrency,
    vtVariant
  };

  TVarRec(int v) : VType(vtInteger), VInt64(v) {}
  TVarRec(long v) : VType(vtInt64), VInt64(v) {}
  TVarRec(long long v) : VType(vtInt64), VInt64(v) {}
  TVarRec(unsigned v) : VType(vtInt64), VInt64(v) {}
  TVarRec(unsigned long v) : VType(vtUInt64), VUInt64(v) {}
  TVarRec(unsigned long long v) : VType(vtUInt64), VUInt64(v) {}
  TVarRec(bool v) : VType(vtBoolean), VInt64(v) {}
  TVarRec(char v) : VType(vtChar), VInt64(static_cast<unsigned char>(v)) {}
  TVarRec(double v) : VType(vtExtended), VDouble(v) {}
  TVarRec(float v) : VType(vtExtended), VDouble(v) {}
  TVarRec(const char* v) : VType(vtString), VString(v ? v : "") {}
  TVarRec(const std::string& v) : VType(vtString), VString(v) {}
  TVarRec(std::string_view v) : VType(vtString), VString(v) {}
  TVarRec(const void* v) : VType(vtPointer), VPointer(v) {}
  TVarRec(std::nullptr_t) : VType(vtPointer), VPointer(nullptr) {}
  TVarRec(Currency v) : VType(vtCurrency), VCurrency(v) {}
  TVarRec(const Variant& v) : VType(vtVariant), VVariant(&v) {}

  Kind VType;
  union {
    int64_t VInt64;
    uint64_t VUInt64;
    double VDouble;
    const void* VPointer;
    Currency VCurrency;
    const Variant* VVariant;
  };
  std::string_view VString;
};

std::string Format(std::string_view Fmt, std::initializer_list<TVarRec> Args);
std::string Format(std::string_view Fmt, std::initializer_list<TVarRec> Args,
                   const TFormatSettings& Settings);
std::string Format(std::string_view Fmt, std::span<const TVarRec> Args,
                   const TFormatSettings& Settings);
