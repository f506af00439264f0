/*
 * Implements the grid's cell editor on top of TEdit, routing keys and typed characters through the
 * owning grid's checks before the line edit sees them. Until the Qt widget exists, the mask and
 * the selection are kept in fields, which are read or applied in place of the widget. LoadFromGrid
 * fills the editor while loading_ keeps Change from echoing the text back to the grid. QtInputMask
 * translates the framework's mask syntax into a Qt input mask.
 */
#include "framework/gui/inplace_edit.h"

#include <QLineEdit>

#include "framework/gui/custom_grid.h"

TInplaceEdit::TInplaceEdit(TCustomGrid* AGrid) : TEdit(AGrid), grid_(AGrid) {
  SetTabStop(false);  // not a stop of the form: the grid stands for it
  SetVisible(false);
  SetParent(AGrid);
}

void TInplaceEdit::WidgetCreated() {
  TEdit::WidgetCreated();
  LineEdit()->setFrame(false);
  // Applies a mask that was set before the widget existed.
  LineEdit()->setInputMask(QString::fromStdString(QtInputMask(edit_mask_)));
}

void TInplaceEdit::SetEditMask(const std::string& Value) {
  if (Value == edit_mask_) return;
  edit_mask_ = Value;
  if (HandleAllocated()) LineEdit()->setInputMask(QString::fromStdString(QtInputMask(Value)));
}

int TInplaceEdit::SelStart() const {
  if (!HandleAllocated()) return sel_start_;
  const QLineEdit* e = LineEdit();
  // Without a selection, the caret position serves as the start.
  return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

int TInplaceEdit::SelLength() const {
  if (!HandleAllocated()) return sel_length_;
  return static_cast<int>(LineEdit()->selectedText().size());
}

void TInplaceEdit::LoadFromGrid(const std::string& Text, const std::string& Mask, int Limit) {
  loading_ = true;
  // The flag is cleared on every exit, a throw included, so that later edits are reported again.
  try {
    SetEditMask(Mask);
    SetMaxLength(Limit);
    SetText(Text);
  } catch (...) {
    loading_ = false;
    throw;
  }
  loading_ = false;
  SelectAll();
  sel_start_ = 0;
  sel_length_ = static_cast<int>(TEdit::Text().size());
}

void TInplaceEdit::TypeText(const std::string& Text) {
  for (char ch : Text) {
    char key = ch;
    KeyPress(key);
    // KeyPress zeroes characters the grid refuses or takes itself, such as Enter.
    if (key == 0) continue;
    if (HandleAllocated()) {
      LineEdit()->insert(QString(QChar(static_cast<unsigned char>(key))));
      continue;
    }
    std::string t = TEdit::Text();
    // Replaces the stored selection: "abc" with all of it selected and 'x' typed becomes "x", with
    // the caret at 1 and nothing selected.
    t.replace(static_cast<std::size_t>(sel_start_), static_cast<std::size_t>(sel_length_), 1, key);
    sel_start_ += 1;
    sel_length_ = 0;
    SetText(t);
  }
}

void TInplaceEdit::KeyDown(TKey& Key, TShiftState Shift) {
  TEdit::KeyDown(Key, Shift);
  // A key that the base class consumed is not examined further.
  if (Key == 0) return;
  const bool ctrl = Shift.Contains(ssCtrl);
  const int len = static_cast<int>(TEdit::Text().size());
  const bool at_start = SelStart() == 0 && SelLength() == 0;
  const bool at_end = SelStart() + SelLength() >= len && SelLength() == 0;
  bool to_grid = false;
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE:
      to_grid = true;
      break;
    case VK_TAB:
      to_grid = !Shift.Contains(ssAlt);
      break;
    case VK_INSERT:
      // Insert goes to the grid only when no modifier or mouse button is held.
      to_grid = Shift.Empty();
      break;
    case VK_LEFT:
    case VK_HOME:
      to_grid = ctrl || at_start;
      break;
    case VK_RIGHT:
    case VK_END:
      to_grid = ctrl || at_end;
      break;
    // Plain Delete is swallowed when the grid forbids changes, so the line edit deletes nothing.
    case VK_DELETE:
      if (ctrl)
        to_grid = true;
      else if (!grid_->CanEditModify())
        Key = 0;
      break;
    default:
      break;
  }
  // What the grid leaves unused goes on: Tab to the form, the rest to the line edit.
  if (to_grid) grid_->HostKeyDown(Key, Shift);
}

bool TInplaceEdit::WantsKey(TKey Key) const {
  switch (Key) {
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_TAB:
      return grid_->WantsKey(Key);
    default:
      return TEdit::WantsKey(Key);
  }
}

void TInplaceEdit::KeyPress(char& Key) {
  TEdit::KeyPress(Key);
  if (Key == 0) return;
  if (Key == '\r') {
    grid_->HostKeyPress(Key);
    Key = 0;
    return;
  }
  if (Key == 0x1B) {  // Escape was the grid's already, as a key down
    Key = 0;
    return;
  }
  // Control characters such as Backspace skip the accept check but still need CanEditModify; the
  // cast counts characters above 0x7F as printable even where char is signed.
  if (static_cast<unsigned char>(Key) >= 0x20 && !grid_->CanEditAcceptKey(Key)) {
    Key = 0;
    return;
  }
  if (!grid_->CanEditModify()) Key = 0;
}

void TInplaceEdit::Change() {
  TEdit::Change();
  // Changes made during LoadFromGrid are not reported back to the grid.
  if (!loading_) grid_->EditorTextChanged(TEdit::Text());
}

std::string QtInputMask(const std::string& EditMask) {
  if (EditMask.empty()) return {};
  // The mask is the part before the first unescaped ';'; the blank character is the third part.
  std::string mask;
  std::size_t i = 0;
  for (; i < EditMask.size(); ++i) {
    if (EditMask[i] == '\\' && i + 1 < EditMask.size()) {
      mask += EditMask.substr(i, 2);
      ++i;
      continue;
    }
    if (EditMask[i] == ';') break;
    mask += EditMask[i];
  }
  char blank = '_';
  // The blank is the first character after the second ';', so "000;1;*" gives '*' and "000;1"
  // keeps '_'.
  const std::size_t second = EditMask.find(';', i + 1);
  if (i < EditMask.size() && second != std::string::npos && second + 1 < EditMask.size())
    blank = EditMask[second + 1];
  std::string out;
  for (std::size_t k = 0; k < mask.size(); ++k) {
    const char c = mask[k];
    // Framework characters become Qt ones; for example, required digit '0' becomes '9' and
    // optional digit '9' becomes '0', so "!(999) 000;1;_" becomes "(000) 999;_".
    switch (c) {
      case '!':
        break;  // where blanks go when the text is short: Qt has no such setting
      case '>':
        out += '>';
        break;
      case '<':
        // "<>" together turns case conversion off, which Qt writes as '!'.
        if (k + 1 < mask.size() && mask[k + 1] == '>') {
          ++k;
          out += '!';
        } else {
          out += '<';
        }
        break;
      case 'L':
        out += 'A';
        break;
      case 'l':
        out += 'a';
        break;
      case 'A':
        out += 'N';
        break;
      case 'a':
        out += 'n';
        break;
      case 'C':
        out += 'X';
        break;
      case 'c':
        out += 'x';
        break;
      case '0':
        out += '9';
        break;
      case '9':
        out += '0';
        break;
      case '#':
        out += '#';
        break;
      case '_':
        // '_' stands for a literal space.
        out += ' ';
        break;
      case '\\':
        if (k + 1 < mask.size()) {
          out += '\\';
          out += mask[++k];
        }
        break;
      default:
        // A literal; escaped where Qt would read it as a mask character.
        if (std::string_view("AaNnXx9D0d#HhBbMm><!{}[]\\").find(c) != std::string_view::npos)
          out += '\\';
        out += c;
        break;
    }
  }
  out += ';';
  out += blank == ' ' ? ' ' : blank;
  return out;
}
