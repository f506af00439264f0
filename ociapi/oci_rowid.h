// The layout of the ROWID descriptor (OCI_DTYPE_ROWID) of the embedded client library: an OCIRowid*
// it hands out points to this record, filled by OCIAttrGet(OCI_ATTR_ROWID). The client layer reads
// the four parts of the ROWID from it to build the ROWID text. With another client library the
// layout is unknown and the client layer uses OCIRowidToChar instead. Read it on the thread that
// made the call that filled it.
#pragma once

#include "ociapi/oci_types.h"

OCIAPI_BEGIN_C

// Marks a descriptor as laid out as below ("ROWD").
#define OCIEMBEDDED_ROWID_MAGIC 0x524F5744u

typedef struct OCIRowidLayout {
  ub4 magic;          // OCIEMBEDDED_ROWID_MAGIC
  ub4 object_number;  // data object number; 0 means a restricted ROWID
  ub4 block_number;
  ub2 relative_file;
  ub2 row_number;
  ub4 filled;  // 1 once a ROWID was stored, 0 for a fresh descriptor
} OCIRowidLayout;

OCIAPI_STATIC_ASSERT(sizeof(OCIRowidLayout) == 20, "the ROWID descriptor layout is fixed");

OCIAPI_END_C
