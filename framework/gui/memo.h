// TMemo: a multi-line text box over QPlainTextEdit whose Lines are a TStrings kept in step with the
// widget. WantReturns (on) makes Enter a new line instead of the form's default button; ReadOnly;
// WordWrap (on; a horizontal scroll bar turns it off, as on Windows); ScrollBars (none); the
// control's Font is the editor's; OnChange. Main thread only.
#pragma once

#include <memory>

#include "framework/core/string_list.h"
#include "framework/gui/scroll_info.h"
#include "framework/gui/win_control.h"

class QPlainTextEdit;

class TMemo : public TWinControl {
 public:
  explicit TMemo(TComponent* AOwner);
  ~TMemo() override;
  std::string ClassName() const override { return "TMemo"; }

  TStrings* Lines() { return lines_.get(); }
  // The lines joined with CR LF.
  std::string Text() const override;
  void SetText(const std::string& Value) override;
  bool WantReturns() const { return want_returns_; }
  void SetWantReturns(bool Value) { want_returns_ = Value; }
  bool WantTabs() const { return want_tabs_; }
  void SetWantTabs(bool Value) { want_tabs_ = Value; }
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool Value);
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool Value);
  TScrollStyle ScrollBars() const { return scroll_bars_; }
  void SetScrollBars(TScrollStyle Value);
  bool WantsKey(TKey Key) const override;

  std::function<void(TObject* Sender)> OnChange;

 protected:
  std::unique_ptr<QWidget> CreateWidget() override;
  void WidgetCreated() override;
  void FontChanged() override;
  // Every change of the text, by the user or the program.
  virtual void Change();
  QPlainTextEdit* Editor() const;
  // Shows Value in the editor exactly (the Lines lose a trailing line break); Lines follow it.
  void SetEditorText(const std::string& Value);
  // The editor's text with "\n" between lines (Text() while there is no widget).
  std::string EditorText() const;

 private:
  void LinesChanged();
  void WidgetEdited();
  void ApplyLayout();

  std::unique_ptr<TStringList> lines_;
  bool want_returns_ = true;
  bool want_tabs_ = false;
  bool read_only_ = false;
  bool word_wrap_ = true;
  TScrollStyle scroll_bars_ = ssNone;
  bool updating_ = false;
};
