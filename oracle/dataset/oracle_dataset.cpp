// TOracleDataSet: construction, properties, activation and the session it runs on.
#include "oracle/dataset/oracle_dataset.h"

#include "framework/core/filer.h"
#include "framework/core/ui_hooks.h"
#include "oracle/dataset/dataset_messages.h"
#include "oracle/dataset/oracle_blob.h"
#include "oracle/dataset/record_data_list.h"
#include "oracle/session/session.h"

namespace {
// Deleter for edit_blobs_. It hands back the list's reference instead of deleting, since
// TBlobList's destructor is private; null is ignored.
void ReleaseBlobList(TBlobList* List) {
  if (List) List->Release();
}
}  // namespace

// The own data source is what details receive as their DataSource, through the master's
// own_source_.
TOracleDataSet::TOracleDataSet(TComponent* AOwner)
    : TDataSet(AOwner),
      main_query_(new TOracleQuery(this)),
      own_source_(new TDataSource(this)),
      master_link_(this),
      edit_blobs_(nullptr, ReleaseBlobList) {
  main_query_->SetName("MainQuery");
  dictionary_.OnChange = [this] { DataEvent(dePropertyChange, 0); };
  own_source_->SetDataSet(this);
  // A bookmark holds one 32-bit record id.
  SetBookmarkSize(sizeof(std::int32_t));
  // The text belongs to the main query; an open set follows a new text at once.
  auto* sql = static_cast<TStringList*>(main_query_->SQL());
  // The query's existing handler is kept and called first, so it still sees text changes.
  auto query_handler = sql->OnChange;
  sql->OnChange = [this, query_handler](TObject* Sender) {
    if (query_handler) query_handler(Sender);
    DataEvent(dePropertyChange, 0);
    // While loading, the text is set before Active applies, so no reopen happens here; Loaded
    // opens a pending activation instead.
    if (Active() && !ComponentState().Contains(csLoading)) {
      Close();
      Open();
    }
  };
}

TOracleDataSet::~TOracleDataSet() {
  Destroying();
  try {
    Close();
  } catch (...) {
    // Link handlers may throw while the set closes; a destructor must not.
  }
  // The loop runs over a copy, so it stays valid whatever SetMaster does to details_.
  for (TOracleDataSet* detail : std::vector<TOracleDataSet*>(details_)) {
    try {
      detail->SetMaster(nullptr);
    } catch (...) {
    }
  }
  // Leaving the master's detail list and free notification keeps the master from reaching a
  // destroyed detail.
  if (master_) {
    std::erase(master_->details_, this);
    master_->RemoveFreeNotification(this);
  }
  master_link_.SetDataSource(nullptr);
  // Only the session registered with is told; SessionDestroying clears it when that session dies
  // first.
  if (registered_session_) registered_session_->UnregisterDependent(this);
}

// ---------------------------------------------------------------- properties

void TOracleDataSet::SetStringFieldsOnly(bool Value) {
  if (Value == StringFieldsOnly()) return;
  main_query_->SetStringFieldsOnly(Value);
  DataEvent(dePropertyChange, 0);
  // An active set reopens so that its fields are described again with the new option.
  if (Active()) {
    Close();
    Open();
  }
}

void TOracleDataSet::SetSession(TOracleSession* Value) {
  TOracleSession* old = Session();
  if (Value == old) return;
  // An open detachable set keeps its rows when the session is removed and stays open, detached; in
  // every other case an active set closes first.
  const bool stay_detached = Active() && Value == nullptr && detachable_;
  if (Active() && !stay_detached) Close();
  if (registered_session_) registered_session_->UnregisterDependent(this);
  registered_session_ = nullptr;
  main_query_->SetSession(Value);
  if (Value) {
    Value->RegisterDependent(sdDataSet, this);
    registered_session_ = Value;
  }
  // Controls learn that the set is now detached.
  if (stay_detached) DataEvent(deDataSetChange, 0);
  // An activation stored while no session was set runs once a session arrives outside loading.
  if (pending_activation_ && Value && !ComponentState().Contains(csLoading) &&
      !ComponentState().Contains(csReading)) {
    pending_activation_ = false;
    SetActive(true);
  }
}

void TOracleDataSet::SetReadOnly(bool Value) {
  read_only_ = Value;
  DataEvent(deDataSetChange, 0);
}

void TOracleDataSet::SetUnidirectional(bool Value) {
  // An unchanged value returns before CheckInactive, so repeating it on an open set does not
  // raise.
  if (Value == unidirectional_) return;
  CheckInactive();
  unidirectional_ = Value;
}

void TOracleDataSet::SetMasterFields(const std::string& Value) {
  // Any assignment, even of the same text, closes the set and leaves it closed.
  Close();
  master_fields_ = Value;
}

void TOracleDataSet::SetDetailFields(const std::string& Value) {
  Close();
  detail_fields_ = Value;
}

void TOracleDataSet::SetBlockReadSize(int Value) {
  // Block reading is not supported: the framework must never enter its block-read state.
  TDataSet::SetBlockReadSize(Value > 0 ? -1 : Value);
}

bool TOracleDataSet::Detached() const {
  return Active() && (Session() == nullptr || !Session()->Connected());
}

TOracleQuery* TOracleDataSet::FetchQuery() const {
  return cursor_query_ ? cursor_query_.get() : main_query_;
}

// ---------------------------------------------------------------- activation

void TOracleDataSet::SetActive(bool Value) {
  const bool reading = ComponentState().Contains(csLoading) || ComponentState().Contains(csReading);
  const bool designing = ComponentState().Contains(csDesigning);
  // With DesignActivation, a stored Active is ignored at runtime load; nothing is recorded, so
  // Loaded will not open.
  if (design_activation_ && reading && !designing) return;
  // While loading, or at design time without a session, the request (true or false) is stored and
  // applied later by Loaded or SetSession.
  if (reading || (designing && Session() == nullptr)) {
    pending_activation_ = Value;
    return;
  }
  if (Value == Active()) {
    pending_activation_ = false;
    return;
  }
  const bool pending = pending_activation_;
  pending_activation_ = false;
  if (Session()) Session()->ApplyPendingConnect();
  // A pending open outside design stays pending without a session and is dropped silently with a
  // disconnected one. Explicit opens and closes go straight to the framework.
  if (Value && pending && !designing) {
    // A stored activation waits for a session that can run the query.
    if (Session() == nullptr) {
      pending_activation_ = true;
      return;
    }
    if (!Session()->Connected()) return;
  }
  TDataSet::SetActive(Value);
}

void TOracleDataSet::Loaded() {
  TDataSet::Loaded();
  if (!pending_activation_) return;
  // At design time an open error goes to HandleException so loading completes; at runtime it
  // propagates.
  if (ComponentState().Contains(csDesigning)) {
    try {
      SetActive(true);
    } catch (...) {
      HandleException(std::current_exception());
    }
    return;
  }
  SetActive(true);
}

void TOracleDataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TDataSet::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == master_) {
    master_ = nullptr;
    master_link_.SetDataSource(nullptr);
  }
}

void TOracleDataSet::DefineProperties(TFiler* Filer) {
  TDataSet::DefineProperties(Filer);
  // Each binary block is written only when it has entries.
  Filer->DefineBinaryProperty(
      "Variables.Data", [this](TStream& Stream) { Variables()->ReadData(Stream); },
      [this](TStream& Stream) { Variables()->WriteData(Stream); }, Variables()->Count() > 0);
  Filer->DefineBinaryProperty(
      "QBEDefinition.QBEFieldDefs",
      [this](TStream& Stream) { qbe_definition_.ReadFieldDefs(Stream); },
      [this](TStream& Stream) { qbe_definition_.WriteFieldDefs(Stream); },
      qbe_definition_.FieldCount() > 0);
}

// ---------------------------------------------------------------- the session

void TOracleDataSet::SessionDisconnecting(TOracleSession*) {
  // A detachable set stays open, detached, across the disconnect.
  if (!detachable_) Close();
}

void TOracleDataSet::SessionDestroying(TOracleSession* Session) {
  // Clearing the pointer keeps the destructor from unregistering with a dead session. Both queries
  // drop the session even when the set stays open.
  if (registered_session_ == Session) registered_session_ = nullptr;
  if (!detachable_) Close();
  main_query_->SetSession(nullptr);
  if (cursor_query_) cursor_query_->SetSession(nullptr);
}

void TOracleDataSet::SessionDisconnected(TOracleSession*) {
  // Open sets tell their controls so that they redraw as detached.
  if (Active()) DataEvent(deDataSetChange, 0);
}

// Must run inside a catch block; it hands the exception in flight to HandleException.
void TOracleDataSet::InternalHandleException() { HandleException(std::current_exception()); }
