/*
 * Implements the operations of TVariables over a collection of TVariableData items. Every name is
 * normalised before it is looked up. A new declaration takes the place and position of an earlier
 * one with the same name, and each change of declarations runs the OnDeclarationsChanged callback.
 * Conversions take their rules from Settings(), which calls SettingsSource on every use, so the
 * session's current state applies. Assign copies declarations and values from another query's
 * list. AssignParams and AssignToParams convert to and from a TParams list with default settings,
 * adding or removing the leading colon.
 */
#include "oracle/query/variables.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "framework/core/string_utils.h"
#include "framework/db/params.h"
#include "oracle/query/complex_objects.h"
#include "oracle/query/type_codes.h"

TVariables::TVariables(TObject* Owner)
    : owner_(Owner), items_(this, CollectionItemClass<TVariableData>()) {}

TVariables::~TVariables() = default;

std::string TVariables::NormalizeName(const std::string& Name) {
  // For example, "abc" becomes ":ABC" and ":abc" becomes ":ABC". An empty name stays empty.
  if (!Name.empty() && Name[0] != ':') return AnsiUpperCase(":" + Name);
  return AnsiUpperCase(Name);
}

TVariableSettings TVariables::Settings() const {
  // Without a source the defaults apply: no session, so the line-break rules are on and a zero
  // date counts as null.
  return SettingsSource ? SettingsSource() : TVariableSettings{};
}

TVariableData* TVariables::Items(int Index) const {
  return static_cast<TVariableData*>(items_.Items(Index));
}

namespace {

// Whether Declared (a normalised name) is Name, with or without its colon, when Name is ASCII;
// nullopt for other names, which need the full Unicode upper-casing.
std::optional<bool> SameAsciiName(std::string_view Declared, std::string_view Name) {
  if (!Name.empty() && Name[0] == ':') Name.remove_prefix(1);
  // A declared name always carries its colon, so an equal name is one byte shorter. A length
  // mismatch is a sure "no" only for an ASCII name, because upper-casing non-ASCII text can change
  // its byte length.
  if (Declared.size() != Name.size() + 1) {
    if (std::all_of(Name.begin(), Name.end(), [](char c) { return (c & 0x80) == 0; }))
      return false;
    return std::nullopt;
  }
  for (size_t i = 0; i < Name.size(); ++i) {
    const char c = Name[i];
    if (c & 0x80) return std::nullopt;
    // Plain ASCII upper-casing. Example: Name "id" against Declared ":ID" has sizes 2 and 3, and
    // 'I' and 'D' are compared with Declared[1] and Declared[2]; the index i + 1 skips the colon.
    const char upper = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    if (Declared[i + 1] != upper) return false;
  }
  return true;
}

}  // namespace

int TVariables::IndexOf(const std::string& Name) const {
  // Variables are set by name on every execution: ASCII names are matched without a copy.
  std::string normalised;
  for (int i = 0; i < Count(); ++i) {
    const std::string& declared = Items(i)->Name();
    std::optional<bool> same = SameAsciiName(declared, Name);
    if (!same) {
      if (normalised.empty()) normalised = NormalizeName(Name);
      same = declared == normalised;
    }
    if (*same) return i;
  }
  return -1;
}

TVariableData* TVariables::Find(const std::string& Name) const {
  int index = IndexOf(Name);
  return index < 0 ? nullptr : Items(index);
}

TVariableData& TVariables::Require(const std::string& Name, const char* Prefix,
                                   const char* Suffix) const {
  TVariableData* data = Find(Name);
  // The message shows the normalised name, for example "Variable :X not declared".
  if (!data) throw Exception(Prefix + NormalizeName(Name) + Suffix);
  return *data;
}

void TVariables::DeclarationsChanged() {
  if (OnDeclarationsChanged) OnDeclarationsChanged();
}

TVariableData* TVariables::DeclareVariable(const std::string& Name, int DataType) {
  if (Name.empty()) throw Exception("You cannot declare a variable with an empty name");
  std::string name = NormalizeName(Name);
  int position = IndexOf(name);
  if (position >= 0) items_.Delete(position);
  // The callback runs before Declare can fail, so a failed re-declaration that has already removed
  // the old variable still reports the change.
  DeclarationsChanged();
  auto* data = static_cast<TVariableData*>(items_.Add());
  try {
    data->Declare(name, DataType);
  } catch (...) {
    items_.Delete(data->Index());
    throw;
  }
  if (position >= 0) data->SetIndex(position);
  return data;
}

void TVariables::DeclarePLSQLTable(const std::string& Name, int TableSize, int StringSize) {
  TVariableData& data = Require(Name, "Variable ", " not declared");
  int type = data.DataType();
  if (type != otInteger && type != otFloat && type != otString && type != otDate)
    throw Exception("Only PL/SQL Tables of strings, integers, floats and dates supported");
  // Strings need a size of at least 1, and the other three types must pass 0. Checking these
  // before the table size means the type errors are reported first.
  if (type == otString && StringSize < 1)
    throw Exception("You must specify a string size for a PL/SQL Table of strings");
  if (type != otString && StringSize != 0)
    throw Exception("You can only specify a string size for a PL/SQL Table of strings");
  if (TableSize < 1) throw Exception("You must specify the size of the PL/SQL Table");
  // Text elements are capped at MaxBoundStringLength + 1 bytes unless StringSize asks for more.
  data.MakePLSQLTable(TableSize, StringSize, Settings().MaxBoundStringLength);
}

void TVariables::DeleteVariable(const std::string& Name) {
  TVariableData& data = Require(Name, "Variable ", " not declared");
  items_.Delete(data.Index());
  DeclarationsChanged();
}

void TVariables::DeleteVariables() {
  items_.Clear();
  DeclarationsChanged();
}

void TVariables::SetVariable(const std::string& Name, const Variant& Value) {
  Require(Name, "Variable ", " not declared").SetValue(Value, Settings());
}

Variant TVariables::GetVariable(const std::string& Name) const {
  return Require(Name, "Unknown variable: ", "").Value(Settings());
}

void TVariables::SetComplexVariable(const std::string& Name, TObject* Value) {
  TVariableData& data = Require(Name, "Unknown variable: ", "");
  if (!data.IsComplex()) throw Exception(data.Name() + " is not a complex variable");
  if (Value && !IsComplexObjectOf(data.DataType(), Value))
    throw Exception(ComplexClassMessage(data.DataType()) + data.Name());
  data.SetComplexObject(Value);
}

std::string TVariables::VariableName(int Index) const {
  if (Index < 0 || Index >= Count())
    throw Exception("Variable " + std::to_string(Index) + " does not exist");
  return Items(Index)->Name();
}

int TVariables::VariableType(int Index) const {
  if (Index < 0 || Index >= Count())
    throw Exception("Variable " + std::to_string(Index) + " does not exist");
  return Items(Index)->DataType();
}

void TVariables::Assign(const TPersistent* Source) {
  auto* source = dynamic_cast<const TVariables*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Both lists must have an owner. A list without one, on either side, cannot be assigned.
  if (!owner_ || !source->owner_)
    throw EConvertError("Can only Assign TVariables owned by a TOracleQuery");
  if (source == this) return;
  DeleteVariables();
  // Values are read with the source's session rules and written back through SetVariable with this
  // list's rules.
  TVariableSettings source_settings = source->Settings();
  for (int i = 0; i < source->Count(); ++i) {
    const TVariableData& from = *source->Items(i);
    DeclareVariable(from.Name(), from.DataType());
    // A PL/SQL table is copied only as a declaration; its element values are not copied.
    if (from.IsPLSQLTable()) {
      // ElementSize counts the terminating zero. A table of 30-character strings has ElementSize
      // 31 and is declared again with 30.
      int string_size = from.DataType() == otString ? from.ElementSize() - 1 : 0;
      DeclarePLSQLTable(from.Name(), from.ElementCount(), string_size);
    } else {
      SetVariable(from.Name(), from.Value(source_settings));
    }
  }
}

namespace {

// Booleans and bytes become integers, and currency becomes a float. Any other variant type,
// including null and empty, raises.
int VariableTypeOfParam(const Variant& Value) {
  switch (Value.VarType()) {
    case varSmallint:
    case varInteger:
    case varBoolean:
    case varByte:
      return otInteger;
    case varSingle:
    case varDouble:
    case varCurrency:
      return otFloat;
    case varDate:
      return otDate;
    case varString:
      return otString;
    default:
      throw Exception("Unsupported variable type");
  }
}

}  // namespace

void TVariables::AssignParams(const TParams& Source) {
  DeleteVariables();
  for (int i = 0; i < Source.Count(); ++i) {
    const TParam& param = *Source.Items(i);
    // Parameter names carry no colon. NormalizeName then upper-cases the result, so a parameter
    // "id" becomes ":ID".
    TVariableData* data = DeclareVariable(":" + param.Name(), VariableTypeOfParam(param.Value()));
    // Default settings stand for "no session" here and in AssignToParams.
    data->PutValue(0, param.Value(), TVariableSettings{});
  }
}

void TVariables::AssignToParams(TParams& Dest) const {
  Dest.Clear();
  for (int i = 0; i < Count(); ++i) {
    const TVariableData& data = *Items(i);
    // substr(1) removes the colon that every normalised name starts with.
    TParam* param = Dest.CreateParam(ftUnknown, data.Name().substr(1), ptInput);
    param->SetValue(data.GetValue(0, TVariableSettings{}));  // empty for a null variable
  }
}
