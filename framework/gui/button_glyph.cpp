/*
 * Cuts one state's image out of a glyph strip. GlyphImageState maps the requested state to the
 * cell to use. CreateGlyphStateImage copies that cell, and then either engraves a disabled look
 * for one-cell strips or recolours a disabled cell. It also picks the colour to mask when drawing.
 */
#include "framework/gui/button_glyph.h"

#include <algorithm>

#include "framework/gui/bitmap.h"

TButtonState GlyphImageState(TButtonState State, int NumGlyphs) {
  return State == bsDown && NumGlyphs < 3 ? bsUp : State;
}

namespace {

// The engraved disabled look of a one-cell glyph: face, highlight at (1, 1), shadow in place.
void Engrave(const TBitmap& Cell, TColor Key, TBitmap& Out) {
  // The mask is black where the pixel is not Key; only those pixels are painted below.
  const auto mask = Cell.CreateMask(Key);
  const int w = Cell.Width(), h = Cell.Height();
  Out.Canvas()->Brush()->SetColor(clBtnFace);
  Out.Canvas()->FillRect(Rect(0, 0, w, h));
  auto paint = [&](int dx, int dy, TColor color) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((mask->Image().pixel(x, y) & 0xFFFFFF) == 0)
          Out.Canvas()->SetPixels(x + dx, y + dy, color);
  };
  // The highlight goes first, one pixel down-right, then the shadow is painted over it in place,
  // leaving a highlight rim at the lower right.
  paint(1, 1, clBtnHighlight);
  paint(0, 0, clBtnShadow);
}

// A drawn disabled cell in the system colours: white to highlight, grey to shadow, the
// transparent colour to the face.
void Recolour(TBitmap& Cell, TColor Key) {
  // Key may be a system colour; it is resolved to RGB to compare with Pixels values.
  const TColor key = ColorToRGB(Key);
  for (int y = 0; y < Cell.Height(); ++y)
    for (int x = 0; x < Cell.Width(); ++x) {
      const TColor c = Cell.Canvas()->Pixels(x, y);
      if (c == clWhite)
        Cell.Canvas()->SetPixels(x, y, clBtnHighlight);
      else if (c == clGray)
        Cell.Canvas()->SetPixels(x, y, clBtnShadow);
      else if (c == key)
        Cell.Canvas()->SetPixels(x, y, clBtnFace);
    }
}

}  // namespace

TGlyphStateImage CreateGlyphStateImage(const TBitmap& Source, int NumGlyphs, TButtonState State) {
  TGlyphStateImage out;
  if (Source.Empty()) return out;
  // Example: a 48-wide strip with NumGlyphs 3 gives 16-wide cells, and bsDown takes cell 2, the
  // source rectangle starting at x=32.
  const int cells = std::clamp(NumGlyphs, 1, 4);
  State = GlyphImageState(State, cells);
  const int w = Source.Width() / cells, h = Source.Height();
  if (w <= 0) return out;
  // A state beyond the strip's cells, such as bsExclusive in a 3-cell strip, falls back to cell 0.
  const int cell = static_cast<int>(State) < cells ? static_cast<int>(State) : 0;
  const TColor key = Source.TransparentColor();

  auto copy = std::make_unique<TBitmap>(w, h);
  copy->Canvas()->CopyRect(Rect(0, 0, w, h), *Source.Canvas(), Bounds(cell * w, 0, w, h));
  out.Bitmap = std::make_unique<TBitmap>(w, h);
  if (State == bsDisabled && cells == 1) {
    Engrave(*copy, key, *out.Bitmap);
  } else {
    if (State == bsDisabled) Recolour(*copy, key);
    out.Bitmap = std::move(copy);
  }
  // In auto mode the mask colour is read from the bottom-left pixel of the final cell, after
  // engraving or recolouring.
  out.MaskColor = Source.TransparentMode() == tmFixed ? Source.TransparentColor()
                                                      : out.Bitmap->Canvas()->Pixels(0, h - 1);
  return out;
}
