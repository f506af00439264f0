// TIndexDef / TIndexDefs: descriptions of a record set's indexes (name, ";"-separated key fields,
// options), kept as a collection so a stored form can build them item by item. Record sets report
// them for provider support and key searches; the layer does not build indexes. Names are unique
// ignoring case. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "framework/core/collection.h"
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

class TIndexDef : public TCollectionItem {
 public:
  explicit TIndexDef(TCollection* Owner) : TCollectionItem(Owner) {}
  TIndexDef(TIndexDefs* Owner, const std::string& Name, const std::string& Fields,
            TIndexOptions Options);
  TIndexDef(const TIndexDef&) = delete;
  TIndexDef& operator=(const TIndexDef&) = delete;
  std::string ClassName() const override { return "TIndexDef"; }
  std::string DisplayName() const override { return name_; }
  void SetDisplayName(const std::string& Value) override { SetName(Value); }

  const std::string& Name() const { return name_; }
  // EDatabaseError "Duplicate name 'X' in TIndexDefs" when another index has the name.
  void SetName(const std::string& Value);
  const std::string& Fields() const { return fields_; }
  void SetFields(const std::string& Value) { Set(fields_, Value); }
  TIndexOptions Options() const { return options_; }
  void SetOptions(TIndexOptions Value) {
    options_ = Value;
    Changed(false);
  }
  const std::string& DescFields() const { return desc_fields_; }
  void SetDescFields(const std::string& Value) { Set(desc_fields_, Value); }
  const std::string& CaseInsFields() const { return case_ins_fields_; }
  void SetCaseInsFields(const std::string& Value) { Set(case_ins_fields_, Value); }
  const std::string& Expression() const { return expression_; }
  void SetExpression(const std::string& Value) { Set(expression_, Value); }
  const std::string& Source() const { return source_; }
  void SetSource(const std::string& Value) { Set(source_, Value); }
  TIndexDefs* Collection() const;

  // Copies every property from another TIndexDef.
  void Assign(const TPersistent* Source) override;

 private:
  void Set(std::string& Member, const std::string& Value) {
    Member = Value;
    Changed(false);
  }

  std::string name_;
  std::string fields_;
  TIndexOptions options_;
  std::string desc_fields_;
  std::string case_ins_fields_;
  std::string expression_;
  std::string source_;
};

class TIndexDefs : public TCollection {
 public:
  explicit TIndexDefs(TPersistent* AOwner = nullptr);
  std::string ClassName() const override { return "TIndexDefs"; }

  TIndexDef* Add(const std::string& Name, const std::string& Fields, TIndexOptions Options);
  TIndexDef* AddIndexDef();
  TIndexDef* Add() { return AddIndexDef(); }
  // EDatabaseError "List index out of bounds (i)" outside 0..Count-1.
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
  // False after any change; whoever fills the list sets it.
  bool Updated() const { return updated_; }
  void SetUpdated(bool Value) { updated_ = Value; }

  // After every change (Item: the changed index, nullptr: the list), outside BeginUpdate.
  std::function<void(TIndexDefs* Sender, TIndexDef* Item)> OnUpdate;

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  bool updated_ = false;
};
