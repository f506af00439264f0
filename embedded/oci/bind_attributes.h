// The attributes of a bind handle (OCI_ATTR_CHARSET_FORM, OCI_ATTR_CHARSET_ID,
// OCI_ATTR_MAXDATA_SIZE) as OCIAttrSet and OCIAttrGet see them. Called by those entry points
// under the caller's thread; the handle belongs to its statement.
#pragma once

#include "embedded/oci/bind_handle.h"

namespace ociembedded::oci {

// False when `attr` is not a bind attribute; throws OraError for a missing or invalid value.
bool GetBindAttribute(const BindHandle& b, ub4 attr, void* value, ub4* size);
bool SetBindAttribute(BindHandle& b, ub4 attr, const void* value);

}  // namespace ociembedded::oci
