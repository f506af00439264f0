/*
 * Implements the owner tree and two-way free-notification links. Inserting validates against
 * cycles and duplicate names before the component leaves its old owner. It then appends, passes on
 * csDesigning and sends opInsert through the new owner's whole subtree. Removing sends opRemove
 * through the subtree before erasing. Links are mirrored in both partners' free_notifies_ lists,
 * and every opRemove delivered through the tree drops the link first, so a later pass in the
 * destructor skips that partner. Names are matched ignoring ASCII case.
 */
#include "framework/core/component.h"

#include <algorithm>

namespace {

// Local ASCII helpers: component names are identifiers, so ASCII rules are the whole story.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Lengths must match, then bytes compare after upper-casing: "Query1" equals "QUERY1".
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiUpper(x) == AsciiUpper(y);
         });
}

// A letter or underscore first, then letters, digits or underscores: "_a1" passes, "1a" and any
// non-ASCII byte fail.
bool IsIdentifier(const std::string& s) {
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (s.empty() || !alpha(s[0])) return false;
  return std::all_of(s.begin(), s.end(),
                     [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

void Erase(std::vector<TComponent*>& list, TComponent* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

}  // namespace

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Marking first means owned components are already csDestroying while they are deleted.
  Destroying();
  DestroyComponents();
  // Leaving the owner after the owned components are gone keeps its opRemove walk to this one
  // component.
  if (owner_) owner_->RemoveComponent(this);
  RemoveFreeNotifications();
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return components_[static_cast<size_t>(Index)];
}

int TComponent::ComponentIndex() const {
  if (!owner_) return -1;
  const auto& list = owner_->components_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
  // An empty name never matches, so unnamed siblings never clash in ValidateRename.
  if (AName.empty()) return nullptr;
  for (TComponent* c : components_)
    if (SameName(c->name_, AName)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent) throw EComponentError("Cannot insert a nil component");
  // True when AComponent is this component or one of its owners, which would make the owner chain
  // a cycle.
  if (IsInSubtreeOf(AComponent))
    throw EComponentError("A component cannot own itself or one of its owners");
  // Validate before leaving the old owner, so a refused move changes nothing.
  ValidateRename(AComponent, "", AComponent->name_);
  if (AComponent->owner_) AComponent->owner_->RemoveComponent(AComponent);
  components_.push_back(AComponent);
  AComponent->owner_ = this;
  // csDesigning is only passed on, never cleared, by an insertion.
  if (state_.Contains(csDesigning)) AComponent->SetDesigning(true);
  // The new component is already in the list, so it hears its own opInsert too.
  NotifyTree(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->owner_ != this) return;
  // Notified before erasing, so the leaving component and its own subtree hear opRemove as well.
  NotifyTree(AComponent, opRemove);
  Erase(components_, AComponent);
  AComponent->owner_ = nullptr;
}

void TComponent::DestroyComponents() {
  // Re-reads the back each time, since deletion and notification handlers may change the list.
  while (!components_.empty()) {
    TComponent* last = components_.back();
    RemoveComponent(last);
    delete last;  // the owner mechanism
  }
}

void TComponent::SetName(const std::string& NewName) {
  if (NewName == name_) return;
  if (!NewName.empty() && !IsIdentifier(NewName))
    throw EComponentError("'" + NewName + "' is not a valid component name");
  // Without an owner, any valid identifier is accepted.
  if (owner_) owner_->ValidateRename(this, name_, NewName);
  name_ = NewName;
}

void TComponent::ValidateRename(TComponent* AComponent, const std::string& /*CurName*/,
                                const std::string& NewName) const {
  TComponent* found = FindComponent(NewName);
  if (found && found != AComponent)
    throw EComponentError("A component named " + NewName + " already exists");
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  SetComponentStateFlag(csDesigning, Value);
  if (SetChildren)
    for (TComponent* c : components_) c->SetDesigning(Value, true);
}

void TComponent::SetComponentStateFlag(TComponentStateItem Item, bool On) {
  if (On)
    state_.Include(Item);
  else
    state_.Exclude(Item);
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // Both lists are checked, so repeated calls add no duplicates.
  if (std::find(free_notifies_.begin(), free_notifies_.end(), AComponent) == free_notifies_.end())
    free_notifies_.push_back(AComponent);
  auto& theirs = AComponent->free_notifies_;
  if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (AComponent) UnlinkFreeNotify(AComponent);
}

void TComponent::UnlinkFreeNotify(TComponent* AComponent) {
  Erase(free_notifies_, AComponent);
  Erase(AComponent->free_notifies_, this);
}

void TComponent::RemoveFreeNotifications() {
  // The link goes before the call, so a partner that dies or relinks inside its handler cannot
  // bring this loop back to it.
  while (!free_notifies_.empty()) {
    TComponent* other = free_notifies_.back();
    UnlinkFreeNotify(other);
    other->Notification(this, opRemove);
  }
}

void TComponent::Destroying() {
  // The guard stops the recursion at subtrees already marked and makes repeated calls cheap.
  if (state_.Contains(csDestroying)) return;
  state_.Include(csDestroying);
  for (TComponent* c : components_) c->Destroying();
}

void TComponent::DefineProperties(TFiler* /*Filer*/) {}

void TComponent::Loaded() { state_.Exclude(csLoading); }

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // The base drops the link, so a partner announced through the owner tree is not told again at
  // destruction.
  if (Operation == opRemove && AComponent) UnlinkFreeNotify(AComponent);
}

void TComponent::DeliverNotification(TComponent* AComponent, TOperation Operation) {
  // Dropping the free-notification link first means the dying component's own pass over its
  // partners will not tell this one a second time.
  if (Operation == opRemove) UnlinkFreeNotify(AComponent);
  Notification(AComponent, Operation);
}

void TComponent::NotifyTree(TComponent* AComponent, TOperation Operation) {
  DeliverNotification(AComponent, Operation);
  // Handlers may remove components; re-clamp the index after every call.
  for (int i = ComponentCount() - 1; i >= 0; --i) {
    components_[static_cast<size_t>(i)]->NotifyTree(AComponent, Operation);
    if (i > ComponentCount()) i = ComponentCount();
  }
}

bool TComponent::IsInSubtreeOf(const TComponent* Ancestor) const {
  // Starts at this component itself, so inserting a component into itself is caught too.
  for (const TComponent* p = this; p; p = p->owner_)
    if (p == Ancestor) return true;
  return false;
}
