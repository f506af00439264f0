/*
 * Fills a rectangle with a two-colour linear gradient by painting one single-pixel row or column
 * per step, each in a colour that Mix interpolates channel by channel. A process-wide flag, set
 * and read through the two accessor functions, lets GradientFill refuse to draw so that callers
 * take their own path.
 */
#include "framework/gui/gradient_fill.h"

#include <QPainter>

#include "framework/gui/canvas.h"

namespace {
bool g_available = true;

int Mix(int A, int B, int Step, int Steps) {
  // With one step or none, the start colour is used; this also keeps den from being zero.
  if (Steps <= 1) return A;
  // Rounded to nearest; the 16-bit channels of the platform primitive are not needed for that.
  const int num = (B - A) * Step * 2;
  const int den = (Steps - 1) * 2;
  // Adding Steps - 1, half of den, rounds to nearest, away from zero at halves. For example, A 0,
  // B 255, Steps 3 and Step 1 give 512 / 4 = 128, and Step 2 gives exactly 255.
  return A + (num >= 0 ? (num + Steps - 1) / den : -((-num + Steps - 1) / den));
}
}  // namespace

bool GradientFillAvailable() { return g_available; }

void SetGradientFillAvailable(bool Value) { g_available = Value; }

bool GradientFill(TCanvas& Canvas, const TRect& R, TColor C1, TColor C2, TGradientFillMode Mode) {
  if (!g_available) return false;
  if (IsRectEmpty(R)) return true;
  const TColor a = ColorToRGB(C1), b = ColorToRGB(C2);
  const bool vertical = Mode == GRADIENT_FILL_RECT_V;
  const int steps = vertical ? R.Height() : R.Width();
  Canvas.WithPainter([&](QPainter& p) {
    for (int i = 0; i < steps; ++i) {
      const QColor c(Mix(GetRValue(a), GetRValue(b), i, steps),
                     Mix(GetGValue(a), GetGValue(b), i, steps),
                     Mix(GetBValue(a), GetBValue(b), i, steps));
      const QRect line = vertical ? QRect(R.Left, R.Top + i, R.Width(), 1)
                                  : QRect(R.Left + i, R.Top, 1, R.Height());
      p.fillRect(line, c);
    }
  });
  return true;
}
