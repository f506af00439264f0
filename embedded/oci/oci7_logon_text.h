// Oci7Credentials: the user, password, database and privilege of the arguments of olog/orlon, where
// the user argument may carry the whole "user/password@database [as sysdba|sysoper]" text.
// A value; any thread.
#pragma once

#include <string>

#include "ociapi/oci_types.h"

namespace ociembedded::oci {

struct Oci7Credentials {
  std::string user, password, database;
  ub4 mode = OCI_DEFAULT;  // OCI_SYSDBA, OCI_SYSOPER
};

// The database argument, when not empty, wins over a database in the user argument.
Oci7Credentials ParseOci7Logon(std::string uid, std::string password, std::string database);

}  // namespace ociembedded::oci
