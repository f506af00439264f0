#include "framework/db/field_defs.h"

#include <algorithm>

#include "framework/core/string_utils.h"
#include "framework/db/blob_fields.h"
#include "framework/db/boolean_field.h"
#include "framework/db/database_error.h"
#include "framework/db/dataset.h"
#include "framework/db/date_time_fields.h"
#include "framework/db/float_fields.h"
#include "framework/db/integer_fields.h"
#include "framework/db/string_field.h"

TFieldDef::TFieldDef(TFieldDefs* Owner, std::string Name, TFieldType DataType, int Size,
                     bool Required, int FieldNo)
    : owner_(Owner), name_(std::move(Name)), data_type_(DataType), size_(Size), field_no_(FieldNo) {
  SetRequired(Required);
}

void TFieldDef::SetRequired(bool Value) {
  if (Value)
    attributes_.Include(faRequired);
  else
    attributes_.Exclude(faRequired);
}

int TFieldDef::Index() const {
  for (int i = 0; i < owner_->Count(); ++i)
    if (owner_->Items(i) == this) return i;
  return -1;
}

TField* TFieldDef::CreateField(TComponent* Owner) {
  TDataSet* ds = owner_->DataSet();
  TComponent* owner = Owner != nullptr ? Owner : ds;
  TField* field = nullptr;
  // The owner tree deletes the field; this is the owner mechanism's one use of new.
  switch (data_type_) {
    case ftString:
    case ftFixedChar:
    case ftWideString: {
      auto* f = new TStringField(owner);
      f->SetFixedChar(data_type_ == ftFixedChar);
      f->SetSize(size_ > 0 ? size_ : 20);
      field = f;
      break;
    }
    case ftSmallint:
      field = new TSmallintField(owner);
      break;
    case ftInteger:
    case ftAutoInc:
      field = new TIntegerField(owner);
      break;
    case ftWord:
      field = new TWordField(owner);
      break;
    case ftLargeint:
      field = new TLargeintField(owner);
      break;
    case ftBoolean:
      field = new TBooleanField(owner);
      break;
    case ftFloat: {
      auto* f = new TFloatField(owner);
      if (precision_ > 0) f->SetPrecision(precision_);
      field = f;
      break;
    }
    case ftCurrency:
      field = new TCurrencyField(owner);
      break;
    case ftBCD:
    case ftFMTBcd: {
      auto* f = new TBCDField(owner);
      f->SetSize(size_);
      f->SetPrecision(precision_);
      field = f;
      break;
    }
    case ftDate:
      field = new TDateField(owner);
      break;
    case ftTime:
      field = new TTimeField(owner);
      break;
    case ftDateTime:
    case ftTimeStamp:
      field = new TDateTimeField(owner);
      break;
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob: {
      auto* f = new TMemoField(owner);
      f->SetBlobType(data_type_);
      field = f;
      break;
    }
    case ftGraphic:
      field = new TGraphicField(owner);
      break;
    case ftBlob:
    case ftTypedBinary:
    case ftOraBlob:
    case ftParadoxOle:
    case ftDBaseOle: {
      auto* f = new TBlobField(owner);
      f->SetBlobType(data_type_);
      field = f;
      break;
    }
    default:
      DatabaseError(FormatDbMessage("Field '%s' is of an unknown type", {name_}), ds);
  }
  try {
    field->SetFieldName(name_);
    field->SetRequired(Required());
    field->SetReadOnly(attributes_.Contains(faReadonly));
    field->SetDataSet(ds);
  } catch (...) {
    delete field;
    throw;
  }
  field->SetFieldNo(field_no_);
  return field;
}

TFieldDef* TFieldDefs::Add(const std::string& Name, TFieldType DataType, int Size, bool Required,
                           int FieldNo) {
  if (!Name.empty() && IndexOf(Name) >= 0)
    DatabaseError(FormatDbMessage(dbmsg::DuplicateFieldName, {Name}), data_set_);
  if (FieldNo <= 0) {
    FieldNo = 1;
    for (const auto& def : items_) FieldNo = std::max(FieldNo, def->FieldNo() + 1);
  }
  items_.push_back(std::make_unique<TFieldDef>(this, Name, DataType, Size, Required, FieldNo));
  updated_ = false;
  return items_.back().get();
}

TFieldDef* TFieldDefs::Items(int Index) const {
  if (Index < 0 || Index >= Count()) DatabaseError(dbmsg::FieldIndexError);
  return items_[static_cast<std::size_t>(Index)].get();
}

int TFieldDefs::IndexOf(const std::string& Name) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (SameText(items_[i]->Name(), Name)) return static_cast<int>(i);
  return -1;
}

TFieldDef* TFieldDefs::FindByName(const std::string& Name) const {
  const int i = IndexOf(Name);
  return i < 0 ? nullptr : items_[static_cast<std::size_t>(i)].get();
}

TFieldDef* TFieldDefs::Find(const std::string& Name) const {
  TFieldDef* def = FindByName(Name);
  if (def == nullptr) DatabaseError(FormatDbMessage(dbmsg::FieldNotFound, {Name}), data_set_);
  return def;
}

TFieldDef* TFieldDefs::FindByNumber(int FieldNo) const {
  for (const auto& def : items_)
    if (def->FieldNo() == FieldNo) return def.get();
  return nullptr;
}

void TFieldDefs::Clear() {
  items_.clear();
  updated_ = false;
}
