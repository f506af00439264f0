// TDBEdit: a one-line edit of one field of a record set, over the field data link. It shows the
// field's display text, and its edit text (with the field's edit mask) while it has the focus and
// the field can be changed; MaxLength follows a string field's size, and the text is aligned as
// the field says (Alignment) while it is not being edited. Typing a character the field
// accepts (ValidChars), Delete, Backspace, cut and paste put the set into edit state through the
// link first; the Qt editor stays read-only otherwise, so nothing is typed that could not be
// stored. The text goes back to the field on leaving the control and on Enter (the record is not
// posted; Enter then still reaches the form's default button). Escape with a pending change shows
// the field's value again and is not the form's cancel key then. ReadOnly is the link's.
// Main thread only.
#pragma once

#include <string>

#include "framework/core/alignment.h"
#include "framework/gui/control_field_link.h"
#include "framework/gui/edit.h"

class TDataSource;
class TField;

class TDBEdit : public TEdit {
 public:
  explicit TDBEdit(TComponent* AOwner);
  ~TDBEdit() override;
  std::string ClassName() const override { return "TDBEdit"; }

  TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(TDataSource* Value);
  const std::string& DataField() const { return link_.FieldName(); }
  void SetDataField(const std::string& Value) { link_.SetFieldName(Value); }
  TField* Field() const { return link_.Field(); }
  bool ReadOnly() const { return link_.ReadOnly(); }
  void SetReadOnly(bool Value);
  // The typed text has not been written to the field yet.
  bool Modified() const { return link_.IsModified(); }
  // The mask the editor uses now (the field's, while editing).
  const std::string& EditMask() const { return edit_mask_; }

  bool WantsKey(TKey Key) const override;
  void DoEnter() override;
  void DoExit() override;

 protected:
  std::unique_ptr<QWidget> CreateWidget() override;
  void WidgetCreated() override;
  void KeyDown(TKey& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void Change() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void DataChange();
  void EditingChange();
  void UpdateData();
  void SetEditMask(const std::string& Value);
  void ApplyAlignment();
  // The user is about to change the text by typing Chars (empty: deleting, pasting): true when
  // the field takes them and the set is (now) editing.
  bool BeginTyping(const std::string& Chars);

  TControlFieldLink link_{
      this, {[this] { DataChange(); }, [this] { EditingChange(); }, [this] { UpdateData(); }}};
  std::string edit_mask_;
  TAlignment alignment_ = taLeftJustify;  // the field's while not editing
  bool focused_ = false;
  bool showing_ = false;  // the text changes because the field's value is shown
};
