// The whole of our Oracle Call Interface declarations: types and constants, entry points, the OCI7
// data areas and the embedded library's ROWID descriptor layout. Include this or the topic headers.
#pragma once

#include "ociapi/oci7_data_areas.h"
#include "ociapi/oci_functions.h"
#include "ociapi/oci_rowid.h"
#include "ociapi/oci_types.h"
