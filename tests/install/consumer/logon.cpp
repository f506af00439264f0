// Logs on through the installed data-access layer to an embedded database and prints the user the
// server reports: logon <client library> <user/password@database>.
#include <exception>
#include <iostream>

#include "oracle/client/client_library.h"
#include "oracle/query/query.h"
#include "oracle/session/oracle_shutdown.h"
#include "oracle/session/session.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: logon <client library> <user/password@database>\n";
    return 2;
  }
  int status = 0;
  SetOCIDLL(argv[1]);
  {
    TOracleSession session(nullptr);
    try {
      session.SetLogonUsername(argv[2]);
      session.LogOn();
      TOracleQuery query(nullptr);
      query.SetSession(&session);
      query.SQL()->SetText("select user, 6 * 7 from dual");
      query.Execute();
      std::cout << query.FieldAsString(0) << " " << query.FieldAsString(1) << "\n";
      session.LogOff();
    } catch (const std::exception& e) {
      std::cerr << "logon: " << e.what() << "\n";
      status = 1;
    }
  }
  ShutdownOracle();
  return status;
}
