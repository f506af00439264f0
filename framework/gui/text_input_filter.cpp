/*
 * Defines two event filters, each created with its widget as Qt parent so the widget deletes it.
 * The text filter asks Accept about each printable key-press text or input-method commit. It
 * swallows the event when Accept refuses or throws. The double-click filter runs its callback on a
 * left double click and always lets the event through to the widget.
 */
#include "framework/gui/text_input_filter.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "framework/gui/control_host.h"

namespace {

// Any control character (below U+0020, or DEL) makes the whole text non-printable, so the texts of
// Enter, Backspace and Tab pass untouched.
bool Printable(const QString& Text) {
  for (QChar c : Text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  return true;
}

class TTextInputFilter : public QObject {
 public:
  TTextInputFilter(QWidget* Widget, std::function<bool(const std::string&)> Accept)
      : QObject(Widget), accept_(std::move(Accept)) {}

 protected:
  bool eventFilter(QObject*, QEvent* E) override {
    QString text;
    if (E->type() == QEvent::KeyPress)
      text = static_cast<QKeyEvent*>(E)->text();
    else if (E->type() == QEvent::InputMethod)
      text = static_cast<QInputMethodEvent*>(E)->commitString();
    // Other event types and empty texts, such as a modifier key alone, go on to the widget.
    if (text.isEmpty() || !Printable(text)) return false;
    try {
      // Returning true stops the event, so a refused text never reaches the widget.
      return !accept_(text.toStdString());
    } catch (...) {
      HandleEventException(std::current_exception());
      return true;
    }
  }

 private:
  std::function<bool(const std::string&)> accept_;
};

class TDoubleClickFilter : public QObject {
 public:
  TDoubleClickFilter(QWidget* Widget, std::function<void()> DoubleClick)
      : QObject(Widget), double_click_(std::move(DoubleClick)) {}

 protected:
  bool eventFilter(QObject*, QEvent* E) override {
    if (E->type() != QEvent::MouseButtonDblClick ||
        static_cast<QMouseEvent*>(E)->button() != Qt::LeftButton)
      return false;
    try {
      double_click_();
    } catch (...) {
      HandleEventException(std::current_exception());
    }
    // Returning false lets the widget handle the double click as well, after the callback.
    return false;
  }

 private:
  std::function<void()> double_click_;
};

}  // namespace

void InstallTextInputFilter(QWidget* Widget, std::function<bool(const std::string&)> Accept) {
  Widget->installEventFilter(new TTextInputFilter(Widget, std::move(Accept)));  // owned by Widget
}

void InstallDoubleClickFilter(QWidget* Widget, std::function<void()> DoubleClick) {
  Widget->installEventFilter(new TDoubleClickFilter(Widget, std::move(DoubleClick)));
}
