// TEdit: a one-line text box over QLineEdit: Text, PasswordChar (shown for every character when
// not #0), MaxLength (bytes of UTF-8, never cutting a character), ReadOnly and OnChange (also for
// changes made by the program). The text is kept by the control while it has no widget. Main thread
// only.
#pragma once

#include "framework/gui/win_control.h"

class QLineEdit;

class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* AOwner);
  std::string ClassName() const override { return "TEdit"; }

  std::string Text() const override;
  void SetText(const std::string& Value) override;
  char PasswordChar() const { return password_char_; }
  void SetPasswordChar(char Value);
  int MaxLength() const { return max_length_; }
  void SetMaxLength(int Value);
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool Value);
  void SelectAll();

  std::function<void(TObject* Sender)> OnChange;

 protected:
  std::unique_ptr<QWidget> CreateWidget() override;
  void WidgetCreated() override;
  virtual void Change();
  QLineEdit* LineEdit() const;

 private:
  void TextEdited(const std::string& Value);
  void ApplyMaxLength();

  std::string text_;
  char password_char_ = 0;
  int max_length_ = 0;
  bool read_only_ = false;
  bool updating_ = false;
};
