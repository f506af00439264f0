// Variant: the framework's dynamically typed value (empty, null, booleans, integers of 8 to 64
// bits, floats, Currency, dates, UTF-8 strings and one-dimensional arrays).
// A value type of 32 bytes. Strings are immutable and shared between copies; arrays are shared
// copy-on-write (changing an element of one copy never shows in another). A Variant is not
// synchronised: copies may go to other threads, one object is used by one thread at a time.
// Conversions follow the framework's rules: Null converts to nothing but raises EVariantError
// "Could not convert variant of type (Null) into type (Integer)"; Empty converts to 0, "" and
// false; floats become integers by rounding halves to even; True is -1 as a number; strings are
// parsed with the default FormatSettings().
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "framework/core/currency.h"
#include "framework/core/datetime.h"
#include "framework/core/exceptions.h"

using TVarType = uint16_t;

constexpr TVarType varEmpty = 0x0000;
constexpr TVarType varNull = 0x0001;
constexpr TVarType varSmallint = 0x0002;
constexpr TVarType varInteger = 0x0003;
constexpr TVarType varSingle = 0x0004;
constexpr TVarType varDouble = 0x0005;
constexpr TVarType varCurrency = 0x0006;
constexpr TVarType varDate = 0x0007;
constexpr TVarType varBoolean = 0x000B;
constexpr TVarType varVariant = 0x000C;
constexpr TVarType varShortInt = 0x0010;
constexpr TVarType varByte = 0x0011;
constexpr TVarType varWord = 0x0012;
constexpr TVarType varLongWord = 0x0013;
constexpr TVarType varInt64 = 0x0014;
constexpr TVarType varUInt64 = 0x0015;
constexpr TVarType varString = 0x0100;
constexpr TVarType varTypeMask = 0x0FFF;
constexpr TVarType varArray = 0x2000;

enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

class Variant {
 public:
  Variant() noexcept = default;  // Empty
  Variant(bool v) noexcept;
  Variant(int8_t v) noexcept;    // varShortInt
  Variant(uint8_t v) noexcept;   // varByte
  Variant(int16_t v) noexcept;   // varSmallint
  Variant(uint16_t v) noexcept;  // varWord
  Variant(int v) noexcept;       // varInteger
  Variant(unsigned v) noexcept;  // varLongWord
  Variant(long v) noexcept;      // varInt64
  Variant(long long v) noexcept;
  Variant(unsigned long v) noexcept;  // varUInt64
  Variant(unsigned long long v) noexcept;
  Variant(float v) noexcept;   // varSingle
  Variant(double v) noexcept;  // varDouble (dates: VarFromDateTime)
  Variant(Currency v) noexcept;
  Variant(std::string v);
  Variant(std::string_view v);
  Variant(const char* v);
  Variant(char) = delete;  // ambiguous: a character or a number

  TVarType VarType() const noexcept { return type_; }
  bool IsEmpty() const noexcept { return type_ == varEmpty; }
  bool IsNull() const noexcept { return type_ == varNull; }
  bool IsArray() const noexcept { return (type_ & varArray) != 0; }

  // Conversions; EVariantError when impossible (see the file comment).
  bool AsBoolean() const;
  int AsInteger() const;
  int64_t AsInt64() const;
  uint64_t AsUInt64() const;
  double AsDouble() const;
  Currency AsCurrency() const;
  TDateTime AsDateTime() const;
  std::string AsString() const;

  // The text of a varString without a copy; EVariantError for any other type.
  const std::string& StringRef() const;

  // Arrays (EVariantError "Variant is not an array" on a non-array).
  int LowBound() const;
  int HighBound() const;
  Variant GetElement(int Index) const;  // "Variant or safe array index out of bounds"
  void PutElement(int Index, const Variant& Value);
  // The bytes of a byte array (varArray | varByte), read-only; no copy.
  std::span<const uint8_t> Bytes() const;
  // Writable bytes of a byte array; unshares the array first.
  std::span<uint8_t> MutableBytes();

  Variant operator-() const;
  Variant& operator+=(const Variant& other) { return *this = *this + other; }
  Variant& operator-=(const Variant& other) { return *this = *this - other; }

  // Arithmetic: Null operands give Null; Empty is 0 (or "" next to a string). string + string
  // concatenates; a string next to a number is converted to a number. Integer results keep
  // varInteger while they fit, then become varInt64, then varDouble. "/" always gives a double
  // (EZeroDivide for division by zero). Currency with integers or Currency stays Currency;
  // date + number is a date, date - date a double.
  friend Variant operator+(const Variant& a, const Variant& b);
  friend Variant operator-(const Variant& a, const Variant& b);
  friend Variant operator*(const Variant& a, const Variant& b);
  friend Variant operator/(const Variant& a, const Variant& b);

  // == is VarCompareValue == vrEqual (Null equals Null only). Ordering puts Null below every other
  // value (Empty orders as 0 or ""); values that cannot be compared raise EVariantError.
  friend bool operator==(const Variant& a, const Variant& b);
  friend bool operator<(const Variant& a, const Variant& b);
  friend bool operator>(const Variant& a, const Variant& b) { return b < a; }
  friend bool operator<=(const Variant& a, const Variant& b) { return !(b < a); }
  friend bool operator>=(const Variant& a, const Variant& b) { return !(a < b); }

  struct ArrayData;  // implementation detail

 private:
  friend Variant VarFromDateTime(TDateTime);
  friend Variant VarAsType(const Variant&, TVarType);
  friend Variant VarArrayCreate(int, int, TVarType);
  friend Variant VarArrayOf(std::span<const Variant>);
  friend Variant VarFromBytes(std::span<const uint8_t>);
  friend Variant Null();

  // Integers (and Boolean, Currency scaled) in i, unsigned 64 in u, floats and dates in d.
  using Payload = std::variant<std::monostate, int64_t, uint64_t, double,
                               std::shared_ptr<const std::string>, std::shared_ptr<ArrayData>>;

  ArrayData& UniqueArray();
  const ArrayData& Array() const;

  TVarType type_ = varEmpty;
  Payload payload_;
};

Variant Null();
Variant Unassigned();
Variant VarFromDateTime(TDateTime Value);

TVarType VarType(const Variant& V);
bool VarIsNull(const Variant& V);
bool VarIsEmpty(const Variant& V);
bool VarIsClear(const Variant& V);
bool VarIsArray(const Variant& V);
bool VarIsStr(const Variant& V);
bool VarIsNumeric(const Variant& V);  // VarIsOrdinal or VarIsFloat (dates are not numeric)
bool VarIsOrdinal(const Variant& V);  // integers and Boolean
bool VarIsFloat(const Variant& V);    // varSingle, varDouble, varCurrency
// "Integer", "String", "Array Byte", …, as in the conversion messages.
std::string VarTypeAsText(TVarType Type);

// Null gives "" (VarToStrDef: the default); everything else AsString.
std::string VarToStr(const Variant& V);
std::string VarToStrDef(const Variant& V, std::string_view Default);
TDateTime VarToDateTime(const Variant& V);
// Converts to a scalar type (varEmpty, varNull, any number kind, varDate, varString, varBoolean);
// arrays convert element-wise to an array of the element type varArray | T.
Variant VarAsType(const Variant& V, TVarType Type);

// vrEqual / vrLessThan / vrGreaterThan for comparable values, vrNotEqual when exactly one side
// is Null. Numbers (and dates, Booleans, Empty) compare numerically across kinds; two strings
// compare ordinally (bytes); a string and a number compare as numbers, a string and a date as
// dates (EVariantError when the string is not one). Arrays raise EVariantError.
TVariantRelationship VarCompareValue(const Variant& A, const Variant& B);
// Same type and equal value, or equal by VarCompareValue; never raises.
bool VarSameValue(const Variant& A, const Variant& B);

// One-dimensional arrays. Element types: any scalar type, or varVariant.
// EVariantError "Error creating variant or safe array" when HighBound < LowBound - 1.
Variant VarArrayCreate(int LowBound, int HighBound, TVarType ElementType);
Variant VarArrayOf(std::span<const Variant> Values);  // varArray | varVariant, from 0
Variant VarArrayOf(std::initializer_list<Variant> Values);
int VarArrayDimCount(const Variant& V);  // 0 for a non-array
int VarArrayLowBound(const Variant& V, int Dim = 1);
int VarArrayHighBound(const Variant& V, int Dim = 1);
Variant VarArrayGet(const Variant& A, int Index);
void VarArrayPut(Variant& A, const Variant& Value, int Index);

// BLOB values: a byte array indexed from 0.
Variant VarFromBytes(std::span<const uint8_t> Bytes);
Variant VarFromBytes(std::string_view Bytes);
// The bytes of a byte array, or the bytes of a string; EVariantError otherwise.
std::vector<uint8_t> VarToBytes(const Variant& V);
