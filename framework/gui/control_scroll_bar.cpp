/*
 * Keeps the scroll state (range info, enabled, flat) in the object and mirrors it to a QScrollBar
 * that Attach creates. Qt slider signals are mapped to scroll codes and go through Command to
 * OnScroll, with the thumb put back first. Afterwards Command pushes the stored position again if
 * the bar shows another one. PushToBar blocks signals, so its own updates never look like user
 * gestures.
 */
#include "framework/gui/control_scroll_bar.h"

#include <QScrollBar>

#include "framework/gui/color.h"
#include "framework/gui/control_host.h"
#include "framework/gui/theme_services.h"

namespace {

template <class Fn>
void Guarded(Fn&& F) {
  try {
    F();
  } catch (...) {
    HandleEventException(std::current_exception());
  }
}

// Colour as Qt's #rrggbb name, for use in style sheets.
QString Hex(TColor C) { return ToQColor(C).name(); }

}  // namespace

TControlScrollBar::TControlScrollBar(TScrollBarKind Kind) : kind_(Kind) {}

TControlScrollBar::~TControlScrollBar() {
  if (bar_) {
    // Disconnected and unparented before the unique_ptr deletes it, so no signal reaches this
    // half-destroyed object and the parent does not delete the bar a second time.
    bar_->disconnect();
    bar_->setParent(nullptr);
  }
}

bool TControlScrollBar::SetInfo(const TScrollInfo& Value) {
  const TScrollInfo n = Value.Normalized();
  // Compared after normalization: values that normalize alike count as no change and nothing is
  // sent to Qt.
  if (n == info_) return false;
  info_ = n;
  PushToBar();
  return true;
}

bool TControlScrollBar::SetPosition(int Pos) {
  TScrollInfo i = info_;
  i.Pos = Pos;
  return SetInfo(i);
}

void TControlScrollBar::SetEnabled(bool Value) {
  if (Value == enabled_) return;
  enabled_ = Value;
  PushToBar();
}

void TControlScrollBar::SetFlat(bool Value) {
  if (Value == flat_) return;
  flat_ = Value;
  ApplyLook();
}

void TControlScrollBar::Attach(QWidget* Parent) {
  if (!Parent) {
    if (bar_) {
      bar_->disconnect();
      bar_->setParent(nullptr);
    }
    bar_.reset();
    return;
  }
  if (!bar_) {
    // Created only once; a later Attach just moves it to the new parent.
    bar_ = std::make_unique<QScrollBar>(kind_ == sbVertical ? Qt::Vertical : Qt::Horizontal);
    QScrollBar* b = bar_.get();
    b->setTracking(false);  // dragging reports thumb-track commands, the value stays
    b->setFocusPolicy(Qt::NoFocus);
    QObject::connect(b, &QAbstractSlider::actionTriggered, b, [this, b](int Action) {
      TScrollCode code;
      switch (Action) {
        case QAbstractSlider::SliderSingleStepSub:
          code = scLineUp;
          break;
        case QAbstractSlider::SliderSingleStepAdd:
          code = scLineDown;
          break;
        case QAbstractSlider::SliderPageStepSub:
          code = scPageUp;
          break;
        case QAbstractSlider::SliderPageStepAdd:
          code = scPageDown;
          break;
        case QAbstractSlider::SliderToMinimum:
          code = scTop;
          break;
        case QAbstractSlider::SliderToMaximum:
          code = scBottom;
          break;
        case QAbstractSlider::SliderMove:
          // While the thumb is dragged, sliderMoved sends scTrack and sliderReleased sends
          // scPosition; this branch handles moves that are not drags.
          if (b->isSliderDown()) return;  // a drag: the thumb follows the mouse
          code = scPosition;
          break;
        default:
          return;
      }
      // Example: value 10, page step 5: a page-down click leaves the thumb at 15; the thumb is set
      // back to 10 and the control gets scPageDown with 15.
      const int asked = b->sliderPosition();
      b->setSliderPosition(b->value());  // Qt moved the thumb already; the control decides
      Guarded([&] { Command(code, asked); });
    });
    QObject::connect(b, &QAbstractSlider::sliderMoved, b,
                     [this](int Pos) { Guarded([&] { Command(scTrack, Pos); }); });
    QObject::connect(b, &QAbstractSlider::sliderReleased, b, [this, b] {
      const int asked = b->sliderPosition();
      b->setSliderPosition(b->value());
      Guarded([&] {
        Command(scPosition, asked);
        // A release reports the final position, then ends the scroll, both at the thumb's last
        // place.
        Command(scEndScroll, asked);
      });
    });
    ApplyLook();
  }
  bar_->setParent(Parent);
  PushToBar();
  // Reapplies the stored rectangle, so Place may be called before Attach.
  Place(place_);
}

void TControlScrollBar::Place(const TRect& R) {
  place_ = R;
  if (bar_) bar_->setGeometry(ToQRect(R));
}

void TControlScrollBar::Command(TScrollCode Code, int Pos) {
  if (OnScroll) OnScroll(kind_, Code, Pos);
  // Whatever the control did, the thumb shows the stored position.
  if (bar_ && bar_->value() != info_.Pos) PushToBar();
}

void TControlScrollBar::PushToBar() {
  if (!bar_) return;
  // No slider signal reaches the handlers while the stored state is copied over.
  const QSignalBlocker block(bar_.get());
  bar_->setRange(info_.QtMinimum(), info_.QtMaximum());
  // A zero page is sent as 1.
  bar_->setPageStep(std::max(info_.QtPageStep(), 1));
  bar_->setSingleStep(1);
  bar_->setValue(info_.Pos);
  bar_->setSliderPosition(info_.Pos);
  // Visibility follows the range, so a bar with nothing to scroll is hidden.
  bar_->setVisible(Visible());
}

void TControlScrollBar::ApplyLook() {
  if (!bar_) return;
  bar_->setStyle(ThemeServices()->Style());
  bar_->setPalette(TThemeServices::SystemPalette());
  if (flat_) {
    bar_->setStyleSheet(QString("QScrollBar { background: %1; border: none; }"
                                "QScrollBar::handle { background: %2; border: none; }"
                                "QScrollBar::add-line, QScrollBar::sub-line { background: %1;"
                                " border: none; }")
                            .arg(Hex(clBtnFace), Hex(clBtnShadow)));
  } else {
    // Clearing the sheet brings back the plain themed look when flat is turned off.
    bar_->setStyleSheet(QString());
  }
}
