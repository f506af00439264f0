// The data grid's text writer: writes a cell's text (lines separated by carriage returns) into a
// rectangle with margins, horizontal and vertical alignment, word wrapping and "..." cutting, all
// measured through the canvas's text measurer. TQCustomDBGrid calls it for data, title and total
// cells while painting; main thread only.
//
// Text in colours the device cannot show exactly needs no off-screen detour here: our canvases
// are 24-bit images, so every brush colour is shown as it is.
#pragma once

#include <string>
#include <vector>

#include "framework/core/alignment.h"
#include "framework/gui/canvas.h"
#include "framework/gui/rect.h"
#include "grid/grid_look_types.h"

struct TCellText {
  TRect Rect;
  int DX = 2;  // horizontal margin
  int DY = 2;  // vertical margin
  TAlignment Alignment = taLeftJustify;
  TVAlignment VAlignment = tvTopJustify;
  bool WordWrap = false;
  bool Ellipsis = false;
  // Keeps left and right alignment as they are on a right-to-left canvas.
  bool NoRightToLeft = false;
  std::string Text;
};

// One line as the writer places it: its text after cutting and the top-left of its ink.
struct TPlacedTextLine {
  std::string Text;
  int X = 0;
  int Y = 0;
  int Width = 0;
};

// Where the lines of Cell go with Font on a canvas of the given orientation.
std::vector<TPlacedTextLine> LayoutCellText(const TCellText& Cell, const TFont& Font,
                                            TCanvasOrientation Orientation = coLeftToRight);

// Fills Cell.Rect with the canvas's brush (unless it is clear) and writes the lines in the
// canvas's font, clipped to the rectangle. The brush is left as it was.
void WriteCellText(TCanvas& Canvas, const TCellText& Cell);
