/*
 * Shows one field in a QTextEdit whose QTextDocument is owned by the control, so the document
 * exists before and after the widget. DataChange loads the field value into the document through
 * rtf::LoadText, which reports in formatted_ whether the value was read as RTF; a formatted
 * document stays read-only and UpdateData never writes it back. Plain values are edited like
 * TDBMemo: BeginTyping asks the link for edit state, the document's contentsChanged signal marks
 * the link modified unless showing_ is set, and DoExit writes the text back, keeping the focus
 * when that throws.
 */
#include "framework/gui/db_rich_edit.h"

#include <QTextDocument>
#include <QTextEdit>

#include "framework/db/data_source.h"
#include "framework/db/field.h"
#include "framework/gui/control_host.h"
#include "framework/gui/rtf_reader.h"
#include "framework/gui/text_input_filter.h"

TDBRichEdit::TDBRichEdit(TComponent* AOwner)
    : TWinControl(AOwner), document_(std::make_unique<QTextDocument>()) {
  SetBounds(0, 0, 185, 89);
  SetTabStop(true);
  SetColor(clWindow);
  // No undo history is kept across the values the document is loaded with.
  document_->setUndoRedoEnabled(false);
  document_->setDefaultFont(Font()->ToQFont());
  // Exceptions from the handler go to HandleEventException, so none escape into Qt's signal
  // dispatch.
  QObject::connect(document_.get(), &QTextDocument::contentsChanged, document_.get(), [this] {
    try {
      ContentsChanged();
    } catch (...) {
      HandleEventException(std::current_exception());
    }
  });
}

TDBRichEdit::~TDBRichEdit() {
  // The document must not signal into this control once destruction starts, including while
  // document_ itself is torn down after this body.
  QObject::disconnect(document_.get(), nullptr, nullptr, nullptr);
  // The editor outlives this part of the control; it must not keep the document.
  if (HandleAllocated()) Editor()->setDocument(nullptr);
}

QTextEdit* TDBRichEdit::Editor() const { return static_cast<QTextEdit*>(Widget()); }

void TDBRichEdit::SetDataSource(TDataSource* Value) { link_.Attach(Value); }

void TDBRichEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove) link_.ComponentRemoved(AComponent);
}

void TDBRichEdit::SetReadOnly(bool Value) {
  link_.SetReadOnly(Value);
  EditingChange();
}

std::unique_ptr<QWidget> TDBRichEdit::CreateWidget() {
  auto e = std::make_unique<QTextEdit>();
  RouteWidgetEvents(e.get(), this);
  InstallTextInputFilter(e.get(), [this](const std::string& Text) { return BeginTyping(Text); });
  e->setAcceptRichText(false);  // pasted text stays plain: it is written back as plain text
  // The editor shares the control's document, so text loaded before the widget existed is already
  // in it.
  e->setDocument(document_.get());
  return e;
}

void TDBRichEdit::WidgetCreated() {
  Editor()->setFont(Font()->ToQFont());
  EditingChange();
}

void TDBRichEdit::FontChanged() {
  TWinControl::FontChanged();
  document_->setDefaultFont(Font()->ToQFont());
  if (HandleAllocated()) Editor()->setFont(Font()->ToQFont());
}

void TDBRichEdit::DataChange() {
  TField* field = link_.Field();
  const std::string value = !field            ? std::string()
                            : field->IsBlob() ? field->AsString()
                                              : field->DisplayText();
  // Entering edit state shows the same value again: the caret and the typing stay.
  if (shown_valid_ && value == shown_ && !link_.IsModified()) return EditingChange();
  shown_ = value;
  shown_valid_ = true;
  // This is the same rule as TDBMemo: CR LF unless the value has a bare LF and no CR LF.
  crlf_ = value.find("\r\n") != std::string::npos || value.find('\n') == std::string::npos;
  showing_ = true;
  try {
    // LoadText fills the document and returns whether it was read as RTF, setting rtf_error_ when
    // an RTF value fell back to plain text.
    formatted_ = rtf::LoadText(value, *document_, &rtf_error_);
  } catch (...) {
    showing_ = false;
    throw;
  }
  showing_ = false;
  EditingChange();
}

void TDBRichEdit::EditingChange() {
  // Without a widget nothing is done; WidgetCreated calls this again once the editor exists.
  if (HandleAllocated()) Editor()->setReadOnly(formatted_ || !link_.FieldEditing());
}

void TDBRichEdit::UpdateData() {
  TField* field = link_.Field();
  // A formatted value is never written, because plain text written back would lose its formatting.
  if (!field || formatted_) return;
  std::string text = document_->toPlainText().toStdString();
  if (crlf_) {
    std::string out;
    for (char c : text) {
      if (c == '\n') out += '\r';
      out += c;
    }
    text = std::move(out);
  }
  if (field->IsBlob())
    field->SetAsString(text);
  else
    field->SetText(text);
}

void TDBRichEdit::ContentsChanged() {
  if (!showing_) link_.Modified();
}

bool TDBRichEdit::BeginTyping(const std::string& Chars) {
  TField* field = link_.Field();
  if (!field || formatted_) return false;
  for (char c : Chars)
    if (!field->IsBlob() && !field->IsValidChar(c)) return false;
  return link_.Edit();
}

bool TDBRichEdit::WantsKey(TKey Key) const {
  if (Key == VK_ESCAPE) return link_.IsModified();
  // Enter is always claimed by this control, on top of what TWinControl wants.
  return Key == VK_RETURN || TWinControl::WantsKey(Key);
}

void TDBRichEdit::KeyDown(TKey& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  link_.EditKeyDown(Key, Shift, [this] { return BeginTyping({}); });
}

void TDBRichEdit::KeyPress(char& Key) {
  TWinControl::KeyPress(Key);
  const unsigned char k = static_cast<unsigned char>(Key);
  // Enter and LF insert text, so they need edit state; they pass an empty string, so no character
  // check applies to them.
  if (k >= 0x20 || k == '\r' || k == '\n') {
    if (!BeginTyping(k >= 0x20 ? std::string(1, Key) : std::string())) Key = 0;
  } else if (k == 0x08 || k == 0x16 || k == 0x18) {
    if (!BeginTyping({})) Key = 0;
  } else if (k == 0x1B) {
    Key = 0;
  }
}

// There is no DoEnter override here: the shown text does not switch between display and edit text
// when the control gets the focus.
void TDBRichEdit::DoExit() {
  try {
    link_.UpdateRecord();
  } catch (...) {
    if (CanFocus()) SetFocus();
    throw;
  }
  TWinControl::DoExit();
}
