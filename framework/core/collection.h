// TCollection / TCollectionItem: an ordered, owned list of like items (grid columns, totals,
// history items, QBE fields). The collection deletes its items; an item takes itself out of its
// collection when deleted. Main thread only.
//
// Items are created with collection->Add(), which uses the item class, or with
// `new TMyItem(collection)`: the constructor inserts the item and the collection owns it from then
// on. Add() announces the item (Notify cnAdded, Update) after its constructor has finished; with
// `new` the announcement comes from inside the base constructor, where the item must not be cast.
// Likewise Delete() and Clear() take an item out before freeing it, while a plain `delete item`
// announces cnExtracting from the base destructor.
//
// Notifications, for descendants: Notify(Item, cnAdded) after an item joins, cnExtracting before
// it leaves, cnDeleting before Delete() frees it; Update(Item) after an item changed (Item) or
// after a structural change (nullptr: add, remove, move, clear). Inside BeginUpdate/EndUpdate
// (nested) Update calls are held back and one Update(nullptr) follows the outermost EndUpdate.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/core/object.h"

class TCollection;

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollectionItem : public TPersistent {
 public:
  explicit TCollectionItem(TCollection* Collection);
  ~TCollectionItem() override;
  std::string ClassName() const override { return "TCollectionItem"; }

  TCollection* Collection() const { return collection_; }
  // Moves the item to another collection (or out of any with nullptr: the caller then owns it).
  // The target must accept the item's class: EListError "Invalid property value" otherwise.
  void SetCollection(TCollection* Value);
  // -1 when the item belongs to no collection.
  int Index() const;
  // Moves the item inside its collection; EListError "List index out of bounds (<i>)" for a bad
  // index.
  virtual void SetIndex(int Value);
  // Unique in its collection, assigned on insertion from a counter that never goes back.
  int ID() const { return id_; }
  virtual std::string DisplayName() const { return ClassName(); }
  virtual void SetDisplayName(const std::string& Value);

 protected:
  // Reports a change of this item (AllItems: of the whole collection) unless updates are held.
  void Changed(bool AllItems);

 private:
  friend class TCollection;
  TCollection* collection_ = nullptr;
  int id_ = 0;
};

// How a collection makes and recognises its items.
struct TCollectionItemClass {
  std::function<TCollectionItem*(TCollection*)> Create;
  std::function<bool(const TCollectionItem*)> IsInstance;
};
template <class TItem>
TCollectionItemClass CollectionItemClass() {
  return {[](TCollection* c) -> TCollectionItem* { return new TItem(c); },
          [](const TCollectionItem* i) { return dynamic_cast<const TItem*>(i) != nullptr; }};
}

class TCollection : public TPersistent {
 public:
  TCollection(TPersistent* AOwner, TCollectionItemClass ItemClass);
  ~TCollection() override;
  std::string ClassName() const override { return "TCollection"; }

  TPersistent* GetOwner() const { return owner_; }
  int Count() const { return static_cast<int>(items_.size()); }
  // EListError "List index out of bounds (<i>)" outside 0..Count-1.
  TCollectionItem* Items(int Index) const;
  TCollectionItem* Add();
  // Adds an item and moves it to Index.
  TCollectionItem* Insert(int Index);
  // Frees the item at Index (Notify cnDeleting first).
  void Delete(int Index);
  void Clear();
  TCollectionItem* FindItemID(int ID) const;

  virtual void BeginUpdate() { ++update_count_; }
  virtual void EndUpdate();

  // Replaces the items by new ones assigned from Source's items (a TCollection), inside one update.
  void Assign(const TPersistent* Source) override;

 protected:
  virtual void Update(TCollectionItem* Item);
  virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);
  // Reports a structural change unless updates are held.
  void Changed();
  int UpdateCount() const { return update_count_; }
  // Adds an item and lets Setup configure it, as one change; if Setup throws, the item is removed
  // again and the exception goes on.
  template <typename Item, typename Fn>
  Item* AddConfigured(Fn&& Setup) {
    BeginUpdate();
    Item* item = nullptr;
    try {
      item = static_cast<Item*>(Add());
      Setup(item);
    } catch (...) {
      if (item != nullptr) Delete(item->Index());
      EndUpdate();
      throw;
    }
    EndUpdate();
    return item;
  }

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);
  void MoveItem(int CurIndex, int NewIndex);
  void FreeItem(TCollectionItem* Item);

  TPersistent* owner_;
  TCollectionItemClass item_class_;
  std::vector<TCollectionItem*> items_;  // owned
  int next_id_ = 0;
  int update_count_ = 0;
  bool defer_added_ = false;
};
