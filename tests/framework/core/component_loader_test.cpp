/*
 * Tests TComponentLoader, which queues property assignments for components of one owner tree and,
 * on Load, applies them in read order (owner before owned, depth first) and then calls Loaded on
 * each component in the same order. TLoadProbe logs its Loaded call, records the state it saw
 * there, and can be told to throw or to skip the base Loaded. The fixture builds the tree Root, A,
 * A1, B. Each test checks that afterwards no component is left loading or reading.
 */
#include "framework/core/component_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class TLoadProbe : public TComponent {
 public:
  TLoadProbe(TComponent* AOwner, const std::string& AName, Log* ALog)
      : TComponent(AOwner), log_(ALog) {
    SetName(AName);
  }
  // When set, Loaded logs and then throws, to show the loader still reaches the other components.
  bool ThrowInLoaded = false;
  bool SkipBaseLoaded = false;
  TComponentState StateAtLoaded;

 protected:
  void Loaded() override {
    // Captured before the base Loaded runs, so it shows the state the loader set up.
    StateAtLoaded = ComponentState();
    if (!SkipBaseLoaded) TComponent::Loaded();
    log_->push_back("Loaded " + Name());
    if (ThrowInLoaded) throw EInvalidOperation("cannot load " + Name());
  }

 private:
  Log* log_;
};

// Root owns A (which owns A1) and B: read order Root, A, A1, B.
class ComponentLoader : public ::testing::Test {
 protected:
  Log log;
  TLoadProbe root{nullptr, "Root", &log};
  // Owned by root, a fixture member, which frees them when the fixture is destroyed.
  TLoadProbe* a = new TLoadProbe(&root, "A", &log);
  TLoadProbe* a1 = new TLoadProbe(a, "A1", &log);
  TLoadProbe* b = new TLoadProbe(&root, "B", &log);
  std::vector<TLoadProbe*> all{&root, a, a1, b};

  std::function<void()> Record(const std::string& what) {
    return [this, what] { log.push_back(what); };
  }
  void ExpectNoLoadingState() {
    for (TLoadProbe* c : all) {
      EXPECT_FALSE(c->ComponentState().Contains(csLoading)) << c->Name();
      EXPECT_FALSE(c->ComponentState().Contains(csReading)) << c->Name();
    }
  }
};

TEST_F(ComponentLoader, AppliesInReadOrderThenLoadsEveryComponentInTheSameOrder) {
  TComponentLoader loader(&root);
  // Registered out of order on purpose. Load reorders by component, while the two A properties
  // keep their registration order, p1 before p2.
  loader.Property(b, "p1", Record("B.p1"))
      .Property(a, "p1", Record("A.p1"))
      .Property(&root, "p1", Record("Root.p1"))
      .Property(a1, "p1", Record("A1.p1"))
      .Property(a, "p2", [&] {
        // While reading, the whole tree is loading and reading.
        for (TLoadProbe* c : all)
          EXPECT_EQ(c->ComponentState(), csLoading | csReading) << c->Name();
        log.push_back("A.p2");
      });
  loader.Load();

  EXPECT_EQ(log, (Log{"Root.p1", "A.p1", "A.p2", "A1.p1", "B.p1", "Loaded Root", "Loaded A",
                      "Loaded A1", "Loaded B"}));
  // Loaded runs after reading has ended everywhere, while csLoading is still set on itself.
  for (TLoadProbe* c : all) EXPECT_EQ(c->StateAtLoaded, TComponentState(csLoading)) << c->Name();
  ExpectNoLoadingState();
}

TEST_F(ComponentLoader, FailedAssignmentLeavesNothingLoadingAndNamesTheProperty) {
  TComponentLoader loader(&root);
  // The failing assignment's message is expected to be prefixed with "Error reading A.Active: ".
  // The B assignment and every Loaded are skipped.
  loader.Property(a, "Active", [] { throw EConvertError("'x' is not a valid boolean"); })
      .Property(b, "p1", Record("B.p1"));
  try {
    loader.Load();
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Error reading A.Active: 'x' is not a valid boolean");
  }
  EXPECT_TRUE(log.empty());  // neither later assignments nor Loaded ran
  ExpectNoLoadingState();
}

TEST_F(ComponentLoader, FailingLoadedDoesNotStopTheOthers) {
  // Every Loaded still runs, and only the first exception, from A, reaches the caller.
  a->ThrowInLoaded = true;
  b->ThrowInLoaded = true;
  a1->SkipBaseLoaded = true;  // an override that forgets the base still ends up loaded
  TComponentLoader loader(&root);
  try {
    loader.Load();
    FAIL() << "no exception";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "cannot load A");  // the first failure
  }
  EXPECT_EQ(log, (Log{"Loaded Root", "Loaded A", "Loaded A1", "Loaded B"}));
  ExpectNoLoadingState();
}

TEST_F(ComponentLoader, RefusesPropertiesOfComponentsOutsideTheTree) {
  TLoadProbe stranger(nullptr, "Stranger", &log);
  TComponentLoader loader(&root);
  // The outsider is rejected before any assignment runs, even though A.p1 was queued first.
  loader.Property(a, "p1", Record("A.p1")).Property(&stranger, "p1", Record("Stranger.p1"));
  EXPECT_THROW(loader.Load(), EReadError);
  EXPECT_TRUE(log.empty());
  ExpectNoLoadingState();
}

}  // namespace
