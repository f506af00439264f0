// TComboBox: a drop-down list over QComboBox: Items, ItemIndex (-1 for none), Style csDropDown
// (editable text) or csDropDownList (choose only), Text, OnChange (when the user changes the
// choice or the text). Main thread only.
#pragma once

#include <memory>

#include "framework/core/string_list.h"
#include "framework/gui/win_control.h"

class QComboBox;

enum TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* AOwner);
  ~TComboBox() override;
  std::string ClassName() const override { return "TComboBox"; }

  TStrings* Items() { return items_.get(); }
  int ItemIndex() const { return item_index_; }
  // EListError-free: an index outside the items selects none.
  void SetItemIndex(int Value);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle Value);
  std::string Text() const override;
  // In csDropDownList the text must be one of the items (else nothing is selected).
  void SetText(const std::string& Value) override;
  int DropDownCount() const { return drop_down_count_; }
  void SetDropDownCount(int Value) { drop_down_count_ = Value; }
  // The user picked item Index (or the widget did): selection, text and OnChange.
  void UserSelected(int Index);
  bool WantsKey(TKey Key) const override;

  std::function<void(TObject* Sender)> OnChange;

 protected:
  std::unique_ptr<QWidget> CreateWidget() override;
  void WidgetCreated() override;

 private:
  void ItemsChanged();
  QComboBox* Combo() const;

  std::unique_ptr<TStringList> items_;
  int item_index_ = -1;
  std::string text_;
  TComboBoxStyle style_ = csDropDown;
  int drop_down_count_ = 8;
  bool updating_ = false;
};
