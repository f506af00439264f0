// The published defaults of a column, its title and its report, for a new column and for a default
// column that binds again after every one of them was changed.
#include <gtest/gtest.h>

#include "framework/core/string_list.h"
#include "framework/gui/popup_menu.h"
#include "tests/grid/column_host_stub.h"

namespace {

// Fixture with fields ID and NAME, plus helpers that check every published default and that change
// every published property to something else.
class ColumnDefaultsTest : public ColumnFixture {
 protected:
  ColumnDefaultsTest() {
    data->FieldDefs().Add("ID", ftInteger);
    data->FieldDefs().Add("NAME", ftString, 20);
  }

  // Color, width, font, alignment, read-only and caption are left out here because without an
  // assignment they follow the grid or the field; the rest must match their defaults with nothing
  // assigned.
  static void ExpectDefaults(TQColumn* c) {
    EXPECT_TRUE(c->AssignedValues().Empty());
    EXPECT_EQ(c->VAlignment(), tvCenter);
    EXPECT_EQ(c->WidthMin(), -1);
    EXPECT_EQ(c->WidthMax(), -1);
    EXPECT_TRUE(c->Visible());
    EXPECT_TRUE(c->Expanded());
    EXPECT_EQ(c->ExpandCols(), 0);
    EXPECT_EQ(c->ExpandStyle(), cesAuto);
    EXPECT_EQ(c->ButtonStyle(), cbsAuto);
    EXPECT_EQ(c->DropDownRows(), 7);
    EXPECT_EQ(c->DropDownWidth(), 0);
    EXPECT_EQ(c->DropDownMenu(), nullptr);
    EXPECT_FALSE(c->HasPickText());
    EXPECT_EQ(c->PickOptions(), (TQPickOptions{poSelectPickText, poAcceptPickList}));
    EXPECT_EQ(c->ListOptions(), (TQListOptions{loSelectNextValue, loAllowClearValue, loShowToday}));
    EXPECT_EQ(c->LookupDataSet(), nullptr);
    EXPECT_EQ(c->LookupKeyField(), "");
    EXPECT_EQ(c->LookupListFields(), "");
    EXPECT_FALSE(c->EditMemo());
    EXPECT_TRUE(c->ShowEdit());
    EXPECT_TRUE(c->ShowBlob());
    EXPECT_FALSE(c->CheckBox());
    EXPECT_EQ(c->CheckBoxKind(), ckCheck);
    EXPECT_EQ(c->CheckBoxStyle(), cbAuto);
    EXPECT_EQ(c->CheckBoxToggle(), ctOnCellClick);
    EXPECT_EQ(c->CheckBoxValues(), "True;False");
    EXPECT_EQ(c->ImageDraw(), idCenter);
    EXPECT_EQ(c->ImageOffsetX(), 0);
    EXPECT_EQ(c->ImageOffsetY(), 0);
    EXPECT_FALSE(c->Transparent());
    EXPECT_EQ(c->TransparentColor(), clNone);
    EXPECT_FALSE(c->Wallpaper());
    EXPECT_TRUE(c->QuickDraw());
    EXPECT_FALSE(c->AutoNumber());
    EXPECT_TRUE(c->WordWrap());
    EXPECT_TRUE(c->Ellipsis());
    EXPECT_FALSE(c->SuppressRTL());
    EXPECT_EQ(c->Hint(), "");
    EXPECT_EQ(c->EditorHint(), "");
    EXPECT_TRUE(c->ToolTips());
    EXPECT_EQ(c->ToolTipsWidth(), ttAutoWidth);
    EXPECT_EQ(c->DialogOptions(), (TDialogOptions{doShowColumn, doItemEnabled}));
    EXPECT_EQ(c->ImeMode(), imDontCare);
    EXPECT_EQ(c->ImeName(), "");

    const TQColumnTitle* t = c->Title();
    EXPECT_EQ(t->Alignment(), taLeftJustify);
    EXPECT_EQ(t->VAlignment(), tvCenter);
    EXPECT_TRUE(t->WordWrap());
    EXPECT_TRUE(t->Ellipsis());
    EXPECT_EQ(t->Header(), "");
    EXPECT_EQ(t->HeaderHint(), "");
    EXPECT_EQ(t->Hint(), "");
    EXPECT_EQ(t->ImageIndex(), -1);
    EXPECT_TRUE(t->Button());
    EXPECT_TRUE(t->AutoToggle());
    EXPECT_EQ(t->Marker(), tmNone);
    EXPECT_EQ(t->MarkerIndex(), -1);
    EXPECT_EQ(t->OrderIndex(), -1);

    const TQColumnReport* r = const_cast<TQColumn*>(c)->Report();
    EXPECT_FALSE(r->AutoHeight());
    EXPECT_EQ(r->DialogOptions(), (TDialogOptions{doShowColumn, doItemEnabled}));
    EXPECT_EQ(r->TotalMask(), "");
    EXPECT_EQ(r->TotalText(), "");
    EXPECT_EQ(r->TotalType(), ttNone);
    EXPECT_TRUE(r->Visible());
  }

  // Sets each property of the column, its title and its report to a value other than its default;
  // the ascending title marker also puts the column in the collection's marker list.
  static void ChangeEverything(TQColumn* c, TPopupMenu* Menu) {
    c->SetColor(clRed);
    c->SetWidth(99);
    c->Font().SetSize(20);
    c->SetAlignment(taCenter);
    c->SetReadOnly(true);
    c->SetVAlignment(tvTopJustify);
    c->SetWidthMax(500);
    c->SetWidthMin(10);
    c->SetExpandCols(1);
    c->SetExpanded(false);
    c->SetExpandStyle(cesDropDown);
    c->SetButtonStyle(cbsEllipsis);
    c->SetDropDownRows(3);
    c->SetDropDownWidth(200);
    // The menu belongs to the caller and must outlive the checks that compare DropDownMenu with
    // it.
    c->SetDropDownMenu(Menu);
    c->PickText()->Add("x");
    c->SetPickOptions({poDropDownList});
    c->SetListOptions({loAutoDropDown});
    c->SetLookupKeyField("K");
    c->SetLookupListFields("L");
    c->SetEditMemo(true);
    c->SetShowEdit(false);
    c->SetShowBlob(false);
    c->SetCheckBox(true);
    c->SetCheckBoxKind(cbBox);
    c->SetCheckBoxStyle(cbFlat);
    c->SetCheckBoxToggle(ctKeyPressOnly);
    c->SetCheckBoxValues("T;F");
    c->SetImageDraw(idStretch);
    c->SetImageOffsetX(2);
    c->SetImageOffsetY(3);
    c->SetTransparent(true);
    c->SetTransparentColor(clWhite);
    c->SetWallpaper(true);
    c->SetQuickDraw(false);
    c->SetAutoNumber(true);
    c->SetWordWrap(false);
    c->SetEllipsis(false);
    c->SetSuppressRTL(true);
    c->SetHint("h");
    c->SetEditorHint("e");
    c->SetToolTips(false);
    c->SetToolTipsWidth(ttFixedWidth);
    c->SetDialogOptions({});
    c->SetImeMode(imOpen);
    c->SetImeName("ime");
    TQColumnTitle* t = c->Title();
    t->SetCaption("C");
    t->SetAlignment(taRightJustify);
    t->SetVAlignment(tvBottomJustify);
    t->SetColor(clBlue);
    t->Font().SetSize(30);
    t->SetWordWrap(false);
    t->SetEllipsis(false);
    t->SetHeader("H");
    t->SetHeaderHint("HH");
    t->SetHint("TH");
    t->SetImageIndex(4);
    t->SetButton(false);
    t->SetAutoToggle(false);
    t->SetMarker(tmAscend);
    t->SetMarkerIndex(2);
    TQColumnReport* r = c->Report();
    r->SetAutoHeight(true);
    r->SetDialogOptions({});
    r->SetTotalMask("0.00");
    r->SetTotalText("t");
    r->SetTotalType(ttAverage);
    r->SetVisible(false);
  }
};

// A new stored column starts with all published defaults, its caption falls back to the field
// name, and its base width is 64.
TEST_F(ColumnDefaultsTest, NewColumnHasThePublishedDefaults) {
  Open();
  TQColumn* column = AddColumn("NAME");
  ExpectDefaults(column);
  EXPECT_EQ(column->Title()->Caption(), "NAME");
  EXPECT_EQ(column->WidthBase(), 64);
}

TEST_F(ColumnDefaultsTest, DefaultColumnGetsThemBackAtItsNextBinding) {
  Open();
  TPopupMenu menu(nullptr);
  TQColumn* column = columns.AddDefault();
  column->SetField(data->FieldByName("ID"));
  ChangeEverything(column, &menu);
  // The marker from ChangeEverything has registered the column; rebinding must restore every
  // default and take it off the list again.
  ASSERT_EQ(columns.MarkerColumns().size(), 1u);
  column->SetField(data->FieldByName("NAME"));
  ExpectDefaults(column);
  // After the reset, the caption comes from the newly bound field, NAME.
  EXPECT_EQ(column->Title()->Caption(), "NAME");
  EXPECT_TRUE(columns.MarkerColumns().empty());
}

// A stored column keeps what was assigned when it binds another field, and a copy takes it all.
TEST_F(ColumnDefaultsTest, StoredColumnKeepsEverythingAndCopiesIt) {
  Open();
  TPopupMenu menu(nullptr);
  TQColumn* column = AddColumn("ID");
  ChangeEverything(column, &menu);
  column->SetField(data->FieldByName("NAME"));
  // The copy starts from an empty name and gets everything, the field name included, only through
  // Assign.
  TQColumn* copy = AddColumn("");
  copy->Assign(column);
  host.grid.SetWriting(true);  // the copy sits in the original's group: widths as stored
  for (TQColumn* c : {column, copy}) {
    SCOPED_TRACE(c == copy ? "copy" : "original");
    // Both columns must report the same assigned set, so nothing is dropped when the original
    // rebinds or when the copy is made.
    EXPECT_EQ(c->AssignedValues(), column->AssignedValues());
    EXPECT_EQ(c->FieldName(), "NAME");
    EXPECT_EQ(c->Color(), clRed);
    EXPECT_EQ(c->Width(), 99);
    EXPECT_EQ(c->Font().Size(), 20);
    EXPECT_EQ(c->Alignment(), taCenter);
    EXPECT_TRUE(c->ReadOnly());
    EXPECT_EQ(c->WidthMin(), 10);
    EXPECT_EQ(c->WidthMax(), 500);
    EXPECT_FALSE(c->Expanded());
    EXPECT_EQ(c->ExpandCols(), 1);
    EXPECT_EQ(c->DropDownMenu(), &menu);
    EXPECT_EQ(c->PickText()->Text(), column->PickText()->Text());
    EXPECT_EQ(c->CheckBoxValues(), "T;F");
    EXPECT_EQ(c->ImageDraw(), idStretch);
    EXPECT_FALSE(c->QuickDraw());
    EXPECT_EQ(c->ImeName(), "ime");
    EXPECT_EQ(c->Title()->Caption(), "C");
    EXPECT_EQ(c->Title()->Color(), clBlue);
    EXPECT_EQ(c->Title()->Font().Size(), 30);
    EXPECT_EQ(c->Title()->Marker(), tmAscend);
    EXPECT_EQ(c->Title()->MarkerIndex(), 2);
    EXPECT_EQ(c->Report()->TotalType(), ttAverage);
    EXPECT_FALSE(c->Report()->Visible());
  }
  host.grid.SetWriting(false);
  // Both columns carry markers now, with the original first because its marker was set before the
  // copy's arrived through Assign.
  EXPECT_EQ(columns.MarkerColumns(), (std::vector<TQColumn*>{column, copy}));
}

}  // namespace
