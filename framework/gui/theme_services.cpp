/*
 * Draws push buttons, check boxes, header sections and scroll-bar arrow buttons through one Fusion
 * QStyle, with colours taken from the system-colour table by SystemPalette. DrawElement dispatches
 * on Details.Kind to a helper in the anonymous namespace, which fills a Qt style option from the
 * themed enum value and paints through the canvas's QPainter. ContentRect builds the same button
 * option, so the frame and the content area agree. The single instance lives in a function-local
 * holder that ThemeServices() fills and the registered module shutdown resets.
 */
#include "framework/gui/theme_services.h"

#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>

#include "framework/core/module_state.h"
#include "framework/gui/canvas.h"
#include "framework/gui/color.h"
#include "framework/gui/win_control.h"

namespace {

std::unique_ptr<TThemeServices>& Instance() {
  static std::unique_ptr<TThemeServices> services;
  return services;
}

// Every button state starts enabled, raised and active, and each case only adds or removes flags.
// For example, tbPushButtonPressed ends as enabled, active and sunken with no raised flag.
QStyleOptionButton ButtonOption(TThemedButton Element, const TRect& R) {
  QStyleOptionButton opt;
  opt.rect = ToQRect(R);
  opt.palette = TThemeServices::SystemPalette();
  opt.state = QStyle::State_Enabled | QStyle::State_Raised | QStyle::State_Active;
  switch (Element) {
    case tbPushButtonHot:
      opt.state |= QStyle::State_MouseOver;
      break;
    case tbPushButtonPressed:
      opt.state |= QStyle::State_Sunken;
      opt.state &= ~QStyle::State_Raised;
      break;
    case tbPushButtonDisabled:
      opt.state &= ~QStyle::State_Enabled;
      break;
    case tbPushButtonDefaulted:
      opt.features |= QStyleOptionButton::DefaultButton;
      break;
    case tbCheckBoxCheckedNormal:
      opt.state |= QStyle::State_On;
      break;
    case tbCheckBoxUncheckedNormal:
      opt.state |= QStyle::State_Off;
      break;
    case tbCheckBoxCheckedDisabled:
      opt.state = (opt.state | QStyle::State_On) & ~QStyle::State_Enabled;
      break;
    case tbCheckBoxUncheckedDisabled:
      opt.state = (opt.state | QStyle::State_Off) & ~QStyle::State_Enabled;
      break;
    default:
      break;
  }
  // Any state that cleared State_Enabled also switches the palette to its Disabled group, whose
  // text roles SystemPalette set to clGrayText.
  if (!(opt.state & QStyle::State_Enabled)) opt.palette.setCurrentColorGroup(QPalette::Disabled);
  return opt;
}

// Relies on every check-box enumerator coming after the push-button ones in TThemedButton.
bool IsCheckBox(TThemedButton Element) { return Element >= tbCheckBoxUncheckedNormal; }

void DrawHeader(const QStyle& Style, QPainter& P, TThemedHeader Element, const TRect& R) {
  QStyleOptionHeader opt;
  opt.rect = ToQRect(R);
  opt.palette = TThemeServices::SystemPalette();
  opt.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Horizontal;
  opt.position = QStyleOptionHeader::Middle;
  // Fusion draws hover and press alike; the face colour tells them apart.
  if (Element == thHeaderItemHot) {
    opt.state |= QStyle::State_MouseOver | QStyle::State_Raised;
    opt.palette.setColor(QPalette::Button, ToQColor(clBtnHighlight));
  } else if (Element == thHeaderItemPressed) {
    opt.state |= QStyle::State_Sunken | QStyle::State_On;
    opt.palette.setColor(QPalette::Button, ToQColor(clBtnShadow));
  } else {
    opt.state |= QStyle::State_Raised;
  }
  Style.drawControl(QStyle::CE_HeaderSection, &opt, &P);
}

// A bevelled button with the arrow; the four states of the four directions come in that order.
void DrawArrowButton(const QStyle& Style, QPainter& P, TThemedScrollBar Element, const TRect& R) {
  // There are four states per direction. For example, tsArrowBtnLeftPressed is 10, which gives
  // direction 2 (Left in kArrows) and state 2, so the bevel is drawn sunken and the arrow is
  // shifted one pixel right and down.
  const int direction = Element / 4, state = Element % 4;
  QStyleOptionButton opt;
  opt.rect = ToQRect(R);
  opt.palette = TThemeServices::SystemPalette();
  opt.state = QStyle::State_Enabled | QStyle::State_Active;
  if (state == 1) opt.state |= QStyle::State_MouseOver;
  if (state == 2)
    opt.state |= QStyle::State_Sunken;
  else
    opt.state |= QStyle::State_Raised;
  if (state == 3) {
    opt.state &= ~QStyle::State_Enabled;
    opt.palette.setCurrentColorGroup(QPalette::Disabled);
  }
  Style.drawControl(QStyle::CE_PushButtonBevel, &opt, &P);
  static constexpr QStyle::PrimitiveElement kArrows[] = {
      QStyle::PE_IndicatorArrowUp, QStyle::PE_IndicatorArrowDown, QStyle::PE_IndicatorArrowLeft,
      QStyle::PE_IndicatorArrowRight};
  // The arrow reuses the bevel's state and palette, so a disabled button gets a disabled arrow.
  QStyleOption arrow = opt;
  if (state == 2) arrow.rect.translate(1, 1);
  Style.drawPrimitive(kArrows[direction], &arrow, &P);
}

}  // namespace

TThemeServices* ThemeServices() {
  auto& s = Instance();
  // After the shutdown hook resets the holder, the next call builds a fresh instance and registers
  // the hook again.
  if (!s) {
    s = std::make_unique<TThemeServices>();
    RegisterModuleShutdown("ThemeServices", [] { Instance().reset(); });
  }
  return s.get();
}

// QStyleFactory::create returns null for an unknown style. Then ThemesAvailable() is false,
// DrawElement paints nothing and ContentRect returns R unchanged.
TThemeServices::TThemeServices() : style_(QStyleFactory::create("Fusion")) {}

TThemeServices::~TThemeServices() = default;

// setColor without a group sets the role in every colour group; only the three text roles are then
// overridden for the Disabled group.
QPalette TThemeServices::SystemPalette() {
  QPalette p;
  auto set = [&p](QPalette::ColorRole Role, TColor C) { p.setColor(Role, ToQColor(C)); };
  set(QPalette::Window, clBtnFace);
  set(QPalette::WindowText, clWindowText);
  set(QPalette::Base, clWindow);
  set(QPalette::AlternateBase, clBtnFace);
  set(QPalette::Text, clWindowText);
  set(QPalette::Button, clBtnFace);
  set(QPalette::ButtonText, clBtnText);
  set(QPalette::Light, clBtnHighlight);
  set(QPalette::Midlight, cl3DLight);
  set(QPalette::Mid, clBtnShadow);
  set(QPalette::Dark, clBtnShadow);
  set(QPalette::Shadow, cl3DDkShadow);
  set(QPalette::Highlight, clHighlight);
  set(QPalette::HighlightedText, clHighlightText);
  set(QPalette::ToolTipBase, clInfoBk);
  set(QPalette::ToolTipText, clInfoText);
  p.setColor(QPalette::Disabled, QPalette::WindowText, ToQColor(clGrayText));
  p.setColor(QPalette::Disabled, QPalette::Text, ToQColor(clGrayText));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, ToQColor(clGrayText));
  return p;
}

void TThemeServices::DrawElement(TCanvas& Canvas, TThemedElementDetails Details,
                                 const TRect& R) const {
  if (!style_ || IsRectEmpty(R)) return;
  // Only the field matching Kind is read; the other enum fields are ignored.
  if (Details.Kind == teHeader) {
    Canvas.WithPainter([&](QPainter& p) { DrawHeader(*style_, p, Details.Header, R); });
    return;
  }
  if (Details.Kind == teScrollBar) {
    Canvas.WithPainter([&](QPainter& p) { DrawArrowButton(*style_, p, Details.ScrollBar, R); });
    return;
  }
  // Buttons get only their frame: check boxes as the indicator primitive and push buttons as the
  // bevel, with no caption. Text goes inside ContentRect.
  const QStyleOptionButton opt = ButtonOption(Details.Element, R);
  Canvas.WithPainter([&](QPainter& p) {
    if (IsCheckBox(Details.Element))
      style_->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p);
    else
      style_->drawControl(QStyle::CE_PushButtonBevel, &opt, &p);
  });
}

TRect TThemeServices::ContentRect(TThemedElementDetails Details, const TRect& R) const {
  if (!style_) return R;
  // Headers and arrow buttons get a fixed 2-pixel inset on each side, so an R of (0,0,100,20)
  // yields (2,2,98,18).
  if (Details.Kind != teButton) {
    TRect r = R;
    InflateRect(r, -2, -2);
    return r;
  }
  const QStyleOptionButton opt = ButtonOption(Details.Element, R);
  // Built from the same option that DrawElement uses, so flags such as DefaultButton shape the
  // contents rect as they shape the frame.
  return FromQRect(style_->subElementRect(QStyle::SE_PushButtonContents, &opt));
}

void TThemeServices::DrawParentBackground(const TControl& Control, TCanvas& Canvas,
                                          const TRect& R) const {
  const TWinControl* parent = Control.Parent();
  const TColor color = parent ? parent->Color() : Control.Color();
  Canvas.WithPainter([&](QPainter& p) { p.fillRect(ToQRect(R), ToQColor(color)); });
}
