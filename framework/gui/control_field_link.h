// TControlFieldLink: the field data link of a data-aware text control (TDBEdit, TDBMemo,
// TDBRichEdit). It reports data, editing and write-back to the control, takes the focus for it
// when the record set asks, lets go of a data source that is destroyed, and sorts out the keys
// that change text before the control takes them. Owned by its control; main thread only.
#pragma once

#include <functional>

#include "framework/db/field_data_link.h"
#include "framework/gui/control_types.h"

class TDataSource;
class TWinControl;

class TControlFieldLink : public TFieldDataLink {
 public:
  struct THandlers {
    std::function<void()> DataChange;
    std::function<void()> EditingChange;
    std::function<void()> UpdateData;
  };
  TControlFieldLink(TWinControl* Control, THandlers Handlers);
  ~TControlFieldLink() override;
  TControlFieldLink(const TControlFieldLink&) = delete;
  TControlFieldLink& operator=(const TControlFieldLink&) = delete;

  // The control hears of the source's destruction (ComponentRemoved then lets go of it).
  void Attach(TDataSource* Value);
  void ComponentRemoved(TComponent* AComponent);

  // What a key does before the control takes it: Delete, Shift+Insert, Ctrl+V and Ctrl+X must
  // first start editing (BeginEdit; refused: the key is dropped), Escape with typed text not yet
  // written resets it. Answers true when Escape was used that way.
  bool EditKeyDown(TKey& Key, TShiftState Shift, const std::function<bool()>& BeginEdit);

 private:
  TWinControl* control_;
};
