/*
 * Exercises TCollection through TColumns, which writes every Update and Notify call into a string
 * log, so tests compare the exact order of notifications. TColumn counts its destructions in a
 * static counter to prove which collection frees which items. The fixture gives each test a fresh
 * log and collection. FillABC adds a, b and c and then clears the log, so assertions see only the
 * test's own events.
 */
#include "framework/core/collection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class TColumn : public TCollectionItem {
 public:
  explicit TColumn(TCollection* Collection) : TCollectionItem(Collection) {}
  ~TColumn() override { ++destroyed; }
  std::string ClassName() const override { return "TColumn"; }
  // An empty title falls back to the class name.
  std::string DisplayName() const override { return title.empty() ? ClassName() : title; }
  void SetTitle(const std::string& Value) {
    title = Value;
    // Changed(false) is an item-level change, which the log shows as "update <title>" rather than
    // "update *".
    Changed(false);
  }
  void Assign(const TPersistent* Source) override {
    // Only another TColumn's title is copied. Any other source goes to the base Assign.
    if (auto* c = dynamic_cast<const TColumn*>(Source)) {
      title = c->title;
      return;
    }
    TCollectionItem::Assign(Source);
  }
  std::string title;
  // The count is shared by every test, so checks compare against a saved value, never an absolute
  // number.
  static int destroyed;
};
int TColumn::destroyed = 0;

class TOtherItem : public TCollectionItem {
 public:
  using TCollectionItem::TCollectionItem;
};

// Logs Update and Notify as "update <title or *>" and "added/extracting/deleting <title>".
class TColumns : public TCollection {
 public:
  explicit TColumns(Log* ALog) : TCollection(nullptr, CollectionItemClass<TColumn>()), log_(ALog) {}
  TColumn* Column(int i) const { return static_cast<TColumn*>(Items(i)); }
  TColumn* AddTitled(const std::string& title) {
    auto* c = static_cast<TColumn*>(Add());
    c->title = title;
    return c;
  }
  std::string Titles() const {
    std::string s;
    for (int i = 0; i < Count(); ++i) s += Column(i)->title;
    return s;
  }

 protected:
  void Update(TCollectionItem* Item) override {
    // A null item means a structural update and is logged as "*".
    log_->push_back("update " + (Item ? static_cast<TColumn*>(Item)->title : std::string("*")));
  }
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    // Indexed by Action, which assumes the notification enumerators have the values 0, 1 and 2 in
    // this order.
    static const char* names[] = {"added", "extracting", "deleting"};
    // A plain `delete item` reports from the base destructor: the item is no TColumn any more.
    auto* column = dynamic_cast<TColumn*>(Item);
    // When the dynamic_cast fails, the item is identified by ID instead, for example "#1".
    std::string who = column ? column->title : "#" + std::to_string(Item->ID());
    log_->push_back(std::string(names[Action]) + " " + who);
  }

 private:
  Log* log_;
};

class Collection : public ::testing::Test {
 protected:
  Log log;
  TColumns columns{&log};
  void FillABC() {
    for (const char* t : {"a", "b", "c"}) columns.AddTitled(t);
    log.clear();
  }
};

TEST_F(Collection, AddDeleteAndClearNotifyInTheFrameworkOrder) {
  columns.AddTitled("a");  // the title is set after Add's notifications
  EXPECT_EQ(log, (Log{"added ", "update *"}));
  columns.AddTitled("b");
  log.clear();

  columns.Delete(0);
  // Delete reports deleting, then extracting, then one structural update. Clear reports only
  // extracting for each item.
  EXPECT_EQ(log, (Log{"deleting a", "extracting a", "update *"}));
  EXPECT_EQ(columns.Titles(), "b");

  log.clear();
  columns.Clear();
  EXPECT_EQ(log, (Log{"extracting b", "update *"}));
  EXPECT_EQ(columns.Count(), 0);
  EXPECT_THROW(columns.Delete(0), EListError);
  EXPECT_THROW(columns.Items(0), EListError);
}

TEST_F(Collection, ItemChangesReportTheItem) {
  FillABC();
  columns.Column(1)->SetTitle("B");
  EXPECT_EQ(log, (Log{"update B"}));
  EXPECT_EQ(columns.Column(1)->DisplayName(), "B");
  // The base SetDisplayName keeps no name but still reports an item change.
  columns.Column(0)->SetDisplayName("ignored");  // base: a plain change report
  EXPECT_EQ(log.back(), "update a");
}

TEST_F(Collection, NestedUpdatesEndWithOneStructuralUpdate) {
  FillABC();
  // With updates nested, Notify still fires at once but every Update is held back, including
  // SetTitle's item update. Only the outermost EndUpdate emits one structural update.
  columns.BeginUpdate();
  columns.BeginUpdate();
  columns.AddTitled("d");
  columns.Column(0)->SetTitle("A");
  columns.Delete(1);
  columns.EndUpdate();
  EXPECT_EQ(log, (Log{"added ", "deleting b", "extracting b"}));
  columns.EndUpdate();
  EXPECT_EQ(log.back(), "update *");
  EXPECT_EQ(std::count(log.begin(), log.end(), "update *"), 1);
}

TEST_F(Collection, SetIndexAndInsertMoveItems) {
  FillABC();
  // Moving index 0 to 2 turns abc into bca with a single structural update. Indexes 3 and -1 are
  // outside 0..2 and leave the order unchanged.
  columns.Column(0)->SetIndex(2);
  EXPECT_EQ(columns.Titles(), "bca");
  EXPECT_EQ(log, (Log{"update *"}));
  EXPECT_EQ(columns.Column(2)->Index(), 2);

  EXPECT_THROW(columns.Column(0)->SetIndex(3), EListError);
  EXPECT_THROW(columns.Column(0)->SetIndex(-1), EListError);
  EXPECT_EQ(columns.Titles(), "bca");

  // Insert(1) puts the new item before the current index 1. With four items, 5 is past the last
  // valid position, Count, and throws.
  static_cast<TColumn*>(columns.Insert(1))->title = "x";
  EXPECT_EQ(columns.Titles(), "bxca");
  EXPECT_THROW(columns.Insert(5), EListError);
  EXPECT_EQ(columns.Count(), 4);
}

TEST_F(Collection, IdsNeverRepeatAndFindItemIDFindsThem) {
  FillABC();
  // IDs a=0, b=1, c=2. After c is deleted, d gets 3 and not 2, so FindItemID(2) finds nothing.
  columns.Delete(2);
  TColumn* d = columns.AddTitled("d");
  EXPECT_EQ(d->ID(), 3);
  EXPECT_EQ(columns.FindItemID(1), columns.Column(1));
  EXPECT_EQ(columns.FindItemID(2), nullptr);
}

TEST_F(Collection, ItemsMoveBetweenCollectionsAndAreOwnedByTheNewOne) {
  FillABC();
  Log other_log;
  auto other = std::make_unique<TColumns>(&other_log);
  other->AddTitled("x");
  other_log.clear();

  TColumn* b = columns.Column(1);
  // The old collection reports only extracting, not deleting. The new one reports added with the
  // title already set. b is renumbered to 1 because x already holds 0 there.
  b->SetCollection(other.get());
  EXPECT_EQ(log, (Log{"extracting b", "update *"}));
  EXPECT_EQ(other_log, (Log{"added b", "update *"}));
  EXPECT_EQ(b->Collection(), other.get());
  EXPECT_EQ(b->ID(), 1);  // numbered by the collection it joined
  EXPECT_EQ(columns.Titles(), "ac");

  int before = TColumn::destroyed;
  // The other collection now owns x and b and destroys both.
  other.reset();
  EXPECT_EQ(TColumn::destroyed, before + 2);
  EXPECT_EQ(columns.Count(), 2);
}

TEST_F(Collection, RefusesItemsOfAnotherClass) {
  TCollection others(nullptr, CollectionItemClass<TOtherItem>());
  auto* stranger = new TOtherItem(&others);
  // The class check fails before anything moves, so the item stays in its original collection.
  EXPECT_THROW(stranger->SetCollection(&columns), EListError);
  EXPECT_EQ(stranger->Collection(), &others);
  EXPECT_EQ(columns.Count(), 0);
}

TEST_F(Collection, AssignCopiesItemsThroughTheirAssignInOneUpdate) {
  FillABC();
  Log copy_log;
  TColumns copy(&copy_log);
  copy.AddTitled("old");
  copy_log.clear();

  // Assign drops "old" and builds fresh items filled by TColumn::Assign, all inside one update.
  copy.Assign(&columns);
  EXPECT_EQ(copy.Titles(), "abc");
  EXPECT_EQ(std::count(copy_log.begin(), copy_log.end(), "update *"), 1);
  EXPECT_NE(copy.Column(0), columns.Column(0));

  TColumn lone(nullptr);
  // A single item is not a collection source, so the copy is refused.
  EXPECT_THROW(copy.Assign(&lone), EConvertError);
}

TEST_F(Collection, DeletingAnItemDirectlyTakesItOut) {
  FillABC();
  // The item is removed from inside the base destructor, so the log shows "#1" and only an
  // extracting event.
  delete columns.Column(1);
  EXPECT_EQ(columns.Titles(), "ac");
  EXPECT_EQ(log, (Log{"extracting #1", "update *"}));
}

}  // namespace
