/*
 * Wraps a QLineEdit while keeping the text, maximum length, read-only and echo state in the
 * control, so they can be set before the widget exists; WidgetCreated pushes them to it. Program
 * changes go through SetText with updating_ set, so TextEdited ignores the textChanged signal they
 * raise; user edits come in through TextEdited. Both paths call Change only when text_ actually
 * differs.
 */
#include "framework/gui/edit.h"

#include <QLineEdit>
#include <QValidator>

#include "framework/core/utf8.h"
#include "framework/gui/control_host.h"

namespace {

// MaxLength counts bytes of UTF-8, as the columns it usually mirrors do; Qt counts characters.
class TByteLimit : public QValidator {
 public:
  TByteLimit(QObject* Parent, int Limit) : QValidator(Parent), limit_(Limit) {}
  State validate(QString& Input, int&) const override {
    // Qt counts characters, so "é" fits a one-character limit; as two UTF-8 bytes, this validator
    // rejects it under MaxLength 1.
    return Input.toUtf8().size() <= limit_ ? Acceptable : Invalid;
  }

 private:
  int limit_;
};

}  // namespace

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetColor(clWindow);
}

QLineEdit* TEdit::LineEdit() const { return static_cast<QLineEdit*>(Widget()); }

std::unique_ptr<QWidget> TEdit::CreateWidget() {
  auto edit = std::make_unique<QLineEdit>();
  RouteWidgetEvents(edit.get(), this);
  QObject::connect(edit.get(), &QLineEdit::textChanged, edit.get(), [this](const QString& t) {
    try {
      TextEdited(t.toStdString());
    } catch (...) {
      HandleEventException(std::current_exception());
    }
  });
  return edit;
}

void TEdit::WidgetCreated() {
  updating_ = true;
  QLineEdit* e = LineEdit();
  e->setText(QString::fromStdString(text_));
  ApplyMaxLength();
  e->setReadOnly(read_only_);
  e->setEchoMode(password_char_ ? QLineEdit::Password : QLineEdit::Normal);
  updating_ = false;
}

std::string TEdit::Text() const { return text_; }

void TEdit::SetText(const std::string& Value) {
  std::string v = Value;
  if (max_length_ > 0 && static_cast<int>(v.size()) > max_length_)
    v.resize(utf8::SafePrefixLength(v, static_cast<std::size_t>(max_length_)));
  if (v == text_) return;
  text_ = v;
  if (HandleAllocated()) {
    updating_ = true;
    LineEdit()->setText(QString::fromStdString(v));
    updating_ = false;
  }
  Change();
}

void TEdit::TextEdited(const std::string& Value) {
  // Ignores the signal raised by the control's own setText calls.
  if (updating_ || Value == text_) return;
  text_ = Value;
  Change();
}

void TEdit::Change() {
  if (OnChange) OnChange(this);
}

void TEdit::SetPasswordChar(char Value) {
  password_char_ = Value;
  if (HandleAllocated()) LineEdit()->setEchoMode(Value ? QLineEdit::Password : QLineEdit::Normal);
}

void TEdit::SetMaxLength(int Value) {
  if (std::max(0, Value) == max_length_) return;  // Qt would set the text again, losing the caret
  max_length_ = std::max(0, Value);
  if (HandleAllocated()) ApplyMaxLength();
}

void TEdit::ApplyMaxLength() {
  QLineEdit* e = LineEdit();
  e->setMaxLength(max_length_ > 0 ? max_length_ : 32767);
  const QValidator* old = e->validator();
  // The new validator is parented to the editor, and the old one is deleted only after it has been
  // replaced.
  e->setValidator(max_length_ > 0 ? new TByteLimit(e, max_length_) : nullptr);
  delete old;
}

void TEdit::SetReadOnly(bool Value) {
  read_only_ = Value;
  if (HandleAllocated()) LineEdit()->setReadOnly(Value);
}

void TEdit::SelectAll() {
  if (HandleAllocated()) LineEdit()->selectAll();
}
