// TQDBGridColumns: the column collection of the data grid. It holds either default columns, which
// the grid makes for the record set's fields, or customized (persistent) ones, which the user or
// the stored form made; it tells the grid of every change and keeps the columns that carry a sort
// marker, in order. Owned by the grid (created with its TQColumnHost, or with nullptr for columns
// without a grid). Main thread only.
#pragma once

#include <vector>

#include "framework/core/collection.h"
#include "grid/column.h"
#include "grid/column_types.h"

class TComponent;
class TQColumnHost;

class TQDBGridColumns : public TCollection {
 public:
  explicit TQDBGridColumns(TQColumnHost* Host);
  ~TQDBGridColumns() override;
  std::string ClassName() const override { return "TQDBGridColumns"; }

  TQColumnHost* Host() const { return host_; }
  TQColumn* Items(int Index) const { return static_cast<TQColumn*>(TCollection::Items(Index)); }
  TQColumn* operator[](int Index) const { return Items(Index); }

  // A stored column.
  TQColumn* Add();
  // A column the grid makes for a field (not stored, defaults restored at each binding).
  TQColumn* AddDefault();

  // Customized when the first column is stored.
  TQDBGridColumnsState State() const;
  // csDefault clears the collection; csCustomized rebuilds it from the record set's fields.
  void SetState(TQDBGridColumnsState Value);
  // One stored column per field of the record set, in field order, bound by full name.
  void RebuildColumns();

  // Copies another collection's columns inside one layout, with StretchMode off meanwhile.
  void Assign(const TPersistent* Source) override;

  // The columns whose title carries a sort marker, in the order the markers were set.
  const std::vector<TQColumn*>& MarkerColumns() const { return markers_; }
  void SetMarkerPosition(TQColumn* Column, int Position);
  // The grid forwards its opRemove notifications: columns forget the field, menu, image list or
  // record set that is going away.
  void ComponentRemoved(TComponent* AComponent);

 protected:
  void Update(TCollectionItem* Item) override;
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

 private:
  friend class TQColumnTitle;
  void AddMarker(TQColumn* Column);
  void RemoveMarker(TQColumn* Column);

  TQColumnHost* host_;
  std::vector<TQColumn*> markers_;
};
