/*
 * Tests the spacing presets of TQGridStyle and how TQScrollProp derives its style and colour from
 * the fixed style and its parent flags. The fixture records the RowSpacing flag of each OnChange
 * call, so a test can count notifications and tell a row-height change (true) from a margin-only
 * change (false). The scroll tests log each TScrollPropChange in the same way and check that an
 * unchanged value sends nothing.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "grid/grid_style.h"
#include "grid/scroll_prop.h"

namespace {

using TSpacings = std::array<int, 6>;

// The order of the six spacings that kXP and kStandard follow.
TSpacings Spacings(const TQGridStyle& s) {
  return {s.DataRowSpace(),  s.HeaderRowSpace(), s.TitleColMargin(),
          s.TitleRowSpace(), s.TotalColMargin(), s.TotalRowSpace()};
}

// DataRowSpace 4, HeaderRowSpace 8, TitleColMargin 1, TitleRowSpace 8, TotalColMargin 0 and
// TotalRowSpace 8 for the XP preset.
constexpr TSpacings kXP{4, 8, 1, 8, 0, 8};
constexpr TSpacings kStandard{3, 4, 0, 4, 0, 4};

struct TStyleFixture : testing::Test {
  TStyleFixture() {
    style.OnChange = [this](TQGridStyle*, bool RowSpacing) { changes.push_back(RowSpacing); };
  }
  TQGridStyle style;
  std::vector<bool> changes;
};

// A new style is vsXPStyle with its preset spacings, which are not stored. A real preset change
// notifies once, the same preset again does not, and vsCustom keeps the values but marks them as
// stored.
TEST_F(TStyleFixture, PresetsWriteTheSpacings) {
  EXPECT_EQ(style.VisualStyle(), vsXPStyle);
  EXPECT_EQ(Spacings(style), kXP);
  EXPECT_FALSE(style.SpacingsStored());

  style.SetVisualStyle(vsStandard);
  EXPECT_EQ(Spacings(style), kStandard);
  EXPECT_EQ(changes.size(), 1u);
  style.SetVisualStyle(vsStandard);  // the same preset again: nothing
  EXPECT_EQ(changes.size(), 1u);

  style.SetVisualStyle(vsCustom);  // only the name changes
  EXPECT_EQ(Spacings(style), kStandard);
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_TRUE(style.SpacingsStored());
}

// Any single spacing setter switches the style to vsCustom. Another preset then overwrites every
// spacing and becomes the style again.
TEST_F(TStyleFixture, ASpacingMakesTheStyleCustom) {
  style.SetDataRowSpace(5);
  EXPECT_EQ(style.VisualStyle(), vsCustom);
  EXPECT_EQ(style.DataRowSpace(), 5);
  ASSERT_EQ(changes, std::vector<bool>{true});  // a row height: the editor too
  style.SetDataRowSpace(5);
  EXPECT_EQ(changes.size(), 1u);
  style.SetTitleColMargin(3);
  EXPECT_EQ(changes.back(), false);  // a margin: only the layout

  style.SetVisualStyle(vsXPStyle);
  EXPECT_EQ(Spacings(style), kXP);
  EXPECT_EQ(style.VisualStyle(), vsXPStyle);
}

// vsDefault takes kXP while FixedCellsThemed returns true and kStandard otherwise, and it is
// re-evaluated on FixedThemeChanged.
TEST_F(TStyleFixture, DefaultFollowsTheThemedFixedCells) {
  bool themed = true;
  style.FixedCellsThemed = [&themed] { return themed; };
  style.SetVisualStyle(vsStandard);
  style.SetVisualStyle(vsDefault);
  EXPECT_EQ(style.VisualStyle(), vsDefault);
  EXPECT_EQ(Spacings(style), kXP);

  themed = false;  // FixedTheme went to ftNone
  style.FixedThemeChanged();
  EXPECT_EQ(style.VisualStyle(), vsDefault);
  EXPECT_EQ(Spacings(style), kStandard);

  const std::size_t before = changes.size();
  style.SetVisualStyle(vsDefault);  // re-applied although unchanged
  EXPECT_EQ(changes.size(), before + 1);

  style.SetVisualStyle(vsCustom);
  themed = true;
  style.FixedThemeChanged();  // only vsDefault follows the theme
  EXPECT_EQ(Spacings(style), kStandard);

  TQGridStyle unasked;  // without the question the cells count as not themed
  unasked.SetVisualStyle(vsDefault);
  EXPECT_EQ(Spacings(unasked), kStandard);
}

// Assign brings over the spacings and the vsCustom style and notifies the target.
TEST_F(TStyleFixture, AssignCopiesEverything) {
  TQGridStyle other;
  other.SetTotalRowSpace(11);
  style.Assign(&other);
  EXPECT_EQ(style.TotalRowSpace(), 11);
  EXPECT_EQ(style.VisualStyle(), vsCustom);
  EXPECT_FALSE(changes.empty());
}

TEST(ScrollProp, DefaultsAndStoredRules) {
  TQScrollProp p;
  EXPECT_EQ(p.AutoHidden(), ssHorizontal);
  EXPECT_TRUE(p.AutoStretch());
  EXPECT_EQ(p.Color(), clBtnHighlight);
  EXPECT_TRUE(p.ParentColor());
  EXPECT_TRUE(p.ParentStyle());
  EXPECT_EQ(p.Style(), ssRegular);
  EXPECT_EQ(p.ThumbBar(), ssBoth);
  EXPECT_FALSE(p.WinXPMode());
  EXPECT_FALSE(p.StyleStored());
  EXPECT_FALSE(p.ColorStored());
}

// ScrollBarStyleOf and FixedStyleChanged agree for all eight fixed styles; expected is indexed by
// the enum value.
TEST(ScrollProp, StyleFollowsTheFixedStyle) {
  const TScrollBarStyle expected[] = {ssRegular, ssRegular,  ssFlat, ssHotTrack,
                                      ssFlat,    ssHotTrack, ssFlat, ssHotTrack};
  TQScrollProp p;
  for (int fs = fsDefault; fs <= fsMild; ++fs) {
    EXPECT_EQ(ScrollBarStyleOf(static_cast<TFixedStyle>(fs)), expected[fs]) << fs;
    p.FixedStyleChanged(static_cast<TFixedStyle>(fs));
    EXPECT_EQ(p.Style(), expected[fs]) << fs;
  }
}

// Setting a style or colour clears the matching parent flag; setting the flag back derives the
// value again.
TEST(ScrollProp, OwnValuesLeaveTheParent) {
  std::vector<TScrollPropChange> changes;
  TQScrollProp p;
  p.OnChange = [&](TQScrollProp*, TScrollPropChange c) { changes.push_back(c); };

  p.SetStyle(ssHotTrack);
  EXPECT_FALSE(p.ParentStyle());
  EXPECT_TRUE(p.StyleStored());
  p.FixedStyleChanged(fsNice);  // no longer followed
  EXPECT_EQ(p.Style(), ssHotTrack);
  p.SetParentStyle(true);  // derived again from the last FixedStyle
  EXPECT_EQ(p.Style(), ssFlat);

  p.SetColor(clRed);
  EXPECT_FALSE(p.ParentColor());
  EXPECT_EQ(p.Color(), clRed);
  p.SetParentColor(true);
  EXPECT_EQ(p.Color(), clBtnHighlight);

  // Four look changes: the two setters and the two parent flags. FixedStyleChanged while
  // ParentStyle was off sent none.
  EXPECT_EQ(changes, (std::vector<TScrollPropChange>{spcLook, spcLook, spcLook, spcLook}));
  changes.clear();

  p.SetAutoHidden(ssBoth);
  p.SetThumbBar(ssNone);
  p.SetAutoStretch(false);
  p.SetWinXPMode(true);
  p.SetWinXPMode(true);  // unchanged: nothing
  // SetAutoHidden and SetThumbBar both report spcBars; the repeated SetWinXPMode(true) reports
  // nothing.
  EXPECT_EQ(changes,
            (std::vector<TScrollPropChange>{spcBars, spcBars, spcAutoStretch, spcWinXPMode}));
}

}  // namespace
