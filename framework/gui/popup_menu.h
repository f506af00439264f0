// TMenuItem and TPopupMenu: a context menu of items (caption, checked, enabled, visible, sub
// items, OnClick), popped up by a control's right click or by Popup. Showing goes through a hook
// that tests use to pick an item; without one a QMenu is shown. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/core/component.h"
#include "framework/gui/rect.h"

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;
  std::string ClassName() const override { return "TMenuItem"; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value) { caption_ = Value; }
  bool Checked() const { return checked_; }
  void SetChecked(bool Value) { checked_ = Value; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value) { enabled_ = Value; }
  bool Visible() const { return visible_; }
  void SetVisible(bool Value) { visible_ = Value; }
  bool IsLine() const { return caption_ == "-"; }

  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int Index) const;
  TMenuItem* Parent() const { return parent_; }
  void Add(TMenuItem* Item);
  void Remove(TMenuItem* Item);
  // The item whose caption (without '&') is Caption, searched among the direct sub items.
  TMenuItem* Find(const std::string& Caption) const;

  virtual void Click();
  std::function<void(TObject* Sender)> OnClick;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  std::string caption_;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  std::vector<TMenuItem*> items_;
  TMenuItem* parent_ = nullptr;
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* AOwner);
  std::string ClassName() const override { return "TPopupMenu"; }

  TMenuItem* Items() { return items_; }
  TComponent* PopupComponent() const { return popup_component_; }
  void SetPopupComponent(TComponent* Value) { popup_component_ = Value; }
  // Fires OnPopup, shows the menu at screen point (X, Y) and clicks the chosen item.
  virtual void Popup(int X, int Y);

  std::function<void(TObject* Sender)> OnPopup;

 private:
  TMenuItem* items_;
  TComponent* popup_component_ = nullptr;
};

// Chooses the item for a shown menu (tests); nullptr chooses nothing. nullptr hook: a real QMenu.
using TPopupMenuHook = std::function<TMenuItem*(TPopupMenu& Menu, TPoint At)>;
TPopupMenuHook SetPopupMenuHook(TPopupMenuHook Hook);
