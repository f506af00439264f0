// TOracleNavigator: a row of 13 speed buttons that moves through, edits, refreshes and queries
// the record set behind a data source, enabling each button from the set's state through a data
// link. Works with any record set; with a TOracleDataSet it also re-reads the current record and
// (once the set offers it) queries by example. Main thread only.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "framework/core/flag_set.h"
#include "framework/core/string_list.h"
#include "framework/db/data_link.h"
#include "framework/gui/panel.h"
#include "framework/gui/speed_button.h"

class TDataSource;
class TDataSet;
class TOracleDataSet;
class TTimer;
class TOracleNavigator;

enum TOracleNavigateBtn {
  nbFirst,
  nbPrior,
  nbNext,
  nbLast,
  nbInsert,
  nbDelete,
  nbEdit,
  nbPost,
  nbCancel,
  nbEnterQBE,
  nbExecuteQBE,
  nbRefresh,
  nbRefreshRecord
};
constexpr int OracleNavButtonCount = 13;
using TOracleButtonSet = TFlagSet<TOracleNavigateBtn>;

using EOracleNavClick = std::function<void(TObject* Sender, TOracleNavigateBtn Button)>;

// The glyph of a button: an enabled and a grey disabled image side by side, drawn here rather
// than stored, so the bar needs no resource files.
std::unique_ptr<TBitmap> OracleNavGlyph(TOracleNavigateBtn Button);
std::string OracleNavDefaultHint(TOracleNavigateBtn Button);

class TOracleNavButton : public TSpeedButton {
 public:
  explicit TOracleNavButton(TComponent* AOwner);
  ~TOracleNavButton() override;
  std::string ClassName() const override { return "TOracleNavButton"; }

  TOracleNavigateBtn Index() const { return index_; }
  void SetIndex(TOracleNavigateBtn Value) { index_ = Value; }
  // Prior and next click again while held down.
  bool Repeats() const { return repeats_; }
  void SetRepeats(bool Value) { repeats_ = Value; }
  // The auto-repeat timer, made on the first press of a repeating button.
  TTimer* RepeatTimer() const { return repeat_timer_; }

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void TimerExpired();
  TOracleNavigator* Navigator() const;

  TOracleNavigateBtn index_ = nbFirst;
  bool repeats_ = false;
  bool mouse_down_ = false;
  TTimer* repeat_timer_ = nullptr;  // owned by this button
};

class TOracleNavDataLink : public TDataLink {
 public:
  explicit TOracleNavDataLink(TOracleNavigator* Navigator) : navigator_(Navigator) {}
  std::string ClassName() const override { return "TOracleNavDataLink"; }

 protected:
  void EditingChanged() override;
  void DataSetChanged() override;
  void ActiveChanged() override;

 private:
  TOracleNavigator* navigator_;
};

class TOracleNavigator : public TPanel {
 public:
  static constexpr int MinBtnWidth = 20;
  static constexpr int MinBtnHeight = 18;

  explicit TOracleNavigator(TComponent* AOwner);
  ~TOracleNavigator() override;
  std::string ClassName() const override { return "TOracleNavigator"; }

  TDataSource* DataSource() const { return data_link_->DataSource(); }
  void SetDataSource(TDataSource* Value);
  TOracleButtonSet VisibleButtons() const { return visible_buttons_; }
  void SetVisibleButtons(TOracleButtonSet Value);
  bool Flat() const { return flat_; }
  void SetFlat(bool Value);
  TStrings* Hints() { return hints_.get(); }
  void SetHints(const TStrings* Value) { hints_->Assign(Value); }
  bool ConfirmDelete() const { return confirm_delete_; }
  void SetConfirmDelete(bool Value) { confirm_delete_ = Value; }

  TOracleNavButton* Buttons(TOracleNavigateBtn Index) const { return buttons_[Index]; }
  TOracleNavigateBtn FocusedButton() const { return focused_button_; }
  // Width of the buttons at the last layout (the leftmost may be a pixel wider).
  int ButtonWidth() const { return button_width_; }

  // What a click, the Space key or the auto-repeat runs.
  void BtnClick(TOracleNavigateBtn Index);

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  bool WantsKey(TKey Key) const override;
  void DoEnter() override;
  void DoExit() override;

  EOracleNavClick BeforeAction;
  EOracleNavClick OnClick;

 protected:
  void KeyDown(TKey& Key, TShiftState Shift) override;
  void EnabledChanged() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TOracleNavButton;
  friend class TOracleNavDataLink;

  void DataChanged();
  void EditingChanged();
  void ActiveChanged();
  void InitHints();
  // Raises the size to the minimum, then places the visible buttons.
  void AdjustSize(int& W, int& H);
  void Relayout() { SetBounds(Left(), Top(), Width(), Height()); }
  void SetFocusedButton(TOracleNavigateBtn Value);
  // The nearest visible button to Index (itself when visible); Index when none is visible.
  TOracleNavigateBtn NearestVisible(TOracleNavigateBtn Index) const;
  // False when the press must go no further (the navigator could not take the focus).
  bool ButtonPressed(TOracleNavButton* Button);
  bool Loading() const { return ComponentState().Contains(csLoading); }
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  TDataSet* LinkedDataSet() const;
  // The record set as a TOracleDataSet, or nullptr for other sets.
  TOracleDataSet* OracleDataSet() const;
  void DeleteRecord();
  void ToggleQBE(TOracleDataSet* DataSet);

  std::unique_ptr<TOracleNavDataLink> data_link_;
  std::unique_ptr<TStringList> hints_;
  std::array<TOracleNavButton*, OracleNavButtonCount> buttons_{};  // owned by the navigator
  TOracleButtonSet visible_buttons_;
  TOracleNavigateBtn focused_button_ = nbFirst;
  int button_width_ = 0;
  bool flat_ = false;
  bool confirm_delete_ = true;
  bool busy_ = false;  // button states being updated
};
