// TIndexDef / TIndexDefs: descriptions of a record set's indexes (name, ";"-separated key fields,
// options). Record sets report them for provider support; the layer does not build indexes.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/core/flag_set.h"

enum TIndexOption {
  ixPrimary,
  ixUnique,
  ixDescending,
  ixCaseInsensitive,
  ixExpression,
  ixNonMaintained
};
using TIndexOptions = TFlagSet<TIndexOption>;

class TIndexDefs;

class TIndexDef {
 public:
  TIndexDef(TIndexDefs* Owner, std::string Name, std::string Fields, TIndexOptions Options)
      : owner_(Owner), name_(std::move(Name)), fields_(std::move(Fields)), options_(Options) {}
  TIndexDef(const TIndexDef&) = delete;
  TIndexDef& operator=(const TIndexDef&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& Value) { name_ = Value; }
  const std::string& Fields() const { return fields_; }
  void SetFields(const std::string& Value) { fields_ = Value; }
  TIndexOptions Options() const { return options_; }
  void SetOptions(TIndexOptions Value) { options_ = Value; }
  const std::string& DescFields() const { return desc_fields_; }
  void SetDescFields(const std::string& Value) { desc_fields_ = Value; }
  const std::string& CaseInsFields() const { return case_ins_fields_; }
  void SetCaseInsFields(const std::string& Value) { case_ins_fields_ = Value; }
  const std::string& Expression() const { return expression_; }
  void SetExpression(const std::string& Value) { expression_ = Value; }
  const std::string& Source() const { return source_; }
  void SetSource(const std::string& Value) { source_ = Value; }
  TIndexDefs* Collection() const { return owner_; }

 private:
  TIndexDefs* owner_;
  std::string name_;
  std::string fields_;
  TIndexOptions options_;
  std::string desc_fields_;
  std::string case_ins_fields_;
  std::string expression_;
  std::string source_;
};

class TIndexDefs {
 public:
  TIndexDefs() = default;
  TIndexDefs(const TIndexDefs&) = delete;
  TIndexDefs& operator=(const TIndexDefs&) = delete;

  TIndexDef* Add(const std::string& Name, const std::string& Fields, TIndexOptions Options);
  int Count() const { return static_cast<int>(items_.size()); }
  TIndexDef* Items(int Index) const;
  TIndexDef* operator[](int Index) const { return Items(Index); }
  int IndexOf(const std::string& Name) const;
  // EDatabaseError "Index 'X' not found".
  TIndexDef* Find(const std::string& Name) const;
  // The index whose key fields are Fields (names compared ignoring case and blanks); with
  // CaseInsensitive only case-insensitive indexes qualify. nullptr when none.
  TIndexDef* GetIndexForFields(const std::string& Fields, bool CaseInsensitive) const;
  // Same, raising "No index for fields 'X'" when none.
  TIndexDef* FindIndexForFields(const std::string& Fields) const;
  void Clear();
  bool Updated() const { return updated_; }
  void SetUpdated(bool Value) { updated_ = Value; }

 private:
  std::vector<std::unique_ptr<TIndexDef>> items_;
  bool updated_ = false;
};
