// The gradient-fill primitive: a two-colour linear fill of a rectangle, one scan line (or column)
// at a time so that the first line has exactly the start colour and the last exactly the end
// colour. Painters ask GradientFillAvailable() first; tests switch the primitive off to see the
// fallback. Main thread only.
#pragma once

#include "framework/gui/color.h"
#include "framework/gui/rect.h"

class TCanvas;

enum TGradientFillMode { GRADIENT_FILL_RECT_H = 0, GRADIENT_FILL_RECT_V = 1 };

bool GradientFillAvailable();
void SetGradientFillAvailable(bool Value);

// Fills R from C1 (left or top) to C2 (right or bottom). Returns false and draws nothing when the
// primitive is not available.
bool GradientFill(TCanvas& Canvas, const TRect& R, TColor C1, TColor C2, TGradientFillMode Mode);
