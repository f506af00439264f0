// TVariableData: one declared bind variable of a query — its name, type code, and value buffer laid
// out as the client library reads and writes it (elements of ElementSize bytes, one 16-bit
// indicator each), or, for complex types, the object it refers to. Scalars, arrays for array
// execution and PL/SQL tables. Owned by TVariables; used by the query's thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/collection.h"
#include "framework/core/variant.h"
#include "oracle/query/variable_settings.h"

class TVariableData : public TCollectionItem {
 public:
  explicit TVariableData(TCollection* Collection);
  std::string ClassName() const override { return "TVariableData"; }

  // Sets name and type and the declared layout: one null element of the type's size. Raises
  // "Unsupported variable type" for a code outside the table.
  void Declare(const std::string& Name, int DataType);

  const std::string& Name() const { return name_; }
  int DataType() const { return data_type_; }
  int32_t ElementSize() const { return element_size_; }
  int32_t ElementCount() const { return element_count_; }
  int32_t LowBound() const { return low_bound_; }
  bool IsComplex() const { return complex_; }
  bool OwnsBuffer() const { return !complex_; }
  bool IsPLSQLTable() const { return plsql_table_; }
  int32_t TableCount() const { return table_count_; }
  void SetTableCount(int32_t Value) { table_count_ = Value; }
  // Where the client reads and writes the current element count of a PL/SQL table.
  int32_t* TableCountPointer() { return &table_count_; }
  // Byte length of an otLong/otLongRaw value (and of data read from a stored form).
  int32_t ValueLength() const { return value_length_; }
  int32_t* ValueLengthPointer() { return &value_length_; }
  void SetValueLength(int32_t Value) { value_length_ = Value; }

  uint8_t* Buffer() { return buffer_.data(); }
  const uint8_t* Element(int Index) const { return buffer_.data() + size_t(Index) * element_size_; }
  uint8_t* Element(int Index) { return buffer_.data() + size_t(Index) * element_size_; }
  int16_t* Indicators() { return indicators_.data(); }
  int16_t Indicator(int Index) const { return indicators_[Index]; }
  void SetIndicator(int Index, int16_t Value) { indicators_[Index] = Value; }
  bool IsNull(int Index = 0) const { return indicators_[Index] == -1; }

  // The object of a complex variable (not owned); the date-time value of a timestamp variable
  // without one.
  TObject* ComplexObject() const { return object_; }
  void SetComplexObject(TObject* Value);
  double DateTimeValue() const { return date_time_; }
  // What the server returned into a timestamp variable without an object of its own.
  void SetDateTimeFromServer(double Value, bool IsNull) {
    date_time_ = IsNull ? 0 : Value;
    indicators_[0] = IsNull ? -1 : 0;
  }

  // Client binding state, kept so that an unchanged buffer is not bound again.
  void* BindHandle() const { return bind_handle_; }
  const void* BoundValue() const { return bound_value_; }
  void SetBinding(void* Handle, const void* Value) {
    bind_handle_ = Handle;
    bound_value_ = Value;
  }
  void ForgetBinding() { SetBinding(nullptr, nullptr); }

  // Element count n and string size s (s <= 0: unchanged). A real change nulls every element;
  // text elements are at most MaxBoundStringLength + 1 bytes unless s asks for more.
  void Resize(int32_t Count, int32_t StringSize, int MaxBoundStringLength);
  void MakePLSQLTable(int32_t TableSize, int32_t StringSize, int MaxBoundStringLength);

  // Converts one Variant into element Index (see TVariables::SetVariable for the rules).
  void PutValue(int Index, const Variant& Value, const TVariableSettings& Settings);
  // Element Index as a Variant; Settings.NullValue() for a null element.
  Variant GetValue(int Index, const TVariableSettings& Settings) const;
  // The whole variable as GetVariable returns it (scalar, array or table).
  Variant Value(const TVariableSettings& Settings) const;
  void SetValue(const Variant& Value, const TVariableSettings& Settings);
  // "(PL/SQL Table)", "(Array)", "(Long)", … or the value's text, "Null" for none.
  std::string ValueAsText(const TVariableSettings& Settings) const;

  // Replaces element 0 by Bytes as read from a stored form: types without a buffer get one of
  // exactly that size. Raises when the bytes do not fit the element.
  void PutStoredBytes(const uint8_t* Bytes, int32_t Count);
  // The bytes a stored form holds for element 0 (empty for a null value).
  std::vector<uint8_t> StoredBytes() const;

 private:
  void AllocateBuffer(int32_t Count);
  void ReplaceBuffer(const void* Bytes, int32_t Count);
  void PutText(int Index, const Variant& Value, const TVariableSettings& Settings);
  void PutDate(int Index, const Variant& Value, const TVariableSettings& Settings);
  void PutTimestamp(const Variant& Value, const TVariableSettings& Settings);
  void PutLongRaw(const Variant& Value);
  Variant ElementValue(int Index, const TVariableSettings& Settings) const;

  std::string name_;
  int data_type_ = 0;
  int32_t element_size_ = 0;
  int32_t element_count_ = 1;
  int32_t low_bound_ = 0;
  int32_t value_length_ = 0;
  int32_t table_count_ = 0;
  bool plsql_table_ = false;
  bool complex_ = false;
  std::vector<uint8_t> buffer_;
  std::vector<int16_t> indicators_{-1};
  TObject* object_ = nullptr;
  double date_time_ = 0;
  void* bind_handle_ = nullptr;
  const void* bound_value_ = nullptr;
};
