/*
 * Implements the parameter list and its SQL scanner. ParseSQL walks the text one character at a
 * time, copying quoted text and comments unchanged through the helpers and replacing each :name
 * with a positional '?', creating one unknown-typed input parameter per occurrence when asked.
 * SetValue infers a field type from the Variant when the parameter has none, and the private
 * Assign adopts that type only while it is still unknown. Name lookups ignore case and return the
 * first match.
 */
#include "framework/db/params.h"

#include <algorithm>
#include <cctype>

#include "framework/core/string_utils.h"
#include "framework/db/database_error.h"

namespace {

bool IsNameChar(char C) {
  const auto u = static_cast<unsigned char>(C);
  // Bytes at or above 0x80 count as name characters, so multi-byte UTF-8 names stay whole.
  return std::isalnum(u) || C == '_' || C == '$' || C == '#' || u >= 0x80;
}

// Copies SQL[Pos..] up to and including the text's end marker; returns the position after it.
std::size_t CopyQuoted(const std::string& SQL, std::size_t Pos, char Quote, std::string& Out) {
  // A doubled quote such as 'it''s' is read as two adjacent literals, which copies the same text;
  // without a closing quote the copy runs to the end of SQL.
  std::size_t end = SQL.find(Quote, Pos + 1);
  end = end == std::string::npos ? SQL.size() : end + 1;
  Out.append(SQL, Pos, end - Pos);
  return end;
}

std::size_t CopyComment(const std::string& SQL, std::size_t Pos, std::string& Out) {
  const bool line = SQL[Pos] == '-';
  std::size_t end = SQL.find(line ? "\n" : "*/", Pos + 2);
  end = end == std::string::npos ? SQL.size() : end + (line ? 1 : 2);
  Out.append(SQL, Pos, end - Pos);
  return end;
}

// Reads the name after the ':' at Pos; returns the position after it (Pos when there is none).
std::size_t ReadParamName(const std::string& SQL, std::size_t Pos, std::string& Name) {
  std::size_t i = Pos + 1;
  if (i < SQL.size() && SQL[i] == '"') {
    const std::size_t end = SQL.find('"', i + 1);
    // An unclosed quote or an empty quoted name (:"") returns Pos, so the ':' stays text.
    if (end == std::string::npos || end == i + 1) return Pos;
    Name = SQL.substr(i + 1, end - i - 1);
    return end + 1;
  }
  while (i < SQL.size() && IsNameChar(SQL[i])) ++i;
  // For ":id)" Name becomes "id" and the result is the index of ')'.
  Name = SQL.substr(Pos + 1, i - Pos - 1);
  return Name.empty() ? Pos : i;
}

}  // namespace

TParam::TParam(TParams* Owner, std::string Name, TFieldType DataType, TParamType ParamType)
    : owner_(Owner), name_(std::move(Name)), data_type_(DataType), param_type_(ParamType) {}

void TParam::SetValue(const Variant& Value) {
  TFieldType type = data_type_;
  // Only an untyped parameter infers; Variant types not listed, such as null, leave ftUnknown.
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
  // An empty Variant is stored as Null; SetAsString on an ftInteger parameter keeps ftInteger.
  value_ = Value.IsEmpty() ? Null() : Value;
  if (data_type_ == ftUnknown) data_type_ = Type;
  bound_ = true;
}

void TParam::Assign(const TParam& Source) {
  // owner_ is not copied, so the parameter stays in its own list.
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
  // Erasing the unique_ptr destroys the parameter, so Param must not be used afterwards; an
  // unknown pointer removes nothing.
  items_.erase(
      std::remove_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == Param; }),
      items_.end());
}

std::vector<TParam*> TParams::List(const std::string& Names) const {
  std::vector<TParam*> out;
  // Running while pos <= size reads a last name without a trailing ';'; blank entries as in "a;;b"
  // are skipped, and an unknown name raises through ParamByName.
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
  // Otherwise elements are read from Value's low bound onward, one per name: "a;b" with the array
  // [1,2] sets a to 1 and b to 2.
  if (list.size() == 1 && !Value.IsArray()) {
    list[0]->SetValue(Value);
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i)
    list[i]->SetValue(Value.GetElement(Value.LowBound() + static_cast<int>(i)));
}

std::string TParams::ParseSQL(const std::string& SQL, bool DoCreate) {
  std::string out;
  out.reserve(SQL.size());
  std::size_t i = 0;
  while (i < SQL.size()) {
    const char c = SQL[i];
    const char next = i + 1 < SQL.size() ? SQL[i + 1] : '\0';
    if (c == '\'' || c == '"') {
      i = CopyQuoted(SQL, i, c, out);
    } else if ((c == '-' && next == '-') || (c == '/' && next == '*')) {
      i = CopyComment(SQL, i, out);
    } else if (c == ':' && next == ':') {
      // "a::b" becomes "a:b".
      out += ':';
      i += 2;
    } else if (std::string name; c == ':' && ReadParamName(SQL, i, name) != i) {
      // "id = :id" becomes "id = ?" and, with DoCreate, adds a parameter named "id".
      i = ReadParamName(SQL, i, name);  // ":=" and a lone ":" stay text
      out += '?';
      if (DoCreate) CreateParam(ftUnknown, name, ptInput);
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

void TParams::AssignValues(const TParams& Source) {
  // Source parameters without a same-named one here are ignored.
  for (const auto& p : Source.items_)
    if (TParam* mine = FindParam(p->Name())) mine->Assign(*p);
}

void TParams::Assign(const TParams& Source) {
  // Clearing items_ first would destroy Source's own parameters if both lists were the same
  // object.
  if (&Source == this) return;
  items_.clear();
  for (const auto& p : Source.items_)
    CreateParam(p->DataType(), p->Name(), p->ParamType())->Assign(*p);
}
