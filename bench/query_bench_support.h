// For the benchmarks of the data-access layer: a TOracleSession logged on to a database of the
// embedded client, loaded through the layer's own loader.
#pragma once

#include <string>

#include "oracle/client/client_library.h"
#include "oracle/session/session.h"

namespace oci_bench {

// The databases of OciSession have the administrator ADMIN/admin.
inline void LogOnEmbedded(TOracleSession& Session, const std::string& Database) {
  SetOCIDLL(OCIEMBEDDED_LIBRARY);
  Session.SetLogonUsername("ADMIN");
  Session.SetLogonPassword("admin");
  Session.SetLogonDatabase(Database);
  Session.LogOn();
}

}  // namespace oci_bench
