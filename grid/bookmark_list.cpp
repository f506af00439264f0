/*
 * Keeps the bookmarks of the selected records in a vector sorted by the record set's
 * CompareBookmarks, and calls OnChange after each change to the list. Each call first asks
 * data_set_ for the record set and treats a missing or inactive set as no set. With no set, Find
 * reports nothing and every operation except Clear does nothing. SetCurrentRowSelected inserts or
 * erases at the slot Find reports, which keeps the order that the binary search relies on. Delete
 * and Refresh shrink the list to what the record set still holds.
 */
#include "grid/bookmark_list.h"

#include <algorithm>

#include "framework/db/dataset.h"

TQBookmarkList::TQBookmarkList(std::function<TDataSet*()> DataSet)
    : data_set_(std::move(DataSet)) {}

TDataSet* TQBookmarkList::ActiveSet() const {
  TDataSet* set = data_set_ ? data_set_() : nullptr;
  return set && set->Active() ? set : nullptr;
}

void TQBookmarkList::Changed() {
  if (OnChange) OnChange();
}

// Index is the insertion point even on a miss: with items A and C and Item B it is 1. With no
// active set Index is 0 and the result is false.
bool TQBookmarkList::Find(const TBookmark& Item, int& Index) const {
  TDataSet* set = ActiveSet();
  if (!set) {
    Index = 0;
    return false;
  }
  // Kept sorted in the record set's order, so a binary search finds the place.
  auto it = std::lower_bound(
      items_.begin(), items_.end(), Item,
      [set](const TBookmark& A, const TBookmark& B) { return set->CompareBookmarks(A, B) < 0; });
  Index = static_cast<int>(it - items_.begin());
  return it != items_.end() && set->CompareBookmarks(*it, Item) == 0;
}

bool TQBookmarkList::CurrentRowSelected() const {
  if (items_.empty()) return false;  // painting asks for every cell
  TDataSet* set = ActiveSet();
  if (!set || set->IsEmpty()) return false;
  int index = 0;
  return Find(set->Bookmark(), index);
}

void TQBookmarkList::SetCurrentRowSelected(bool Value) {
  TDataSet* set = ActiveSet();
  if (!set || set->IsEmpty()) return;
  const TBookmark current = set->Bookmark();
  if (current.empty()) return;
  int index = 0;
  // When the record already has the requested state nothing changes and OnChange is not called;
  // otherwise index is the slot to insert at or the entry to erase.
  if (Find(current, index) == Value) return;
  if (Value)
    items_.insert(items_.begin() + index, current);
  else
    items_.erase(items_.begin() + index);
  Changed();
}

void TQBookmarkList::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

void TQBookmarkList::Delete() {
  TDataSet* set = ActiveSet();
  if (!set) return;
  set->DisableControls();
  try {
    // From the last so that a failure leaves the rest selected.
    while (!items_.empty()) {
      // A bookmark the set no longer accepts is dropped without deleting anything.
      if (set->BookmarkValid(items_.back())) {
        set->GotoBookmark(items_.back());
        set->Delete();
      }
      items_.pop_back();
    }
  } catch (...) {
    set->EnableControls();
    Changed();
    throw;
  }
  set->EnableControls();
  Changed();
}

bool TQBookmarkList::Refresh() {
  TDataSet* set = ActiveSet();
  if (!set) return false;
  const auto before = items_.size();
  // Refresh returns true only when an entry was removed.
  std::erase_if(items_, [set](const TBookmark& b) { return !set->BookmarkValid(b); });
  if (items_.size() == before) return false;
  Changed();
  return true;
}

void TQBookmarkList::LinkActive(bool Value) {
  if (!Value) Clear();
}
