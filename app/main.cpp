// The program: the application object, the main window (the first form, so the main form), the
// data module, the window wired to the module's data sources, and the message loop, in which the
// window is shown and its show handler logs on and opens the record sets.
#include <QApplication>

#include "app/rozwiazania_dm_form.h"
#include "app/rozwiazania_form.h"
#include "framework/core/module_state.h"
#include "framework/gui/application.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  {
    TApplication& app = *Application();
    app.SetTitle("Rozwiązania");
    auto* form = app.CreateForm<TRozwiazaniaForm>();
    auto* module = new TRozwiazaniaDMForm(&app);  // owned by the application
    form->Bind(module);
    app.Run();
  }
  ShutdownModules();
  return 0;
}
