/*
 * Keeps a tree of TMenuItem nodes, each with raw child pointers and a parent pointer; free
 * notifications drop destroyed children from the list. Popup runs OnPopup, then asks the hook or
 * builds a QMenu from the visible items and runs it. It clicks the chosen item only after the menu
 * has closed.
 */
#include "framework/gui/popup_menu.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "framework/core/exceptions.h"

namespace {
TPopupMenuHook& Hook() {
  static TPopupMenuHook hook;
  return hook;
}

std::string StripAmpersands(const std::string& S) {
  std::string out;
  for (std::size_t i = 0; i < S.size(); ++i) {
    // Each '&' is dropped and the next character kept as is: "&File" gives "File", "A&&B" gives
    // "A&B", and a trailing '&' stays.
    if (S[i] == '&' && i + 1 < S.size()) ++i;
    out += S[i];
  }
  return out;
}

// Builds the Qt menu; Chosen receives the item behind the triggered action.
void Fill(QMenu& Menu, TMenuItem& Item, TMenuItem*& Chosen) {
  for (int i = 0; i < Item.Count(); ++i) {
    TMenuItem* sub = Item.Items(i);
    if (!sub->Visible()) continue;
    if (sub->IsLine()) {
      Menu.addSeparator();
    } else if (sub->Count() > 0) {
      // Items with children become submenus with no action of their own.
      QMenu* child = Menu.addMenu(QString::fromStdString(sub->Caption()));
      Fill(*child, *sub, Chosen);
    } else {
      QAction* a = Menu.addAction(QString::fromStdString(sub->Caption()));
      a->setEnabled(sub->Enabled());
      a->setCheckable(sub->Checked());
      a->setChecked(sub->Checked());
      // Chosen refers to the variable in Popup and is set while exec runs.
      QObject::connect(a, &QAction::triggered, [&Chosen, sub] { Chosen = sub; });
    }
  }
}
}  // namespace

TPopupMenuHook SetPopupMenuHook(TPopupMenuHook NewHook) {
  TPopupMenuHook previous = std::move(Hook());
  Hook() = std::move(NewHook);
  return previous;
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
  Destroying();
  if (parent_) parent_->Remove(this);
  for (TMenuItem* item : items_) item->parent_ = nullptr;
}

TMenuItem* TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return items_[Index];
}

void TMenuItem::Add(TMenuItem* Item) {
  // An item moved from another parent is first taken out of its old parent's list.
  if (Item->parent_) Item->parent_->Remove(Item);
  items_.push_back(Item);
  Item->parent_ = this;
  FreeNotification(Item);
}

void TMenuItem::Remove(TMenuItem* Item) {
  std::erase(items_, Item);
  if (Item->parent_ == this) Item->parent_ = nullptr;
}

TMenuItem* TMenuItem::Find(const std::string& Caption) const {
  for (TMenuItem* item : items_)
    if (StripAmpersands(item->caption_) == StripAmpersands(Caption)) return item;
  return nullptr;
}

void TMenuItem::Click() {
  if (enabled_ && OnClick) OnClick(this);
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    std::erase_if(items_, [AComponent](TMenuItem* i) { return i == AComponent; });
  }
}

TPopupMenu::TPopupMenu(TComponent* AOwner)
    : TComponent(AOwner), items_(new TMenuItem(this)) {}  // owned by the menu

void TPopupMenu::Popup(int X, int Y) {
  if (OnPopup) OnPopup(this);
  TMenuItem* chosen = nullptr;
  if (Hook()) {
    chosen = Hook()(*this, {X, Y});
  } else {
    QMenu menu;
    Fill(menu, *items_, chosen);
    menu.exec(QPoint(X, Y));
  }
  // Click does nothing for disabled items or items without OnClick.
  if (chosen) chosen->Click();
}
