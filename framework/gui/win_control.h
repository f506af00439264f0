// TWinControl: a control that holds other controls (its Controls list), lays them out by Align and
// Anchors, can take the keyboard focus (TabStop, TabOrder, SetFocus) and receives keys. "Entering"
// and "exiting" follow the form's active control, not every Qt focus change. Main thread only.
#pragma once

#include <vector>

#include "framework/gui/control.h"

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;
  std::string ClassName() const override { return "TWinControl"; }

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int Index) const;
  bool ContainsControl(const TControl* Control) const;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // Places the aligned and anchored children again.
  void Realign();

  // Moves the pixels inside Band (client coordinates) by DeltaX, DeltaY without painting them
  // again; only the strip of Band they uncovered is invalidated, and a pending invalid area inside
  // Band moves with its pixels. Children do not move. Without a shown widget nothing happens (its
  // next paint draws everything anyway).
  void ScrollBy(int DeltaX, int DeltaY, const TRect& Band);

  bool TabStop() const { return tab_stop_; }
  void SetTabStop(bool Value) { tab_stop_ = Value; }
  // Position among the parent's focusable children; -1 without a parent.
  int TabOrder() const;
  void SetTabOrder(int Value);
  // Focusable children in tab order (recursively), as Tab walks them.
  void GetTabOrderList(std::vector<TWinControl*>& List) const;

  virtual bool CanFocus() const;
  bool Focused() const;
  // Makes this control the form's active control; EInvalidOperation "Cannot focus a disabled or
  // invisible window" when it cannot take the focus.
  virtual void SetFocus();
  // Whether the control handles Key itself (an edit with Enter, a grid with arrows), so that the
  // form's default and cancel buttons leave it alone.
  virtual bool WantsKey(TKey Key) const;

  // Offers a dialog key (Enter, Escape) to this control and its children: the default button
  // takes Enter, the cancel button Escape. True when taken.
  virtual bool DialogKey(TKey Key);

  // Key entry points: the form dispatches here (after KeyPreview).
  void HostKeyDown(TKey& Key, TShiftState Shift);
  void HostKeyUp(TKey& Key, TShiftState Shift);
  void HostKeyPress(char& Key);

  // Called by the form when it becomes or stops being the active control.
  virtual void DoEnter();
  virtual void DoExit();

  std::function<void(TObject* Sender, TKey& Key, TShiftState Shift)> OnKeyDown;
  std::function<void(TObject* Sender, TKey& Key, TShiftState Shift)> OnKeyUp;
  std::function<void(TObject* Sender, char& Key)> OnKeyPress;
  std::function<void(TObject* Sender)> OnEnter;
  std::function<void(TObject* Sender)> OnExit;

 protected:
  virtual void KeyDown(TKey& Key, TShiftState Shift);
  virtual void KeyUp(TKey& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  virtual void AlignControls(TRect& R);
  void FontChanged() override;
  void ColorChanged() override;
  void CreateHandleTree() override;
  // Stored bounds are applied while loading; the children are placed once at the end.
  void Loaded() override;

 private:
  friend class TControl;
  void InsertControl(TControl* Control);
  void RemoveControl(TControl* Control);
  void ApplyAnchors(int OldWidth, int OldHeight);

  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tab_list_;
  bool tab_stop_ = false;
  bool aligning_ = false;
};
