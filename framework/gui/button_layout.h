// Where a bitmap button puts its glyph and caption: the framework's layout rules for glyph side
// (TButtonLayout), Margin (-1 centres) and Spacing (-1 spreads evenly), shared by TBitBtn,
// TSpeedButton and the styled buttons built on them. Main thread (measures text on a canvas).
#pragma once

#include <string>

#include "framework/gui/rect.h"

class TCanvas;

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

struct TButtonLayoutInput {
  TRect Client;
  TPoint Offset;
  std::string Caption;
  TButtonLayout Layout = blGlyphLeft;
  int Margin = -1;
  int Spacing = 4;
  TSize GlyphSize;
  // DT_* flags the caption is measured and drawn with (DT_RTLREADING swaps left and right,
  // DT_WORDBREAK wraps).
  unsigned TextFlags = 0;
  // With the theme the caption rectangle does not follow Offset (the theme moves the face).
  bool Themed = false;
};

struct TButtonLayoutResult {
  TPoint GlyphPos;
  TRect TextBounds;
};

TButtonLayoutResult CalcButtonLayout(TCanvas& Canvas, const TButtonLayoutInput& In);
