// ParamDescriptor (OCI_DTYPE_PARAM): the description of one select-list item handed out by
// OCIParamGet on a statement; read with OCIAttrGet. Belongs to its statement.
#pragma once

#include "embedded/engine/column_info.h"
#include "embedded/oci/handle.h"

namespace ociembedded::oci {

class ParamDescriptor : public Handle {
 public:
  static constexpr ub4 kType = OCI_DTYPE_PARAM;
  ParamDescriptor(Handle* statement, const ColumnInfo& column)
      : Handle(kType, statement), column_(column) {}
  const ColumnInfo& Column() const { return column_; }

 private:
  ColumnInfo column_;
};

}  // namespace ociembedded::oci
