// TFieldDef / TFieldDefs: the column descriptions of a record set (name, type, size, precision,
// required flag and field number). Field numbers are explicit and need not be contiguous: a record
// set may skip columns that get no field. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/db/db_types.h"

class TComponent;
class TDataSet;
class TField;
class TFieldDefs;

class TFieldDef {
 public:
  TFieldDef(TFieldDefs* Owner, std::string Name, TFieldType DataType, int Size, bool Required,
            int FieldNo);
  TFieldDef(const TFieldDef&) = delete;
  TFieldDef& operator=(const TFieldDef&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& Value) { name_ = Value; }
  TFieldType DataType() const { return data_type_; }
  void SetDataType(TFieldType Value) { data_type_ = Value; }
  int Size() const { return size_; }
  void SetSize(int Value) { size_ = Value; }
  int Precision() const { return precision_; }
  void SetPrecision(int Value) { precision_ = Value; }
  bool Required() const { return attributes_.Contains(faRequired); }
  void SetRequired(bool Value);
  TFieldAttributes Attributes() const { return attributes_; }
  void SetAttributes(TFieldAttributes Value) { attributes_ = Value; }
  int FieldNo() const { return field_no_; }
  void SetFieldNo(int Value) { field_no_ = Value; }
  int Index() const;
  TFieldDefs* Collection() const { return owner_; }

  // The default field class for this column type; nullptr-class types raise on CreateField.
  // The field belongs to Owner (nullptr: the record set).
  TField* CreateField(TComponent* Owner);

 private:
  TFieldDefs* owner_;
  std::string name_;
  TFieldType data_type_;
  int size_;
  int precision_ = 0;
  TFieldAttributes attributes_;
  int field_no_;
};

class TFieldDefs {
 public:
  explicit TFieldDefs(TDataSet* ADataSet) : data_set_(ADataSet) {}
  TFieldDefs(const TFieldDefs&) = delete;
  TFieldDefs& operator=(const TFieldDefs&) = delete;

  // FieldNo 0 means "the next one": one more than the largest number so far.
  TFieldDef* Add(const std::string& Name, TFieldType DataType, int Size = 0, bool Required = false,
                 int FieldNo = 0);
  TFieldDef* AddFieldDef() { return Add("", ftUnknown); }
  int Count() const { return static_cast<int>(items_.size()); }
  TFieldDef* Items(int Index) const;
  TFieldDef* operator[](int Index) const { return Items(Index); }
  // Case-insensitive; Find raises "Field 'X' not found".
  int IndexOf(const std::string& Name) const;
  TFieldDef* Find(const std::string& Name) const;
  TFieldDef* FindByName(const std::string& Name) const;
  TFieldDef* FindByNumber(int FieldNo) const;
  void Clear();
  bool Updated() const { return updated_; }
  void SetUpdated(bool Value) { updated_ = Value; }
  TDataSet* DataSet() const { return data_set_; }

 private:
  TDataSet* data_set_;
  std::vector<std::unique_ptr<TFieldDef>> items_;
  bool updated_ = false;
};
