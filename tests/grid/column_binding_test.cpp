// Field binding, values that follow the grid until assigned, the collection's state and its
// notifications to the grid.
#include <gtest/gtest.h>

#include "framework/core/string_list.h"
#include "framework/gui/image_list.h"
#include "framework/gui/popup_menu.h"
#include "tests/grid/column_host_stub.h"

namespace {

// Fixture whose constructor defines an integer field ID and a 20-character string field NAME, so
// each Open in these tests creates both and FieldByName("ID") and FieldByName("NAME") find them.
class ColumnBindingTest : public ColumnFixture {
 protected:
  ColumnBindingTest() {
    data->FieldDefs().Add("ID", ftInteger);
    data->FieldDefs().Add("NAME", ftString, 20);
  }
};

// A column naming a field the set lacks stays unbound and empty, but its title, width, alignment
// and read-only state still resolve from its name and the grid.
TEST_F(ColumnBindingTest, MissingFieldBindsNothingAndKeepsItsName) {
  // The column takes its default width from the grid, so the 50 set here comes back from
  // DefaultWidth below.
  host.default_col_width = 50;
  Open({{"1", "Ala"}});
  TQColumn* column = AddColumn("NOPE");
  EXPECT_EQ(column->Field(), nullptr);
  EXPECT_EQ(column->FieldName(), "NOPE");
  EXPECT_EQ(column->DisplayText(), "");
  EXPECT_EQ(column->Title()->Caption(), "NOPE");
  EXPECT_EQ(column->DefaultWidth(), 50);
  EXPECT_EQ(column->Alignment(), taLeftJustify);
  EXPECT_FALSE(column->ReadOnly());
}

// Binding waits for an open set: a column added while the set is closed has no field until Open
// resolves its name.
TEST_F(ColumnBindingTest, FieldIsResolvedWhenTheSetOpens) {
  TQColumn* column = AddColumn("NAME");
  EXPECT_EQ(column->Field(), nullptr);
  Open({{"1", "Ala"}});
  ASSERT_EQ(column->Field(), data->FieldByName("NAME"));
  EXPECT_EQ(column->DisplayText(), "Ala");
}

TEST_F(ColumnBindingTest, NameSetWhileLoadingIsLookedUpLater) {
  Open({{"1", "Ala"}});
  // With the grid loading, adding the column records only its name; the check after loading ends
  // shows the name was resolved against the open set.
  host.loading = true;
  TQColumn* column = AddColumn("NAME");
  host.loading = false;
  EXPECT_EQ(column->Field(), data->FieldByName("NAME"));
}

// Closing the set destroys its default fields: the grid hears of it and its columns forget them.
TEST_F(ColumnBindingTest, DestroyedFieldIsForgottenByNameOnlyByDefaultColumns) {
  Open({{"1", "Ala"}});
  TQColumn* stored = AddColumn("NAME");
  // AddDefault makes a column that is not stored, and binding it through SetField takes its name
  // from the field, as the ASSERT below confirms.
  TQColumn* automatic = columns.AddDefault();
  automatic->SetField(data->FieldByName("ID"));
  ASSERT_EQ(automatic->FieldName(), "ID");
  ASSERT_EQ(stored->Field(), data->FieldByName("NAME"));

  // Only the default column drops its name when the set closes; the stored one keeps "NAME" so it
  // can bind again.
  data->Close();
  EXPECT_EQ(automatic->FieldName(), "");
  EXPECT_EQ(stored->FieldName(), "NAME");
  // On reopening, the stored column rebinds by its kept name, while the default column has no name
  // left to look up and stays unbound.
  data->Open();
  EXPECT_EQ(stored->Field(), data->FieldByName("NAME"));
  EXPECT_EQ(automatic->Field(), nullptr);
}

TEST_F(ColumnBindingTest, FieldBeingDestroyedBindsAsNothing) {
  Open({{"1", "Ala"}});
  TQColumn* column = columns.AddDefault();
  // The column is bound to ID first, so the checks below show that binding a dying field clears a
  // real binding and its name.
  column->SetField(data->FieldByName("ID"));
  TField* field = data->FieldByName("NAME");
  // Once the field is marked as being destroyed, SetField treats it as no field at all.
  field->Destroying();
  column->SetField(field);
  EXPECT_EQ(column->Field(), nullptr);
  EXPECT_EQ(column->FieldName(), "");
}

// The same changes go to a stored and a default column before both bind NAME: the stored one keeps
// them, the default one loses every assigned value.
TEST_F(ColumnBindingTest, DefaultColumnRestoresItsDefaultsAtEveryBinding) {
  Open({{"1", "Ala"}});
  TQColumn* stored = AddColumn("ID");
  TQColumn* automatic = columns.AddDefault();
  automatic->SetField(data->FieldByName("ID"));
  for (TQColumn* column : {stored, automatic}) {
    column->SetColor(clRed);
    column->SetCheckBox(true);
    column->SetWidthMin(30);
    column->SetExpandCols(2);
    column->PickText()->Add("One");
    column->Title()->SetHeader("A|B");
    column->Report()->SetTotalType(ttSum);
  }
  for (TQColumn* column : {stored, automatic}) column->SetField(data->FieldByName("NAME"));

  EXPECT_EQ(stored->Color(), clRed);
  EXPECT_TRUE(stored->CheckBox());
  EXPECT_EQ(stored->WidthMin(), 30);
  EXPECT_EQ(stored->Title()->Header(), "A|B");

  // Every value the default column assigned is dropped, so each property falls back: color from
  // the grid, WidthMin -1, ExpandCols 0, no pick text, empty header, no total and the "True;False"
  // check-box values.
  EXPECT_TRUE(automatic->AssignedValues().Empty());
  EXPECT_EQ(automatic->Color(), host.color);
  EXPECT_FALSE(automatic->CheckBox());
  EXPECT_EQ(automatic->WidthMin(), -1);
  EXPECT_EQ(automatic->ExpandCols(), 0);
  EXPECT_FALSE(automatic->HasPickText());
  EXPECT_EQ(automatic->Title()->Header(), "");
  EXPECT_EQ(automatic->Report()->TotalType(), ttNone);
  EXPECT_EQ(automatic->CheckBoxValues(), "True;False");
}

// While nothing is assigned, the column reads its values live from the grid and the field, and a
// change there shows at once; after assignment those sources no longer matter.
TEST_F(ColumnBindingTest, UnassignedValuesFollowTheGridAndTheField) {
  Open({{"1", "Ala"}});
  TQColumn* column = AddColumn("NAME");
  TField* field = data->FieldByName("NAME");

  host.color = clYellow;
  host.fixed_color = clGray;
  host.font.SetSize(11);
  field->SetAlignment(taRightJustify);
  field->SetDisplayLabel("Imię");
  EXPECT_EQ(column->Color(), clYellow);
  EXPECT_EQ(column->Font().Size(), 11);
  EXPECT_EQ(column->Alignment(), taRightJustify);
  EXPECT_EQ(column->Title()->Color(), clGray);
  // With no title font assigned, the title font reports bold.
  EXPECT_TRUE(column->Title()->Font().Style().Contains(fsBold));
  EXPECT_EQ(column->Title()->Caption(), "Imię");
  EXPECT_FALSE(column->ReadOnly());
  // Read-only turns on if either the grid or the field is read-only.
  host.read_only = true;
  EXPECT_TRUE(column->ReadOnly());
  host.read_only = false;
  field->SetReadOnly(true);
  EXPECT_TRUE(column->ReadOnly());
  // Reading all these values assigned nothing, so none of them counts as stored.
  EXPECT_TRUE(column->AssignedValues().Empty());
  EXPECT_FALSE(column->IsColorStored() || column->IsFontStored() || column->IsAlignmentStored() ||
               column->IsReadOnlyStored() || column->Title()->IsCaptionStored());

  // Changing the font object the column hands out assigns it.
  column->Font().SetSize(14);
  column->SetColor(clGreen);
  column->SetReadOnly(false);
  column->Title()->SetCaption("Name");
  column->Title()->SetColor(clNavy);
  // The grid changes again after the assignments, and the checks below show the assigned values
  // win.
  host.font.SetSize(9);
  host.color = clWhite;
  host.fixed_color = clBtnFace;
  EXPECT_EQ(column->Font().Size(), 14);
  EXPECT_EQ(column->Color(), clGreen);
  EXPECT_FALSE(column->ReadOnly());
  EXPECT_EQ(column->Title()->Caption(), "Name");
  EXPECT_EQ(column->Title()->Color(), clNavy);
  EXPECT_TRUE(column->IsFontStored() && column->IsColorStored() && column->IsReadOnlyStored() &&
              column->Title()->IsCaptionStored() && column->Title()->IsColorStored());

  // An alignment assigned to what the field has anyway is not worth storing.
  column->SetAlignment(taRightJustify);
  // The field was set right-justified earlier, so assigning that same alignment leaves it
  // unstored.
  EXPECT_FALSE(column->IsAlignmentStored());
}

// A collection made without a grid uses fixed defaults: window color, button-face title, width 64
// and a default font, and a field name never binds.
TEST_F(ColumnBindingTest, ColumnsWithoutAGridUseTheirOwnDefaults) {
  TQDBGridColumns alone(nullptr);
  TQColumn* column = alone.Add();
  column->SetFieldName("NAME");
  EXPECT_EQ(column->Field(), nullptr);
  EXPECT_EQ(column->Color(), clWindow);
  EXPECT_EQ(column->Title()->Color(), clBtnFace);
  EXPECT_EQ(column->Width(), 64);
  EXPECT_TRUE(column->Font().Equals(TFont()));
  column->SetExpanded(false);
  EXPECT_FALSE(column->Expanded());
}

// Setting the title caption of a default column writes the field's display label instead of
// assigning the caption, so the caption reads back through the field.
TEST_F(ColumnBindingTest, TitleCaptionOfADefaultColumnBecomesTheFieldsLabel) {
  Open({{"1", "Ala"}});
  TQColumn* automatic = columns.AddDefault();
  automatic->SetField(data->FieldByName("NAME"));
  automatic->Title()->SetCaption("Nazwa");
  EXPECT_EQ(data->FieldByName("NAME")->DisplayLabel(), "Nazwa");
  EXPECT_EQ(automatic->Title()->Caption(), "Nazwa");
  EXPECT_FALSE(automatic->AssignedValues().Contains(cvTitleCaption));
}

// Switching to csCustomized replaces the columns with one stored column per field, in field order,
// within a single layout pass.
TEST_F(ColumnBindingTest, CustomizingRebuildsOneStoredColumnPerField) {
  Open({{"1", "Ala"}});
  EXPECT_EQ(columns.State(), csDefault);
  columns.AddDefault()->SetField(data->FieldByName("NAME"));
  // Adding and binding a default column leaves the collection in csDefault.
  EXPECT_EQ(columns.State(), csDefault);

  const int layouts = host.layouts;
  columns.SetState(csCustomized);
  EXPECT_EQ(host.layouts, layouts + 1);
  // Two columns result even though only NAME had a default column before: the set's fields alone
  // decide the new columns.
  ASSERT_EQ(columns.Count(), 2);
  EXPECT_EQ(columns.State(), csCustomized);
  EXPECT_EQ(columns[0]->Field(), data->FieldByName("ID"));
  EXPECT_EQ(columns[1]->Field(), data->FieldByName("NAME"));
  EXPECT_TRUE(columns[0]->IsStored() && columns[1]->IsStored());

  // Going back to csDefault removes every column, and layout_depth 0 shows each layout start was
  // matched by its end.
  columns.SetState(csDefault);
  EXPECT_EQ(columns.Count(), 0);
  EXPECT_EQ(host.layout_depth, 0);
}

TEST_F(ColumnBindingTest, ChangesReachTheGridExceptWhileLoading) {
  TQColumn* column = AddColumn("NAME");
  host.changed.clear();
  column->SetWordWrap(false);
  column->SetVisible(false);
  // A change to one column reports that column, while hiding a column reports nullptr, meaning the
  // whole grid.
  EXPECT_EQ(host.changed, (std::vector<TQColumn*>{column, nullptr}));

  host.changed.clear();
  host.loading = true;
  column->SetWordWrap(true);
  columns.Add();
  // While loading, neither a property change nor a new column reaches the grid.
  EXPECT_TRUE(host.changed.empty());
}

// Assign switches the grid's stretch mode off for the copy and back on afterwards, and copies each
// column's name, width, title texts, pick list and check-box values.
TEST_F(ColumnBindingTest, AssignCopiesColumnsWithStretchingOffMeanwhile) {
  TQDBGridColumns other(nullptr);
  TQColumn* source = other.Add();
  source->SetFieldName("NAME");
  source->SetWidth(120);
  source->Title()->SetCaption("Imię");
  source->Title()->SetHeader("Osoba");
  source->PickList()->Add("a");
  source->SetCheckBoxValues("T;N");
  other.Add()->SetFieldName("ID");

  host.stretch_mode = true;
  columns.Assign(&other);
  EXPECT_EQ(host.stretch_mode_log, (std::vector<bool>{false, true}));
  EXPECT_EQ(host.layout_depth, 0);
  ASSERT_EQ(columns.Count(), 2);
  TQColumn* copy = columns[0];
  EXPECT_EQ(copy->FieldName(), "NAME");
  EXPECT_EQ(copy->Width(), 120);
  EXPECT_EQ(copy->Title()->Caption(), "Imię");
  EXPECT_EQ(copy->Title()->Header(), "Osoba");
  EXPECT_EQ(copy->PickList()->Text(), source->PickList()->Text());
  EXPECT_EQ(copy->CheckBoxValues(), "T;N");
  // The source never assigned a color, so the copy does not count color as assigned either.
  EXPECT_FALSE(copy->AssignedValues().Contains(cvColor));
  EXPECT_EQ(columns[1]->FieldName(), "ID");
}

// The column is told when a menu or image list it refers to is destroyed, and clears every
// reference to it, even one menu used in three places.
TEST_F(ColumnBindingTest, ComponentsGoingAwayAreForgotten) {
  TQColumn* column = AddColumn("NAME");
  auto menu = std::make_unique<TPopupMenu>(nullptr);
  auto list = std::make_unique<TImageList>(nullptr);
  column->SetPopupMenu(menu.get());
  column->SetDropDownMenu(menu.get());
  column->Title()->SetPopupMenu(menu.get());
  column->SetImages(list.get());
  menu.reset();
  list.reset();
  EXPECT_EQ(column->PopupMenu(), nullptr);
  EXPECT_EQ(column->DropDownMenu(), nullptr);
  EXPECT_EQ(column->Title()->PopupMenu(), nullptr);
  EXPECT_EQ(column->Images(), nullptr);
}

TEST_F(ColumnBindingTest, MarkersKeepTheirOrderAndLeaveWithTheirColumn) {
  TQColumn* a = AddColumn("A");
  TQColumn* b = AddColumn("B");
  TQColumn* c = AddColumn("C");
  c->Title()->SetMarker(tmAscend);
  a->Title()->SetMarker(tmDescend);
  b->Title()->SetMarker(tmAscend);
  // Marker columns are listed in the order their markers were set, not in column order, so a's
  // OrderIndex is 1.
  EXPECT_EQ(columns.MarkerColumns(), (std::vector<TQColumn*>{c, a, b}));
  EXPECT_EQ(a->Title()->OrderIndex(), 1);
  // Moving b to order 0 pushes c and a back one place each.
  b->Title()->SetOrderIndex(0);
  EXPECT_EQ(columns.MarkerColumns(), (std::vector<TQColumn*>{b, c, a}));
  c->Title()->SetMarker(tmNone);
  // Clearing a marker drops the column from the list and resets its OrderIndex to -1; deleting a
  // column drops it as well.
  EXPECT_EQ(c->Title()->OrderIndex(), -1);
  columns.Delete(b->Index());
  columns.Delete(a->Index());
  EXPECT_TRUE(columns.MarkerColumns().empty());
}

}  // namespace
