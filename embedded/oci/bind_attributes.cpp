/*
 * Exposes the charset form, charset id and maximum data size of a BindHandle to the attribute
 * calls. Each getter writes its field through PutAttribute in the attribute's width, and each
 * setter reads it through TakeAttribute, so a null value pointer raises ORA-01009 in both
 * directions. Both functions return false for any other attribute.
 */
#include "embedded/oci/bind_attributes.h"

#include <cstring>

#include "embedded/engine/ora_error.h"
#include "embedded/oci/attribute_value.h"

namespace ociembedded::oci {
namespace {

// The character sets this library reports: every text is UTF-8, national text included.
constexpr ub2 kDatabaseCharset = 873;   // AL32UTF8
constexpr ub2 kNationalCharset = 2000;  // AL16UTF16

}  // namespace

bool GetBindAttribute(const BindHandle& b, ub4 attr, void* value, ub4* size) {
  switch (attr) {
    case OCI_ATTR_CHARSET_FORM:
      PutAttribute<ub1>(value, size, b.charset_form);
      return true;
    case OCI_ATTR_CHARSET_ID:
      // An unset id (0) is reported as the default for the form: a bind set to SQLCS_NCHAR reads
      // back kNationalCharset, and any other form reads back kDatabaseCharset. An explicit id
      // always wins.
      PutAttribute<ub2>(value, size,
                        b.charset_id != 0 ? b.charset_id
                                          : (b.charset_form == SQLCS_NCHAR ? kNationalCharset
                                                                           : kDatabaseCharset));
      return true;
    case OCI_ATTR_MAXDATA_SIZE:
      PutAttribute<sb4>(value, size, b.maxdata_size);
      return true;
    default:
      return false;
  }
}

bool SetBindAttribute(BindHandle& b, ub4 attr, const void* value) {
  switch (attr) {
    case OCI_ATTR_CHARSET_FORM: {
      ub1 form = TakeAttribute<ub1>(value);
      if (form < SQLCS_IMPLICIT || form > SQLCS_FLEXIBLE)
        throw OraError(12715, "invalid character set specified");
      b.charset_form = form;
      return true;
    }
    case OCI_ATTR_CHARSET_ID:
      // Any id is stored as given; storing 0 restores the form-based default above.
      b.charset_id = TakeAttribute<ub2>(value);
      return true;
    case OCI_ATTR_MAXDATA_SIZE: {
      sb4 limit = TakeAttribute<sb4>(value);
      // Zero is accepted and means no limit; only a negative limit is refused.
      if (limit < 0) throw OraError(1009, "missing mandatory parameter");
      b.maxdata_size = limit;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace ociembedded::oci
