/*
 * Binds a TEdit to one field through a TControlFieldLink whose three callbacks are DataChange,
 * EditingChange and UpdateData. DataChange pulls the field's text, mask, length limit and
 * alignment into the control, with showing_ set so that the Change it causes is not reported to
 * the link as a user edit. Key handling and the text input filter send every attempted edit
 * through BeginTyping, which checks the field's valid characters and asks the link for edit state;
 * EditingChange then lifts the inherited read-only flag. DoExit writes the text back through
 * UpdateRecord and keeps the focus when that throws.
 */
#include "framework/gui/db_edit.h"

#include <QLineEdit>

#include "framework/db/data_source.h"
#include "framework/db/field.h"
#include "framework/gui/inplace_edit.h"
#include "framework/gui/text_input_filter.h"

namespace {

bool IsStringType(TFieldType Type) {
  return Type == ftString || Type == ftFixedChar || Type == ftWideString;
}

}  // namespace

// The Qt side starts read-only; only EditingChange, once the link reports the field editing, makes
// it writable.
TDBEdit::TDBEdit(TComponent* AOwner) : TEdit(AOwner) { TEdit::SetReadOnly(true); }

TDBEdit::~TDBEdit() = default;

void TDBEdit::SetDataSource(TDataSource* Value) { link_.Attach(Value); }

void TDBEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TEdit::Notification(AComponent, Operation);
  if (Operation == opRemove) link_.ComponentRemoved(AComponent);
}

void TDBEdit::SetReadOnly(bool Value) {
  link_.SetReadOnly(Value);
  EditingChange();
}

std::unique_ptr<QWidget> TDBEdit::CreateWidget() {
  auto w = TEdit::CreateWidget();
  InstallTextInputFilter(w.get(), [this](const std::string& Text) { return BeginTyping(Text); });
  return w;
}

void TDBEdit::WidgetCreated() {
  TEdit::WidgetCreated();
  ApplyAlignment();
  LineEdit()->setInputMask(QString::fromStdString(QtInputMask(edit_mask_)));
  // Setting an input mask reformats the line edit's text, so the stored text is written again
  // whenever a mask is in use.
  if (!edit_mask_.empty()) LineEdit()->setText(QString::fromStdString(TEdit::Text()));
}

void TDBEdit::SetEditMask(const std::string& Value) {
  if (Value == edit_mask_) return;
  edit_mask_ = Value;
  if (HandleAllocated()) LineEdit()->setInputMask(QString::fromStdString(QtInputMask(Value)));
}

void TDBEdit::DataChange() {
  TField* field = link_.Field();
  // The edit text and mask are used only while the control has the focus and the link can modify
  // the field; otherwise the display text is shown.
  const bool editing = field && focused_ && link_.CanModify();
  showing_ = true;
  try {
    SetEditMask(editing ? field->EditMask() : std::string());
    const std::string text = !field    ? std::string()
                             : editing ? field->Text()
                                       : field->DisplayText();
    const int limit = field && IsStringType(field->DataType()) ? field->Size() : 0;
    // A value longer than the field's Size would be cut by SetText, so the limit is lifted first;
    // for example, 12 bytes in a Size 10 field are shown whole.
    if (limit > 0 && static_cast<int>(text.size()) > limit) SetMaxLength(0);  // shown whole
    SetText(text);
    SetMaxLength(limit);
    alignment_ = field && !editing ? field->Alignment() : taLeftJustify;
    if (HandleAllocated()) ApplyAlignment();
  } catch (...) {
    // showing_ is cleared on every exit path, so a later user change is still reported to the link
    // as Modified.
    showing_ = false;
    throw;
  }
  showing_ = false;
}

void TDBEdit::ApplyAlignment() {
  const Qt::Alignment h = alignment_ == taRightJustify ? Qt::AlignRight
                          : alignment_ == taCenter     ? Qt::AlignHCenter
                                                       : Qt::AlignLeft;
  LineEdit()->setAlignment(h | Qt::AlignVCenter);
}

void TDBEdit::EditingChange() { TEdit::SetReadOnly(!link_.FieldEditing()); }

void TDBEdit::UpdateData() {
  if (TField* field = link_.Field()) field->SetText(Text());
}

void TDBEdit::Change() {
  // Text set while showing the field's value is not a user edit and must not mark the link
  // modified.
  if (!showing_) link_.Modified();
  TEdit::Change();
}

bool TDBEdit::BeginTyping(const std::string& Chars) {
  TField* field = link_.Field();
  if (!field) return false;
  // One character the field rejects refuses the whole text.
  for (char c : Chars)
    if (!field->IsValidChar(c)) return false;
  return link_.Edit();
}

bool TDBEdit::WantsKey(TKey Key) const {
  if (Key == VK_ESCAPE) return link_.IsModified();
  return TEdit::WantsKey(Key);
}

void TDBEdit::KeyDown(TKey& Key, TShiftState Shift) {
  TEdit::KeyDown(Key, Shift);
  // When the link handles the key as an edit key, the whole text is selected; otherwise a plain
  // Enter writes the text to the field and selects it.
  if (link_.EditKeyDown(Key, Shift, [this] { return BeginTyping({}); })) {
    SelectAll();
  } else if (Key == VK_RETURN && Shift.Empty()) {
    link_.UpdateRecord();
    SelectAll();
  }
}

void TDBEdit::KeyPress(char& Key) {
  TEdit::KeyPress(Key);
  const unsigned char k = static_cast<unsigned char>(Key);
  if (k >= 0x20) {
    // Clearing Key drops the character when the field refuses it or the set cannot enter edit
    // state.
    if (!BeginTyping(std::string(1, Key))) Key = 0;
  } else if (k == 0x08 || k == 0x16 || k == 0x18) {  // Backspace, Ctrl+V, Ctrl+X
    if (!BeginTyping({})) Key = 0;
  } else if (k == 0x1B || k == '\r') {
    Key = 0;  // handled as a key down
  }
}

void TDBEdit::DoEnter() {
  // Already focused when a failed write on exit took the focus back: the typing stays.
  if (focused_) return TEdit::DoEnter();
  focused_ = true;
  if (link_.CanModify()) DataChange();
  TEdit::DoEnter();
}

void TDBEdit::DoExit() {
  try {
    // A failed write keeps the focus here and rethrows, so focused_ stays true and the next
    // DoEnter keeps the typed text.
    link_.UpdateRecord();
  } catch (...) {
    SelectAll();
    if (CanFocus()) SetFocus();
    throw;
  }
  focused_ = false;
  DataChange();
  TEdit::DoExit();
}
