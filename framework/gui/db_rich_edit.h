// TDBRichEdit: shows one field of a record set as formatted text over the field data link. A value
// stored as RTF is read by our RTF reader and shown with its formatting; any other value, and RTF
// the reader refuses (damaged, nested too deeply, too large), is shown as plain text. There is no
// RTF writer: a formatted value is never edited (writing it back would lose its formatting); a
// plain value is edited as in TDBMemo and goes back to the field as plain text on leaving the
// control. ReadOnly is the link's. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "framework/gui/control_field_link.h"
#include "framework/gui/win_control.h"

class QTextDocument;
class QTextEdit;
class TDataSource;
class TField;

class TDBRichEdit : public TWinControl {
 public:
  explicit TDBRichEdit(TComponent* AOwner);
  ~TDBRichEdit() override;
  std::string ClassName() const override { return "TDBRichEdit"; }

  TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(TDataSource* Value);
  const std::string& DataField() const { return link_.FieldName(); }
  void SetDataField(const std::string& Value) { link_.SetFieldName(Value); }
  TField* Field() const { return link_.Field(); }
  bool ReadOnly() const { return link_.ReadOnly(); }
  void SetReadOnly(bool Value);
  // What the editor shows (also without a widget).
  QTextDocument* Document() const { return document_.get(); }
  // The value shown was RTF and is shown formatted.
  bool Formatted() const { return formatted_; }
  // Why an RTF value is shown as plain text; empty otherwise.
  const std::string& RtfError() const { return rtf_error_; }
  bool Modified() const { return link_.IsModified(); }

  bool WantsKey(TKey Key) const override;
  void DoExit() override;

 protected:
  std::unique_ptr<QWidget> CreateWidget() override;
  void WidgetCreated() override;
  void FontChanged() override;
  void KeyDown(TKey& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  QTextEdit* Editor() const;
  void DataChange();
  void EditingChange();
  void UpdateData();
  void ContentsChanged();
  bool BeginTyping(const std::string& Chars);

  TControlFieldLink link_{
      this, {[this] { DataChange(); }, [this] { EditingChange(); }, [this] { UpdateData(); }}};
  std::unique_ptr<QTextDocument> document_;
  bool formatted_ = false;
  bool crlf_ = true;
  bool showing_ = false;
  std::string rtf_error_;
  std::string shown_;  // the value the document shows
  bool shown_valid_ = false;
};
