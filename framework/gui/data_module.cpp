/*
 * DoCreate fires OnCreate at most once; the destructor calls Destroying, then OnDestroy, handing
 * its exceptions to HandleEventException instead of letting them leave the destructor.
 */
#include "framework/gui/data_module.h"

#include "framework/gui/control_host.h"

TDataModule::TDataModule(TComponent* AOwner) : TComponent(AOwner) {}

TDataModule::~TDataModule() {
  Destroying();
  if (!OnDestroy) return;
  try {
    OnDestroy(this);
  } catch (...) {
    HandleEventException(std::current_exception());
  }
}

void TDataModule::DoCreate() {
  if (created_) return;
  created_ = true;
  if (OnCreate) OnCreate(this);
}
