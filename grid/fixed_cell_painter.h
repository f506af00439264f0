// The look of the data grid's fixed cells (titles, indicator, filler, total rows): the themed,
// gradient or plain background, the frame by FixedStyle and the line options, the pressed and hot
// title buttons, the check-box and box frames, the list border and the focus rectangle. Plain
// inputs; TQCustomDBGrid calls these while painting (main thread only).
//
// Our platform counts as the newer themed systems: the themed paths are those of the newest look.
#pragma once

#include <optional>

#include "framework/gui/canvas.h"
#include "framework/gui/color.h"
#include "framework/gui/rect.h"
#include "grid/grid_look_types.h"

class TKmGradient;

// Pressed, hot and disabled states of a fixed cell.
enum TFixedCellState {
  fcsNormal = 0,
  fcsPressed = 1,  // this title's (or the filler's) button is held down
  fcsHot = 2,      // the mouse is over this title's button
  fcsDisabled = 3  // the grid is disabled
};

struct TFixedCell {
  // The cell as the cell grid gives it (the lines lie beyond its right and bottom).
  TRect Rect;
  TFixedCellState State = fcsNormal;
  TFixedStyle FixedStyle = fsDefault;
  TFixedTheme FixedTheme = ftDefault;
  THotButtons HotButtons = hbAuto;
  // Whether the fixed cells are drawn with the theme (the control is themed and FixedTheme is
  // not ftNone); the grid knows.
  bool Themed = false;
  bool ColLines = true;  // dgColLines
  bool RowLines = true;  // dgRowLines
  TColor FixedColor = clBtnFace;
  bool RightToLeft = false;
  // The fixed-cell gradient when it is active for fixed cells, else null.
  TKmGradient* Gradient = nullptr;
  // Buttons at the grid's edge grow less (ftButtons).
  bool AtLeftEdge = false;
  bool AtTopEdge = false;
  // ftTabs: the cell is below the first title row (the tab reaches up), and it takes the bottom
  // line (last title row of a scrolling column, or the grid's last row).
  bool BelowFirstTitleRow = false;
  bool TabBottomLine = false;
  // With both line options: the line above the first data row's fixed cells.
  bool LineAbove = false;
  // A total cell that shows a box, and the box's style (check-box styles).
  bool TotalBox = false;
  TCheckBoxStyle TotalBoxStyle = cbAuto;
  // The title's expand strip, when the pressed/hot edges go only there.
  std::optional<TRect> ButtonRect;
};

// Where the content of a fixed cell goes: the cell less 1 on every side with both line options.
TRect FixedCellContentRect(const TFixedCell& Cell);

// The background in the canvas's brush: theme element, gradient or fill. Themed and gradient
// backgrounds leave the brush clear so that text goes over them. Answers whether the gradient
// painted it.
bool PaintFixedCellBackground(TCanvas& Canvas, const TFixedCell& Cell);

// The frame of a cell that is not themed, drawn after the content. GradientPainted: what
// PaintFixedCellBackground answered.
void PaintFixedCellFrame(TCanvas& Canvas, const TFixedCell& Cell, bool GradientPainted);

THotButtons EffectiveHotButtons(THotButtons Value, TFixedStyle Style);
TCheckBoxStyle EffectiveCheckBoxStyle(TCheckBoxStyle Value, TFixedStyle Style);
TListBorder EffectiveListBorder(TListBorder Value, TFixedStyle Style, bool ColLines, bool RowLines,
                                bool Themed);

// The frame of a check box, a total box or a list border in Style (the automatic values
// resolve by FixedStyle) around R; returns what is inside the frame.
TRect PaintCheckBoxFrame(TCanvas& Canvas, const TRect& R, TCheckBoxStyle Style,
                         TFixedStyle FixedStyle);

// The focused cell's rectangle in the look of FocusRect.
void PaintFocusRect(TCanvas& Canvas, const TRect& R, TFocusRect Look);
