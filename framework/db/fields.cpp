/*
 * An ordered, non-owning vector of field pointers with lookups by name (case-insensitive, first
 * match), by FieldNo and by pointer, plus reordering that keeps the other fields in place.
 */
#include "framework/db/fields.h"

#include <algorithm>

#include "framework/core/string_utils.h"
#include "framework/db/database_error.h"
#include "framework/db/field.h"

TField* TFields::Fields(int Index) const {
  if (Index < 0 || Index >= Count()) DatabaseError(dbmsg::FieldIndexError);
  return list_[static_cast<std::size_t>(Index)];
}

TField* TFields::FindField(const std::string& FieldName) const {
  for (TField* field : list_)
    if (SameText(field->FieldName(), FieldName)) return field;
  return nullptr;
}

TField* TFields::FieldByNumber(int FieldNo) const {
  for (TField* field : list_)
    if (field->FieldNo() == FieldNo) return field;
  return nullptr;
}

int TFields::IndexOf(const TField* Field) const {
  auto it = std::find(list_.begin(), list_.end(), Field);
  return it == list_.end() ? -1 : static_cast<int>(it - list_.begin());
}

void TFields::Add(TField* Field) { list_.push_back(Field); }

void TFields::Remove(TField* Field) {
  // Removes every occurrence of the pointer. An absent pointer is a no-op.
  list_.erase(std::remove(list_.begin(), list_.end(), Field), list_.end());
}

void TFields::SetFieldIndex(TField* Field, int NewIndex) {
  const int cur = IndexOf(Field);
  // A field not in the list is ignored.
  if (cur < 0) return;
  // Clamped against the count before the erase. With 3 fields, NewIndex 7 becomes 2, which after
  // the erase is the end of the shortened list.
  NewIndex = std::clamp(NewIndex, 0, Count() - 1);
  list_.erase(list_.begin() + cur);
  list_.insert(list_.begin() + NewIndex, Field);
}
