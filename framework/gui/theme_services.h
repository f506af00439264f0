// TThemeServices: the themed look of controls, drawn by Qt's "Fusion" style with a palette made
// from the fixed system-colour table, and the process-wide switch that turns theming on and off
// (on by default; tests and the classic look turn it off). ThemeServices() needs a QApplication.
// Main thread only.
#pragma once

#include <QPalette>
#include <memory>

#include "framework/gui/rect.h"

class QStyle;
class TCanvas;
class TControl;

enum TThemedButton {
  tbPushButtonNormal,
  tbPushButtonHot,
  tbPushButtonPressed,
  tbPushButtonDisabled,
  tbPushButtonDefaulted,
  tbCheckBoxUncheckedNormal,
  tbCheckBoxCheckedNormal,
  tbCheckBoxUncheckedDisabled,
  tbCheckBoxCheckedDisabled,
};

// Header items (grid titles and fixed cells).
enum TThemedHeader { thHeaderItemNormal, thHeaderItemHot, thHeaderItemPressed };

// Arrow buttons of scroll bars (also drawn on their own, for example in grid titles).
enum TThemedScrollBar {
  tsArrowBtnUpNormal,
  tsArrowBtnUpHot,
  tsArrowBtnUpPressed,
  tsArrowBtnUpDisabled,
  tsArrowBtnDownNormal,
  tsArrowBtnDownHot,
  tsArrowBtnDownPressed,
  tsArrowBtnDownDisabled,
  tsArrowBtnLeftNormal,
  tsArrowBtnLeftHot,
  tsArrowBtnLeftPressed,
  tsArrowBtnLeftDisabled,
  tsArrowBtnRightNormal,
  tsArrowBtnRightHot,
  tsArrowBtnRightPressed,
  tsArrowBtnRightDisabled,
};

enum TThemedElement { teButton, teHeader, teScrollBar };

struct TThemedElementDetails {
  TThemedElement Kind = teButton;
  TThemedButton Element = tbPushButtonNormal;
  TThemedHeader Header = thHeaderItemNormal;
  TThemedScrollBar ScrollBar = tsArrowBtnUpNormal;
};

class TThemeServices {
 public:
  TThemeServices();
  ~TThemeServices();
  TThemeServices(const TThemeServices&) = delete;
  TThemeServices& operator=(const TThemeServices&) = delete;

  bool ThemesAvailable() const { return style_ != nullptr; }
  bool ThemesEnabled() const { return enabled_ && ThemesAvailable(); }
  void SetThemesEnabled(bool Value) { enabled_ = Value; }

  TThemedElementDetails GetElementDetails(TThemedButton Element) const {
    return {teButton, Element};
  }
  TThemedElementDetails GetElementDetails(TThemedHeader Element) const {
    TThemedElementDetails d;
    d.Kind = teHeader;
    d.Header = Element;
    return d;
  }
  TThemedElementDetails GetElementDetails(TThemedScrollBar Element) const {
    TThemedElementDetails d;
    d.Kind = teScrollBar;
    d.ScrollBar = Element;
    return d;
  }
  void DrawElement(TCanvas& Canvas, TThemedElementDetails Details, const TRect& R) const;
  // The part of R inside the element's frame, where glyph and caption go.
  TRect ContentRect(TThemedElementDetails Details, const TRect& R) const;
  // Paints what the parent of Control shows behind the rectangle R of Control's client area.
  void DrawParentBackground(const TControl& Control, TCanvas& Canvas, const TRect& R) const;

  QStyle* Style() const { return style_.get(); }
  // The Qt palette of the system-colour table.
  static QPalette SystemPalette();

 private:
  std::unique_ptr<QStyle> style_;
  bool enabled_ = true;
};

// The process-wide instance, made on first use and released by ShutdownModules().
TThemeServices* ThemeServices();

// Switches theming for its lifetime (tests).
class TScopedThemes {
 public:
  explicit TScopedThemes(bool Enabled) : previous_(ThemeServices()->ThemesEnabled()) {
    ThemeServices()->SetThemesEnabled(Enabled);
  }
  ~TScopedThemes() { ThemeServices()->SetThemesEnabled(previous_); }
  TScopedThemes(const TScopedThemes&) = delete;
  TScopedThemes& operator=(const TScopedThemes&) = delete;

 private:
  bool previous_;
};
