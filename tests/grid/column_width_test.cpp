// Default, stored, limited, hidden, stretched and optimal widths of a column.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/grid/column_host_stub.h"

namespace {

class ColumnWidthTest : public ColumnFixture {
 protected:
  ColumnWidthTest() {
    // NAME is 20 characters wide, so 7 * 20 + 4 = 144 pixels, and SHORT 2, so 7 * 2 + 4 = 18.
    data->FieldDefs().Add("NAME", ftString, 20);
    data->FieldDefs().Add("SHORT", ftString, 2);
  }
};

// Characters are 7 pixels wide: a field of n characters is 7n + 4 wide, and so is a caption.
TEST_F(ColumnWidthTest, DefaultWidthFromTheFieldAndTheCaption) {
  struct Case {
    const char* field;
    const char* caption;
    bool titles;
    bool title_width_off;
    int expected;
  };
  // The caption 'A long caption' has 14 characters, so 7 * 14 + 4 = 102, wider than SHORT's 18.
  const Case cases[] = {
      {"NAME", "", true, false, 144},                 // 20 characters; "NAME" is narrower
      {"SHORT", "A long caption", true, false, 102},  // the caption wins
      {"SHORT", "A long caption", true, true, 18},    // dgTitleWidthOff
      {"SHORT", "A long caption", false, false, 18},  // no titles
      {"MISSING", "", true, false, 50},               // the grid's DefaultColWidth
  };
  // Set before the loop; 'MISSING' has no field, so its width comes from here.
  host.default_col_width = 50;
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " / " + c.caption);
    TQColumn* column = AddColumn(c.field);
    if (*c.caption) column->Title()->SetCaption(c.caption);
    // Reset in each case so the title options of one case do not carry into the next.
    host.options = TQDBGridOptions::FromBits(DefaultQDBGridOptionsWord);
    if (!c.titles) host.options.Exclude(dgTitles);
    if (c.title_width_off)
      host.options.Include(dgTitleWidthOff);
    else
      host.options.Exclude(dgTitleWidthOff);
    EXPECT_EQ(column->DefaultWidth(), c.expected);
    // With nothing stored, Width is the default width.
    EXPECT_EQ(column->Width(), c.expected);
  }
}

TEST_F(ColumnWidthTest, LimitsClampTheWidthAndEachOther) {
  struct Step {
    const char* what;
    int value;
  };
  struct Case {
    std::vector<Step> steps;
    int width, min, max;
  };
  // -1 means no limit. A later limit yields to the one set before it: min 50 then max 30 leaves
  // both at 50, max 40 then min 60 leaves both at 40. The width follows the limits in either
  // order. A negative min is ignored and a negative max clears the maximum.
  const Case cases[] = {
      {{{"min", 50}, {"width", 20}}, 50, 50, -1},
      {{{"min", 50}, {"max", 30}}, 50, 50, 50},
      {{{"max", 40}, {"min", 60}}, 40, 40, 40},
      {{{"width", 100}, {"max", 80}}, 80, -1, 80},
      {{{"width", 10}, {"min", 25}}, 25, 25, -1},
      {{{"min", 30}, {"min", -5}, {"max", -7}}, 64, 30, -1},
      {{{"max", 70}, {"max", -1}, {"width", 300}}, 300, -1, -1},
  };
  // The set is never opened here, so NAME is not found and the width starts at the host's 64.
  for (const Case& c : cases) {
    TQColumn* column = AddColumn("NAME");
    std::string trace;
    for (const Step& step : c.steps) {
      trace += std::string(step.what) + "=" + std::to_string(step.value) + " ";
      if (std::string(step.what) == "min") column->SetWidthMin(step.value);
      if (std::string(step.what) == "max") column->SetWidthMax(step.value);
      if (std::string(step.what) == "width") column->SetWidth(step.value);
    }
    SCOPED_TRACE(trace);
    EXPECT_EQ(column->Width(), c.width);
    EXPECT_EQ(column->WidthMin(), c.min);
    EXPECT_EQ(column->WidthMax(), c.max);
  }
}

TEST_F(ColumnWidthTest, StoredColumnKeepsAWidthOnlyWhenItDiffersOrWasKeptBefore) {
  Open();
  TQColumn* column = AddColumn("NAME");  // default width 144
  // A width equal to the default is not marked as assigned.
  column->SetWidth(144);
  EXPECT_FALSE(column->AssignedValues().Contains(cvWidth));
  column->SetWidth(90);
  EXPECT_TRUE(column->IsWidthStored());
  // Once a width was assigned, going back to the default keeps the flag, but the width is no
  // longer stored.
  column->SetWidth(144);
  EXPECT_EQ(column->Width(), 144);
  EXPECT_TRUE(column->AssignedValues().Contains(cvWidth));
  EXPECT_FALSE(column->IsWidthStored());

  TQColumn* read = AddColumn("NAME");
  // While loading, even a default width is marked as assigned.
  host.loading = true;
  read->SetWidth(144);
  host.loading = false;
  EXPECT_TRUE(read->AssignedValues().Contains(cvWidth));

  TQColumn* narrow = AddColumn("SHORT");  // default 18
  narrow->SetWidth(0);
  EXPECT_EQ(narrow->Width(), 0);
  host.options.Exclude(dgColLines);
  narrow->SetWidth(40);
  narrow->SetWidth(0);  // without column lines a column keeps at least one pixel
  EXPECT_EQ(narrow->Width(), 40);
}

// A default column keeps its width in the field's display width (characters of the column font).
TEST_F(ColumnWidthTest, DefaultColumnWidthGoesIntoTheFieldsDisplayWidth) {
  Open();
  TQColumn* column = columns.AddDefault();
  column->SetField(data->FieldByName("NAME"));
  column->SetWidth(74);  // (74 + 3 - 4) div 7 = 10 characters
  EXPECT_EQ(data->FieldByName("NAME")->DisplayWidth(), 10);
  EXPECT_FALSE(column->AssignedValues().Contains(cvWidth));
  EXPECT_EQ(column->Width(), 74);
  column->SetWidth(2);
  // 2 gives (2 + 3 - 4) div 7 = 0 characters, and the test expects that raised to 1.
  EXPECT_EQ(data->FieldByName("NAME")->DisplayWidth(), 1);

  // While the field map is rebuilt the pixels are kept, unless the characters give them anyway.
  host.updating_fields = true;
  // (60 + 3 - 4) div 7 = 8 characters, and 8 * 7 + 4 = 60, so nothing needs storing.
  column->SetWidth(60);  // 8 characters: 60 again
  EXPECT_FALSE(column->AssignedValues().Contains(cvWidth));
  // 62 also gives 8 characters, which come back as 60, so the column keeps 62 as its own width.
  column->SetWidth(62);
  EXPECT_TRUE(column->AssignedValues().Contains(cvWidth));
  EXPECT_EQ(column->Width(), 62);
}

TEST_F(ColumnWidthTest, HiddenColumnTakesNoRoomExceptInTheStoredForm) {
  Open();
  TQColumn* column = AddColumn("NAME");
  column->SetWidth(90);
  column->SetVisible(false);
  EXPECT_EQ(column->Width(), -1);  // minus the line width
  host.options.Exclude(dgColLines);
  // Without column lines a hidden column takes exactly nothing.
  EXPECT_EQ(column->Width(), 0);
  host.grid.SetWriting(true);
  // While writing, the hidden column reports the width it had, 90.
  EXPECT_EQ(column->Width(), 90);
  host.stretch_active = true;
  column->SetWidthBase(70);
  EXPECT_EQ(column->Width(), 70);  // the base width is what a stretched grid stores
  host.grid.SetWriting(false);
}

TEST_F(ColumnWidthTest, WidthSetWhileStretchingRescalesTheBase) {
  Open();
  TQColumn* column = AddColumn("NAME");
  host.stretch_active = true;
  host.left_width = 300;
  host.left_base = 150;
  column->SetWidth(100);
  // 100 * 150 / 300 = 50, and the column asks the host for one stretch pass.
  EXPECT_EQ(column->WidthBase(), 50);
  EXPECT_EQ(host.stretch_passes, 1);

  host.stretching = true;  // the pass itself sets widths
  // Widths set by the pass itself leave the base alone and ask for no new pass.
  column->SetWidth(120);
  EXPECT_EQ(column->WidthBase(), 50);
  EXPECT_EQ(host.stretch_passes, 1);
  host.stretching = false;

  // A negative base is ignored.
  column->SetWidthBase(-3);
  EXPECT_EQ(column->WidthBase(), 50);
  column->SetWidthBase(80);
  EXPECT_EQ(column->WidthBase(), 80);
  // A new base asks for a pass but leaves the width until that pass runs.
  EXPECT_EQ(column->Width(), 120);
  EXPECT_EQ(host.stretch_passes, 2);
  column->SetVisible(false);
  EXPECT_EQ(host.stretch_passes, 3);
  column->SetWidthMin(200);  // the width follows the limit and rescales the base
  // The minimum raises the width to 200, which rescales the base to 200 * 150 / 300 = 100.
  EXPECT_EQ(column->WidthBase(), 100);
  EXPECT_EQ(host.stretch_passes, 4);

  host.stretch_active = false;
  // With stretching off the base cannot be set.
  column->SetWidthBase(90);
  EXPECT_EQ(column->WidthBase(), 100);
  column->SetVisible(true);
  EXPECT_EQ(column->Width(), 200);  // still held at its minimum
}

TEST_F(ColumnWidthTest, OptimalWidthMeasuresTheBufferAndRestoresTheRecord) {
  Open({{"a", ""}, {"abcdef", ""}, {"abc", ""}});
  // Three buffered records; Next makes 'abcdef' the active one.
  host.link.SetBufferCount(3);
  data->Next();
  TQColumn* column = AddColumn("NAME");
  const int active = host.link.ActiveRecord();
  // The widest text in the buffer, 'abcdef', gives 6 * 7 + 4; the editor button width is added on
  // top.
  EXPECT_EQ(column->OptimalWidth(), 6 * 7 + 4);
  host.editor_button_width = 16;
  EXPECT_EQ(column->OptimalWidth(), 6 * 7 + 4 + 16);
  EXPECT_EQ(host.link.ActiveRecord(), active);
  EXPECT_EQ(column->DisplayText(), "abcdef");

  host.OnColGetText = [](TQColumn*, std::string& Text, TTextKind) {
    if (Text == "abc") throw std::runtime_error("no text");
  };
  // A handler that throws while the buffer is measured still leaves the active record where it
  // was.
  EXPECT_THROW(column->OptimalWidth(), std::runtime_error);
  EXPECT_EQ(host.link.ActiveRecord(), active);
  host.OnColGetText = nullptr;
  EXPECT_EQ(column->DisplayText(), "abcdef");

  data->Close();
  // A closed set has no records to measure, so the result is the base width.
  EXPECT_EQ(column->OptimalWidth(), column->WidthBase());
}

}  // namespace
