/*
 * Holds the value of one declared bind variable. Most types use a flat buffer of element_count_
 * fixed-size elements, each with its own null indicator; complex types hold an object pointer
 * instead, and timestamps may hold a date-time. Declare fixes the type and sizes. SetValue resizes
 * the variable, or fills a PL/SQL table, and writes each element through PutValue, which
 * dispatches by type. Value and ValueAsText read the value back, and PutStoredBytes and
 * StoredBytes move the single value to and from a stored form. Long, long raw and substitution
 * values replace the whole buffer with a buffer of their own length.
 */
#include "oracle/query/variable_data.h"

#include <algorithm>
#include <cstring>

#include "framework/core/date_format.h"
#include "framework/core/utf8.h"
#include "oracle/query/buffer_values.h"
#include "oracle/query/complex_objects.h"
#include "oracle/query/line_breaks.h"
#include "oracle/query/oracle_date.h"
#include "oracle/query/type_codes.h"

namespace {

// A buffer larger than this is a mistake (or a damaged stored form), not a working set.
constexpr int64_t kMaxBufferBytes = int64_t(256) << 20;
// This is the largest string size Resize accepts; one more byte is added for the terminator.
constexpr int32_t kMaxStringSize = 32512;

[[noreturn]] void Fail(const std::string& Message) { throw Exception(Message); }

Variant PointerVariant(const TObject* Object) {
  // Complex values travel as the object's address in a 64-bit integer, and ResolveComplexObject
  // turns such a number back into the object.
  return Variant(static_cast<int64_t>(reinterpret_cast<intptr_t>(Object)));
}

std::string ServerText(const Variant& Value, const TVariableSettings& Settings) {
  std::string text = Value.AsString();
  // Line breaks are converted for the server only when the settings ask for it.
  return Settings.LineBreakRules() ? TextToServer(text) : text;
}

}  // namespace

TVariableData::TVariableData(TCollection* Collection) : TCollectionItem(Collection) {}

void TVariableData::Declare(const std::string& Name, int DataType) {
  if (!IsVariableType(DataType)) Fail("Unsupported variable type");
  name_ = Name;
  data_type_ = DataType;
  complex_ = IsComplexType(DataType);
  element_size_ = DeclaredElementSize(DataType);
  element_count_ = 1;
  low_bound_ = 0;
  value_length_ = 0;
  plsql_table_ = false;
  table_count_ = 0;
  // One null indicator exists even before a value is set. indicators_ always keeps at least one
  // entry.
  indicators_.assign(1, -1);
  AllocateBuffer(1);
}

void TVariableData::AllocateBuffer(int32_t Count) {
  if (complex_) return;
  // At least one element is allocated even for Count 0, so Element(0) stays valid. For example,
  // otInteger with Count 10 gives 40 bytes.
  int64_t bytes = int64_t(std::max(Count, 1)) * element_size_;
  if (bytes > kMaxBufferBytes) throw EOutOfMemory("Out of memory for variable " + name_);
  buffer_.assign(static_cast<size_t>(bytes), 0);
  // The buffer may now live at another address, so any binding to it is forgotten.
  ForgetBinding();
}

void TVariableData::ReplaceBuffer(const void* Bytes, int32_t Count) {
  // The whole value becomes a single element of Count bytes, so element_size_ changes with each
  // value. Count 0 leaves an empty buffer.
  element_size_ = Count;
  AllocateBuffer(1);
  if (Count > 0) std::memcpy(buffer_.data(), Bytes, size_t(Count));
}

void TVariableData::SetComplexObject(TObject* Value) {
  object_ = Value;
  indicators_[0] = Value ? 0 : -1;
}

void TVariableData::Resize(int32_t Count, int32_t StringSize, int MaxBoundStringLength) {
  if (Count < 0) Count = 0;
  // A StringSize of 0 or less keeps the element size. Otherwise the size already matches when it
  // holds StringSize characters plus the NUL.
  bool same_size = StringSize <= 0 || StringSize == element_size_ - 1;
  // When neither the count nor the size changes, the existing values are kept. Any real resize
  // clears every element to null.
  if (Count == element_count_ && same_size) return;
  if (OwnsBuffer()) {
    if (data_type_ == otString || data_type_ == otChar)
      element_size_ = std::min(element_size_, MaxBoundStringLength + 1);
    // An explicit StringSize overrides that cap but is limited to kMaxStringSize: a StringSize of
    // 40000 gives 32513.
    if (StringSize > 0) element_size_ = std::min(StringSize, kMaxStringSize) + 1;
    AllocateBuffer(Count);
  }
  indicators_.assign(size_t(std::max(Count, 1)), -1);
  element_count_ = Count;
}

void TVariableData::MakePLSQLTable(int32_t TableSize, int32_t StringSize,
                                   int MaxBoundStringLength) {
  plsql_table_ = true;
  // The table starts with no filled elements; SetValue records how many an array fills.
  table_count_ = 0;
  Resize(TableSize, StringSize, MaxBoundStringLength);
}

void TVariableData::PutText(int Index, const Variant& Value, const TVariableSettings& Settings) {
  std::string text = ServerText(Value, Settings);
  if (data_type_ == otSubstitution || data_type_ == otLong) {
    // Substitution and long values are always a single element sized to the text plus its NUL,
    // whatever Index is.
    if (text.size() >= size_t(kMaxBufferBytes))
      throw EOutOfMemory("Out of memory for variable " + name_);
    ReplaceBuffer(text.c_str(), static_cast<int32_t>(text.size() + 1));
    value_length_ = static_cast<int32_t>(text.size());
    indicators_[0] = 0;
    return;
  }
  // Other text is cut by utf8::SafePrefixLength to at most element_size_ - 1 bytes, leaving room
  // for the NUL.
  size_t length = utf8::SafePrefixLength(text, size_t(element_size_ - 1));
  uint8_t* element = Element(Index);
  std::memcpy(element, text.data(), length);
  element[length] = 0;
  indicators_[Index] = 0;
}

void TVariableData::PutDate(int Index, const Variant& Value, const TVariableSettings& Settings) {
  // A string is parsed as a date; any other value is taken as the date-time number.
  TDateTime date =
      Value.VarType() == varString ? StrToDateTime(Value.StringRef()) : Value.AsDouble();
  // A zero date is stored as null only while ZeroDateMeansNull is set.
  if (date == 0 && Settings.ZeroDateMeansNull()) {
    indicators_[Index] = -1;
    return;
  }
  TOracleDateBytes bytes = EncodeOracleDate(date);
  std::memcpy(Element(Index), bytes.data(), bytes.size());
  indicators_[Index] = 0;
}

void TVariableData::PutLongRaw(const Variant& Value) {
  std::vector<uint8_t> bytes;
  // Accepts a string, a byte array, or a variant array whose elements are each 0 to 255. For
  // example, a variant array [1, 300] fails on 300.
  if (Value.VarType() == varString) {
    const std::string& s = Value.StringRef();
    bytes.assign(s.begin(), s.end());
  } else if (Value.VarType() == (varArray | varByte)) {
    auto span = Value.Bytes();
    bytes.assign(span.begin(), span.end());
  } else if (Value.VarType() == (varArray | varVariant)) {
    for (int i = Value.LowBound(); i <= Value.HighBound(); ++i) {
      int b = Value.GetElement(i).AsInteger();
      if (b < 0 || b > 255) Fail("Only one-dimensional array of bytes allowed for " + name_);
      bytes.push_back(static_cast<uint8_t>(b));
    }
  } else {
    Fail("Only one-dimensional array of bytes allowed for " + name_);
  }
  if (bytes.size() >= size_t(kMaxBufferBytes))
    throw EOutOfMemory("Out of memory for variable " + name_);
  ReplaceBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  value_length_ = static_cast<int32_t>(bytes.size());
  indicators_[0] = 0;
}

void TVariableData::PutTimestamp(const Variant& Value, const TVariableSettings& Settings) {
  // Clears both forms first, so at most one of object_ and date_time_ holds the value.
  object_ = nullptr;
  date_time_ = 0;
  // An integer that is not a boolean is taken as the address of a timestamp object. Any other
  // value is kept as a date-time in date_time_.
  if (VarIsOrdinal(Value) && Value.VarType() != varBoolean) {
    object_ = ResolveComplexObject(data_type_, Value.AsInt64(), name_);
    indicators_[0] = object_ ? 0 : -1;
    return;
  }
  date_time_ = Value.VarType() == varString ? StrToDateTime(Value.StringRef()) : Value.AsDouble();
  // A zero date is null unless a session is known and its ZeroDateIsNull is off.
  bool not_null = date_time_ != 0 || (Settings.HasSession && !Settings.ZeroDateIsNull);
  indicators_[0] = not_null ? 0 : -1;
}

void TVariableData::PutValue(int Index, const Variant& Value, const TVariableSettings& Settings) {
  try {
    // Empty and null both mark the element as null. Complex variables also drop their object and
    // date-time.
    if (Value.IsEmpty() || Value.IsNull()) {
      indicators_[Index] = -1;
      if (complex_) {
        object_ = nullptr;
        date_time_ = 0;
      }
      return;
    }
    switch (data_type_) {
      case otSubstitution:
      case otLong:
      case otString:
      case otPLSQLString:
      case otChar:
        PutText(Index, Value, Settings);
        return;
      case otInteger: {
        int32_t v = Value.AsInteger();
        std::memcpy(Element(Index), &v, sizeof v);
        indicators_[Index] = 0;
        return;
      }
      case otFloat: {
        double v = Value.AsDouble();
        std::memcpy(Element(Index), &v, sizeof v);
        indicators_[Index] = 0;
        return;
      }
      case otDate:
        PutDate(Index, Value, Settings);
        return;
      case otLongRaw:
        PutLongRaw(Value);
        return;
      default:
        break;
    }
    if (IsTimestampType(data_type_)) {
      PutTimestamp(Value, Settings);
      return;
    }
    // Complex values other than timestamps must be given as an object address.
    if (!VarIsOrdinal(Value) || Value.VarType() == varBoolean)
      Fail("Pass LongInt(Object) to complex variable " + name_);
    SetComplexObject(ResolveComplexObject(data_type_, Value.AsInt64(), name_));
  } catch (const EVariantError&) {
    Fail("Variant conversion error for variable " + name_);
  } catch (const EConvertError&) {
    Fail("Variant conversion error for variable " + name_);
  }
}

void TVariableData::SetValue(const Variant& Value, const TVariableSettings& Settings) {
  // Long raw takes a byte array as its single value, so the element path below serves only other
  // types.
  if (Value.IsArray() && data_type_ != otLongRaw) {
    if (complex_) Fail(name_ + " is a complex variable and cannot be an array");
    if (data_type_ == otSubstitution)
      Fail(name_ + " is a substitution variable and cannot be an array");
    if (data_type_ == otLong) Fail(name_ + " is a Long variable and cannot be an array");
    int low = Value.LowBound();
    int count = Value.HighBound() - low + 1;
    // A PL/SQL table keeps its declared size and records only how many elements were given. A
    // plain variable is resized to the array, which clears every element first.
    if (plsql_table_) {
      if (count > element_count_)
        Fail("Array is larger than PL/SQL Table (" + std::to_string(count) + " > " +
             std::to_string(element_count_) + ")");
      table_count_ = count;
    } else {
      Resize(count, 0, Settings.MaxBoundStringLength);
    }
    // Buffer element i holds array element low + i, and low_bound_ lets Value rebuild the array
    // with the same bounds.
    low_bound_ = low;
    for (int i = 0; i < count; ++i) PutValue(i, Value.GetElement(low + i), Settings);
    return;
  }
  if (plsql_table_) {
    // Null or empty empties the table; a single scalar value is refused.
    if (!Value.IsNull() && !Value.IsEmpty())
      Fail(name_ + " is a PL/SQL Table, assign a variant array to it");
    table_count_ = 0;
    return;
  }
  // A scalar makes the variable a single element again.
  Resize(1, 0, Settings.MaxBoundStringLength);
  low_bound_ = 0;
  PutValue(0, Value, Settings);
}

Variant TVariableData::ElementValue(int Index, const TVariableSettings& Settings) const {
  const uint8_t* element = Element(Index);
  switch (data_type_) {
    case otLong: {
      // Long and long raw read value_length_ bytes, never more than the buffer holds.
      size_t length = std::min(size_t(std::max(value_length_, 0)), buffer_.size());
      return Variant(std::string_view(reinterpret_cast<const char*>(element), length));
    }
    case otLongRaw: {
      size_t length = std::min(size_t(std::max(value_length_, 0)), buffer_.size());
      return VarFromBytes(std::span<const uint8_t>(element, length));
    }
    case otSubstitution:
    case otString:
    case otPLSQLString:
    case otChar:
    case otInteger:
    case otFloat:
    case otDate:
      return ScalarElementValue(data_type_, element, size_t(element_size_), Settings);
    default:
      // Complex types answer with the object's address.
      return PointerVariant(object_);
  }
}

Variant TVariableData::GetValue(int Index, const TVariableSettings& Settings) const {
  // A null element gives the settings' null value instead of reading the buffer.
  if (indicators_[Index] == -1) return Settings.NullValue();
  return ElementValue(Index, Settings);
}

Variant TVariableData::Value(const TVariableSettings& Settings) const {
  if (element_count_ != 1 || plsql_table_) {
    // For a table, n is the filled count. For example, a table of 10 with 3 elements given and low
    // bound 1 yields bounds 1 to 3, and no elements at all yields the null value.
    int32_t n = plsql_table_ ? std::min(table_count_, element_count_) : element_count_;
    if (n <= 0) return Settings.NullValue();
    Variant array = VarArrayCreate(low_bound_, low_bound_ + n - 1, varVariant);
    for (int32_t i = 0; i < n; ++i) array.PutElement(low_bound_ + i, GetValue(i, Settings));
    return array;
  }
  if (complex_) {
    // A timestamp set from a date-time has no object, so it reads back the stored date-time or
    // null.
    if (IsTimestampType(data_type_) && !object_) {
      if (indicators_[0] == -1) return Settings.NullValue();
      return VarFromDateTime(date_time_);
    }
    return PointerVariant(object_);
  }
  if (indicators_[0] == -1) return Settings.NullValue();
  Variant value = ElementValue(0, Settings);
  // The whole long text is converted by ClientText before it is returned.
  if (data_type_ == otLong) return Variant(ClientText(value.StringRef(), Settings));
  return value;
}

std::string TVariableData::ValueAsText(const TVariableSettings& Settings) const {
  // Arrays, tables, long values and object values are shown as a placeholder, not as their
  // content.
  if (plsql_table_) return "(PL/SQL Table)";
  if (element_count_ >= 2) return "(Array)";
  switch (data_type_) {
    case otLong:
      return "(Long)";
    case otLongRaw:
      return "(Long Raw)";
    case otObject:
      return "(Object)";
    case otReference:
      return "(Reference)";
    case otCLOB:
      return "(CLOB)";
    case otBLOB:
      return "(BLOB)";
    case otBFile:
      return "(BFile)";
    case otCursor:
      return "(Cursor)";
    default:
      break;
  }
  Variant value = Value(Settings);
  if (value.IsEmpty() || value.IsNull()) return "Null";
  return value.AsString();
}

void TVariableData::PutStoredBytes(const uint8_t* Bytes, int32_t Count) {
  if (Count <= 0) return;
  // An element size of 0 means the type sizes itself from its value, so the buffer is replaced.
  // Complex types have no buffer and are refused.
  if (element_size_ == 0) {
    if (complex_) Fail("Invalid Query variables data: " + name_ + " cannot hold a value");
    ReplaceBuffer(Bytes, Count);
    // The writer stores a LONG with its terminating zero; the value itself has none.
    value_length_ = (data_type_ == otLong && Bytes[Count - 1] == 0) ? Count - 1 : Count;
  } else {
    // Fixed-size types must fit in one element, and the bytes go to element 0.
    if (Count > element_size_)
      Fail("Invalid Query variables data: the value of " + name_ + " is too long");
    std::memcpy(buffer_.data(), Bytes, size_t(Count));
    value_length_ = Count;
  }
  // Text is terminated inside the element: a full 4001-byte string has its last byte set to NUL.
  if (IsTextType(data_type_)) buffer_[size_t(std::min(Count, element_size_ - 1))] = 0;
  indicators_[0] = 0;
}

std::vector<uint8_t> TVariableData::StoredBytes() const {
  // Null, complex and bufferless variables have no stored form.
  if (indicators_[0] == -1 || complex_ || buffer_.empty()) return {};
  const uint8_t* element = buffer_.data();
  size_t length = size_t(element_size_);
  // Text is stored up to its first NUL, looking at no more than element_size_ - 1 bytes, plus one
  // terminator. Long raw stores value_length_ bytes, and other types, long included, store the
  // whole element.
  if (IsTextType(data_type_))
    length = strnlen(reinterpret_cast<const char*>(element), size_t(element_size_ - 1)) + 1;
  else if (data_type_ == otLongRaw)
    length = std::min(size_t(std::max(value_length_, 0)), buffer_.size());
  std::vector<uint8_t> bytes(element, element + length);
  // Forces the last stored byte to NUL, so text cut at element_size_ - 1 bytes still ends in a
  // terminator.
  if (IsTextType(data_type_)) bytes.back() = 0;
  return bytes;
}
