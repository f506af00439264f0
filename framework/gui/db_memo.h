// TDBMemo: a multi-line edit of one field of a record set (usually a memo or BLOB text), over the
// field data link. Typing, Enter, Delete, Backspace, cut and paste put the set into edit state
// through the link first; the Qt editor stays read-only otherwise. The text goes back to the field
// on leaving the control, with the line breaks of the value it replaced (CR LF unless the value
// used bare LF), so an unchanged file keeps its bytes; Escape with a pending change shows the
// field's value again. With AutoDisplay off a BLOB field shows "(label)" until LoadMemo (a double
// click or Enter) loads it, and refuses typing until then. ReadOnly is the link's. Main thread
// only.
#pragma once

#include <string>

#include "framework/gui/control_field_link.h"
#include "framework/gui/memo.h"

class TDataSource;
class TField;

class TDBMemo : public TMemo {
 public:
  explicit TDBMemo(TComponent* AOwner);
  ~TDBMemo() override;
  std::string ClassName() const override { return "TDBMemo"; }

  TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(TDataSource* Value);
  const std::string& DataField() const { return link_.FieldName(); }
  void SetDataField(const std::string& Value) { link_.SetFieldName(Value); }
  TField* Field() const { return link_.Field(); }
  bool ReadOnly() const { return link_.ReadOnly(); }
  void SetReadOnly(bool Value);
  bool AutoDisplay() const { return auto_display_; }
  void SetAutoDisplay(bool Value);
  // Shows a BLOB field's value when AutoDisplay left it out.
  void LoadMemo();
  bool MemoLoaded() const { return memo_loaded_; }
  bool Modified() const { return link_.IsModified(); }

  bool WantsKey(TKey Key) const override;
  void DoEnter() override;
  void DoExit() override;

 protected:
  std::unique_ptr<QWidget> CreateWidget() override;
  void WidgetCreated() override;
  void KeyDown(TKey& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void DblClick() override;
  void Change() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void DataChange();
  void EditingChange();
  void UpdateData();
  void Show(const std::string& Value);
  bool BeginTyping(const std::string& Chars);

  TControlFieldLink link_{
      this, {[this] { DataChange(); }, [this] { EditingChange(); }, [this] { UpdateData(); }}};
  std::string shown_;  // the value as it was shown, line breaks and all
  bool crlf_ = true;   // line breaks go back as CR LF
  bool auto_display_ = true;
  bool memo_loaded_ = false;
  bool focused_ = false;
  bool showing_ = false;
  bool fresh_widget_ = false;
};
