/*
 * Turns Qt events into TControl calls. TControlHost overrides the handlers of the widget that
 * paints a control, and TEventRouter, an event filter, gives a control's other widgets the same
 * key, focus and enter/leave handling. Each handler runs inside Guarded, which hands any exception
 * to HandleEventException, queued when raised while painting. Keys go through KeyDown: the form
 * gets the key down, then a key press for printable characters and for Return, Backspace and
 * Escape, and either step can swallow the key. After Detach the host passes no events to a
 * control.
 */
#include "framework/gui/control_host.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include "framework/core/ui_hooks.h"
#include "framework/gui/application.h"
#include "framework/gui/custom_form.h"
#include "framework/gui/key_mapping.h"
#include "framework/gui/win_control.h"

namespace {

// Queue defers the error report to the event loop; paintEvent uses it.
template <class Fn>
void Guarded(Fn&& F, bool Queue = false) {
  try {
    F();
  } catch (...) {
    HandleEventException(std::current_exception(), Queue);
  }
}

TPoint Pos(const QMouseEvent* E) {
  const QPoint p = E->position().toPoint();
  return {p.x(), p.y()};
}

// Key down through the form (KeyPreview, default and cancel buttons); false when consumed.
bool KeyDown(TControl* Control, QKeyEvent* E) {
  auto* wc = dynamic_cast<TWinControl*>(Control);
  TKey key = KeyFromQt(E->key());
  // Keys without a virtual key code, or on controls that are not windowed, pass on to Qt
  // unchanged.
  if (!wc || key == 0) return true;
  TCustomForm::DispatchKeyDown(wc, key, ShiftFromQt(E->modifiers()));
  // The form or control cleared the key: it is consumed and no key press follows.
  if (key == 0) return false;
  const QByteArray text = E->text().toUtf8();
  // Only a single-byte text of a printable character, or Return, Backspace or Escape, yields a key
  // press; multibyte text gets none here.
  if ((text.size() == 1 && static_cast<unsigned char>(text[0]) >= 0x20) || key == VK_RETURN ||
      key == VK_BACK || key == VK_ESCAPE) {
    // Without text, the key code itself serves as the character, for example VK_RETURN as 0x0D.
    char c = text.size() == 1 ? text[0] : static_cast<char>(key);
    TCustomForm::DispatchKeyPress(wc, c);
    if (c == 0) return false;
  }
  return true;
}

class TEventRouter : public QObject {
 public:
  TEventRouter(QWidget* Widget, TControl* Control) : QObject(Widget), control_(Control) {}

 protected:
  // Returning true filters the event out; if the handler throws, pass stays true and Qt still gets
  // the event.
  bool eventFilter(QObject*, QEvent* E) override {
    bool pass = true;
    Guarded([&] {
      switch (E->type()) {
        case QEvent::KeyPress:
          pass = KeyDown(control_, static_cast<QKeyEvent*>(E));
          break;
        case QEvent::FocusIn:
          if (auto* wc = dynamic_cast<TWinControl*>(control_))
            if (TCustomForm* f = GetParentForm(wc)) f->FocusArrived(wc);
          break;
        case QEvent::Enter:
          control_->CMMouseEnter(nullptr);
          break;
        case QEvent::Leave:
          control_->CMMouseLeave(nullptr);
          break;
        default:
          break;
      }
    });
    return !pass;
  }

 private:
  TControl* control_;
};

}  // namespace

void HandleEventException(std::exception_ptr Error, bool Queue) {
  // Without a Qt application object the exception goes straight to the general handler.
  if (!QCoreApplication::instance()) {
    HandleException(Error);
    return;
  }
  if (!Queue) {
    Application()->HandleException(Error);
    return;
  }
  // Queued on the application object, so the handler runs after the current event has returned.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [Error] { Application()->HandleException(Error); },
      Qt::QueuedConnection);
}

void RouteWidgetEvents(QWidget* Widget, TControl* Control) {
  Widget->installEventFilter(new TEventRouter(Widget, Control));  // owned by Widget
}

TControlHost::TControlHost(TControl* Control) : control_(Control) {
  // Move events then arrive with no button held, as hover handling needs.
  setMouseTracking(true);
  // Each paint draws every pixel of the update region from the buffer, so Qt need not clear the
  // background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
}

TControlHost::~TControlHost() = default;

bool TControlHost::event(QEvent* Event) {
  // Qt moves the focus on Tab before keyPressEvent; a control that uses Tab gets it as a key.
  if (control_ && Event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(Event);
    auto* wc = dynamic_cast<TWinControl*>(control_);
    // Only when the control wants Tab; otherwise QWidget::event lets Qt move the focus.
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && wc &&
        wc->WantsKey(VK_TAB)) {
      keyPressEvent(key);
      return true;
    }
  }
  // Tool tips become hint requests; returning true keeps Qt from showing its own.
  if (control_ && Event->type() == QEvent::ToolTip) {
    Guarded([&] {
      const QPoint p = static_cast<QHelpEvent*>(Event)->pos();
      Application()->HintRequested(control_, {p.x(), p.y()});
    });
    return true;
  }
  return QWidget::event(Event);
}

void TControlHost::paintEvent(QPaintEvent* Event) {
  if (!control_) return;
  Guarded(
      [&] {
        // At least 1x1, so a zero-sized widget still gets a valid image.
        const QSize size(std::max(1, width()), std::max(1, height()));
        // Reallocated only on a size change; the lost content does not matter, because each paint
        // fills its area first.
        if (buffer_.size() != size) buffer_ = QImage(size, QImage::Format_RGB32);
        // box is the bounding rectangle: regions (0,0,10,10) and (20,0,10,10) give box
        // (0,0,30,10), which is filled whole but copied to the screen only through the clip.
        const QRegion region = Event->region() & buffer_.rect();
        const QRect box = region.boundingRect();
        if (box.isEmpty()) return;
        QPainter(&buffer_).fillRect(box, ToQColor(control_->Color()));
        control_->PaintWindow(buffer_, region);
        QPainter painter(this);
        painter.setClipRegion(region);
        painter.drawImage(box.topLeft(), buffer_, box);
      },
      /*Queue=*/true);
}

void TControlHost::mousePressEvent(QMouseEvent* E) {
  if (!control_) return;
  Guarded([&] {
    const TPoint p = Pos(E);
    control_->HostMouseDown(ButtonFromQt(E->button()), ShiftFromQt(E->modifiers(), E->buttons()),
                            p.X, p.Y, false);
  });
}

// A double click is passed on as a press with the double flag set.
void TControlHost::mouseDoubleClickEvent(QMouseEvent* E) {
  if (!control_) return;
  Guarded([&] {
    const TPoint p = Pos(E);
    control_->HostMouseDown(ButtonFromQt(E->button()), ShiftFromQt(E->modifiers(), E->buttons()),
                            p.X, p.Y, true);
  });
}

void TControlHost::mouseMoveEvent(QMouseEvent* E) {
  if (!control_) return;
  Guarded([&] {
    const TPoint p = Pos(E);
    control_->HostMouseMove(ShiftFromQt(E->modifiers(), E->buttons()), p.X, p.Y);
  });
}

void TControlHost::mouseReleaseEvent(QMouseEvent* E) {
  if (!control_) return;
  Guarded([&] {
    const TPoint p = Pos(E);
    control_->HostMouseUp(ButtonFromQt(E->button()), ShiftFromQt(E->modifiers(), E->buttons()), p.X,
                          p.Y);
  });
}

void TControlHost::enterEvent(QEnterEvent*) {
  if (control_) Guarded([&] { control_->CMMouseEnter(nullptr); });
}

void TControlHost::leaveEvent(QEvent*) {
  if (control_) Guarded([&] { control_->CMMouseLeave(nullptr); });
}

void TControlHost::wheelEvent(QWheelEvent* E) {
  // The control passes an unused turn to its parents itself; Qt must not do it again.
  E->accept();
  if (!control_) return;
  Guarded([&] {
    const QPoint p = E->position().toPoint();
    control_->HostMouseWheel(ShiftFromQt(E->modifiers(), E->buttons()), E->angleDelta().y(),
                             {p.x(), p.y()});
  });
}

void TControlHost::keyPressEvent(QKeyEvent* E) {
  // A key a focused child widget did not use bubbles up here; the framework already gave it to
  // the form and the focused control.
  auto* wc = dynamic_cast<TWinControl*>(control_);
  TCustomForm* form = wc ? GetParentForm(wc) : nullptr;
  // A bubbled key is taken only by the form's active control, or by the form when nothing is
  // active; any other host ignores it so it climbs further.
  const bool focused =
      !form || form->ActiveControl() == wc || (wc == form && !form->ActiveControl());
  if (!control_ || !focused) {
    E->ignore();
    return;
  }
  // The event stays accepted whatever KeyDown answers.
  Guarded([&] { KeyDown(control_, E); });
}

void TControlHost::keyReleaseEvent(QKeyEvent* E) {
  auto* wc = dynamic_cast<TWinControl*>(control_);
  if (!wc) return;
  Guarded([&] {
    TKey key = KeyFromQt(E->key());
    if (key) wc->HostKeyUp(key, ShiftFromQt(E->modifiers()));
  });
}

void TControlHost::focusInEvent(QFocusEvent* E) {
  // Qt's own handling runs first, then the form learns which control now has the focus.
  QWidget::focusInEvent(E);
  auto* wc = dynamic_cast<TWinControl*>(control_);
  if (!wc) return;
  Guarded([&] {
    if (TCustomForm* f = GetParentForm(wc)) f->FocusArrived(wc);
  });
}

void TControlHost::resizeEvent(QResizeEvent*) {
  // Only a window is resized from outside (the user or the window system); children follow
  // their control's bounds.
  if (!control_ || !isWindow()) return;
  Guarded([&] {
    // Compared first, so a resize that SetBounds itself caused does not set the bounds again.
    if (width() != control_->Width() || height() != control_->Height())
      control_->SetBounds(control_->Left(), control_->Top(), width(), height());
  });
}

void TControlHost::closeEvent(QCloseEvent* E) {
  auto* form = dynamic_cast<TCustomForm*>(control_);
  if (!form) return;
  // If HostCloseRequested throws, accept stays true and the window closes.
  bool accept = true;
  Guarded([&] { accept = form->HostCloseRequested(); });
  if (accept)
    E->accept();
  else
    E->ignore();
}

bool TControlHost::focusNextPrevChild(bool Next) {
  auto* wc = dynamic_cast<TWinControl*>(control_);
  TCustomForm* form = wc ? GetParentForm(wc) : nullptr;
  // Inside a form, Tab moves go through SelectNext from the active control; returning true tells
  // Qt the focus move was handled.
  if (!form) return QWidget::focusNextPrevChild(Next);
  Guarded([&] { form->SelectNext(form->ActiveControl(), Next); });
  return true;
}
