#include "grid/db_grid_columns.h"

#include <algorithm>

#include "framework/db/data_link.h"
#include "framework/db/dataset.h"
#include "framework/db/field.h"
#include "grid/column_host.h"

TQDBGridColumns::TQDBGridColumns(TQColumnHost* Host)
    : TCollection(nullptr, CollectionItemClass<TQColumn>()), host_(Host) {}

TQDBGridColumns::~TQDBGridColumns() {
  // The base frees the items without telling anyone: the marker list must not outlive this part.
  markers_.clear();
}

TQColumn* TQDBGridColumns::Add() {
  if (Count() == 0 || State() == csCustomized || !host_)
    return static_cast<TQColumn*>(TCollection::Add());
  // A column of one's own makes the columns persistent: the grid's default columns go, inside one
  // layout, so that no layout in between treats the new column as a default one.
  host_->HostBeginLayout();
  TQColumn* column = nullptr;
  try {
    Clear();
    column = static_cast<TQColumn*>(TCollection::Add());
  } catch (...) {
    host_->HostEndLayout();
    throw;
  }
  host_->HostEndLayout();
  return column;
}

TQColumn* TQDBGridColumns::AddDefault() {
  return AddConfigured<TQColumn>([](TQColumn* Column) { Column->SetIsStored(false); });
}

TQDBGridColumnsState TQDBGridColumns::State() const {
  return Count() > 0 && Items(0)->IsStored() ? csCustomized : csDefault;
}

void TQDBGridColumns::SetState(TQDBGridColumnsState Value) {
  if (Value == State()) return;
  if (Value == csDefault) {
    if (host_) host_->HostBeginLayout();
    try {
      Clear();
    } catch (...) {
      if (host_) host_->HostEndLayout();
      throw;
    }
    if (host_) host_->HostEndLayout();
  } else {
    RebuildColumns();
  }
}

void TQDBGridColumns::RebuildColumns() {
  TDataSet* data_set = host_ ? host_->HostDataLink().DataSet() : nullptr;
  if (host_) host_->HostBeginLayout();
  BeginUpdate();
  try {
    Clear();
    // Object fields would follow their parent here; the record sets in use list every field
    // flat, in field order, so the list is walked as it stands.
    if (data_set)
      for (TField* field : data_set->Fields()) Add()->SetFieldName(field->FullName());
  } catch (...) {
    EndUpdate();
    if (host_) host_->HostEndLayout();
    throw;
  }
  EndUpdate();
  if (host_) host_->HostEndLayout();
}

void TQDBGridColumns::Assign(const TPersistent* Source) {
  if (!host_) {
    TCollection::Assign(Source);
    return;
  }
  // Widths copied while stretching would each rescale a base width.
  const bool stretch = host_->HostStretchMode();
  host_->HostBeginLayout();
  try {
    host_->HostSetStretchMode(false);
    TCollection::Assign(Source);
    host_->HostSetStretchMode(stretch);
  } catch (...) {
    host_->HostSetStretchMode(stretch);
    host_->HostEndLayout();
    throw;
  }
  host_->HostEndLayout();
}

void TQDBGridColumns::SetMarkerPosition(TQColumn* Column, int Position) {
  auto it = std::find(markers_.begin(), markers_.end(), Column);
  if (it == markers_.end()) return;
  markers_.erase(it);
  Position = std::clamp(Position, 0, static_cast<int>(markers_.size()));
  markers_.insert(markers_.begin() + Position, Column);
}

void TQDBGridColumns::ComponentRemoved(TComponent* AComponent) {
  for (int i = 0; i < Count(); ++i) Items(i)->ComponentRemoved(AComponent);
}

void TQDBGridColumns::Update(TCollectionItem* Item) {
  if (!host_ || host_->HostLoading()) return;
  host_->HostColumnChanged(static_cast<TQColumn*>(Item));
}

void TQDBGridColumns::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  // Only the pointer is used: a plain delete announces the item from the base destructor.
  if (Action == cnExtracting)
    markers_.erase(std::remove_if(markers_.begin(), markers_.end(),
                                  [Item](TQColumn* Column) {
                                    return static_cast<TCollectionItem*>(Column) == Item;
                                  }),
                   markers_.end());
  TCollection::Notify(Item, Action);
}

void TQDBGridColumns::AddMarker(TQColumn* Column) {
  if (std::find(markers_.begin(), markers_.end(), Column) == markers_.end())
    markers_.push_back(Column);
}

void TQDBGridColumns::RemoveMarker(TQColumn* Column) {
  markers_.erase(std::remove(markers_.begin(), markers_.end(), Column), markers_.end());
}
