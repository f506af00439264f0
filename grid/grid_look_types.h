// The look settings of the data grid: fixed-cell styles and themes, hot buttons, focus
// rectangles, list borders, visual-style presets, scroll-bar looks, check-box frames, vertical
// alignment and the selection flags a painted cell carries. Values; any thread.
#pragma once

#include "framework/core/flag_set.h"

enum TFixedStyle { fsDefault, fsSoft, fsNice, fsFlat, fsGreat, fsGray, fsFine, fsMild };
enum TFixedTheme { ftNone, ftDefault, ftButtons, ftTabs };
enum TFocusRect { frAuto, frDefault, frGray, frMild, frNone };
enum THotButtons { hbAuto, hbNone, hbBump, hbTile, hbLowered, hbRaised };
enum TListBorder { lbAuto, lbDefault, lbGray, lbMild };
enum TVisualStyle { vsCustom, vsDefault, vsStandard, vsXPStyle };
enum TScrollBarStyle { ssRegular, ssFlat, ssHotTrack };

enum TVAlignment { tvTopJustify, tvBottomJustify, tvCenter };

enum TCheckBoxKind { ckCheck, ckCross, cbBox };
enum TCheckBoxStyle {
  cbAuto,
  cbAutoGray,
  cbAutoLowered,
  cbDefault,
  cbSoft,
  cbLoweredDark,
  cbLoweredGray,
  cbLoweredMild,
  cbFlat,
  cbGray,
  cbMild
};

enum TSelection { slCellSelected, slRowSelected, slMultiSelected, slCellFixed, slRowStriped };
using TSelections = TFlagSet<TSelection>;
