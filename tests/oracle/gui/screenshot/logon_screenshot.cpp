// Renders the logon dialog offscreen into a PNG, for the documentation:
// logon_screenshot <output.png>. The dialog is shown by TOracleLogon::Execute as in the program,
// against the embedded client (so "Connect as" is offered), with a history entry.
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "framework/gui/custom_form.h"
#include "oracle/client/client_library.h"
#include "oracle/gui/logon_form.h"
#include "oracle/gui/oracle_logon.h"
#include "oracle/session/session.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: logon_screenshot <output.png>\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QApplication::setStyle("Fusion");
  SetOCIDLL(OCI_EMBEDDED_LIBRARY);

  TOracleSession session(nullptr);
  session.SetLogonUsername("scott");
  session.SetLogonDatabase("students");
  TOracleLogon logon(nullptr);
  logon.SetSession(&session);
  logon.SetOptions({ldDatabase, ldConnectAs, ldLogonHistory});
  LogonHistory().Add("scott", "", "students", "", true, false);
  bool saved = false;
  TScopedShowModalHook hook([&](TCustomForm& Form) {
    Form.Show();
    QApplication::processEvents();
    saved = Form.Widget()->grab().toImage().save(argv[1]);
    Form.Hide();
    return mrCancel;
  });
  logon.Execute();
  if (!saved) std::fprintf(stderr, "could not write %s\n", argv[1]);
  return saved ? 0 : 1;
}
