// TFieldDef / TFieldDefs: the column descriptions of a record set (name, type, size, precision,
// required flag and field number), kept as a collection so a stored form can build them item by
// item. Field numbers are explicit and need not be contiguous: a record set may skip columns that
// get no field. Names are unique ignoring case. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "framework/core/collection.h"
#include "framework/db/db_types.h"

class TComponent;
class TDataSet;
class TField;
class TFieldDefs;

class TFieldDef : public TCollectionItem {
 public:
  // An empty definition numbered after the collection's highest FieldNo (how a stored form adds
  // one before it reads the properties).
  explicit TFieldDef(TCollection* Owner);
  TFieldDef(TFieldDefs* Owner, const std::string& Name, TFieldType DataType, int Size,
            bool Required, int FieldNo);
  TFieldDef(const TFieldDef&) = delete;
  TFieldDef& operator=(const TFieldDef&) = delete;
  std::string ClassName() const override { return "TFieldDef"; }
  std::string DisplayName() const override { return name_; }

  const std::string& Name() const { return name_; }
  // EDatabaseError "Duplicate field name 'X'" when another definition has the name.
  void SetName(const std::string& Value);
  TFieldType DataType() const { return data_type_; }
  void SetDataType(TFieldType Value);
  int Size() const { return size_; }
  void SetSize(int Value);
  int Precision() const { return precision_; }
  void SetPrecision(int Value);
  bool Required() const { return attributes_.Contains(faRequired); }
  void SetRequired(bool Value);
  TFieldAttributes Attributes() const { return attributes_; }
  void SetAttributes(TFieldAttributes Value);
  int FieldNo() const { return field_no_; }
  void SetFieldNo(int Value);
  TFieldDefs* Collection() const;

  // Copies every property, the field number included, from another TFieldDef.
  void Assign(const TPersistent* Source) override;

  // The default field class for this column type; types without one raise. The field belongs to
  // Owner (nullptr: the record set).
  TField* CreateField(TComponent* Owner);
  void SetDisplayName(const std::string& Value) override { SetName(Value); }

 private:
  std::string name_;
  TFieldType data_type_ = ftUnknown;
  int size_ = 0;
  int precision_ = 0;
  TFieldAttributes attributes_;
  int field_no_ = 0;
};

class TFieldDefs : public TCollection {
 public:
  explicit TFieldDefs(TDataSet* ADataSet);
  std::string ClassName() const override { return "TFieldDefs"; }

  // FieldNo 0 means "the next one": one more than the largest number so far.
  TFieldDef* Add(const std::string& Name, TFieldType DataType, int Size = 0, bool Required = false,
                 int FieldNo = 0);
  TFieldDef* AddFieldDef();
  TFieldDef* Add() { return AddFieldDef(); }
  // EDatabaseError "Field index out of range" outside 0..Count-1.
  TFieldDef* Items(int Index) const;
  TFieldDef* operator[](int Index) const { return Items(Index); }
  // Case-insensitive; Find raises "Field 'X' not found".
  int IndexOf(const std::string& Name) const;
  TFieldDef* Find(const std::string& Name) const;
  TFieldDef* FindByName(const std::string& Name) const;
  TFieldDef* FindByNumber(int FieldNo) const;
  // Highest FieldNo in use (0 when empty).
  int MaxFieldNo() const;
  // False after any change; the record set sets it once it has read the definitions.
  bool Updated() const { return updated_; }
  void SetUpdated(bool Value) { updated_ = Value; }
  TDataSet* DataSet() const { return data_set_; }

  // After every change (Item: the changed definition, nullptr: the list), outside BeginUpdate.
  std::function<void(TFieldDefs* Sender, TFieldDef* Item)> OnUpdate;

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TDataSet* data_set_;
  bool updated_ = false;
};
