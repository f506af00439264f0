// TDataModule: a non-visual container of components (sessions, record sets, data sources) with
// OnCreate and OnDestroy, created like a form by the program. Main thread only.
#pragma once

#include <functional>

#include "framework/core/component.h"

class TDataModule : public TComponent {
 public:
  explicit TDataModule(TComponent* AOwner);
  ~TDataModule() override;
  std::string ClassName() const override { return "TDataModule"; }

  // Fires OnCreate once; the creator calls it after the module's components are set up.
  void DoCreate();

  std::function<void(TObject* Sender)> OnCreate;
  std::function<void(TObject* Sender)> OnDestroy;

 private:
  bool created_ = false;
};
