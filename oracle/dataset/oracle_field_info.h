// TOracleFieldInfo and TOracleFieldInfoList: what the record set learned about each select-list
// column (or object attribute) when it described its query, and the field bound to it. Item 0 is
// a placeholder, so that a column's descriptor index is its field number. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/db/db_types.h"

class TField;

// Fields whose value is text, where an empty (or blank, with TrimStringFields) value counts as
// empty like a null.
inline bool IsTextField(TFieldType Type) {
  return Type == ftString || Type == ftFixedChar || Type == ftWideString || Type == ftMemo ||
         Type == ftFmtMemo || Type == ftOraClob;
}
class TQBEField;

// DescriptorKind values.
constexpr int dkColumn = 0;         // select-list column with a field
constexpr int dkColumnNoField = 1;  // select-list column without a field (object columns)
constexpr int dkAttribute = 2;      // object attribute
constexpr int dkPlaceholder = 3;

struct TOracleFieldInfo {
  std::string Name;
  std::string ColumnName;
  int DescriptorKind = dkColumn;
  int OracleType = 0;
  int ServerType = 0;
  int Size = 0;
  int Scale = 0;
  int Precision = 0;
  std::string TypeName;
  bool NotNull = false;
  int ColumnIndex = -1;
  bool IsXml = false;
  TField* Field = nullptr;
  TQBEField* QBEField = nullptr;
  int DataOffset = 0;
  bool SavedReadOnly = false;
  bool SavedRequired = false;
};

class TOracleFieldInfoList {
 public:
  void Clear() { items_.clear(); }
  TOracleFieldInfo& Add();
  int Count() const { return static_cast<int>(items_.size()); }
  TOracleFieldInfo& Items(int Index) { return *items_[static_cast<std::size_t>(Index)]; }
  const TOracleFieldInfo& Items(int Index) const {
    return *items_[static_cast<std::size_t>(Index)];
  }
  // The descriptor named Name (case ignored), or nullptr.
  TOracleFieldInfo* Find(const std::string& Name);
  // Name, made unique against the descriptors so far by appending "_1", "_2"… (case ignored).
  std::string UniqueName(const std::string& Name) const;

 private:
  std::vector<std::unique_ptr<TOracleFieldInfo>> items_;
};
