// TMemo: a multi-line text box over QPlainTextEdit whose Lines are a TStrings kept in step with the
// widget. WantReturns (on) makes Enter a new line instead of the form's default button; ReadOnly;
// OnChange. Main thread only.
#pragma once

#include <memory>

#include "framework/core/string_list.h"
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
  bool WantsKey(TKey Key) const override;

  std::function<void(TObject* Sender)> OnChange;

 protected:
  std::unique_ptr<QWidget> CreateWidget() override;
  void WidgetCreated() override;

 private:
  void LinesChanged();
  void WidgetEdited();
  QPlainTextEdit* Editor() const;

  std::unique_ptr<TStringList> lines_;
  bool want_returns_ = true;
  bool want_tabs_ = false;
  bool read_only_ = false;
  bool updating_ = false;
};
