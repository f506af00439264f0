/*
 * Variant is a type tag plus a std::variant payload. The signed integer kinds, Boolean and
 * Currency share an int64_t; UInt64 keeps a uint64_t; Single, Double and Date share a double.
 * Strings sit behind a shared_ptr to a const std::string, and arrays behind a shared_ptr to
 * ArrayData that is copied on the first write. The As* conversions read the payload directly for
 * their own kind and otherwise go through ToInt64, the rounding helpers or the text parsers,
 * throwing EVariantError through CastError when a value does not fit. VarCompareValue and
 * Arithmetic choose exact integer, currency, float or date handling from the pair of operand
 * kinds.
 */
#include "framework/core/variant.h"

#include <cmath>
#include <limits>

#include "framework/core/date_format.h"
#include "framework/core/math_errors.h"
#include "framework/core/number_convert.h"

// Storage for a one-dimensional array. varByte elements are packed in bytes, so Bytes() can hand
// out a span; every other element type is kept as Variants in items. low is the index of the first
// element.
struct Variant::ArrayData {
  TVarType elementType = varVariant;
  int low = 0;
  std::vector<Variant> items;  // every element type but varByte
  std::vector<uint8_t> bytes;  // varByte

  int64_t Count() const {
    return elementType == varByte ? static_cast<int64_t>(bytes.size())
                                  : static_cast<int64_t>(items.size());
  }
};

// Copies are passed around everywhere (fields, parameters, arrays): keep them to four words.
static_assert(sizeof(Variant) <= 32);

namespace {

using Limits64 = std::numeric_limits<int64_t>;

[[noreturn]] void CastError(TVarType from, TVarType to) {
  throw EVariantError("Could not convert variant of type (" + VarTypeAsText(from) +
                      ") into type (" + VarTypeAsText(to) + ")");
}

[[noreturn]] void InvalidOperation() { throw EVariantError("Invalid variant operation"); }

[[noreturn]] void NotAnArray() { throw EVariantError("Variant is not an array"); }

// Kinds whose payload is the int64_t alternative. Boolean is among them, stored as 0 or 1, but
// IsIntegerKind leaves it out. Currency also stores an int64_t yet is not listed.
bool IsSignedStored(TVarType t) {
  switch (t) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varBoolean:
      return true;
    default:
      return false;
  }
}

bool IsIntegerKind(TVarType t) { return (IsSignedStored(t) && t != varBoolean) || t == varUInt64; }

bool IsFloatKind(TVarType t) { return t == varSingle || t == varDouble || t == varDate; }

bool IsWideInteger(TVarType t) { return t == varInt64 || t == varUInt64; }

// Range of each integer kind.
void IntegerRange(TVarType t, int64_t& min, int64_t& max) {
  switch (t) {
    case varShortInt:
      min = -128;
      max = 127;
      return;
    case varByte:
      min = 0;
      max = 255;
      return;
    case varSmallint:
      min = -32768;
      max = 32767;
      return;
    case varWord:
      min = 0;
      max = 65535;
      return;
    case varInteger:
      min = std::numeric_limits<int32_t>::min();
      max = std::numeric_limits<int32_t>::max();
      return;
    case varLongWord:
      min = 0;
      max = std::numeric_limits<uint32_t>::max();
      return;
    default:
      min = Limits64::min();
      max = Limits64::max();
      return;
  }
}

// Banker's rounding of a double into [min, max]; false when out of range or not a number.
bool RoundToInt64(double d, int64_t min, int64_t max, int64_t& out) {
  // std::nearbyint follows the current rounding mode, round-half-to-even by default: 2.5 gives 2
  // and 3.5 gives 4.
  const double r = std::nearbyint(d);
  // Bounds are -2^63 inclusive and 2^63 exclusive, the range int64_t can hold. NaN fails both
  // comparisons and is rejected.
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return false;
  const int64_t v = static_cast<int64_t>(r);
  if (v < min || v > max) return false;
  out = v;
  return true;
}

// Currency to integer, halves to even.
int64_t CurrencyToInt(int64_t scaled) {
  // The truncated quotient q is corrected using twice the absolute remainder. More than half a
  // unit rounds away from zero, and exactly half rounds to the even quotient. For 2.5 units, q is
  // 2 and stays 2; for -3.5 units, q is -3, which is odd, so it becomes -4.
  int64_t q = scaled / Currency::kScale;
  const int64_t r = scaled % Currency::kScale;
  const int64_t twice = (r < 0 ? -r : r) * 2;
  if (twice > Currency::kScale || (twice == Currency::kScale && q % 2 != 0)) q += r < 0 ? -1 : 1;
  return q;
}

// Matches the "true" and "false" spellings regardless of ASCII case.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

// ---- construction ----

Variant::Variant(bool v) noexcept : type_(varBoolean), payload_(int64_t{v ? 1 : 0}) {}
Variant::Variant(int8_t v) noexcept : type_(varShortInt), payload_(int64_t{v}) {}
Variant::Variant(uint8_t v) noexcept : type_(varByte), payload_(int64_t{v}) {}
Variant::Variant(int16_t v) noexcept : type_(varSmallint), payload_(int64_t{v}) {}
Variant::Variant(uint16_t v) noexcept : type_(varWord), payload_(int64_t{v}) {}
Variant::Variant(int v) noexcept : type_(varInteger), payload_(int64_t{v}) {}
Variant::Variant(unsigned v) noexcept : type_(varLongWord), payload_(int64_t{v}) {}
// long maps to Int64 and unsigned long to UInt64 whatever their width.
Variant::Variant(long v) noexcept : type_(varInt64), payload_(int64_t{v}) {}
Variant::Variant(long long v) noexcept : type_(varInt64), payload_(static_cast<int64_t>(v)) {}
Variant::Variant(unsigned long v) noexcept : type_(varUInt64), payload_(uint64_t{v}) {}
Variant::Variant(unsigned long long v) noexcept
    : type_(varUInt64), payload_(static_cast<uint64_t>(v)) {}
// The float is widened and stored as a double; the varSingle tag makes AsString format it with 7
// significant digits.
Variant::Variant(float v) noexcept : type_(varSingle), payload_(double{v}) {}
Variant::Variant(double v) noexcept : type_(varDouble), payload_(v) {}
Variant::Variant(Currency v) noexcept : type_(varCurrency), payload_(v.Scaled()) {}
Variant::Variant(std::string v)
    : type_(varString), payload_(std::make_shared<const std::string>(std::move(v))) {}
Variant::Variant(std::string_view v) : Variant(std::string(v)) {}
// A null pointer gives an empty string.
Variant::Variant(const char* v) : Variant(std::string(v ? v : "")) {}

// A default Variant with only the tag changed.
Variant Null() {
  Variant v;
  v.type_ = varNull;
  return v;
}

Variant Unassigned() { return Variant(); }

// Every varDate read here uses std::get<double>, so the constructor taken for Value must store a
// double.
Variant VarFromDateTime(TDateTime Value) {
  Variant v(Value);
  v.type_ = varDate;
  return v;
}

// ---- conversions ----

bool Variant::AsBoolean() const {
  switch (type_) {
    case varEmpty:
      return false;
    case varString: {
      const std::string& s = *std::get<std::shared_ptr<const std::string>>(payload_);
      // Text is tried as true or false in any ASCII case, then as a number, where nonzero is true.
      // "0.0" is false; text that passes neither test throws.
      if (EqualsNoCase(s, "true")) return true;
      if (EqualsNoCase(s, "false")) return false;
      double d;
      if (TryStrToFloat(s, d)) return d != 0;
      CastError(type_, varBoolean);
    }
    case varUInt64:
      return std::get<uint64_t>(payload_) != 0;
    case varSingle:
    case varDouble:
    case varDate:
      return std::get<double>(payload_) != 0;
    default:
      // Integer kinds, Boolean and Currency all hold an int64_t, so any nonzero payload is true.
      // Null and arrays throw.
      if (IsSignedStored(type_) || type_ == varCurrency) return std::get<int64_t>(payload_) != 0;
      CastError(type_, varBoolean);
  }
}

namespace {

// Shared narrowing path for the integer conversions. Each source kind becomes an int64_t, which is
// then checked against [min, max]; target only names the type in the error.
int64_t ToInt64(const Variant& v, TVarType target, int64_t min, int64_t max) {
  int64_t out = 0;
  bool ok = true;
  switch (v.VarType()) {
    case varEmpty:
      out = 0;
      break;
    case varBoolean:
      // True converts to -1.
      out = v.AsBoolean() ? -1 : 0;
      break;
    case varUInt64: {
      const uint64_t u = v.AsUInt64();
      // A UInt64 above INT64_MAX fails instead of wrapping.
      ok = u <= static_cast<uint64_t>(Limits64::max());
      out = static_cast<int64_t>(u);
      break;
    }
    case varSingle:
    case varDouble:
    case varDate:
      // Float kinds round half to even and must land in [min, max]: 2.5 to Integer gives 2, and
      // 1e10 to Integer throws.
      ok = RoundToInt64(v.AsDouble(), min, max, out);
      break;
    case varCurrency:
      out = CurrencyToInt(v.AsCurrency().Scaled());
      break;
    case varString: {
      const std::string& s = v.StringRef();
      double d;
      // Integer text is tried first, so large values keep full precision. Other numeric text is
      // parsed as a float and rounded, so "2.5" gives 2.
      if (!TryStrToInt64(s, out)) {
        ok = TryStrToFloat(s, d) && RoundToInt64(d, min, max, out);
      }
      break;
    }
    default:
      // Reached by the integer kinds, which AsInt64 reads directly without coming back here, and
      // by Null, arrays and unknown tags, which throw.
      if (!IsIntegerKind(v.VarType())) CastError(v.VarType(), target);
      out = v.AsInt64();
      break;
  }
  if (!ok || out < min || out > max) CastError(v.VarType(), target);
  return out;
}

}  // namespace

int64_t Variant::AsInt64() const {
  // Kinds already stored as int64_t are returned as they are. Every other kind goes through
  // ToInt64 with the full Int64 range.
  if (IsSignedStored(type_) && type_ != varBoolean) return std::get<int64_t>(payload_);
  return ToInt64(*this, varInt64, Limits64::min(), Limits64::max());
}

int Variant::AsInteger() const {
  return static_cast<int>(ToInt64(*this, varInteger, std::numeric_limits<int32_t>::min(),
                                  std::numeric_limits<int32_t>::max()));
}

uint64_t Variant::AsUInt64() const {
  if (type_ == varUInt64) return std::get<uint64_t>(payload_);
  if (type_ == varString) {
    int64_t v;
    // Text that fits int64_t is read normally and must not be negative.
    if (!TryStrToInt64(StringRef(), v)) {
      // Beyond Int64: read the decimal digits directly.
      const std::string& s = StringRef();
      uint64_t u = 0;
      if (s.empty()) CastError(type_, varUInt64);
      for (char c : s) {
        // The overflow test runs before the multiply: u may not exceed (UINT64_MAX - digit) / 10.
        // "18446744073709551615" is accepted and "18446744073709551616" throws. Any non-digit,
        // including a sign or a space, throws.
        if (c < '0' || c > '9' || u > (std::numeric_limits<uint64_t>::max() - (c - '0')) / 10)
          CastError(type_, varUInt64);
        u = u * 10 + (c - '0');
      }
      return u;
    }
    if (v < 0) CastError(type_, varUInt64);
    return static_cast<uint64_t>(v);
  }
  if (IsFloatKind(type_)) {
    const double d = std::nearbyint(std::get<double>(payload_));
    // The upper bound is 2^64. NaN fails the test, and a value that rounds to -0 passes: -0.4
    // yields 0.
    if (!(d >= 0 && d < 18446744073709551616.0)) CastError(type_, varUInt64);
    return static_cast<uint64_t>(d);
  }
  // The remaining kinds go through ToInt64 limited to [0, INT64_MAX]. True, which is -1, throws.
  return static_cast<uint64_t>(ToInt64(*this, varUInt64, 0, Limits64::max()));
}

double Variant::AsDouble() const {
  switch (type_) {
    case varEmpty:
      return 0;
    case varBoolean:
      // True reads as -1, the same as in the integer conversions.
      return AsBoolean() ? -1 : 0;
    case varSingle:
    case varDouble:
    case varDate:
      return std::get<double>(payload_);
    case varCurrency:
      return Currency::FromScaled(std::get<int64_t>(payload_)).ToDouble();
    case varUInt64:
      // UInt64 values above 2^53 may lose low bits in the conversion.
      return static_cast<double>(std::get<uint64_t>(payload_));
    case varString: {
      double d;
      if (!TryStrToFloat(StringRef(), d)) CastError(type_, varDouble);
      return d;
    }
    default:
      if (IsIntegerKind(type_)) return static_cast<double>(std::get<int64_t>(payload_));
      CastError(type_, varDouble);
  }
}

Currency Variant::AsCurrency() const {
  Currency c;
  switch (type_) {
    case varEmpty:
      return c;
    case varCurrency:
      return Currency::FromScaled(std::get<int64_t>(payload_));
    case varString:
      if (!TryStrToCurr(StringRef(), c)) CastError(type_, varCurrency);
      return c;
    case varSingle:
    case varDouble:
    case varDate:
    case varUInt64:
      // Float kinds and UInt64 go through double, and fail when TryFloatToCurr cannot represent
      // the value.
      if (!TryFloatToCurr(AsDouble(), c)) CastError(type_, varCurrency);
      return c;
    default: {
      if (!IsIntegerKind(type_) && type_ != varBoolean) CastError(type_, varCurrency);
      const int64_t i = type_ == varBoolean ? (AsBoolean() ? -1 : 0) : std::get<int64_t>(payload_);
      // Checks that i * kScale fits in int64_t before multiplying.
      if (i > Limits64::max() / Currency::kScale || i < Limits64::min() / Currency::kScale)
        CastError(type_, varCurrency);
      return Currency::FromScaled(i * Currency::kScale);
    }
  }
}

TDateTime Variant::AsDateTime() const {
  // Strings are parsed as date and time text, not as numbers. Every other kind except Null and
  // arrays gives its double value, so Empty is 0.
  if (type_ == varString) {
    TDateTime d;
    if (!TryStrToDateTime(StringRef(), d)) CastError(type_, varDate);
    return d;
  }
  if (type_ == varNull || IsArray()) CastError(type_, varDate);
  return AsDouble();
}

std::string Variant::AsString() const {
  switch (type_) {
    case varEmpty:
      return "";
    case varBoolean:
      return AsBoolean() ? "True" : "False";
    case varString:
      return StringRef();
    case varUInt64:
      return std::to_string(std::get<uint64_t>(payload_));
    case varSingle:
      // Single is printed with 7 significant digits, so digits beyond float precision picked up in
      // the widening are not shown.
      return FloatToStrF(std::get<double>(payload_), ffGeneral, 7, 0);
    case varDouble:
      return FloatToStr(std::get<double>(payload_));
    case varDate:
      return DateTimeToStr(std::get<double>(payload_));
    case varCurrency:
      return CurrToStr(Currency::FromScaled(std::get<int64_t>(payload_)));
    default:
      if (IsIntegerKind(type_)) return std::to_string(std::get<int64_t>(payload_));
      CastError(type_, varString);
  }
}

// The reference points into the shared string. It stays valid while this Variant, or a copy
// sharing the string, keeps it.
const std::string& Variant::StringRef() const {
  if (type_ != varString) CastError(type_, varString);
  return *std::get<std::shared_ptr<const std::string>>(payload_);
}

// ---- arrays ----

const Variant::ArrayData& Variant::Array() const {
  if (!IsArray()) NotAnArray();
  return *std::get<std::shared_ptr<ArrayData>>(payload_);
}

// Copy-on-write: the ArrayData is copied when another Variant shares it, so writes through this
// one never appear in copies made earlier.
Variant::ArrayData& Variant::UniqueArray() {
  if (!IsArray()) NotAnArray();
  auto& data = std::get<std::shared_ptr<ArrayData>>(payload_);
  if (data.use_count() > 1) data = std::make_shared<ArrayData>(*data);
  return *data;
}

int Variant::LowBound() const { return Array().low; }

// An empty array has HighBound equal to low - 1.
int Variant::HighBound() const {
  const ArrayData& a = Array();
  return static_cast<int>(a.low + a.Count() - 1);
}

namespace {

// Index arithmetic is done in int64_t so index - low cannot overflow int. With low 1, index 3
// gives slot 2.
int64_t Slot(const Variant::ArrayData& a, int index) {
  const int64_t slot = static_cast<int64_t>(index) - a.low;
  if (slot < 0 || slot >= a.Count())
    throw EVariantError("Variant or safe array index out of bounds");
  return slot;
}

}  // namespace

Variant Variant::GetElement(int Index) const {
  const ArrayData& a = Array();
  const int64_t slot = Slot(a, Index);
  // Byte elements come back as a varByte Variant built from the stored byte.
  if (a.elementType == varByte) return Variant(a.bytes[slot]);
  return a.items[slot];
}

void Variant::PutElement(int Index, const Variant& Value) {
  // Bounds are checked on the shared data first, so an out-of-range index throws before any copy
  // is made.
  Slot(Array(), Index);  // check before unsharing
  ArrayData& a = UniqueArray();
  const int64_t slot = Slot(a, Index);
  // Byte arrays accept any value that converts into 0 to 255. Typed arrays convert the value with
  // VarAsType. Variant arrays store it as given.
  if (a.elementType == varByte)
    a.bytes[slot] = static_cast<uint8_t>(ToInt64(Value, varByte, 0, 255));
  else if (a.elementType == varVariant)
    a.items[slot] = Value;
  else
    a.items[slot] = VarAsType(Value, a.elementType);
}

std::span<const uint8_t> Variant::Bytes() const {
  const ArrayData& a = Array();
  if (a.elementType != varByte) CastError(type_, varArray | varByte);
  return a.bytes;
}

std::span<uint8_t> Variant::MutableBytes() {
  // The element type is checked before unsharing. The span points into this Variant's own copy of
  // the bytes.
  if (Array().elementType != varByte) CastError(type_, varArray | varByte);
  return UniqueArray().bytes;
}

Variant VarArrayCreate(int LowBound, int HighBound, TVarType ElementType) {
  // The count is worked out in int64_t. Low 0 and high -1 give an empty array; a high bound below
  // low - 1 throws.
  const int64_t count = static_cast<int64_t>(HighBound) - LowBound + 1;
  const bool scalar = ElementType == varVariant || ElementType == varString ||
                      ElementType == varBoolean || ElementType == varCurrency ||
                      IsIntegerKind(ElementType) || IsFloatKind(ElementType);
  if (count < 0 || !scalar) throw EVariantError("Error creating variant or safe array");
  auto data = std::make_shared<Variant::ArrayData>();
  data->elementType = ElementType;
  data->low = LowBound;
  if (ElementType == varByte) {
    data->bytes.assign(static_cast<size_t>(count), 0);
  } else {
    // Typed elements start as 0 converted to the element type, so Boolean elements start False and
    // String elements start "0". Variant elements start Unassigned.
    const Variant zero = ElementType == varVariant ? Variant() : VarAsType(Variant(0), ElementType);
    data->items.assign(static_cast<size_t>(count), zero);
  }
  Variant v;
  v.type_ = varArray | ElementType;
  v.payload_ = std::move(data);
  return v;
}

// Values are copied into a varVariant array with the default low bound of 0.
Variant VarArrayOf(std::span<const Variant> Values) {
  auto data = std::make_shared<Variant::ArrayData>();
  data->items.assign(Values.begin(), Values.end());
  Variant v;
  v.type_ = varArray | varVariant;
  v.payload_ = std::move(data);
  return v;
}

Variant VarArrayOf(std::initializer_list<Variant> Values) {
  return VarArrayOf(std::span<const Variant>(Values.begin(), Values.size()));
}

Variant VarFromBytes(std::span<const uint8_t> Bytes) {
  auto data = std::make_shared<Variant::ArrayData>();
  data->elementType = varByte;
  data->bytes.assign(Bytes.begin(), Bytes.end());
  Variant v;
  v.type_ = varArray | varByte;
  v.payload_ = std::move(data);
  return v;
}

Variant VarFromBytes(std::string_view Bytes) {
  return VarFromBytes(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size()));
}

// Strings give their bytes and byte arrays their content. Other arrays give each element converted
// into 0 to 255; non-arrays throw.
std::vector<uint8_t> VarToBytes(const Variant& V) {
  if (V.VarType() == varString) {
    const std::string& s = V.StringRef();
    return std::vector<uint8_t>(s.begin(), s.end());
  }
  if (V.VarType() == (varArray | varByte)) {
    const auto bytes = V.Bytes();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  }
  if (!V.IsArray()) CastError(V.VarType(), varArray | varByte);
  std::vector<uint8_t> out;
  for (int i = V.LowBound(); i <= V.HighBound(); ++i)
    out.push_back(static_cast<uint8_t>(ToInt64(V.GetElement(i), varByte, 0, 255)));
  return out;
}

// Arrays here have exactly one dimension.
int VarArrayDimCount(const Variant& V) { return V.IsArray() ? 1 : 0; }

namespace {
void CheckDim(const Variant& V, int Dim) {
  if (!V.IsArray()) NotAnArray();
  if (Dim != 1) throw EVariantError("Variant or safe array index out of bounds");
}
}  // namespace

int VarArrayLowBound(const Variant& V, int Dim) {
  CheckDim(V, Dim);
  return V.LowBound();
}

int VarArrayHighBound(const Variant& V, int Dim) {
  CheckDim(V, Dim);
  return V.HighBound();
}

Variant VarArrayGet(const Variant& A, int Index) { return A.GetElement(Index); }

void VarArrayPut(Variant& A, const Variant& Value, int Index) { A.PutElement(Index, Value); }

// ---- type queries ----

TVarType VarType(const Variant& V) { return V.VarType(); }
bool VarIsNull(const Variant& V) { return V.IsNull(); }
bool VarIsEmpty(const Variant& V) { return V.IsEmpty(); }
bool VarIsClear(const Variant& V) { return V.IsEmpty(); }
bool VarIsArray(const Variant& V) { return V.IsArray(); }
bool VarIsStr(const Variant& V) { return V.VarType() == varString; }
bool VarIsOrdinal(const Variant& V) {
  return IsIntegerKind(V.VarType()) || V.VarType() == varBoolean;
}
bool VarIsFloat(const Variant& V) {
  const TVarType t = V.VarType();
  return t == varSingle || t == varDouble || t == varCurrency;
}
bool VarIsNumeric(const Variant& V) { return VarIsOrdinal(V) || VarIsFloat(V); }

std::string VarTypeAsText(TVarType Type) {
  // An array type prints as "Array " plus its element name: varArray | varByte gives "Array Byte".
  if (Type & varArray) return "Array " + VarTypeAsText(Type & varTypeMask);
  switch (Type) {
    case varEmpty:
      return "Empty";
    case varNull:
      return "Null";
    case varSmallint:
      return "Smallint";
    case varInteger:
      return "Integer";
    case varSingle:
      return "Single";
    case varDouble:
      return "Double";
    case varCurrency:
      return "Currency";
    case varDate:
      return "Date";
    case varBoolean:
      return "Boolean";
    case varVariant:
      return "Variant";
    case varShortInt:
      return "ShortInt";
    case varByte:
      return "Byte";
    case varWord:
      return "Word";
    case varLongWord:
      return "LongWord";
    case varInt64:
      return "Int64";
    case varUInt64:
      return "UInt64";
    case varString:
      return "String";
    default:
      return "Unknown";
  }
}

// Null gives an empty string; Empty also gives "" through AsString.
std::string VarToStr(const Variant& V) { return V.IsNull() ? std::string() : V.AsString(); }

std::string VarToStrDef(const Variant& V, std::string_view Default) {
  return V.IsNull() ? std::string(Default) : V.AsString();
}

TDateTime VarToDateTime(const Variant& V) { return V.AsDateTime(); }

Variant VarAsType(const Variant& V, TVarType Type) {
  if (Type == V.VarType()) return V;
  if (Type == varEmpty) return Variant();
  if (Type == varNull) return Null();
  // varVariant as a target keeps V unchanged.
  if (Type == varVariant) return V;
  // Null converts only to Empty, Null or Variant. Arrays convert only to array types, and scalars
  // only to scalar types.
  if (V.IsNull() || V.IsArray() != ((Type & varArray) != 0)) CastError(V.VarType(), Type);
  if (Type & varArray) {
    const TVarType element = Type & varTypeMask;
    // The bounds are kept, and each element is converted by PutElement on the new typed array.
    Variant out = VarArrayCreate(V.LowBound(), V.HighBound(), element);
    for (int i = V.LowBound(); i <= V.HighBound(); ++i) out.PutElement(i, V.GetElement(i));
    return out;
  }
  switch (Type) {
    case varBoolean:
      return Variant(V.AsBoolean());
    case varSingle:
      return Variant(static_cast<float>(V.AsDouble()));
    case varDouble:
      return Variant(V.AsDouble());
    case varCurrency:
      return Variant(V.AsCurrency());
    case varDate:
      return VarFromDateTime(V.AsDateTime());
    case varString:
      return Variant(V.AsString());
    case varUInt64:
      return Variant(static_cast<unsigned long long>(V.AsUInt64()));
    default:
      break;
  }
  // Remaining targets must be integer kinds. ToInt64 enforces the target's range from
  // IntegerRange, so 300 to Byte throws.
  if (!IsIntegerKind(Type)) CastError(V.VarType(), Type);
  int64_t min, max;
  IntegerRange(Type, min, max);
  Variant out;
  // Tag and payload are set directly because the constructors would choose their own tags.
  out.type_ = Type;
  out.payload_ = ToInt64(V, Type, min, max);
  return out;
}

// ---- comparison ----

namespace {

// Uses only operator<, so it serves for bool, __int128 and double alike.
int Sign3(auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); }

TVariantRelationship FromSign(int s) {
  return s < 0 ? vrLessThan : (s > 0 ? vrGreaterThan : vrEqual);
}

bool IsNumberLike(TVarType t) {
  return t == varEmpty || t == varBoolean || t == varCurrency || IsIntegerKind(t) || IsFloatKind(t);
}

}  // namespace

TVariantRelationship VarCompareValue(const Variant& A, const Variant& B) {
  const TVarType ta = A.VarType(), tb = B.VarType();
  if (A.IsArray() || B.IsArray()) InvalidOperation();
  // Null equals only Null and is never reported as less or greater.
  if (A.IsNull() || B.IsNull()) return A.IsNull() && B.IsNull() ? vrEqual : vrNotEqual;
  // String and Empty compare as bytes, with Empty read as "".
  if ((ta == varString || ta == varEmpty) && (tb == varString || tb == varEmpty)) {
    const int c = VarToStr(A).compare(VarToStr(B));
    return FromSign(c);
  }
  // The string is read as a Boolean here, and false orders below true, even though True counts as
  // -1 in the numeric paths.
  if ((ta == varBoolean && tb == varString) || (tb == varBoolean && ta == varString))
    return FromSign(Sign3(A.AsBoolean(), B.AsBoolean()));
  // Exact path for Empty, Boolean, Currency and the integer kinds, taken only when neither side is
  // a float kind.
  if (IsNumberLike(ta) && IsNumberLike(tb) && !IsFloatKind(ta) && !IsFloatKind(tb)) {
    if (ta == varCurrency || tb == varCurrency) {
      // Scaled integers compare exactly; beyond the Currency range fall back to doubles.
      const Variant* sides[2] = {&A, &B};
      __int128 v[2];
      for (int i = 0; i < 2; ++i) {
        const Variant& s = *sides[i];
        // Non-Currency sides are multiplied by kScale in __int128 so they line up with Currency's
        // scaled value; even UInt64 max fits.
        v[i] = s.VarType() == varCurrency ? s.AsCurrency().Scaled()
               : s.VarType() == varUInt64
                   ? static_cast<__int128>(s.AsUInt64()) * Currency::kScale
                   : static_cast<__int128>(s.VarType() == varBoolean ? (s.AsBoolean() ? -1 : 0)
                                                                     : s.AsInt64()) *
                         Currency::kScale;
      }
      return FromSign(Sign3(v[0], v[1]));
    }
    // __int128 holds the full Int64 and UInt64 ranges, so UInt64 max compares above Int64 max
    // without wrapping.
    auto wide = [](const Variant& s) -> __int128 {
      if (s.VarType() == varUInt64) return s.AsUInt64();
      if (s.VarType() == varBoolean) return s.AsBoolean() ? -1 : 0;
      return s.AsInt64();
    };
    return FromSign(Sign3(wide(A), wide(B)));
  }
  // A string next to a date is read as a date, elsewhere as a number.
  const double a = ta == varString && tb == varDate ? A.AsDateTime() : A.AsDouble();
  const double b = tb == varString && ta == varDate ? B.AsDateTime() : B.AsDouble();
  // A NaN on either side is neither less, greater nor equal.
  if (std::isnan(a) || std::isnan(b)) return vrNotEqual;
  return FromSign(Sign3(a, b));
}

bool operator==(const Variant& a, const Variant& b) { return VarCompareValue(a, b) == vrEqual; }

bool operator<(const Variant& a, const Variant& b) {
  // Null sorts before every non-Null value, and Null is not less than Null, which makes it the
  // least element in a sort.
  if (a.IsNull()) return !b.IsNull();
  if (b.IsNull()) return false;
  return VarCompareValue(a, b) == vrLessThan;
}

bool VarSameValue(const Variant& A, const Variant& B) {
  if (A.IsArray() || B.IsArray()) {
    // Arrays must match in full type and bounds before their elements are compared. When only one
    // side is an array, the type test alone returns false.
    if (A.VarType() != B.VarType() || A.LowBound() != B.LowBound() ||
        A.HighBound() != B.HighBound())
      return false;
    if (A.VarType() == (varArray | varByte)) {
      const auto x = A.Bytes(), y = B.Bytes();
      return std::equal(x.begin(), x.end(), y.begin(), y.end());
    }
    for (int i = A.LowBound(); i <= A.HighBound(); ++i)
      if (!VarSameValue(A.GetElement(i), B.GetElement(i))) return false;
    return true;
  }
  // Null and Empty match only the same kind, so Empty is not the same value as "" or 0.
  if (A.IsNull() || B.IsNull() || A.IsEmpty() || B.IsEmpty()) return A.VarType() == B.VarType();
  try {
    // Conversion failures from the Exception family, such as "abc" against 1, count as different
    // instead of escaping.
    return VarCompareValue(A, B) == vrEqual;
  } catch (const Exception&) {
    return false;
  }
}

// ---- arithmetic ----

namespace {

enum class Op { Add, Sub, Mul, Div };

// Picks the narrowest result type. Integer is used when neither operand was Int64 or UInt64 and
// the value fits 32 bits; then Int64; then UInt64 if an operand was unsigned; otherwise Double.
// Integer 2147483647 + 1 gives Int64 2147483648.
Variant IntegerResult(__int128 r, bool wide, bool anyUnsigned) {
  if (!wide && r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max())
    return Variant(static_cast<int>(r));
  if (r >= Limits64::min() && r <= Limits64::max()) return Variant(static_cast<long long>(r));
  if (anyUnsigned && r >= 0 && r <= static_cast<__int128>(std::numeric_limits<uint64_t>::max()))
    return Variant(static_cast<unsigned long long>(r));
  return Variant(static_cast<double>(r));
}

__int128 WideInteger(const Variant& v) {
  switch (v.VarType()) {
    case varEmpty:
      return 0;
    case varBoolean:
      return v.AsBoolean() ? -1 : 0;
    case varUInt64:
      return v.AsUInt64();
    default:
      return v.AsInt64();
  }
}

bool IsIntegerOperand(TVarType t) { return t == varEmpty || t == varBoolean || IsIntegerKind(t); }

double FloatOp(Op op, double a, double b) {
  switch (op) {
    case Op::Add:
      return a + b;
    case Op::Sub:
      return a - b;
    case Op::Mul:
      return a * b;
    default:
      if (b == 0) throw EZeroDivide("Floating point division by zero");
      return a / b;
  }
}

Variant Arithmetic(const Variant& a, const Variant& b, Op op) {
  if (a.IsArray() || b.IsArray()) InvalidOperation();
  if (a.IsNull() || b.IsNull()) return Null();
  const TVarType ta = a.VarType(), tb = b.VarType();
  // + concatenates only when both sides are String or Empty and at least one is String. "1" + 2
  // falls through to the double path and gives Double 3.
  if (op == Op::Add && (ta == varString || tb == varString) &&
      (ta == varString || ta == varEmpty) && (tb == varString || tb == varEmpty))
    return Variant(VarToStr(a) + VarToStr(b));
  if (op != Op::Div && IsIntegerOperand(ta) && IsIntegerOperand(tb)) {
    // Empty, Boolean and integer operands are widened to __int128, so adding or subtracting any
    // two 64-bit values cannot overflow.
    const __int128 x = WideInteger(a), y = WideInteger(b);
    const __int128 r = op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y;
    return IntegerResult(r, IsWideInteger(ta) || IsWideInteger(tb),
                         ta == varUInt64 || tb == varUInt64);
  }
  // Currency arithmetic applies when one side is Currency and the other is Currency or an integer
  // operand.
  const bool currency = (ta == varCurrency || tb == varCurrency) &&
                        (ta == varCurrency || IsIntegerOperand(ta)) &&
                        (tb == varCurrency || IsIntegerOperand(tb));
  if (currency && op != Op::Div) {
    try {
      const Currency x = a.AsCurrency(), y = b.AsCurrency();
      return Variant(op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y);
    } catch (const EOverflow&) {
      return Variant(FloatOp(op, a.AsDouble(), b.AsDouble()));
    } catch (const EVariantError&) {
      return Variant(FloatOp(op, a.AsDouble(), b.AsDouble()));
    }
  }
  // Everything else, and every division, is computed in double: Integer 7 / Integer 2 gives Double
  // 3.5.
  const double r = FloatOp(op, a.AsDouble(), b.AsDouble());
  const bool dateA = ta == varDate, dateB = tb == varDate;
  // Date + number and number + Date give a Date, and so does Date - number. Date - Date and Date +
  // Date give a plain Double.
  if ((op == Op::Add && (dateA != dateB)) || (op == Op::Sub && dateA && !dateB))
    return VarFromDateTime(r);
  return Variant(r);
}

}  // namespace

Variant operator+(const Variant& a, const Variant& b) { return Arithmetic(a, b, Op::Add); }
Variant operator-(const Variant& a, const Variant& b) { return Arithmetic(a, b, Op::Sub); }
Variant operator*(const Variant& a, const Variant& b) { return Arithmetic(a, b, Op::Mul); }
Variant operator/(const Variant& a, const Variant& b) { return Arithmetic(a, b, Op::Div); }

Variant Variant::operator-() const {
  if (IsNull()) return Null();
  switch (type_) {
    case varCurrency:
      return Variant(-AsCurrency());
    case varDate:
      return VarFromDateTime(-AsDouble());
    case varSingle:
    case varDouble:
    case varString:
      return Variant(-AsDouble());
    default:
      // Integer kinds, Boolean and Empty are negated as 0 - value on the integer path. Integer
      // -2147483648 becomes Int64 2147483648, and True becomes Integer 1.
      return Variant(0) - *this;
  }
}
