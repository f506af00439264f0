// The five entry points of the transaction-server glue library, as the client layer resolves them
// (by name, beside the client library), declared once in ociapi/; this stand-in answers them from
// a pool of service contexts of the embedded client (never inside a distributed transaction).
// Thread-safe.
#pragma once

#include "ociapi/oramts.h"
