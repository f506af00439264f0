#include "framework/gui/memo.h"

#include <QPlainTextEdit>

#include "framework/gui/control_host.h"

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner), lines_(std::make_unique<TStringList>()) {
  SetBounds(0, 0, 185, 89);
  SetTabStop(true);
  SetColor(clWindow);
  lines_->OnChange = [this](TObject*) { LinesChanged(); };
}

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
  updating_ = true;
  std::string text;
  for (int i = 0; i < lines_->Count(); ++i) text += (i ? "\n" : "") + lines_->Strings(i);
  Editor()->setPlainText(QString::fromStdString(text));
  Editor()->setReadOnly(read_only_);
  updating_ = false;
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
  if (OnChange) OnChange(this);
}

void TMemo::WidgetEdited() {
  if (updating_) return;
  updating_ = true;
  lines_->SetText(Editor()->toPlainText().toStdString());
  updating_ = false;
  if (OnChange) OnChange(this);
}
