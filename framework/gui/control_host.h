// TControlHost: the QWidget behind a TControl. It translates Qt's paint (clipped to the update
// region), mouse, enter/leave, key, focus, resize and tool-tip events into the control's methods
// and never lets an exception
// out of an event handler: it goes to the application's handler (queued when raised while
// painting). Used by TControl only; main thread.
#pragma once

#include <QImage>
#include <QWidget>
#include <exception>

class TControl;

class TControlHost : public QWidget {
 public:
  explicit TControlHost(TControl* Control);
  ~TControlHost() override;
  // The control is going away; events are dropped from now on.
  void Detach() { control_ = nullptr; }
  TControl* Control() const { return control_; }

 protected:
  bool event(QEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  bool focusNextPrevChild(bool Next) override;

 private:
  TControl* control_;
  QImage buffer_;  // kept between paints; only the update region of it is drawn each time
};

// Installs the event filter that gives any widget of Control (also Qt-backed inner widgets) the
// same translation of mouse enter/leave, keys and focus.
void RouteWidgetEvents(QWidget* Widget, TControl* Control);

// Hands an exception raised in an event handler to the application's handler; with Queue it is
// shown later from the event loop (never from inside a paint).
void HandleEventException(std::exception_ptr Error, bool Queue = false);
