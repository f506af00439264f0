// TFields: the ordered list of a record set's field objects. It does not own them: default fields
// belong to the record set, persistent ones to whoever created them. Main thread only.
#pragma once

#include <string>
#include <vector>

class TField;
class TDataSet;

class TFields {
 public:
  explicit TFields(TDataSet* ADataSet) : data_set_(ADataSet) {}
  TFields(const TFields&) = delete;
  TFields& operator=(const TFields&) = delete;

  int Count() const { return static_cast<int>(list_.size()); }
  // EDatabaseError "Field index out of range" outside 0..Count-1.
  TField* Fields(int Index) const;
  TField* operator[](int Index) const { return Fields(Index); }
  // Case-insensitive (ASCII) by FieldName; nullptr when missing.
  TField* FindField(const std::string& FieldName) const;
  // Field with FieldNo == Number, nullptr when none.
  TField* FieldByNumber(int FieldNo) const;
  int IndexOf(const TField* Field) const;
  TDataSet* DataSet() const { return data_set_; }

  void Add(TField* Field);
  void Remove(TField* Field);
  void Clear() { list_.clear(); }
  // Moves Field to NewIndex (clamped), keeping the others in order.
  void SetFieldIndex(TField* Field, int NewIndex);

  std::vector<TField*>::const_iterator begin() const { return list_.begin(); }
  std::vector<TField*>::const_iterator end() const { return list_.end(); }

 private:
  TDataSet* data_set_;
  std::vector<TField*> list_;
};
