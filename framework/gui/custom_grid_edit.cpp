// Hosting of the in-place editor in TCustomGrid: when it may show, where it goes, and how its
// text comes from and goes back to the grid.
#include "framework/gui/custom_grid.h"
#include "framework/gui/inplace_edit.h"

// The editor may show only when goEditing is set, goRowSelect is not, and the control is not being
// designed; ShowEditor refuses otherwise, and InvalidateEditor hides an open editor once this
// turns false.
bool TCustomGrid::CanEditShow() const {
  return options_.Contains(goEditing) && !options_.Contains(goRowSelect) &&
         !ComponentState().Contains(csDesigning);
}

bool TCustomGrid::CanEditModify() { return true; }

bool TCustomGrid::CanEditAcceptKey(char) { return true; }

// Starts from an empty string that the handler may fill, so without OnGetEditText the editor loads
// empty text.
std::string TCustomGrid::GetEditText(int ACol, int ARow) {
  std::string value;
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, value);
  return value;
}

void TCustomGrid::SetEditText(int ACol, int ARow, const std::string& Value) {
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

std::string TCustomGrid::GetEditMask(int ACol, int ARow) {
  std::string value;
  if (OnGetEditMask) OnGetEditMask(this, ACol, ARow, value);
  return value;
}

int TCustomGrid::GetEditLimit() { return 0; }

TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }  // owned by the grid

// Turning the mode off is ignored under goAlwaysShowEditor, so with that option only CanEditShow
// failing in InvalidateEditor closes the editor.
void TCustomGrid::SetEditorMode(bool Value) {
  if (Value)
    ShowEditor();
  else if (!options_.Contains(goAlwaysShowEditor))
    HideEditor();
}

void TCustomGrid::ShowEditor() {
  if (!CanEditShow()) return;
  // Set before PlaceEditor, which returns early while editor_mode_ is false.
  editor_mode_ = true;
  // The editor is created once, then reused and reloaded on every later show.
  if (!editor_) editor_ = CreateEditor();
  editor_->LoadFromGrid(GetEditText(current_.X, current_.Y), GetEditMask(current_.X, current_.Y),
                        GetEditLimit());
  PlaceEditor();
  InvalidateCell(current_.X, current_.Y);
  // Focus passes to the editor only if the grid itself held it.
  if (Focused() && editor_->Visible() && editor_->CanFocus()) editor_->SetFocus();
}

void TCustomGrid::HideEditor() {
  if (!editor_mode_) return;
  editor_mode_ = false;
  if (!editor_) return;
  // Read before Hide, so the grid takes focus back only when the editor had it.
  const bool had_focus = editor_->Focused();
  editor_->Hide();
  InvalidateCell(current_.X, current_.Y);
  if (had_focus && CanFocus()) SetFocus();
}

void TCustomGrid::InvalidateEditor() {
  if (!editor_mode_ || !editor_) return;
  if (!CanEditShow()) {
    HideEditor();
    return;
  }
  editor_->LoadFromGrid(GetEditText(current_.X, current_.Y), GetEditMask(current_.X, current_.Y),
                        GetEditLimit());
  PlaceEditor();
}

// Over the current cell while it shows; hidden while it is scrolled out.
void TCustomGrid::PlaceEditor() {
  if (!editor_mode_ || !editor_) return;
  const TRect r = CellRect(current_.X, current_.Y);
  if (IsRectEmpty(r)) {
    editor_->Hide();
    return;
  }
  editor_->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  editor_->Show();
}

// Forwarded only while editing, so text changes after HideEditor are not written back to the grid.
void TCustomGrid::EditorTextChanged(const std::string& Value) {
  if (editor_mode_) SetEditText(current_.X, current_.Y, Value);
}
