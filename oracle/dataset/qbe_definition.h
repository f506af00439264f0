// TQBEDefinition and TQBEField: a record set's query-by-example options and, per field, whether it
// can hold a condition and how a value matches. The per-field options are stored with forms as the
// byte block "QBEDefinition.QBEFieldDefs" (version 4: count, then per field its name and six flag
// bytes, little-endian). Owned by its record set; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/object.h"
#include "framework/core/streams.h"
#include "framework/core/variant.h"

class TFieldDefs;

// A colour value as stored ($1FFFFFFF: leave the control's colour as it is).
using TQBEColor = std::int32_t;
constexpr TQBEColor kQBENoColor = 0x1FFFFFFF;

class TQBEField {
 public:
  explicit TQBEField(std::string FieldName) : field_name_(std::move(FieldName)) {}
  const std::string& FieldName() const { return field_name_; }
  bool Queryable = true;
  bool MatchPrefix = false;
  bool MatchAnywhere = false;
  bool CaseInsensitive = false;
  bool DateOnly = false;
  bool Soundex = false;
  // Not stored: the entry of the last executed query by example, and its condition text.
  Variant SavedValue;
  std::string ConditionText;

 private:
  std::string field_name_;
};

class TQBEDefinition : public TPersistent {
 public:
  TQBEDefinition() = default;
  TQBEDefinition(const TQBEDefinition&) = delete;
  TQBEDefinition& operator=(const TQBEDefinition&) = delete;
  std::string ClassName() const override { return "TQBEDefinition"; }

  bool SaveQBEValues() const { return save_qbe_values_; }
  void SetSaveQBEValues(bool Value) { Change(save_qbe_values_, Value); }
  bool AllowFileWildCards() const { return allow_file_wild_cards_; }
  void SetAllowFileWildCards(bool Value) { Change(allow_file_wild_cards_, Value); }
  bool AllowOperators() const { return allow_operators_; }
  void SetAllowOperators(bool Value) { Change(allow_operators_, Value); }
  TQBEColor QBEFontColor() const { return font_color_; }
  void SetQBEFontColor(TQBEColor Value) { Change(font_color_, Value); }
  TQBEColor QBEBackgroundColor() const { return background_color_; }
  void SetQBEBackgroundColor(TQBEColor Value) { Change(background_color_, Value); }

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TQBEField* Fields(int Index) const { return fields_.at(std::size_t(Index)).get(); }
  // The entry of FieldName (case ignored), or nullptr.
  TQBEField* FindField(const std::string& FieldName) const;
  TQBEField* AddField(const std::string& FieldName);
  void ClearFields();
  // Entries for new field definitions are added (BLOB and memo types are never queryable), entries
  // whose definition is gone are removed; the others keep their options, in definition order.
  void Synchronize(const TFieldDefs& Defs);

  // The stored block. Reading replaces every entry, or none: a damaged stream raises EReadError
  // ("Invalid version of QBEDefinition" for a version above 4) and leaves the entries as they were.
  void ReadFieldDefs(TStream& Stream);
  void WriteFieldDefs(TStream& Stream) const;

  // Copies the options and the entries.
  void Assign(const TPersistent* Source) override;

  // Tells the owner of every change.
  std::function<void()> OnChange;

 private:
  template <class T>
  void Change(T& Member, T Value) {
    if (Member == Value) return;
    Member = Value;
    if (OnChange) OnChange();
  }

  bool save_qbe_values_ = true;
  bool allow_file_wild_cards_ = true;
  bool allow_operators_ = false;
  TQBEColor font_color_ = kQBENoColor;
  TQBEColor background_color_ = kQBENoColor;
  std::vector<std::unique_ptr<TQBEField>> fields_;
};
