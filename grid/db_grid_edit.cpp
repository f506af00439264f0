// Editing entry: when the editor may show, when its text may change, and how the text reaches
// the field (only when the link asks for pending data, never on every keystroke).
#include "framework/db/dataset.h"
#include "framework/db/field.h"
#include "grid/column.h"
#include "grid/db_grid.h"
#include "grid/db_grid_columns.h"
#include "grid/db_grid_inplace_edit.h"

namespace {

// Byte-string, BLOB and object fields take text only through a handler or as a memo.
bool BinaryFamily(TFieldType Type) {
  switch (Type) {
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftCursor:
    case ftADT:
    case ftArray:
    case ftReference:
    case ftDataSet:
    case ftOraBlob:
    case ftOraClob:
      return true;
    default:
      return false;
  }
}

// The memo kinds that a column with EditMemo may still edit as plain text.
bool MemoType(TFieldType Type) { return Type == ftMemo || Type == ftFmtMemo || Type == ftOraClob; }

}  // namespace

TInplaceEdit* TQCustomDBGrid::CreateEditor() { return new TQDBGridInplaceEdit(this); }

// Checkbox columns never get the text editor; they toggle through KeyPress and MouseUp instead.
bool TQCustomDBGrid::ColumnCanShowEditor(const TQColumn* Column) const {
  auto* column = const_cast<TQColumn*>(Column);
  return column && column->Showing() && !column->CheckBox() && column->ShowEdit();
}

bool TQCustomDBGrid::CanEditShow() const {
  // No editor is shown while layout_lock_ is nonzero.
  return layout_lock_ == 0 && TCustomGrid::CanEditShow() && ColumnCanShowEditor(ColumnOf(Col()));
}

// Checks run cheapest first: a writable, active link, then a writable column bound to a modifiable
// field. Binary-family fields also need an OnSetText handler or a memo column with EditMemo. Only
// after all checks pass is the record put into edit state, and Modified(true) marks the link so
// that UpdateData later writes the text.
bool TQCustomDBGrid::CanEditModify() {
  if (read_only_ || !link_->Active() || link_->ReadOnly()) return false;
  TQColumn* column = ColumnOf(Col());
  TField* field = column ? column->Field() : nullptr;
  if (!column || column->ReadOnly() || !field || !field->CanModify()) return false;
  if (BinaryFamily(field->DataType()) && !field->OnSetText &&
      !(column->EditMemo() && MemoType(field->DataType())))
    return false;
  link_->Edit();
  // The answer comes from Editing after the call, so a data set that stays out of edit state
  // refuses the change.
  const bool editing = link_->Editing();
  if (editing) link_->Modified(true);
  return editing;
}

bool TQCustomDBGrid::CanEditAcceptKey(char Key) {
  TQColumn* column = ColumnOf(Col());
  TField* field = column ? column->Field() : nullptr;
  return link_->Active() && field && field->IsValidChar(Key);
}

std::string TQCustomDBGrid::GetEditText(int ACol, int) {
  TQColumn* column = ColumnOf(ACol);
  // edit_text_ holds the text shown in the editor; UpdateData writes this copy, not the editor's
  // contents, to the column.
  edit_text_ = column && link_->Active() ? column->EditText() : std::string();
  return edit_text_;
}

void TQCustomDBGrid::SetEditText(int, int, const std::string& Value) {
  edit_text_ = Value;
  // The cell arguments are ignored; the text always belongs to the current cell.
  TCustomGrid::SetEditText(Col(), Row(), Value);
}

int TQCustomDBGrid::GetEditLimit() {
  TQColumn* column = ColumnOf(Col());
  TField* field = column ? column->Field() : nullptr;
  // Only string-type fields limit the length, to the field's Size; every other field returns 0.
  if (field && (field->DataType() == ftString || field->DataType() == ftFixedChar ||
                field->DataType() == ftWideString))
    return field->Size();
  return 0;
}

void TQCustomDBGrid::UpdateData() {
  TQColumn* column = ColumnOf(Col());
  // The text is written only when the link is Modified, which CanEditModify set; otherwise the
  // typed text is dropped.
  if (!column || !link_->Modified()) return;
  column->SetEditText(edit_text_);
}

void TQCustomDBGrid::RecordChanged(TField* Field) {
  if (!HandleAllocated()) return;
  TField* selected = SelectedField();
  // A change to another data field while the link holds pending text commits that text first,
  // unless the link is already updating data.
  if (link_->Modified() && Field && Field->FieldKind() == fkData && Field != selected &&
      !link_->InUpdateData())
    UpdateData();
  // Only the columns bound to the changed field repaint; a null field stands for the whole record
  // and repaints everything.
  if (Field) {
    for (int i = 0; i < columns_->Count(); ++i)
      if (columns_->Items(i)->Field() == Field) InvalidateCol(i + indicator_offset_);
  } else {
    Invalidate();
  }
  // When the selected field or the whole record changed, the editor text is reloaded from the
  // field, replacing what was typed.
  if (!Field || Field == selected) {
    if (InplaceEditor() && EditorMode()) {
      TQColumn* column = ColumnOf(Col());
      edit_text_ = column ? column->EditText() : std::string();
    }
    InvalidateEditor();
  }
}

bool TQCustomDBGrid::FocusField(TField* Field) {
  TQColumn* column = ColumnForField(Field);
  if (!column) return false;
  // MoveCol with direction 0 targets this exact column; the result is checked afterwards because
  // OnColExit may keep the cursor where it was.
  MoveCol(column->Index() + indicator_offset_, 0);
  if (SelectedField() != Field || !CanFocus()) return false;
  SetFocus();
  ShowEditor();
  return true;
}

void TQCustomDBGrid::DoExit() {
  if (link_->Active()) {
    try {
      // With dgCancelOnExit an untouched inserted record is dropped on leaving; otherwise pending
      // edits are posted. If posting throws, the grid takes focus back and the error reaches the
      // caller.
      if (!(options_.Contains(dgCancelOnExit) && CancelUnmodifiedInsert(false)))
        link_->UpdateRecord();
    } catch (...) {
      if (CanFocus()) SetFocus();
      throw;
    }
  }
  TCustomGrid::DoExit();
}
