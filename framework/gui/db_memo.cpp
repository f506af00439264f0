/*
 * Binds a TMemo to one field through a TControlFieldLink, with DataChange, EditingChange and
 * UpdateData as its callbacks. Show puts a value into the editor, remembers it in shown_ and
 * records in crlf_ which line breaks to write back; UpdateData turns LF into CR LF when crlf_ is
 * set. For BLOB fields memo_loaded_ gates editing: until it is true the editor stays read-only,
 * BeginTyping refuses, and every key press but Escape is dropped, with Enter or a double click
 * calling LoadMemo. DoExit writes the text back and keeps the focus on failure.
 */
#include "framework/gui/db_memo.h"

#include <QPlainTextEdit>

#include "framework/db/data_source.h"
#include "framework/db/field.h"
#include "framework/gui/text_input_filter.h"

TDBMemo::TDBMemo(TComponent* AOwner) : TMemo(AOwner) { TMemo::SetReadOnly(true); }

TDBMemo::~TDBMemo() = default;

void TDBMemo::SetDataSource(TDataSource* Value) { link_.Attach(Value); }

void TDBMemo::Notification(TComponent* AComponent, TOperation Operation) {
  TMemo::Notification(AComponent, Operation);
  if (Operation == opRemove) link_.ComponentRemoved(AComponent);
}

void TDBMemo::SetReadOnly(bool Value) {
  link_.SetReadOnly(Value);
  EditingChange();
}

void TDBMemo::SetAutoDisplay(bool Value) {
  if (Value == auto_display_) return;
  auto_display_ = Value;
  if (Value) LoadMemo();
}

std::unique_ptr<QWidget> TDBMemo::CreateWidget() {
  auto w = TMemo::CreateWidget();
  auto* editor = static_cast<QPlainTextEdit*>(w.get());
  InstallTextInputFilter(editor, [this](const std::string& Text) { return BeginTyping(Text); });
  // Double clicks arrive at the scroll area's viewport rather than the editor itself, so the
  // filter is installed there.
  InstallDoubleClickFilter(editor->viewport(), [this] { DblClick(); });
  // Marks a new editor so that WidgetCreated and Show refill it even when the value has not
  // changed.
  fresh_widget_ = true;
  return w;
}

void TDBMemo::WidgetCreated() {
  TMemo::WidgetCreated();
  // The Lines lost a trailing line break; a new editor gets the value exactly.
  if (fresh_widget_ && link_.Field()) Show(shown_);
  fresh_widget_ = false;
}

void TDBMemo::Show(const std::string& Value) {
  // Entering edit state shows the same value again: the caret and the typing stay.
  if (Value == shown_ && !link_.IsModified() && !fresh_widget_) return;
  shown_ = Value;
  // CR LF is chosen when the value holds any CR LF or no line break at all; only a value with bare
  // LF and no CR LF keeps LF. For example, "a\nb" gives false, while "a\r\nb" and "ab" give true.
  crlf_ = Value.find("\r\n") != std::string::npos || Value.find('\n') == std::string::npos;
  showing_ = true;
  try {
    SetEditorText(Value);
  } catch (...) {
    showing_ = false;
    throw;
  }
  showing_ = false;
}

void TDBMemo::DataChange() {
  TField* field = link_.Field();
  if (!field) {
    memo_loaded_ = false;
    Show({});
  } else if (field->IsBlob()) {
    // A BLOB shows its content when AutoDisplay is on, or when it was already loaded and the set
    // is editing; otherwise it shows only its label in parentheses.
    if (auto_display_ || (link_.Editing() && memo_loaded_)) {
      memo_loaded_ = true;
      Show(field->AsString());
    } else {
      memo_loaded_ = false;
      Show("(" + field->DisplayLabel() + ")");
    }
  } else {
    memo_loaded_ = true;
    Show(focused_ && link_.CanModify() ? field->Text() : field->DisplayText());
  }
  EditingChange();
}

void TDBMemo::LoadMemo() {
  TField* field = link_.Field();
  if (memo_loaded_ || !field || !field->IsBlob()) return;
  memo_loaded_ = true;
  Show(field->AsString());
  EditingChange();
}

void TDBMemo::EditingChange() { TMemo::SetReadOnly(!(memo_loaded_ && link_.FieldEditing())); }

void TDBMemo::UpdateData() {
  TField* field = link_.Field();
  if (!field) return;
  std::string text = EditorText();
  if (crlf_) {
    std::string out;
    // Reserves room for roughly one inserted CR per 16 bytes; the string still grows if lines are
    // shorter.
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
      // Each LF becomes CR LF: "a\nb" is written as "a\r\nb".
      if (c == '\n') out += '\r';
      out += c;
    }
    text = std::move(out);
  }
  if (field->IsBlob())
    field->SetAsString(text);
  else
    field->SetText(text);
  // Recording the written text lets the next DataChange with the same value leave the editor
  // untouched.
  shown_ = text;
}

void TDBMemo::Change() {
  if (!showing_) link_.Modified();
  TMemo::Change();
}

bool TDBMemo::BeginTyping(const std::string& Chars) {
  TField* field = link_.Field();
  if (!field || !memo_loaded_) return false;
  for (char c : Chars)
    if (!field->IsBlob() && !field->IsValidChar(c)) return false;
  return link_.Edit();
}

bool TDBMemo::WantsKey(TKey Key) const {
  if (Key == VK_ESCAPE) return link_.IsModified();
  return TMemo::WantsKey(Key);
}

void TDBMemo::KeyDown(TKey& Key, TShiftState Shift) {
  TMemo::KeyDown(Key, Shift);
  link_.EditKeyDown(Key, Shift, [this] { return BeginTyping({}); });
}

void TDBMemo::KeyPress(char& Key) {
  TMemo::KeyPress(Key);
  const unsigned char k = static_cast<unsigned char>(Key);
  if (!memo_loaded_) {
    if (k == '\r') LoadMemo();
    // Before loading, every key but Escape is dropped, so Escape still passes on.
    if (k != 0x1B) Key = 0;
    return;
  }
  // Enter, LF and, with WantTabs, Tab also insert text, so they need edit state; they pass an
  // empty string, so only printable characters are checked with IsValidChar.
  if (k >= 0x20 || k == '\r' || k == '\n' || (k == '\t' && WantTabs())) {
    if (!BeginTyping(k >= 0x20 ? std::string(1, Key) : std::string())) Key = 0;
  } else if (k == 0x08 || k == 0x16 || k == 0x18) {
    if (!BeginTyping({})) Key = 0;
  } else if (k == 0x1B) {
    Key = 0;
  }
}

void TDBMemo::DblClick() {
  if (!memo_loaded_) LoadMemo();
  TMemo::DblClick();
}

void TDBMemo::DoEnter() {
  // Already focused when a failed write on exit took the focus back: the typing stays.
  if (focused_) return TMemo::DoEnter();
  focused_ = true;
  // Only non-BLOB fields switch to the edit text on entry; DataChange shows a BLOB's content the
  // same way with or without the focus.
  if (link_.Field() && !link_.Field()->IsBlob() && link_.CanModify()) DataChange();
  TMemo::DoEnter();
}

void TDBMemo::DoExit() {
  try {
    link_.UpdateRecord();
  } catch (...) {
    if (CanFocus()) SetFocus();
    throw;
  }
  focused_ = false;
  if (link_.Field() && !link_.Field()->IsBlob()) DataChange();
  TMemo::DoExit();
}
