/*
 * Holds a button's gradient settings, decides whether they may paint, and paints them. Every
 * setter and Assign call Changed, which calls OnChange; owners use this to repaint. Paint chooses
 * a flat, hot-tracked or gradient fill from the options. PaintBehind saves the inner face, paints
 * the gradient over the area and draws the saved copy back with KeyColor transparent, so only
 * key-colored pixels take the gradient. PaintAlternate does the same with the alternate end color.
 */
#include "controls/km_gradient.h"

#include "framework/gui/bitmap.h"
#include "framework/gui/canvas.h"
#include "framework/gui/gradient_fill.h"
#include "framework/gui/theme_services.h"

namespace {
// A process-wide switch; when it is off, Available is false for every gradient.
bool g_gradients_enabled = true;

// Any one of these options makes a gradient count as hot.
constexpr TKmGradientOptions kHotOptions{goHotButton, goHotTrack, goHotColor};
}  // namespace

bool KmGradientsEnabled() { return g_gradients_enabled; }

void SetKmGradientsEnabled(bool Value) { g_gradients_enabled = Value; }

TColor KmDarkenColor(TColor C, int N) { return DarkenColor(C, N); }

TKmGradient::TKmGradient(TControl* AOwner) : owner_(AOwner) {}

TKmGradientButton::TKmGradientButton(TControl* AOwner) : TKmGradient(AOwner) {
  // Buttons start with the gradient and hot-button options set.
  SetOptions({goGradient, goHotButton});
}

bool TKmGradient::SameAs(const TKmGradient& O) const {
  return active_ == O.active_ && direction_ == O.direction_ && options_ == O.options_ &&
         swap_colors_ == O.swap_colors_ && start_color_ == O.start_color_ &&
         end_color_ == O.end_color_ && hot_color_ == O.hot_color_ &&
         alternate_end_color_ == O.alternate_end_color_;
}

void TKmGradient::Assign(const TPersistent* Source) {
  // A source that is not a gradient goes to the base Assign; a gradient source always fires
  // Changed, even when nothing differs, which AssignIfDifferent avoids.
  const auto* g = dynamic_cast<const TKmGradient*>(Source);
  if (!g) {
    TPersistent::Assign(Source);
    return;
  }
  active_ = g->active_;
  direction_ = g->direction_;
  options_ = g->options_;
  swap_colors_ = g->swap_colors_;
  start_color_ = g->start_color_;
  end_color_ = g->end_color_;
  hot_color_ = g->hot_color_;
  alternate_end_color_ = g->alternate_end_color_;
  Changed();
}

void TKmGradient::Changed() {
  if (OnChange) OnChange(this);
}

bool TKmGradient::AssignIfDifferent(const TKmGradient& Source) {
  if (SameAs(Source)) return false;
  Assign(&Source);
  return true;
}

// Each generated setter fires Changed only when the value actually changes.
#define KM_SETTER(Name, Type, field)        \
  void TKmGradient::Set##Name(Type Value) { \
    if (field == Value) return;             \
    field = Value;                          \
    Changed();                              \
  }
KM_SETTER(Active, bool, active_)
KM_SETTER(Direction, TGradientDirection, direction_)
KM_SETTER(Options, TKmGradientOptions, options_)
KM_SETTER(SwapColors, bool, swap_colors_)
KM_SETTER(StartColor, TColor, start_color_)
KM_SETTER(EndColor, TColor, end_color_)
KM_SETTER(HotColor, TColor, hot_color_)
KM_SETTER(AlternateEndColor, TColor, alternate_end_color_)
#undef KM_SETTER

bool TKmGradient::Available(bool IgnoreTheme) const {
  if (!g_gradients_enabled || !GradientFillAvailable() || !active_) return false;
  // With no owner or IgnoreTheme it paints even under a theme; otherwise only with themes off.
  return IgnoreTheme || !owner_ || !ThemeServices()->ThemesEnabled();
}

bool TKmGradient::HotEnabled(bool IgnoreTheme) const {
  return Available(IgnoreTheme) && !(options_ & kHotOptions).Empty();
}

// A flat fill that leaves the canvas brush as it was.
void TKmGradient::Fill(TCanvas& Canvas, const TRect& R, TColor Color) const {
  // The brush is copied and restored so that callers' brush settings survive the fill.
  TBrush saved;
  saved.Assign(Canvas.Brush());
  Canvas.Brush()->SetColor(Color);
  Canvas.FillRect(R);
  Canvas.Brush()->Assign(&saved);
}

void TKmGradient::Paint(TCanvas& Canvas, const TRect& R, bool Pressed, bool Hot, TColor BaseColor) {
  // Hot counts only when a hot option is set; the fill color is then the hot color or, failing
  // that, the end color, with clDefault falling back to DefaultHotColor or BaseColor.
  const bool hot = Hot && !(options_ & kHotOptions).Empty();
  TColor c;
  if (hot && options_.Contains(goHotColor))
    c = hot_color_ == clDefault ? DefaultHotColor() : hot_color_;
  else
    c = end_color_ == clDefault ? BaseColor : end_color_;

  TRect r = R;
  if (hot && options_.Contains(goHotTrack)) {
    // Hot tracking draws a one-pixel border darkened by 50, darkens a pressed face by 25 and
    // paints inside that border.
    Fill(Canvas, r, KmDarkenColor(c, 50));
    if (Pressed) c = KmDarkenColor(c, 25);
    InflateRect(r, -1, -1);
    if (!options_.Contains(goHotButton)) {
      Fill(Canvas, r, c);
      return;
    }
  }
  const bool hotButton = hot && options_.Contains(goHotButton);
  if (options_.Contains(goGradient) || hotButton) {
    const TColor d = KmDarkenColor(c, 25);
    // The fill direction reverses on an odd number of flips: a hot button with swapped colors
    // counts 2 and stays forward; right-to-left horizontal canvases flip once more.
    int flips = 0;
    if (hotButton) ++flips;
    if (swap_colors_) ++flips;
    if (!options_.Contains(goGradient) || (hot && options_.Contains(goHotTrack))) ++flips;
    bool reversed = flips % 2 == 1;
    if (Canvas.CanvasOrientation() == coRightToLeft && direction_ == gdHorizontal)
      reversed = !reversed;
    // The fill runs from start_color_ to the chosen color darkened by 25.
    GradientFill(Canvas, r, reversed ? d : start_color_, reversed ? start_color_ : d,
                 direction_ == gdHorizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
    return;
  }
  Fill(Canvas, r, c);
}

void TKmGradient::PaintBehind(TCanvas& Canvas, const TRect& R, bool Shift, bool Pressed, bool Hot,
                              int InnerInset, int OuterInset, TColor KeyColor) {
  TRect g = R;
  InflateRect(g, -OuterInset, -OuterInset);
  TRect keep = g;
  // With Shift, g grows by one pixel at the right and bottom when pressed or tracking, and at the
  // left and top when not pressed or tracking.
  if (Shift) {
    const bool track = Hot && options_.Contains(goHotTrack);
    if (Pressed || track) {
      ++g.Right;
      ++g.Bottom;
    }
    if (!Pressed || track) {
      --g.Left;
      --g.Top;
    }
  }
  InflateRect(keep, -InnerInset, -InnerInset);
  // An inner area inset to nothing means nothing to keep, and nothing is painted.
  if (IsRectEmpty(keep)) return;

  // The copy is taken before Paint, so the face drawn earlier comes back over the gradient except
  // where it had KeyColor.
  TBitmap copy(keep.Width(), keep.Height());
  copy.Canvas()->CopyRect(Rect(0, 0, keep.Width(), keep.Height()), Canvas, keep);
  Paint(Canvas, g, Pressed, Hot, KeyColor);
  copy.SetTransparentColor(KeyColor);
  copy.SetTransparent(true);
  Canvas.Draw(keep.Left, keep.Top, copy);
}

void TKmGradient::PaintAlternate(TCanvas& Canvas, const TRect& R, bool Shift, bool Pressed,
                                 bool Hot, int InnerInset, int OuterInset, TColor KeyColor) {
  const TColor saved = end_color_;
  // The end color is swapped only for this paint and restored on both the normal and the exception
  // path.
  end_color_ = alternate_end_color_;
  try {
    PaintBehind(Canvas, R, Shift, Pressed, Hot, InnerInset, OuterInset, KeyColor);
  } catch (...) {
    end_color_ = saved;
    throw;
  }
  end_color_ = saved;
}
