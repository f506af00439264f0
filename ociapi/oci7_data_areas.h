// The OCI7 data areas: the 64-byte logon and cursor data areas and the 256-byte host data area that
// the OCI7 calls take. Their size is what clients allocate; the inner layout is ours, shared by the
// client layer and the embedded library. The published fields (return code, function code, rows
// processed, parse error offset, ROWID parts) sit at fixed offsets; the rest belongs to the
// library. A data area is used by one thread at a time, like the connection it stands for.
#pragma once

#include "ociapi/oci_types.h"

OCIAPI_BEGIN_C

#define HDA_SIZE 256
#define LDA_SIZE 64
#define CDA_SIZE 64

// ROWID of the last row processed, in the four parts of the extended form.
typedef struct OCI7RowidParts {
  ub4 object_number;  // data object number; 0 for a restricted ROWID
  ub4 block_number;
  ub2 relative_file;
  ub2 row_number;
} OCI7RowidParts;

// Cursor data area. Also the shape of the logon data area (only rc, ft and the library part are
// meaningful there).
struct cda_def {
  ub2 rc;               // ORA error number of the last call, 0 on success
  ub2 ft;               // SQL function code of the parsed statement
  ub4 rpc;              // rows processed
  ub2 peo;              // parse error offset
  ub1 fc;               // OCI7 function code of the last call
  ub1 wrn;              // warning flags
  ub4 flags;            // library flags
  OCI7RowidParts rid;   // ROWID of the last row processed
  void* library_state;  // the library's cursor or connection object
  ub1 reserved[24];
};
typedef struct cda_def Cda_Def;
typedef struct cda_def Lda_Def;

// Host data area: opaque to the client, zero-filled before the logon.
struct hda_def {
  ub1 bytes[HDA_SIZE];
};
typedef struct hda_def Hda_Def;

OCIAPI_STATIC_ASSERT(sizeof(Cda_Def) == CDA_SIZE, "the cursor data area is 64 bytes");
OCIAPI_STATIC_ASSERT(sizeof(Lda_Def) == LDA_SIZE, "the logon data area is 64 bytes");
OCIAPI_STATIC_ASSERT(sizeof(Hda_Def) == HDA_SIZE, "the host data area is 256 bytes");

OCIAPI_END_C
