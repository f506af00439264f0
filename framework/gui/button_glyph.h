// The state images of a button glyph: a source bitmap holds 1 to 4 cells side by side (up,
// disabled, down, exclusive). A missing down cell falls back to up; a missing disabled cell is
// generated with the engraved look; a present disabled cell is recoloured to the system colours.
// Shared by TBitBtn, TSpeedButton and the styled buttons. Main thread only.
#pragma once

#include <memory>

#include "framework/gui/color.h"

class TBitmap;

enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

// The state whose image is used: down is up for glyphs of fewer than 3 cells.
TButtonState GlyphImageState(TButtonState State, int NumGlyphs);

struct TGlyphStateImage {
  std::unique_ptr<TBitmap> Bitmap;
  // The colour to leave out when drawing the cell.
  TColor MaskColor = clNone;
};

// The cell image of State (after GlyphImageState) from Source; no bitmap for an empty source.
TGlyphStateImage CreateGlyphStateImage(const TBitmap& Source, int NumGlyphs, TButtonState State);
