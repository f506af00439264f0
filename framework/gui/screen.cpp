/*
 * Keeps the single TScreen behind Screen(), made on the first call, and maps its cursor onto Qt's
 * application override cursor. That first call also routes the busy-cursor hook to SetCursor. It
 * registers a shutdown step that unhooks it, restores the default cursor and destroys the
 * instance, so ScreenIfExists() returns null afterwards until Screen() is called again. Monitor
 * queries read QGuiApplication's screens on each call. The form list and the active form are plain
 * bookkeeping kept by the forms themselves.
 */
#include "framework/gui/screen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "framework/core/module_state.h"
#include "framework/core/ui_hooks.h"
#include "framework/gui/custom_form.h"

namespace {
std::unique_ptr<TScreen>& Instance() {
  static std::unique_ptr<TScreen> screen;
  return screen;
}

// Whether SetCursor has an override cursor on Qt's stack. It lets SetCursor pop exactly the one it
// pushed before pushing the next, so this code never has more than one entry there.
bool g_override_pushed = false;
}  // namespace

TScreen* Screen() {
  auto& s = Instance();
  if (!s) {
    s = std::make_unique<TScreen>();
    SetBusyCursorHook([](TCursor C) { Screen()->SetCursor(C); });
    RegisterModuleShutdown("Screen", [] {
      SetBusyCursorHook(nullptr);
      // Pops any override cursor before the instance goes, because g_override_pushed outlives it
      // and a later instance starts at crDefault.
      Instance()->SetCursor(crDefault);
      Instance().reset();
    });
  }
  return s.get();
}

TScreen* ScreenIfExists() { return Instance().get(); }

// Any cursor with no case here, crDefault included, maps to the arrow shape; crNo and crNoDrop
// share the forbidden shape.
int QtCursorShape(TCursor Cursor) {
  switch (Cursor) {
    case crHourGlass:
      return Qt::WaitCursor;
    case crSQLWait:
      return Qt::BusyCursor;
    case crCross:
      return Qt::CrossCursor;
    case crIBeam:
      return Qt::IBeamCursor;
    case crSizeNS:
      return Qt::SizeVerCursor;
    case crSizeWE:
      return Qt::SizeHorCursor;
    case crNo:
    case crNoDrop:
      return Qt::ForbiddenCursor;
    case crDrag:
      return Qt::DragMoveCursor;
    case crMultiDrag:
      return Qt::DragCopyCursor;
    case crHSplit:
      return Qt::SplitHCursor;
    case crVSplit:
      return Qt::SplitVCursor;
    case crHandPoint:
      return Qt::PointingHandCursor;
    case crNone:
      return Qt::BlankCursor;
    default:
      return Qt::ArrowCursor;
  }
}

void TScreen::SetCursor(TCursor Value) {
  // An unchanged value returns early, so the Qt override stack is touched only on a change.
  if (Value == cursor_) return;
  cursor_ = Value;
  // When the application object is absent or not a QGuiApplication, only the stored value changes.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  // Pops the previous override first, then pushes the new one unless it is crDefault, which leaves
  // the controls' own cursors showing.
  if (g_override_pushed) QGuiApplication::restoreOverrideCursor();
  g_override_pushed = Value != crDefault;
  if (g_override_pushed)
    QGuiApplication::setOverrideCursor(QCursor(static_cast<Qt::CursorShape>(QtCursorShape(Value))));
}

int TScreen::Width() const {
  const QScreen* s = QGuiApplication::primaryScreen();
  // With no primary screen the size is 0 and the work area an empty rectangle.
  return s ? s->geometry().width() : 0;
}

int TScreen::Height() const {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 0;
}

TRect TScreen::WorkAreaRect() const {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? FromQRect(s->availableGeometry()) : TRect{};
}

int TScreen::MonitorCount() const { return static_cast<int>(QGuiApplication::screens().size()); }

TMonitor TScreen::Monitors(int Index) const {
  const auto screens = QGuiApplication::screens();
  // An Index outside Qt's current screen list raises EListError naming the index.
  if (Index < 0 || Index >= screens.size())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  const QScreen* s = screens[Index];
  return {Index, s == QGuiApplication::primaryScreen(), FromQRect(s->geometry()),
          FromQRect(s->availableGeometry())};
}

TWinControl* TScreen::ActiveControl() const {
  return active_form_ ? active_form_->ActiveControl() : nullptr;
}

void TScreen::AddForm(TCustomForm* Form) { forms_.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
  // Removes every occurrence of Form, and when it was the active form clears it so ActiveForm and
  // ActiveControl stop returning it.
  std::erase(forms_, Form);
  if (active_form_ == Form) active_form_ = nullptr;
}
