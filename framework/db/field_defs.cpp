/*
 * Creates and edits column definitions and turns each into a field object. Every setter ends with
 * Changed(false), which TFieldDefs::Update turns into updated_ = false plus OnUpdate. Names are
 * kept unique ignoring case by NameTaken through IndexOf, and each check runs before the value is
 * stored, so a raise leaves the definition unchanged. CreateField picks a field class from the
 * data type, copies the name, required and read-only flags, then attaches the field to the record
 * set.
 */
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

namespace {

// An empty name never counts as taken. Self is excluded so a definition can be renamed to its own
// name in another case: with "ID" and "Name", renaming "Name" to "NAME" finds index 1, which is
// Self, so false.
bool NameTaken(const TFieldDefs* Defs, const std::string& Name, const TFieldDef* Self) {
  if (Defs == nullptr || Name.empty()) return false;
  const int i = Defs->IndexOf(Name);
  return i >= 0 && Defs->Items(i) != Self;
}

}  // namespace

TFieldDef::TFieldDef(TCollection* Owner) : TCollectionItem(Owner) {
  // Numbered here rather than in a notification: only now is this item a complete TFieldDef.
  if (TFieldDefs* defs = Collection()) field_no_ = defs->MaxFieldNo() + 1;
}

TFieldDef::TFieldDef(TFieldDefs* Owner, const std::string& Name, TFieldType DataType, int Size,
                     bool Required, int FieldNo)
    : TFieldDef(static_cast<TCollection*>(Owner)) {
  // this is passed as Self so the new definition is not counted against itself.
  if (NameTaken(Owner, Name, this))
    DatabaseError(FormatDbMessage(dbmsg::DuplicateFieldName, {Name}), Owner->DataSet());
  name_ = Name;
  data_type_ = DataType;
  size_ = Size;
  if (Required) attributes_.Include(faRequired);
  // A FieldNo of zero or below keeps the number picked by the delegated constructor.
  if (FieldNo > 0) field_no_ = FieldNo;
  // A single change notification is sent after all properties are set.
  Changed(false);
}

TFieldDefs* TFieldDef::Collection() const {
  return dynamic_cast<TFieldDefs*>(TCollectionItem::Collection());
}

void TFieldDef::SetName(const std::string& Value) {
  if (Value == name_) return;
  if (NameTaken(Collection(), Value, this))
    DatabaseError(FormatDbMessage(dbmsg::DuplicateFieldName, {Value}), Collection()->DataSet());
  name_ = Value;
  Changed(false);
}

void TFieldDef::SetDataType(TFieldType Value) {
  data_type_ = Value;
  Changed(false);
}

void TFieldDef::SetSize(int Value) {
  size_ = Value;
  Changed(false);
}

void TFieldDef::SetPrecision(int Value) {
  precision_ = Value;
  Changed(false);
}

void TFieldDef::SetRequired(bool Value) {
  if (Value)
    attributes_.Include(faRequired);
  else
    attributes_.Exclude(faRequired);
  Changed(false);
}

void TFieldDef::SetAttributes(TFieldAttributes Value) {
  attributes_ = Value;
  Changed(false);
}

void TFieldDef::SetFieldNo(int Value) {
  field_no_ = Value;
  Changed(false);
}

void TFieldDef::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TFieldDef*>(Source);
  if (source == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Self-assignment returns at once. A source that is not a TFieldDef goes to the base class.
  if (source == this) return;
  // The name is checked before anything is copied. The field number is copied as is, not
  // renumbered.
  if (NameTaken(Collection(), source->name_, this))
    DatabaseError(FormatDbMessage(dbmsg::DuplicateFieldName, {source->name_}),
                  Collection()->DataSet());
  name_ = source->name_;
  data_type_ = source->data_type_;
  size_ = source->size_;
  precision_ = source->precision_;
  attributes_ = source->attributes_;
  field_no_ = source->field_no_;
  Changed(false);
}

TField* TFieldDef::CreateField(TComponent* Owner) {
  TDataSet* ds = Collection() != nullptr ? Collection()->DataSet() : nullptr;
  if (ds == nullptr)
    DatabaseError(FormatDbMessage("Field definition '%s' belongs to no dataset", {name_}));
  // With no Owner, the record set owns the new field.
  TComponent* owner = Owner != nullptr ? Owner : ds;
  TField* field = nullptr;
  // The owner tree deletes the field; this is the owner mechanism's one use of new.
  switch (data_type_) {
    case ftString:
    case ftFixedChar:
    case ftWideString: {
      auto* f = new TStringField(owner);
      f->SetFixedChar(data_type_ == ftFixedChar);
      // A size of zero or less becomes 20.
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
      // Only a positive precision is passed on. Otherwise the field keeps its own default.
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
      // The memo types share one class, and the exact column type is kept as its blob type.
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
    // An unlisted type raises before any field is made.
    default:
      DatabaseError(FormatDbMessage("Field '%s' is of an unknown type", {name_}), ds);
  }
  // SetDataSet comes last, so the field joins the record set only once its name and flags are set.
  // If any step raises, the new field is deleted and the error propagates.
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

TFieldDefs::TFieldDefs(TDataSet* ADataSet)
    : TCollection(ADataSet, CollectionItemClass<TFieldDef>()), data_set_(ADataSet) {}

TFieldDef* TFieldDefs::Add(const std::string& Name, TFieldType DataType, int Size, bool Required,
                           int FieldNo) {
  // Checked before any item is created. Self is nullptr because no definition exists yet.
  if (NameTaken(this, Name, nullptr))
    DatabaseError(FormatDbMessage(dbmsg::DuplicateFieldName, {Name}), data_set_);
  return AddConfigured<TFieldDef>([&](TFieldDef* def) {
    def->SetName(Name);
    def->SetDataType(DataType);
    def->SetSize(Size);
    def->SetRequired(Required);
    // FieldNo 0 keeps the constructor's MaxFieldNo() + 1.
    if (FieldNo > 0) def->SetFieldNo(FieldNo);
  });
}

TFieldDef* TFieldDefs::AddFieldDef() { return static_cast<TFieldDef*>(TCollection::Add()); }

TFieldDef* TFieldDefs::Items(int Index) const {
  if (Index < 0 || Index >= Count()) DatabaseError(dbmsg::FieldIndexError);
  return static_cast<TFieldDef*>(TCollection::Items(Index));
}

// Linear search, first case-insensitive match.
int TFieldDefs::IndexOf(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->Name(), Name)) return i;
  return -1;
}

TFieldDef* TFieldDefs::FindByName(const std::string& Name) const {
  const int i = IndexOf(Name);
  return i < 0 ? nullptr : Items(i);
}

TFieldDef* TFieldDefs::Find(const std::string& Name) const {
  TFieldDef* def = FindByName(Name);
  if (def == nullptr) DatabaseError(FormatDbMessage(dbmsg::FieldNotFound, {Name}), data_set_);
  return def;
}

// Returns the first definition with that number, or nullptr.
TFieldDef* TFieldDefs::FindByNumber(int FieldNo) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->FieldNo() == FieldNo) return Items(i);
  return nullptr;
}

int TFieldDefs::MaxFieldNo() const {
  int result = 0;
  for (int i = 0; i < Count(); ++i) {
    // Reads the base collection directly, skipping the range-checked Items. Starting from 0 means
    // negative numbers never lower the result.
    result = std::max(result, static_cast<const TFieldDef*>(TCollection::Items(i))->FieldNo());
  }
  return result;
}

void TFieldDefs::Update(TCollectionItem* Item) {
  // Any change marks the definitions as not yet read by the record set.
  updated_ = false;
  if (OnUpdate) OnUpdate(this, static_cast<TFieldDef*>(Item));
}
