// TQScrollProp: how the data grid's scroll bars look and hide (auto-hidden bars, proportional
// thumbs, the colour and style of flat bars, stretching without a horizontal bar). Owned by
// TQCustomDBGrid, which sets OnChange and passes its FixedStyle on. Main thread only.
//
// Flat scroll bars do not exist on our platform: the grid always shows its regular bars, so
// Color, Style and WinXPMode are kept and stored but change nothing visible (as on the systems
// where the flat interface is missing).
#pragma once

#include <functional>
#include <string>

#include "framework/core/object.h"
#include "framework/gui/color.h"
#include "framework/gui/scroll_info.h"
#include "grid/grid_look_types.h"

// What a change of TQScrollProp asks of its grid.
enum TScrollPropChange {
  spcLook,         // Color or Style: re-apply the look to the grid and its shown editor
  spcBars,         // AutoHidden or ThumbBar: update both bars
  spcAutoStretch,  // AutoStretch: switch StretchMode off and on again when it is on
  spcWinXPMode     // WinXPMode: recreate the window and update the row count
};

// The bar style a fixed-cell style stands for.
TScrollBarStyle ScrollBarStyleOf(TFixedStyle Style);

class TQScrollProp : public TPersistent {
 public:
  TQScrollProp() = default;
  std::string ClassName() const override { return "TQScrollProp"; }
  void Assign(const TPersistent* Source) override;

  TScrollStyle AutoHidden() const { return auto_hidden_; }
  void SetAutoHidden(TScrollStyle Value);
  bool AutoStretch() const { return auto_stretch_; }
  void SetAutoStretch(bool Value);
  TColor Color() const { return color_; }
  // Clears ParentColor.
  void SetColor(TColor Value);
  bool ParentColor() const { return parent_color_; }
  // True puts Color back to clBtnHighlight.
  void SetParentColor(bool Value);
  bool ParentStyle() const { return parent_style_; }
  // True derives Style from the grid's FixedStyle again.
  void SetParentStyle(bool Value);
  TScrollBarStyle Style() const { return style_; }
  // Clears ParentStyle.
  void SetStyle(TScrollBarStyle Value);
  TScrollStyle ThumbBar() const { return thumb_bar_; }
  void SetThumbBar(TScrollStyle Value);
  bool WinXPMode() const { return win_xp_mode_; }
  void SetWinXPMode(bool Value);

  // The grid's FixedStyle (at creation and on every change); Style follows it with ParentStyle.
  void FixedStyleChanged(TFixedStyle Value);

  // Stored-form rules: Style only when it does not follow the grid; Color only when it does not
  // follow clBtnHighlight.
  bool StyleStored() const { return !parent_style_; }
  bool ColorStored() const { return !parent_color_; }

  std::function<void(TQScrollProp* Sender, TScrollPropChange Change)> OnChange;

 private:
  void Changed(TScrollPropChange Change);

  TScrollStyle auto_hidden_ = ssHorizontal;
  bool auto_stretch_ = true;
  TColor color_ = clBtnHighlight;
  bool parent_color_ = true;
  bool parent_style_ = true;
  TScrollBarStyle style_ = ssRegular;
  TScrollStyle thumb_bar_ = ssBoth;
  bool win_xp_mode_ = false;
  TFixedStyle fixed_style_ = fsDefault;
};
