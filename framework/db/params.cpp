#include "framework/db/params.h"

#include <algorithm>

#include "framework/core/string_utils.h"
#include "framework/db/database_error.h"

TParam::TParam(TParams* Owner, std::string Name, TFieldType DataType, TParamType ParamType)
    : owner_(Owner), name_(std::move(Name)), data_type_(DataType), param_type_(ParamType) {}

void TParam::SetValue(const Variant& Value) {
  TFieldType type = data_type_;
  if (type == ftUnknown) {
    switch (Value.VarType()) {
      case varSmallint:
      case varShortInt:
      case varByte:
        type = ftSmallint;
        break;
      case varInteger:
      case varWord:
      case varLongWord:
        type = ftInteger;
        break;
      case varInt64:
      case varUInt64:
        type = ftLargeint;
        break;
      case varSingle:
      case varDouble:
        type = ftFloat;
        break;
      case varCurrency:
        type = ftCurrency;
        break;
      case varDate:
        type = ftDateTime;
        break;
      case varBoolean:
        type = ftBoolean;
        break;
      case varString:
        type = ftString;
        break;
      default:
        break;
    }
  }
  Assign(Value, type);
}

void TParam::Assign(const Variant& Value, TFieldType Type) {
  value_ = Value.IsEmpty() ? Null() : Value;
  if (data_type_ == ftUnknown) data_type_ = Type;
  bound_ = true;
}

void TParam::Assign(const TParam& Source) {
  name_ = Source.name_;
  data_type_ = Source.data_type_;
  param_type_ = Source.param_type_;
  size_ = Source.size_;
  precision_ = Source.precision_;
  numeric_scale_ = Source.numeric_scale_;
  bound_ = Source.bound_;
  value_ = Source.value_;
}

TParam* TParams::CreateParam(TFieldType DataType, const std::string& Name, TParamType ParamType) {
  items_.push_back(std::make_unique<TParam>(this, Name, DataType, ParamType));
  return items_.back().get();
}

TParam* TParams::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    DatabaseError("List index out of bounds (" + std::to_string(Index) + ")");
  return items_[static_cast<std::size_t>(Index)].get();
}

TParam* TParams::FindParam(const std::string& Name) const {
  for (const auto& p : items_)
    if (SameText(p->Name(), Name)) return p.get();
  return nullptr;
}

TParam* TParams::ParamByName(const std::string& Name) const {
  TParam* p = FindParam(Name);
  if (p == nullptr) DatabaseError(FormatDbMessage(dbmsg::ParamNotFound, {Name}));
  return p;
}

void TParams::Remove(TParam* Param) {
  items_.erase(
      std::remove_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == Param; }),
      items_.end());
}

std::vector<TParam*> TParams::List(const std::string& Names) const {
  std::vector<TParam*> out;
  for (std::size_t pos = 0; pos <= Names.size();) {
    std::size_t end = Names.find(';', pos);
    if (end == std::string::npos) end = Names.size();
    const std::string name = Trim(std::string_view(Names).substr(pos, end - pos));
    if (!name.empty()) out.push_back(ParamByName(name));
    pos = end + 1;
  }
  return out;
}

Variant TParams::ParamValues(const std::string& Names) const {
  const std::vector<TParam*> list = List(Names);
  if (list.size() == 1) return list[0]->Value();
  Variant result = VarArrayCreate(0, static_cast<int>(list.size()) - 1, varVariant);
  for (std::size_t i = 0; i < list.size(); ++i)
    result.PutElement(static_cast<int>(i), list[i]->Value());
  return result;
}

void TParams::SetParamValues(const std::string& Names, const Variant& Value) {
  const std::vector<TParam*> list = List(Names);
  if (list.size() == 1 && !Value.IsArray()) {
    list[0]->SetValue(Value);
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i)
    list[i]->SetValue(Value.GetElement(Value.LowBound() + static_cast<int>(i)));
}

void TParams::AssignValues(const TParams& Source) {
  for (const auto& p : Source.items_)
    if (TParam* mine = FindParam(p->Name())) mine->Assign(*p);
}

void TParams::Assign(const TParams& Source) {
  if (&Source == this) return;
  items_.clear();
  for (const auto& p : Source.items_)
    CreateParam(p->DataType(), p->Name(), p->ParamType())->Assign(*p);
}
