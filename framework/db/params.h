// TParam / TParams: named, typed values handed to a record set or statement (provider support,
// parameterised queries). A TParams is an owned list of TParam with lookup by name (ignoring
// case). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/core/variant.h"
#include "framework/db/db_types.h"

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TParams;

class TParam {
 public:
  TParam(TParams* Owner, std::string Name, TFieldType DataType, TParamType ParamType);
  TParam(const TParam&) = delete;
  TParam& operator=(const TParam&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& Value) { name_ = Value; }
  TFieldType DataType() const { return data_type_; }
  void SetDataType(TFieldType Value) { data_type_ = Value; }
  TParamType ParamType() const { return param_type_; }
  void SetParamType(TParamType Value) { param_type_ = Value; }
  int Size() const { return size_; }
  void SetSize(int Value) { size_ = Value; }
  int Precision() const { return precision_; }
  void SetPrecision(int Value) { precision_ = Value; }
  int NumericScale() const { return numeric_scale_; }
  void SetNumericScale(int Value) { numeric_scale_ = Value; }
  // Set once a value was assigned (even a null one).
  bool Bound() const { return bound_; }
  void SetBound(bool Value) { bound_ = Value; }

  const Variant& Value() const { return value_; }
  // Without a data type the value's type decides it.
  void SetValue(const Variant& Value);
  bool IsNull() const { return value_.IsNull() || value_.IsEmpty(); }
  void Clear() { value_ = Null(); }
  std::string AsString() const { return IsNull() ? std::string() : value_.AsString(); }
  void SetAsString(const std::string& Value) { Assign(Variant(Value), ftString); }
  int AsInteger() const { return IsNull() ? 0 : value_.AsInteger(); }
  void SetAsInteger(int Value) { Assign(Variant(Value), ftInteger); }
  double AsFloat() const { return IsNull() ? 0.0 : value_.AsDouble(); }
  void SetAsFloat(double Value) { Assign(Variant(Value), ftFloat); }
  bool AsBoolean() const { return !IsNull() && value_.AsBoolean(); }
  void SetAsBoolean(bool Value) { Assign(Variant(Value), ftBoolean); }
  TDateTime AsDateTime() const { return IsNull() ? 0.0 : value_.AsDateTime(); }
  void SetAsDateTime(TDateTime Value) { Assign(VarFromDateTime(Value), ftDateTime); }
  // Copies name, types, sizes and value.
  void Assign(const TParam& Source);
  TParams* Collection() const { return owner_; }

 private:
  void Assign(const Variant& Value, TFieldType Type);

  TParams* owner_;
  std::string name_;
  TFieldType data_type_;
  TParamType param_type_;
  int size_ = 0;
  int precision_ = 0;
  int numeric_scale_ = 0;
  bool bound_ = false;
  Variant value_ = Null();
};

class TParams {
 public:
  TParams() = default;
  TParams(const TParams&) = delete;
  TParams& operator=(const TParams&) = delete;

  TParam* CreateParam(TFieldType DataType, const std::string& Name, TParamType ParamType);
  int Count() const { return static_cast<int>(items_.size()); }
  // EDatabaseError "List index out of bounds (i)" outside 0..Count-1.
  TParam* Items(int Index) const;
  TParam* operator[](int Index) const { return Items(Index); }
  TParam* FindParam(const std::string& Name) const;
  // EDatabaseError "Parameter 'X' not found".
  TParam* ParamByName(const std::string& Name) const;
  void Remove(TParam* Param);
  void Clear() { items_.clear(); }
  // Names separated by ";": one value, or a Variant array for several.
  Variant ParamValues(const std::string& Names) const;
  void SetParamValues(const std::string& Names, const Variant& Value);
  // Finds the ":name" parameters of SQL (also :"any name"), ignoring string literals, quoted
  // identifiers and -- or /* */ comments, and returns SQL with each one replaced by "?"; "::"
  // stands for a single ":". With DoCreate every occurrence adds an input parameter of unknown
  // type, in order, as positional markers need. Unterminated quotes or comments run to the end.
  std::string ParseSQL(const std::string& SQL, bool DoCreate);
  // Copies the values of same-named parameters of Source.
  void AssignValues(const TParams& Source);
  // Replaces the whole list by copies of Source's parameters.
  void Assign(const TParams& Source);

 private:
  std::vector<TParam*> List(const std::string& Names) const;
  std::vector<std::unique_ptr<TParam>> items_;
};
