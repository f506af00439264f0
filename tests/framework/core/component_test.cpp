/*
 * Tests TComponent ownership, naming and free notification through TProbe, which logs its own
 * destruction, counts remove notifications per component, records insert notifications and holds
 * one reference that it clears on removal. Owners destroy what they own and notify the rest of the
 * tree. The tests check destruction order, that each listener hears about a removal exactly once
 * even when linked several ways, that cycles and name clashes are refused without side effects,
 * and that no link into freed memory survives.
 */
#include "framework/core/component.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A component that logs what it hears and keeps one reference kept valid by free notification.
class TProbe : public TComponent {
 public:
  TProbe(TComponent* AOwner, const std::string& AName, Log* ALog) : TComponent(AOwner), log_(ALog) {
    SetName(AName);
  }
  ~TProbe() override {
    // Runs in the derived destructor, before the base destructor frees anything owned.
    if (OnDestroy) OnDestroy();
    if (log_) log_->push_back("~" + Name());
  }
  std::string ClassName() const override { return "TProbe"; }

  void SetRef(TComponent* Value) {
    Ref = Value;
    // The free notification is what lets this probe clear Ref when the target is destroyed.
    if (Value) Value->FreeNotification(this);
  }

  TComponent* Ref = nullptr;
  std::map<const TComponent*, int> removals;  // how often each component was reported removed
  std::vector<std::string> inserts;
  std::function<void()> OnDestroy;
  // When false, the override skips the base Notification, to show delivery does not depend on it.
  bool CallBase = true;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    if (CallBase) TComponent::Notification(AComponent, Operation);
    if (Operation == opInsert) inserts.push_back(AComponent->Name());
    if (Operation != opRemove) return;
    ++removals[AComponent];
    if (AComponent == Ref) Ref = nullptr;
  }

 private:
  Log* log_;
};

TEST(Component, OwnerDeletesOwnedComponentsLastInsertedFirst) {
  Log log;
  auto owner = std::make_unique<TProbe>(nullptr, "Owner", &log);
  auto* a = new TProbe(owner.get(), "A", &log);
  auto* b = new TProbe(owner.get(), "B", &log);
  new TProbe(b, "B1", &log);
  new TProbe(owner.get(), "C", &log);

  ASSERT_EQ(owner->ComponentCount(), 3);
  EXPECT_EQ(owner->Components(0), a);
  EXPECT_EQ(b->ComponentIndex(), 1);
  EXPECT_EQ(owner->ComponentIndex(), -1);
  EXPECT_EQ(b->Owner(), owner.get());
  EXPECT_THROW(owner->Components(3), EListError);
  EXPECT_THROW(owner->Components(-1), EListError);

  owner.reset();
  // The owner's own destructor body logs first. Owned components then go last inserted first: C,
  // then B (which frees B1 after logging), then A.
  EXPECT_EQ(log, (Log{"~Owner", "~C", "~B", "~B1", "~A"}));
}

TEST(Component, DeletedComponentLeavesItsOwnerAndSiblingsHearOnce) {
  TProbe owner(nullptr, "Owner", nullptr);
  auto* a = new TProbe(&owner, "A", nullptr);
  auto* b = new TProbe(&owner, "B", nullptr);
  auto* c = new TProbe(&owner, "C", nullptr);
  a->SetRef(b);         // linked and in the same tree: still one notification
  a->CallBase = false;  // even when the override forgets the base

  // b leaves its owner, so c moves from index 2 to 1, and each remaining component counts b's
  // removal once.
  delete b;
  EXPECT_EQ(owner.ComponentCount(), 2);
  EXPECT_EQ(c->ComponentIndex(), 1);
  EXPECT_EQ(a->Ref, nullptr);
  EXPECT_EQ(a->removals[b], 1);
  EXPECT_EQ(c->removals[b], 1);
  EXPECT_EQ(owner.removals[b], 1);
}

TEST(Component, InsertNotificationReachesTheWholeOwnerTree) {
  TProbe owner(nullptr, "Owner", nullptr);
  auto* a = new TProbe(&owner, "A", nullptr);
  auto* a1 = new TProbe(a, "A1", nullptr);
  TProbe outsider(nullptr, "Out", nullptr);
  TProbe moved(nullptr, "M", nullptr);

  // Inserting tells the whole owner tree, down to the grandchild a1, but not unrelated components.
  // RemoveComponent only gives the component up and does not delete it.
  owner.InsertComponent(&moved);
  EXPECT_EQ(a1->inserts.back(), "M");
  EXPECT_EQ(owner.inserts.back(), "M");
  EXPECT_TRUE(outsider.inserts.empty());
  owner.RemoveComponent(&moved);  // given up, not deleted: `moved` is a stack object
  EXPECT_EQ(moved.Owner(), nullptr);
  EXPECT_EQ(a1->removals[&moved], 1);
}

TEST(Component, InsertComponentMovesBetweenOwnersAndRefusesCycles) {
  TProbe first(nullptr, "First", nullptr);
  TProbe second(nullptr, "Second", nullptr);
  auto* child = new TProbe(&first, "Child", nullptr);
  auto* grandchild = new TProbe(child, "Grand", nullptr);

  // The child moves together with its own subtree, and its old owner is told of the removal.
  second.InsertComponent(child);
  EXPECT_EQ(first.ComponentCount(), 0);
  EXPECT_EQ(child->Owner(), &second);
  EXPECT_EQ(first.removals[child], 1);

  // A component may not own one of its ancestors or itself. Refusal leaves the owner unchanged.
  EXPECT_THROW(grandchild->InsertComponent(&second), EComponentError);
  EXPECT_THROW(child->InsertComponent(child), EComponentError);
  EXPECT_EQ(child->Owner(), &second);
}

struct NameCase {
  const char* name;
  const char* error;  // nullptr: accepted
};

TEST(Component, NamesMustBeIdentifiersAndUniqueAmongSiblings) {
  TComponent owner(nullptr);
  auto* existing = new TComponent(&owner);
  existing->SetName("Session");
  auto* other = new TComponent(&owner);

  // A valid name starts with an ASCII letter or underscore and continues with letters, digits or
  // underscores. Empty is allowed, and sibling names clash regardless of case. Each case resets to
  // "Before" so a refused name can be seen to leave it unchanged.
  const NameCase cases[] = {
      {"Query1", nullptr},
      {"_x", nullptr},
      {"", nullptr},
      {"1Query", "'1Query' is not a valid component name"},
      {"My Query", "'My Query' is not a valid component name"},
      {"a-b", "'a-b' is not a valid component name"},
      {"Zażółć", "'Zażółć' is not a valid component name"},
      {"session", "A component named session already exists"},
      {"SESSION", "A component named SESSION already exists"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    other->SetName("Before");
    if (!c.error) {
      other->SetName(c.name);
      EXPECT_EQ(other->Name(), c.name);
      continue;
    }
    try {
      other->SetName(c.name);
      ADD_FAILURE() << "accepted";
    } catch (const EComponentError& e) {
      EXPECT_EQ(e.Message(), c.error);
    }
    EXPECT_EQ(other->Name(), "Before");
  }

  existing->SetName("SESSION");  // a change of case only is not a clash with itself
  EXPECT_EQ(owner.FindComponent("session"), existing);
  EXPECT_EQ(owner.FindComponent(""), nullptr);
  EXPECT_EQ(owner.FindComponent("Nothing"), nullptr);

  other->SetName("");
  // Empty names are never checked against siblings.
  new TComponent(&owner);  // several unnamed siblings are fine
  EXPECT_EQ(owner.ComponentCount(), 3);
}

TEST(Component, InsertingAClashingNameLeavesTheComponentWhereItWas) {
  TComponent target(nullptr);
  (new TComponent(&target))->SetName("Query");
  TComponent source(nullptr);
  auto* query = new TComponent(&source);
  query->SetName("query");

  // The clash is found before the move, so the component stays with its source.
  EXPECT_THROW(target.InsertComponent(query), EComponentError);
  EXPECT_EQ(query->Owner(), &source);
  EXPECT_EQ(source.ComponentCount(), 1);
}

// Two owners whose components refer to each other both ways, destroyed one after the other.
TEST(Component, CrossLinkedOwnersDestroyCleanly) {
  auto left = std::make_unique<TProbe>(nullptr, "Left", nullptr);
  auto right = std::make_unique<TProbe>(nullptr, "Right", nullptr);
  auto* l1 = new TProbe(left.get(), "L1", nullptr);
  auto* l2 = new TProbe(left.get(), "L2", nullptr);
  auto* r1 = new TProbe(right.get(), "R1", nullptr);
  auto* r2 = new TProbe(right.get(), "R2", nullptr);
  // After left is destroyed, r1 must have been told of L1 only once despite the two-way link, and
  // r2 and right of L2.
  l1->SetRef(r1);
  r1->SetRef(l1);  // both directions between the same pair
  r2->SetRef(l2);
  l2->SetRef(right.get());

  left.reset();
  EXPECT_EQ(r1->Ref, nullptr);
  EXPECT_EQ(r2->Ref, nullptr);
  EXPECT_EQ(r1->removals.size(), 1u);  // only L1, and only once
  EXPECT_EQ(r2->removals.size(), 1u);
  EXPECT_EQ(right->removals.size(), 1u);  // told of L2, which referred to it
  for (const auto& [who, count] : r1->removals) EXPECT_EQ(count, 1);

  right.reset();  // no link back into the freed tree may remain (ASan would see it)
}

TEST(Component, ReferenceOutsideTheTreeIsClearedWhenItsOwnerDies) {
  TProbe watcher(nullptr, "Watcher", nullptr);
  auto owner = std::make_unique<TProbe>(nullptr, "Owner", nullptr);
  auto* deep = new TProbe(new TProbe(owner.get(), "Mid", nullptr), "Deep", nullptr);
  watcher.SetRef(deep);

  // Deep sits two levels down, yet the watcher outside the tree is still told once.
  owner.reset();
  EXPECT_EQ(watcher.Ref, nullptr);
  EXPECT_EQ(watcher.removals.size(), 1u);
}

TEST(Component, RemoveFreeNotificationDropsBothDirections) {
  TProbe watcher(nullptr, "Watcher", nullptr);
  auto target = std::make_unique<TProbe>(nullptr, "Target", nullptr);
  watcher.SetRef(target.get());
  target->FreeNotification(&watcher);  // repeated requests keep one link
  // After this call, destroying the target no longer notifies the watcher.
  watcher.RemoveFreeNotification(target.get());

  TProbe* raw = target.get();
  target.reset();
  EXPECT_EQ(watcher.removals.count(raw), 0u);
  EXPECT_EQ(watcher.Ref, raw);  // stale on purpose: nobody told it
}

TEST(Component, WholeSubtreeIsDestroyingBeforeAnythingIsFreed) {
  auto owner = std::make_unique<TProbe>(nullptr, "Owner", nullptr);
  auto* a = new TProbe(owner.get(), "A", nullptr);
  auto* a1 = new TProbe(a, "A1", nullptr);
  auto* b = new TProbe(owner.get(), "B", nullptr);
  TProbe* owner_raw = owner.get();
  bool checked = false;
  b->OnDestroy = [&] {  // B goes first; everything else is still alive
    checked = true;
    for (TComponent* c : {static_cast<TComponent*>(owner_raw), static_cast<TComponent*>(a),
                          static_cast<TComponent*>(a1)})
      EXPECT_TRUE(c->ComponentState().Contains(csDestroying)) << c->Name();
  };
  EXPECT_FALSE(a1->ComponentState().Contains(csDestroying));
  owner.reset();
  EXPECT_TRUE(checked);
}

TEST(Component, DesigningFollowsTheOwnerTree) {
  TComponent owner(nullptr);
  auto* child = new TComponent(new TComponent(&owner));
  // The flag reaches every owned component, and components created later inherit it.
  owner.SetDesigning(true);
  EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
  auto* late = new TComponent(&owner);
  EXPECT_TRUE(late->ComponentState().Contains(csDesigning));
  // With the second argument false, only the owner itself is cleared, so late keeps csDesigning.
  owner.SetDesigning(false, false);
  EXPECT_FALSE(owner.ComponentState().Contains(csDesigning));
  EXPECT_TRUE(late->ComponentState().Contains(csDesigning));
}

}  // namespace
