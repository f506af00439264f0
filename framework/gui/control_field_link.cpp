/*
 * Connects a TFieldDataLink to a windowed control. The constructor wraps the control's three
 * handlers as the link's events and answers focus requests by focusing the control when it can.
 * The destructor clears those events before letting go of the data source. Attach registers the
 * control for the source's free notification, which the control passes on to ComponentRemoved.
 */
#include "framework/gui/control_field_link.h"

#include "framework/db/data_source.h"
#include "framework/gui/win_control.h"

TControlFieldLink::TControlFieldLink(TWinControl* Control, THandlers Handlers) : control_(Control) {
  SetControl(Control);
  SetVisualControl(true);
  OnDataChange = [h = Handlers.DataChange](TObject*) { h(); };
  OnEditingChange = [h = Handlers.EditingChange](TObject*) { h(); };
  OnUpdateData = [h = Handlers.UpdateData](TObject*) { h(); };
  OnFocusRequest = [Control](TObject*) {
    if (Control->CanFocus()) Control->SetFocus();
  };
}

TControlFieldLink::~TControlFieldLink() {
  // The control is half gone: nothing may call back into it.
  OnDataChange = nullptr;
  OnEditingChange = nullptr;
  OnUpdateData = nullptr;
  OnFocusRequest = nullptr;
  SetDataSource(nullptr);
}

void TControlFieldLink::Attach(TDataSource* Value) {
  if (Value == DataSource()) return;
  // Registered before linking, so the control is told if the source is destroyed while linked.
  if (Value) Value->FreeNotification(control_);
  SetDataSource(Value);
}

void TControlFieldLink::ComponentRemoved(TComponent* AComponent) {
  if (AComponent == DataSource()) SetDataSource(nullptr);
}

bool TControlFieldLink::EditKeyDown(TKey& Key, TShiftState Shift,
                                    const std::function<bool()>& BeginEdit) {
  const bool ctrl = Shift.Contains(ssCtrl);
  const bool shift = Shift.Contains(ssShift);
  if (Key == VK_DELETE || (Key == VK_INSERT && shift) || (ctrl && (Key == 'V' || Key == 'X'))) {
    // Zeroing Key tells the caller to drop the key; the answer is still false.
    if (!BeginEdit()) Key = 0;
  } else if (Key == VK_ESCAPE && IsModified()) {
    Reset();
    Key = 0;
    return true;
  }
  return false;
}
