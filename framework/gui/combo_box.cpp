/*
 * TComboBox keeps its items, selected index, text and style in its own fields and mirrors them
 * into a QComboBox only once a widget exists, by rebuilding the whole widget in WidgetCreated
 * after every change. A choice the user makes in the list goes through UserSelected to
 * SetItemIndex, then OnChange; typed text updates text_ and the index directly, then OnChange. The
 * updating_ flag marks a rebuild in progress so that signals the widget raises while being
 * refilled are not taken for user input.
 */
#include "framework/gui/combo_box.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include "framework/gui/control_host.h"

TComboBox::TComboBox(TComponent* AOwner)
    : TWinControl(AOwner), items_(std::make_unique<TStringList>()) {
  SetBounds(0, 0, 145, 21);
  SetTabStop(true);
  SetColor(clWindow);
  // Any change to the item list, such as adding, deleting or clearing, reaches ItemsChanged
  // through this callback.
  items_->OnChange = [this](TObject*) { ItemsChanged(); };
}

// Clears the callback so that nothing the list does from here on calls back into this object.
TComboBox::~TComboBox() { items_->OnChange = nullptr; }

QComboBox* TComboBox::Combo() const { return static_cast<QComboBox*>(Widget()); }

std::unique_ptr<QWidget> TComboBox::CreateWidget() {
  auto c = std::make_unique<QComboBox>();
  RouteWidgetEvents(c.get(), this);
  // Exceptions from user handlers are not let out into Qt's signal dispatch; they go to
  // HandleEventException instead.
  QObject::connect(c.get(), &QComboBox::activated, c.get(), [this](int i) {
    try {
      UserSelected(i);
    } catch (...) {
      HandleEventException(std::current_exception());
    }
  });
  QObject::connect(c.get(), &QComboBox::editTextChanged, c.get(), [this](const QString& t) {
    // Skips echoes of a rebuild and text already held, so setEditText in WidgetCreated does not
    // raise OnChange.
    if (updating_ || t.toStdString() == text_) return;
    try {
      text_ = t.toStdString();
      // Typed text that matches no item gives index -1.
      item_index_ = items_->IndexOf(text_);
      if (OnChange) OnChange(this);
    } catch (...) {
      HandleEventException(std::current_exception());
    }
  });
  return c;
}

void TComboBox::WidgetCreated() {
  // Set for the whole rebuild: clear, addItem and setEditText all emit signals that must be
  // ignored.
  updating_ = true;
  QComboBox* c = Combo();
  c->clear();
  c->setEditable(style_ == csDropDown);
  c->setMaxVisibleItems(drop_down_count_);
  for (int i = 0; i < items_->Count(); ++i) c->addItem(QString::fromStdString(items_->Strings(i)));
  c->setCurrentIndex(item_index_);
  if (style_ == csDropDown) c->setEditText(QString::fromStdString(text_));
  if (c->lineEdit()) RouteWidgetEvents(c->lineEdit(), this);
  updating_ = false;
}

void TComboBox::ItemsChanged() {
  // A selection past the new end of the list becomes none.
  if (item_index_ >= items_->Count()) item_index_ = -1;
  if (HandleAllocated()) WidgetCreated();
}

void TComboBox::SetItemIndex(int Value) {
  if (Value < 0 || Value >= items_->Count()) Value = -1;
  item_index_ = Value;
  // With index -1, csDropDown keeps the text already typed, while csDropDownList clears it, since
  // its text must be an item.
  text_ = Value >= 0 ? items_->Strings(Value) : (style_ == csDropDownList ? "" : text_);
  if (HandleAllocated()) WidgetCreated();
}

void TComboBox::SetStyle(TComboBoxStyle Value) {
  style_ = Value;
  if (Value == csDropDownList && item_index_ < 0) text_.clear();
  if (HandleAllocated()) WidgetCreated();
}

std::string TComboBox::Text() const { return text_; }

void TComboBox::SetText(const std::string& Value) {
  const int index = items_->IndexOf(Value);
  if (style_ == csDropDownList) {
    // Text that is not among the items gives index -1 and so empty text.
    SetItemIndex(index);
    return;
  }
  text_ = Value;
  item_index_ = index;
  if (HandleAllocated()) WidgetCreated();
}

void TComboBox::UserSelected(int Index) {
  SetItemIndex(Index);
  if (OnChange) OnChange(this);
}

// An open list takes Enter and Escape itself.
bool TComboBox::WantsKey(TKey Key) const {
  // Only while the drop-down list is actually open; otherwise Enter and Escape go to the form.
  return (Key == VK_RETURN || Key == VK_ESCAPE) && HandleAllocated() &&
         Combo()->view()->isVisible();
}
