// TKmGradient and TKmGradientButton: the two-colour linear gradient that styled buttons and the
// grid's fixed cells paint, with hot (mouse over) and pressed variants, and "paint behind", which
// lays the gradient under what is already drawn by replacing only the pixels of a key colour.
// Gradients paint only when available: the unit-wide switch, the gradient-fill primitive, Active,
// and (unless the caller ignores theming) an owner control that is not drawn with the theme.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "framework/core/flag_set.h"
#include "framework/core/object.h"
#include "framework/gui/color.h"
#include "framework/gui/rect.h"

class TCanvas;
class TControl;

enum TGradientDirection { gdHorizontal, gdVertical };
enum TKmGradientOption { goGradient, goHotButton, goHotTrack, goHotColor };
using TKmGradientOptions = TFlagSet<TKmGradientOption>;

// The unit-wide switch (on; nothing in the system turns it off, tests do).
bool KmGradientsEnabled();
void SetKmGradientsEnabled(bool Value);

// C with its lightness lowered by N on the 0..240 scale.
TColor KmDarkenColor(TColor C, int N);

class TKmGradient : public TPersistent {
 public:
  explicit TKmGradient(TControl* AOwner);
  std::string ClassName() const override { return "TKmGradient"; }

  // Copies every field of another gradient (and signals a change).
  void Assign(const TPersistent* Source) override;
  // Calls OnChange when one is set.
  virtual void Changed();
  // Assigns and signals only when some field differs; answers whether it did.
  virtual bool AssignIfDifferent(const TKmGradient& Source);
  // RGB(198, 211, 239).
  virtual TColor DefaultHotColor() const { return RGB(198, 211, 239); }
  virtual void PaintBehind(TCanvas& Canvas, const TRect& R, bool Shift, bool Pressed, bool Hot,
                           int InnerInset, int OuterInset, TColor KeyColor);
  virtual void Paint(TCanvas& Canvas, const TRect& R, bool Pressed, bool Hot, TColor BaseColor);
  // PaintBehind with the alternate end colour in place of EndColor.
  virtual void PaintAlternate(TCanvas& Canvas, const TRect& R, bool Shift, bool Pressed, bool Hot,
                              int InnerInset, int OuterInset, TColor KeyColor);

  bool Available(bool IgnoreTheme = false) const;
  bool HotEnabled(bool IgnoreTheme = false) const;

  TControl* Owner() const { return owner_; }
  bool Active() const { return active_; }
  void SetActive(bool Value);
  TGradientDirection Direction() const { return direction_; }
  void SetDirection(TGradientDirection Value);
  TKmGradientOptions Options() const { return options_; }
  void SetOptions(TKmGradientOptions Value);
  bool SwapColors() const { return swap_colors_; }
  void SetSwapColors(bool Value);
  TColor StartColor() const { return start_color_; }
  void SetStartColor(TColor Value);
  TColor EndColor() const { return end_color_; }
  void SetEndColor(TColor Value);
  TColor HotColor() const { return hot_color_; }
  void SetHotColor(TColor Value);
  TColor AlternateEndColor() const { return alternate_end_color_; }
  void SetAlternateEndColor(TColor Value);

  bool SameAs(const TKmGradient& Other) const;

  std::function<void(TKmGradient* Sender)> OnChange;

 private:
  void Fill(TCanvas& Canvas, const TRect& R, TColor Color) const;

  TControl* owner_;
  bool active_ = true;
  TGradientDirection direction_ = gdVertical;
  TKmGradientOptions options_{goGradient};
  bool swap_colors_ = false;
  TColor start_color_ = clWindow;
  TColor end_color_ = clDefault;
  TColor hot_color_ = clDefault;
  TColor alternate_end_color_ = clDefault;
};

class TKmGradientButton : public TKmGradient {
 public:
  explicit TKmGradientButton(TControl* AOwner);
  std::string ClassName() const override { return "TKmGradientButton"; }
};
