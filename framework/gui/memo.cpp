/*
 * Keeps a TStringList and a QPlainTextEdit showing the same text, copying edits from either one to
 * the other and calling Change once per edit. The updating_ flag is set while one side is being
 * written from the other. That way the echo (textChanged from setPlainText, or OnChange from
 * SetText) returns early instead of copying back. Read-only, wrap, scroll-bar and font settings
 * are kept in fields and pushed to the widget only once it exists, and WidgetCreated pushes all of
 * them when it is created.
 */
#include "framework/gui/memo.h"

#include <QPlainTextEdit>

#include "framework/gui/control_host.h"

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner), lines_(std::make_unique<TStringList>()) {
  SetBounds(0, 0, 185, 89);
  SetTabStop(true);
  SetColor(clWindow);
  lines_->OnChange = [this](TObject*) { LinesChanged(); };
}

// Clears the callback that captures this, so lines_, which outlives this body, cannot call
// LinesChanged on a memo that is being destroyed.
TMemo::~TMemo() { lines_->OnChange = nullptr; }

QPlainTextEdit* TMemo::Editor() const { return static_cast<QPlainTextEdit*>(Widget()); }

std::unique_ptr<QWidget> TMemo::CreateWidget() {
  auto e = std::make_unique<QPlainTextEdit>();
  RouteWidgetEvents(e.get(), this);
  QObject::connect(e.get(), &QPlainTextEdit::textChanged, e.get(), [this] {
    try {
      WidgetEdited();
    } catch (...) {
      HandleEventException(std::current_exception());
    }
  });
  return e;
}

void TMemo::WidgetCreated() {
  // Set before setPlainText so the textChanged it emits makes WidgetEdited return without
  // rewriting the lines.
  updating_ = true;
  std::string text;
  for (int i = 0; i < lines_->Count(); ++i) text += (i ? "\n" : "") + lines_->Strings(i);
  Editor()->setPlainText(QString::fromStdString(text));
  Editor()->setReadOnly(read_only_);
  updating_ = false;
  Editor()->setFont(Font()->ToQFont());
  ApplyLayout();
}

void TMemo::FontChanged() {
  TWinControl::FontChanged();
  if (HandleAllocated()) Editor()->setFont(Font()->ToQFont());
}

void TMemo::SetWordWrap(bool Value) {
  word_wrap_ = Value;
  if (HandleAllocated()) ApplyLayout();
}

void TMemo::SetScrollBars(TScrollStyle Value) {
  scroll_bars_ = Value;
  if (HandleAllocated()) ApplyLayout();
}

void TMemo::ApplyLayout() {
  QPlainTextEdit* e = Editor();
  const bool horz = scroll_bars_ == ssHorizontal || scroll_bars_ == ssBoth;
  const bool vert = scroll_bars_ == ssVertical || scroll_bars_ == ssBoth;
  e->setHorizontalScrollBarPolicy(horz ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  e->setVerticalScrollBarPolicy(vert ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // Wrapping needs no horizontal bar: with ssHorizontal or ssBoth the text never wraps, whatever
  // WordWrap says.
  e->setLineWrapMode(word_wrap_ && !horz ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetEditorText(const std::string& Value) {
  updating_ = true;
  try {
    lines_->SetText(Value);
    if (HandleAllocated()) {
      QString text = QString::fromStdString(Value);
      // Line breaks become "\n" in this order: "a\r\nb\rc" turns into "a\nb\nc", whereas replacing
      // lone "\r" first would make each "\r\n" two breaks.
      text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
      Editor()->setPlainText(text);
    }
  } catch (...) {
    updating_ = false;
    throw;
  }
  updating_ = false;
  // Change runs here once, since LinesChanged was silenced by updating_; after an exception it is
  // not run.
  Change();
}

std::string TMemo::EditorText() const {
  if (HandleAllocated()) return Editor()->toPlainText().toStdString();
  std::string text;
  for (int i = 0; i < lines_->Count(); ++i) text += (i ? "\n" : "") + lines_->Strings(i);
  return text;
}

void TMemo::Change() {
  if (OnChange) OnChange(this);
}

std::string TMemo::Text() const { return lines_->Text(); }

void TMemo::SetText(const std::string& Value) { lines_->SetText(Value); }

void TMemo::SetReadOnly(bool Value) {
  read_only_ = Value;
  if (HandleAllocated()) Editor()->setReadOnly(Value);
}

bool TMemo::WantsKey(TKey Key) const {
  return (Key == VK_RETURN && want_returns_) || (Key == VK_TAB && want_tabs_);
}

void TMemo::LinesChanged() {
  if (updating_) return;
  if (HandleAllocated()) WidgetCreated();
  Change();
}

void TMemo::WidgetEdited() {
  if (updating_) return;
  updating_ = true;
  lines_->SetText(Editor()->toPlainText().toStdString());
  updating_ = false;
  Change();
}
