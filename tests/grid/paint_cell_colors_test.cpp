/*
 * Checks CellColors, which turns the state of one cell into a brush colour, a font colour, a
 * highlight flag and a set of selection kinds. Every case starts from Base, lets its Setup lambda
 * switch on the flags and colours it needs, and then compares all four results under the case's
 * name. The cases run from stripes through focus, the update lock, the current row and selected
 * records to the disabled grid, and several show which of two colours wins when both apply. A
 * second test sweeps screen rows 0 to 5 to show that the stripe depends on the row alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "grid/cell_colors.h"

namespace {

struct TColorCase {
  std::string Name;
  // Setup receives the copy of Base made for its case and changes only what that case is about.
  std::function<void(TCellColorInput&)> Setup;
  TColor Brush;
  TColor Font;
  bool Highlight;
  // Compared through Bits(), so the expected set must match exactly, not just contain the listed
  // kinds.
  TSelections Selections;
};

// A column in cream with maroon text on a grid whose colour is the window colour.
TCellColorInput Base() {
  TCellColorInput in;
  in.ColumnColor = clCream;
  in.ColumnFontColor = clMaroon;
  in.GridColor = clWindow;
  return in;
}

// The brush expected wherever silver is lightened; the painting test reads the same value from the
// screen.
constexpr TColor kLightSilver = RGB(0xE8, 0xE8, 0xE8);

TEST(CellColors, FollowThePrecedenceTable) {
  const std::vector<TColorCase> cases = {
      {"plain cell", [](TCellColorInput&) {}, clCream, clMaroon, false, {}},
      {"no stripes: silver stays silver",
       [](TCellColorInput& c) { c.ColumnColor = clSilver; },
       clSilver,
       clMaroon,
       false,
       {}},
      {"odd screen row of a striped grid: clDefault is 3D light (button highlight looks like "
       "the window)",
       [](TCellColorInput& c) {
         c.StripeColor = clDefault;
         c.ScreenRow = 1;
       },
       cl3DLight,
       clMaroon,
       false,
       {slRowStriped}},
      {"even screen row of a striped grid: the grid's colour",
       [](TCellColorInput& c) {
         c.StripeColor = clDefault;
         c.ScreenRow = 2;
       },
       clWindow,
       clMaroon,
       false,
       {}},
      {"a stripe of silver becomes lighter",
       [](TCellColorInput& c) {
         c.StripeColor = clSilver;
         c.ScreenRow = 3;
       },
       kLightSilver,
       clMaroon,
       false,
       {slRowStriped}},
      {"silver compared by RGB: a system colour that is silver",
       [](TCellColorInput& c) {
         c.StripeColor = clYellow;
         c.GridColor = clGradientInactiveCaption;
         // Row 0 is unstriped, so the grid's own colour is used. It is lightened because its RGB
         // value is silver, even though the stripe is clYellow.
         c.ScreenRow = 0;
       },
       kLightSilver,
       clMaroon,
       false,
       {}},
      {"focused cell",
       [](TCellColorInput& c) { c.Selected = c.Focused = true; },
       clHighlight,
       clHighlightText,
       true,
       {slCellSelected}},
      {"selected cell of a grid without focus",
       [](TCellColorInput& c) { c.Selected = true; },
       clCream,
       clMaroon,
       false,
       {}},
      {"selected cell shown always",
       [](TCellColorInput& c) { c.Selected = c.AlwaysShowSelection = true; },
       clHighlight,
       clHighlightText,
       true,
       {slCellSelected}},
      {"no highlight while the grid's update lock is held",
       [](TCellColorInput& c) { c.Selected = c.Focused = c.UpdateLocked = true; },
       clCream,
       clMaroon,
       false,
       {}},
      {"row selection highlights under the lock",
       [](TCellColorInput& c) { c.Selected = c.Focused = c.UpdateLocked = c.RowSelect = true; },
       clHighlight,
       clHighlightText,
       true,
       {slCellSelected}},
      {"current row, another cell",
       [](TCellColorInput& c) { c.CurrentRow = true; },
       clGradientInactiveCaption,
       clMaroon,
       false,
       {slRowSelected}},
      {"current row, fixed column keeps its colour",
       [](TCellColorInput& c) { c.CurrentRow = c.Fixed = true; },
       clCream,
       clMaroon,
       false,
       {slRowSelected, slCellFixed}},
      {"selected record",
       [](TCellColorInput& c) { c.MultiSelect = c.RecordSelected = true; },
       clGradientActiveCaption,
       clHighlightText,
       true,
       {slMultiSelected}},
      {"selected record without the selection options",
       [](TCellColorInput& c) { c.RecordSelected = true; },
       clCream,
       clMaroon,
       false,
       {slMultiSelected}},
      {"selected record in a fixed column",
       [](TCellColorInput& c) { c.MultiSelect = c.RecordSelected = c.Fixed = true; },
       clCream,
       clMaroon,
       false,
       {slMultiSelected, slCellFixed}},
      {"SelectionColor clNone leaves the stripe",
       [](TCellColorInput& c) {
         c.MultiSelect = c.RecordSelected = true;
         c.SelectionColor = clNone;
         c.StripeColor = clAqua;
         c.ScreenRow = 1;
       },
       clAqua,
       clHighlightText,
       true,
       {slMultiSelected, slRowStriped}},
      {"the row colour beats the selection colour on the current row",
       [](TCellColorInput& c) { c.MultiSelect = c.RecordSelected = c.CurrentRow = true; },
       clGradientInactiveCaption,
       clHighlightText,
       true,
       {slMultiSelected, slRowSelected}},
      {"the cell colour beats both",
       [](TCellColorInput& c) {
         // Every selection flag is set at once: SelectCellColor is used for the brush, and the
         // selection kinds include all three.
         c.MultiSelect = c.RecordSelected = c.CurrentRow = c.Selected = c.Focused = true;
         c.SelectCellColor = clRed;
       },
       clRed,
       clHighlightText,
       true,
       {slCellSelected, slMultiSelected, slRowSelected}},
      {"SelectCellColor clNone: the row colour and the column's text colour",
       [](TCellColorInput& c) {
         c.CurrentRow = c.Selected = c.Focused = true;
         // Highlight stays true even though the font is the column's own maroon.
         c.SelectCellColor = clNone;
       },
       clGradientInactiveCaption,
       clMaroon,
       true,
       {slCellSelected, slRowSelected}},
      {"SelectCellColor clNone on a selected record keeps the highlight text",
       [](TCellColorInput& c) {
         c.MultiSelect = c.RecordSelected = c.Selected = c.Focused = true;
         c.SelectCellColor = clNone;
       },
       clGradientActiveCaption,
       clHighlightText,
       true,
       {slCellSelected, slMultiSelected}},
      {"SelectRowColor of its own",
       [](TCellColorInput& c) {
         c.CurrentRow = true;
         c.SelectRowColor = clLime;
       },
       clLime,
       clMaroon,
       false,
       {slRowSelected}},
      {"disabled grid: grey text even when highlighted",
       [](TCellColorInput& c) {
         c.Selected = c.AlwaysShowSelection = true;
         c.Enabled = false;
         // clNone for the cell colour leaves the column's cream, so only the font shows the
         // disabled state.
         c.SelectCellColor = clNone;
       },
       clCream,
       clGrayText,
       true,
       {slCellSelected}},
  };
  // Each case gets a fresh Base, so flags set by one Setup never leak into the next.
  for (const TColorCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCellColorInput in = Base();
    c.Setup(in);
    const TCellColors got = CellColors(in);
    EXPECT_EQ(got.Brush, c.Brush);
    EXPECT_EQ(got.Font, c.Font);
    EXPECT_EQ(got.Highlight, c.Highlight);
    EXPECT_EQ(got.Selections.Bits(), c.Selections.Bits());
  }
}

// Stripes follow the screen row, not the record: rows 1, 3, 5 are striped whatever is shown.
TEST(CellColors, StripesStayOnTheScreenRows) {
  TCellColorInput in = Base();
  in.StripeColor = clDefault;
  for (int row = 0; row < 6; ++row) {
    in.ScreenRow = row;
    // With a clDefault stripe, odd rows give cl3DLight and even rows give the grid's clWindow.
    EXPECT_EQ(CellColors(in).Brush, row % 2 ? cl3DLight : clWindow) << row;
  }
}

}  // namespace
