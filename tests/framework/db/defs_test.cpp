// Field and index definitions as collections: built by a stored form, copied with Assign, found by
// name ignoring case, and reporting their changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/core/component_loader.h"
#include "framework/db/database_error.h"
#include "framework/db/field.h"
#include "framework/db/index_defs.h"
#include "framework/db/memory_dataset.h"

namespace {

// Runs f and returns the message of any Exception it throws, or "(no error)" when it returns
// normally, so expected messages can be compared as plain strings.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(no error)";
}

// Each item is added first and given its properties afterwards. ID and CODE keep their explicit
// numbers 4 and 2. NAME, added without a number, gets 5, one past the highest number assigned
// before it (4). No definition has number 3. The stored Active takes effect only after Load.
TEST(FieldDefs, StoredFormBuildsNumberedDefinitions) {
  TComponent form(nullptr);
  auto* ds = new TMemoryDataSet(&form);
  ds->SetName("Stored");
  TComponentLoader loader(&form);
  loader.Property(ds, "Active", [&] { ds->SetActive(true); });
  loader.Property(ds, "FieldDefs", [&] {
    // Stored order: each item is added, then its properties are read.
    TFieldDef* id = ds->FieldDefs().Add();
    id->SetName("ID");
    id->SetDataType(ftInteger);
    id->SetFieldNo(4);
    TFieldDef* name = ds->FieldDefs().Add();
    name->SetName("NAME");
    name->SetDataType(ftString);
    name->SetSize(12);
    name->SetRequired(true);
    TFieldDef* code = ds->FieldDefs().Add();
    code->SetName("CODE");
    code->SetDataType(ftSmallint);
    code->SetFieldNo(2);
  });
  loader.Load();
  ASSERT_TRUE(ds->Active());
  EXPECT_TRUE(ds->FieldDefs().Updated());
  EXPECT_EQ(ds->FieldDefs().Find("name")->FieldNo(), 5) << "an unnumbered item follows the highest";
  const std::vector<std::pair<const char*, int>> numbers = {{"ID", 4}, {"NAME", 5}, {"CODE", 2}};
  for (const auto& [field, no] : numbers) {
    EXPECT_EQ(ds->FieldByName(field)->FieldNo(), no) << field;
    EXPECT_EQ(ds->Fields().FieldByNumber(no)->FieldName(), field);
  }
  EXPECT_EQ(ds->FieldByName("NAME")->Size(), 12);
  EXPECT_TRUE(ds->FieldByName("NAME")->Required());
  EXPECT_EQ(ds->FieldDefs().FindByNumber(3), nullptr) << "numbers may have gaps";
}

// Assign replaces the target's definitions, so OLD is gone. The copies keep type, size, precision,
// number, attributes and required flag, and belong to the target's collection. Names clash
// ignoring case, and the error carries the set's name. A definition may rename itself to another
// case. With 2 items, index 2 is out of range. Opening builds the fields from the copies.
TEST(FieldDefs, AssignCopiesEverythingAndNamesStayUnique) {
  TMemoryDataSet source(nullptr), target(nullptr);
  source.FieldDefs().Add("ID", ftInteger, 0, true, 7);
  TFieldDef* amount = source.FieldDefs().Add("Amount", ftBCD, 4, false, 3);
  amount->SetPrecision(12);
  amount->SetAttributes({faReadonly});
  target.FieldDefs().Add("OLD", ftString, 5);
  target.FieldDefs().Assign(&source.FieldDefs());
  ASSERT_EQ(target.FieldDefs().Count(), 2);
  EXPECT_EQ(target.FieldDefs().IndexOf("OLD"), -1);
  TFieldDef* copy = target.FieldDefs().Find("AMOUNT");
  EXPECT_EQ(copy->Index(), 1);
  EXPECT_EQ(copy->DataType(), ftBCD);
  EXPECT_EQ(copy->Size(), 4);
  EXPECT_EQ(copy->Precision(), 12);
  EXPECT_EQ(copy->FieldNo(), 3);
  EXPECT_TRUE(copy->Attributes().Contains(faReadonly));
  EXPECT_EQ(copy->Collection(), &target.FieldDefs());
  EXPECT_TRUE(target.FieldDefs()[0]->Required());
  EXPECT_EQ(target.FieldDefs()[0]->FieldNo(), 7);

  target.SetName("Target");
  EXPECT_EQ(ErrorOf([&] { copy->SetName("id"); }), "Target: Duplicate field name 'id'");
  EXPECT_EQ(copy->Name(), "Amount") << "a refused rename changes nothing";
  copy->SetName("AMOUNT");  // its own name in another case
  EXPECT_EQ(target.FieldDefs().IndexOf("amount"), 1);
  EXPECT_EQ(ErrorOf([&] { target.FieldDefs().Find("nope"); }), "Target: Field 'nope' not found");
  EXPECT_EQ(ErrorOf([&] { target.FieldDefs().Items(2); }), "Field index out of range");
  target.Open();
  EXPECT_EQ(target.FieldByName("AMOUNT")->FieldNo(), 3);
  EXPECT_TRUE(target.FieldByName("AMOUNT")->ReadOnly());
}

// Add reports once, with a null item. A later SetSize reports that item by name. Changes made
// between BeginUpdate and EndUpdate collapse into one null-item report, and Delete reports
// another. Any change after Open clears Updated.
TEST(FieldDefs, ChangesAreReportedAndClearUpdated) {
  TMemoryDataSet ds(nullptr);
  std::vector<std::string> log;
  ds.FieldDefs().OnUpdate = [&](TFieldDefs*, TFieldDef* item) {
    log.push_back(item != nullptr ? item->Name() : "(all)");
  };
  ds.FieldDefs().Add("A", ftInteger);
  EXPECT_EQ(log, (std::vector<std::string>{"(all)"})) << "one report for Add with its properties";
  ds.Open();
  ds.Close();
  EXPECT_TRUE(ds.FieldDefs().Updated());
  log.clear();
  ds.FieldDefs()[0]->SetSize(3);
  ds.FieldDefs().BeginUpdate();
  ds.FieldDefs().Add("B", ftString, 4);
  ds.FieldDefs()[1]->SetName("C");
  ds.FieldDefs().EndUpdate();
  ds.FieldDefs().Delete(0);
  EXPECT_EQ(log, (std::vector<std::string>{"A", "(all)", "(all)"}));
  EXPECT_FALSE(ds.FieldDefs().Updated());
  ds.FieldDefs().Clear();
  EXPECT_EQ(ds.FieldDefs().Count(), 0);
}

// Add() reports with a null item, and each setter on PK reports PK. Add with arguments reports
// once, then SetDescFields reports BY_NAME. Names clash ignoring case, whether on Add or on a
// rename. The copy finds indexes ignoring case: GetIndexForFields with true matches "name" to
// BY_NAME. An index out of range gives a message of its own form.
TEST(IndexDefs, CollectionBehaviour) {
  TIndexDefs defs;
  std::vector<std::string> log;
  defs.OnUpdate = [&](TIndexDefs*, TIndexDef* item) {
    log.push_back(item != nullptr ? item->Name() : "(all)");
  };
  TIndexDef* pk = defs.Add();
  pk->SetName("PK");
  pk->SetFields("ID");
  pk->SetOptions({ixPrimary, ixUnique});
  defs.Add("BY_NAME", "NAME", {ixCaseInsensitive})->SetDescFields("NAME");
  EXPECT_EQ(log, (std::vector<std::string>{"(all)", "PK", "PK", "PK", "(all)", "BY_NAME"}));
  EXPECT_EQ(ErrorOf([&] { defs.Add("pk", "X", {}); }), "Duplicate name 'pk' in TIndexDefs");
  EXPECT_EQ(defs.Count(), 2) << "the refused index is not kept";
  EXPECT_EQ(ErrorOf([&] { defs[1]->SetName("Pk"); }), "Duplicate name 'Pk' in TIndexDefs");

  TIndexDefs copy;
  copy.Assign(&defs);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Find("by_name")->DescFields(), "NAME");
  EXPECT_TRUE(copy.Find("PK")->Options().Contains(ixUnique));
  EXPECT_EQ(copy.GetIndexForFields("name", true), copy[1]);
  EXPECT_EQ(copy.FindIndexForFields("ID")->DisplayName(), "PK");
  EXPECT_EQ(ErrorOf([&] { copy.Items(5); }), "List index out of bounds (5)");
}

}  // namespace
