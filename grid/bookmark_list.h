// TQBookmarkList: the records selected in a data grid, kept as the record set's bookmarks in
// the set's order. The grid highlights them with dgInternalSelect and deletes them all on
// Ctrl+Delete. Owned by the grid; main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/db/db_types.h"

class TDataSet;

class TQBookmarkList {
 public:
  explicit TQBookmarkList(std::function<TDataSet*()> DataSet);
  TQBookmarkList(const TQBookmarkList&) = delete;
  TQBookmarkList& operator=(const TQBookmarkList&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  const TBookmark& Items(int Index) const { return items_.at(Index); }
  // The current record of the record set is in the list.
  bool CurrentRowSelected() const;
  void SetCurrentRowSelected(bool Value);
  bool Find(const TBookmark& Item, int& Index) const;
  void Clear();
  // Deletes every selected record from the record set, then empties the list.
  void Delete();
  // Drops bookmarks the record set no longer knows; true when something was dropped.
  bool Refresh();
  // The link became active or inactive: an inactive set keeps no selection.
  void LinkActive(bool Value);

  std::function<void()> OnChange;

 private:
  TDataSet* ActiveSet() const;
  void Changed();

  std::function<TDataSet*()> data_set_;
  std::vector<TBookmark> items_;
};
