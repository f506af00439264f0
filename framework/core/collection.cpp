#include "framework/core/collection.h"

#include <algorithm>

namespace {

[[noreturn]] void IndexError(int Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

}  // namespace

// TCollectionItem

TCollectionItem::TCollectionItem(TCollection* Collection) {
  // No class check here: while this constructor runs the item is not yet of its final class.
  if (Collection) Collection->InsertItem(this);
}

TCollectionItem::~TCollectionItem() {
  if (collection_) collection_->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* Value) {
  if (collection_ == Value) return;
  if (Value && Value->item_class_.IsInstance && !Value->item_class_.IsInstance(this))
    throw EListError("Invalid property value");
  if (collection_) collection_->RemoveItem(this);
  if (Value) Value->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (!collection_) return -1;
  const auto& items = collection_->items_;
  return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int Value) {
  int current = Index();
  if (current < 0 || current == Value) return;
  collection_->MoveItem(current, Value);
  Changed(true);
}

void TCollectionItem::SetDisplayName(const std::string& /*Value*/) { Changed(false); }

void TCollectionItem::Changed(bool AllItems) {
  if (collection_ && collection_->update_count_ == 0)
    collection_->Update(AllItems ? nullptr : this);
}

// TCollection

TCollection::TCollection(TPersistent* AOwner, TCollectionItemClass ItemClass)
    : owner_(AOwner), item_class_(std::move(ItemClass)) {}

TCollection::~TCollection() {
  // No notifications to a half-destroyed descendant: hold updates, and free items directly.
  update_count_ = 1;
  while (!items_.empty()) {
    TCollectionItem* last = items_.back();
    items_.pop_back();
    last->collection_ = nullptr;
    delete last;  // items are owned by their collection
  }
}

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return items_[static_cast<size_t>(Index)];
}

TCollectionItem* TCollection::Add() {
  if (!item_class_.Create) throw EInvalidOperation("Collection has no item class");
  // The item joins while its constructor runs, but is announced only once it is complete, so
  // Notify overrides may use it as what it is.
  defer_added_ = true;
  TCollectionItem* item = nullptr;
  try {
    item = item_class_.Create(this);
  } catch (...) {
    defer_added_ = false;
    throw;
  }
  defer_added_ = false;
  if (item->collection_ == this) {
    Notify(item, cnAdded);
    Changed();
  }
  return item;
}

TCollectionItem* TCollection::Insert(int Index) {
  if (Index < 0 || Index > Count()) IndexError(Index);
  TCollectionItem* item = Add();
  item->SetIndex(Index);
  return item;
}

void TCollection::Delete(int Index) {
  TCollectionItem* item = Items(Index);
  Notify(item, cnDeleting);
  FreeItem(item);
}

void TCollection::Clear() {
  if (items_.empty()) return;
  BeginUpdate();
  try {
    while (!items_.empty()) FreeItem(items_.back());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int ID) const {
  for (TCollectionItem* item : items_)
    if (item->id_ == ID) return item;
  return nullptr;
}

void TCollection::EndUpdate() {
  if (update_count_ > 0) --update_count_;
  Changed();
}

void TCollection::Assign(const TPersistent* Source) {
  auto* source = dynamic_cast<const TCollection*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  if (source == this) return;
  BeginUpdate();
  try {
    Clear();
    for (TCollectionItem* item : source->items_) Add()->Assign(item);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::Update(TCollectionItem* /*Item*/) {}

void TCollection::Notify(TCollectionItem* /*Item*/, TCollectionNotification /*Action*/) {}

void TCollection::Changed() {
  if (update_count_ == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* Item) {
  items_.push_back(Item);
  Item->collection_ = this;
  Item->id_ = next_id_++;
  if (defer_added_) {
    defer_added_ = false;  // only the item Add is making
    return;
  }
  Notify(Item, cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  Notify(Item, cnExtracting);
  auto it = std::find(items_.begin(), items_.end(), Item);
  if (it != items_.end()) items_.erase(it);
  Item->collection_ = nullptr;
  Changed();
}

void TCollection::FreeItem(TCollectionItem* Item) {
  // Taken out while still whole, so Notify(cnExtracting) sees the item's real class.
  RemoveItem(Item);
  delete Item;  // items are owned by their collection
}

void TCollection::MoveItem(int CurIndex, int NewIndex) {
  if (NewIndex < 0 || NewIndex >= Count()) IndexError(NewIndex);
  TCollectionItem* item = items_[static_cast<size_t>(CurIndex)];
  items_.erase(items_.begin() + CurIndex);
  items_.insert(items_.begin() + NewIndex, item);
}
