// TVariables: the ordered bind variables of one query, with the query's variable operations
// (declare, PL/SQL tables, set and get by name, complex objects), assignment to and from another
// query's variables or a parameter list, and the stored form `Variables.Data`. Owned by its query;
// used by the query's thread.
//
// Names are normalised: a colon is put in front when missing and the result is upper-cased, so
// "roz_pr_id" and ":ROZ_PR_ID" are one variable.
#pragma once

#include <functional>
#include <string>

#include "framework/core/collection.h"
#include "framework/core/streams.h"
#include "oracle/query/variable_data.h"

class TParams;

class TVariables : public TPersistent {
 public:
  // Owner is the query the variables belong to (assignment between two TVariables needs both
  // owners); it may be nullptr for a free-standing list.
  explicit TVariables(TObject* Owner);
  ~TVariables() override;
  std::string ClassName() const override { return "TVariables"; }

  TObject* Owner() const { return owner_; }
  // The owner's session as the conversions see it; defaults (no session) when unset.
  std::function<TVariableSettings()> SettingsSource;
  // Called after a declaration changed (declare, re-declare, delete): the owner forgets its parsed
  // text.
  std::function<void()> OnDeclarationsChanged;

  static std::string NormalizeName(const std::string& Name);

  int Count() const { return items_.Count(); }
  TVariableData* Items(int Index) const;
  // nullptr when not declared.
  TVariableData* Find(const std::string& Name) const;
  int IndexOf(const std::string& Name) const;

  TVariableData* DeclareVariable(const std::string& Name, int DataType);
  void DeclarePLSQLTable(const std::string& Name, int TableSize, int StringSize);
  void DeleteVariable(const std::string& Name);
  void DeleteVariables();
  void SetVariable(const std::string& Name, const Variant& Value);
  Variant GetVariable(const std::string& Name) const;
  void SetComplexVariable(const std::string& Name, TObject* Value);
  // "Variable <i> does not exist" outside 0..Count-1.
  std::string VariableName(int Index) const;
  int VariableType(int Index) const;

  // From another TVariables (both owned by queries) or nothing else; see AssignParams.
  void Assign(const TPersistent* Source) override;
  void AssignParams(const TParams& Source);
  void AssignToParams(TParams& Dest) const;

  // The stored form. ReadData refuses a damaged stream with EReadError and leaves the variables
  // it could declare; WriteData writes version 3. DataDiffers tells whether the stored form must be
  // written when an inherited form holds Ancestor.
  void ReadData(TStream& Stream);
  void WriteData(TStream& Stream) const;
  bool DataDiffers(const TVariables* Ancestor) const;

  TVariableSettings Settings() const;

 private:
  TVariableData& Require(const std::string& Name, const char* Prefix, const char* Suffix) const;
  void DeclarationsChanged();

  TObject* owner_;
  TCollection items_;
};
