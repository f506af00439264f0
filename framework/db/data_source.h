// TDataSource: the connector between one record set and the data links of controls. It follows the
// record set's state (OnStateChange), forwards the set's data events to its links and reports
// data changes (OnDataChange) and write requests (OnUpdateData). A state change reaches every link
// and OnStateChange even when a link throws; the first error is raised afterwards. Main thread
// only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/core/component.h"
#include "framework/db/db_types.h"

class TDataSet;
class TDataLink;
class TField;

using TDataSourceNotifyEvent = std::function<void(TObject* Sender)>;
using TDataChangeEvent = std::function<void(TObject* Sender, TField* Field)>;

class TDataSource : public TComponent {
 public:
  explicit TDataSource(TComponent* AOwner);
  ~TDataSource() override;
  std::string ClassName() const override { return "TDataSource"; }

  TDataSet* DataSet() const { return data_set_; }
  // Raises "Circular datalinks are not allowed" when Value already feeds this source.
  void SetDataSet(TDataSet* Value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value);
  bool AutoEdit() const { return auto_edit_; }
  void SetAutoEdit(bool Value) { auto_edit_ = Value; }
  // The record set's state while Enabled, else dsInactive.
  TDataSetState State() const { return state_; }
  // Puts the set into edit state when AutoEdit is on and it is browsing.
  void Edit();
  // True when DataSet is ADataSet or a record set whose master link reads from this source.
  bool IsLinkedTo(const TDataSet* ADataSet) const;
  int DataLinkCount() const { return static_cast<int>(links_.size()); }
  TDataLink* DataLinks(int Index) const { return links_.at(Index); }

  TDataSourceNotifyEvent OnStateChange;
  TDataChangeEvent OnDataChange;
  TDataSourceNotifyEvent OnUpdateData;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TDataSet;
  friend class TDataLink;

  void DataEvent(TDataEvent Event, std::intptr_t Info);
  void UpdateState();
  void AddDataLink(TDataLink* Link);
  void RemoveDataLink(TDataLink* Link);
  void NotifyDataLinks(TDataEvent Event, std::intptr_t Info);

  TDataSet* data_set_ = nullptr;
  bool enabled_ = true;
  bool auto_edit_ = true;
  TDataSetState state_ = dsInactive;
  std::vector<TDataLink*> links_;
};
