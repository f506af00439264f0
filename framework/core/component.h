// TComponent: the framework's building block. Components form an owner tree: the owner deletes
// the components it owns when it is destroyed, and components refer to components they do not own
// through plain pointers kept valid by Notification(opRemove). Main thread only.
//
// Creating and destroying:
//   auto* query = new TOracleQuery(dataModule);   // the owner mechanism: the one place for `new`
// A component with an owner is deleted by its owner (last inserted first), or earlier with
// `delete`, which takes it out of its owner. A component without an owner is held in a
// std::unique_ptr (or as a member) by whoever made it.
//
// Destruction order: ~TComponent marks the whole subtree csDestroying, deletes the owned
// components, takes itself out of its owner (opRemove to the owner's tree), then tells its
// free-notification partners (opRemove). Each component hears of a dying one at most once. These
// steps run after the derived destructors; a descendant that must see csDestroying or lose its
// owned components earlier calls Destroying() / DestroyComponents() at the top of its own
// destructor.
//
// opInsert for a component created with an owner arrives while its constructor runs: receivers may
// store and compare the pointer but must not cast or call it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/core/flag_set.h"
#include "framework/core/object.h"

enum TComponentStateItem { csLoading, csReading, csWriting, csDestroying, csDesigning };
using TComponentState = TFlagSet<TComponentStateItem>;
constexpr TComponentState operator|(TComponentStateItem A, TComponentStateItem B) {
  return TComponentState{A, B};
}

enum TOperation { opInsert, opRemove };

class TFiler;
class TComponentLoader;

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  std::string ClassName() const override { return "TComponent"; }

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  // EListError "List index out of bounds (<i>)" outside 0..ComponentCount-1.
  TComponent* Components(int Index) const;
  // Position in the owner's list; -1 without an owner.
  int ComponentIndex() const;
  // Owned component by name, ignoring ASCII case; nullptr when none (or Name is empty).
  TComponent* FindComponent(const std::string& AName) const;
  // Takes AComponent over (from its previous owner, if any). Duplicate names raise EComponentError;
  // inserting a component into itself or into its own subtree raises EComponentError.
  void InsertComponent(TComponent* AComponent);
  // Gives AComponent up without deleting it; it has no owner afterwards.
  void RemoveComponent(TComponent* AComponent);
  // Deletes the owned components, last inserted first.
  void DestroyComponents();

  const std::string& Name() const { return name_; }
  // A valid identifier or empty. Invalid: EComponentError "'<name>' is not a valid component
  // name"; taken by a sibling (ignoring case): EComponentError "A component named <name> already
  // exists".
  virtual void SetName(const std::string& NewName);

  TComponentState ComponentState() const { return state_; }
  std::intptr_t Tag() const { return tag_; }
  void SetTag(std::intptr_t Value) { tag_ = Value; }
  // Sets or clears csDesigning on this component and (by default) the components it owns.
  void SetDesigning(bool Value, bool SetChildren = true);

  // Links this component and AComponent both ways: when either is destroyed the other gets
  // Notification(dying, opRemove) and the link is dropped. Any opRemove about a component drops
  // the link, so no component hears of the same death twice.
  void FreeNotification(TComponent* AComponent);
  // Drops the link both ways (no notification).
  void RemoveFreeNotification(TComponent* AComponent);

  // Marks this component and its whole subtree csDestroying. Idempotent.
  void Destroying();

  // Stored byte-block properties of this component (see filer.h). The default defines none.
  virtual void DefineProperties(TFiler* Filer);

 protected:
  // Called once after the component and its form have been read; clears csLoading. Overrides
  // call the base first.
  virtual void Loaded();
  // Tells the component that AComponent was inserted into or removed from its owner tree, or that a
  // free-notification partner is being destroyed. Overrides forget references on opRemove and call
  // the base. The owner tree is walked by the framework, so the base need not be called for that.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  // Raises when NewName cannot be given to AComponent (one of the owned components) in this owner.
  virtual void ValidateRename(TComponent* AComponent, const std::string& CurName,
                              const std::string& NewName) const;

  void SetComponentStateFlag(TComponentStateItem Item, bool On);

 private:
  friend class TComponentLoader;

  // Sends Notification to this component and every component below it, each at most once.
  void NotifyTree(TComponent* AComponent, TOperation Operation);
  void DeliverNotification(TComponent* AComponent, TOperation Operation);
  void RemoveFreeNotifications();
  void UnlinkFreeNotify(TComponent* AComponent);
  bool IsInSubtreeOf(const TComponent* Ancestor) const;

  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> free_notifies_;
  std::string name_;
  TComponentState state_;
  std::intptr_t tag_ = 0;
};
