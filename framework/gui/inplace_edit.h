// TInplaceEdit: the editor a TCustomGrid shows over its current cell. It asks the grid whether a
// typed character may enter (CanEditAcceptKey) and whether the text may change at all
// (CanEditModify), hands every change of its text to the grid (SetEditText), and forwards the
// keys that move between cells to the grid: Up, Down, Page Up/Down, Escape, Tab (not with Alt),
// Insert, Ctrl+Delete, Left/Home at the start of the text and Right/End at its end (always with
// Ctrl); Enter goes to the grid's key press. The edit mask uses the framework's mask characters.
// Main thread only.
#pragma once

#include "framework/gui/edit.h"

class TCustomGrid;

class TInplaceEdit : public TEdit {
 public:
  // Owned by the grid and placed in it.
  explicit TInplaceEdit(TCustomGrid* AGrid);
  std::string ClassName() const override { return "TInplaceEdit"; }

  TCustomGrid* Grid() const { return grid_; }
  const std::string& EditMask() const { return edit_mask_; }
  void SetEditMask(const std::string& Value);
  // Caret and selection (the whole text is selected when the editor shows).
  int SelStart() const;
  int SelLength() const;
  // Puts the grid's edit text, mask and limit into the editor without reporting a change.
  void LoadFromGrid(const std::string& Text, const std::string& Mask, int Limit);
  // Types Text as the user would: each character passes the grid's checks, then replaces the
  // selection.
  void TypeText(const std::string& Text);
  // Enter, Escape and Tab are the grid's when the grid wants them (not the form's buttons).
  bool WantsKey(TKey Key) const override;

 protected:
  void KeyDown(TKey& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void Change() override;
  void WidgetCreated() override;

 private:
  TCustomGrid* grid_;
  std::string edit_mask_;
  bool loading_ = false;
  int sel_start_ = 0;
  int sel_length_ = 0;
};

// The Qt input mask for an edit mask of the framework's syntax ("mask;save literals;blank").
std::string QtInputMask(const std::string& EditMask);
