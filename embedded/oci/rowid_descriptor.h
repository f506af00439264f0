// RowidDescriptor (OCI_DTYPE_ROWID): a ROWID as the four parts of the documented layout
// (ociapi/oci_rowid.h), which is what the client's OCIRowid* points to. Converts to and from the
// 18-character text (and the restricted "BBBBBBBB.RRRR.FFFF" form). Used by one thread at a time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "embedded/oci/handle.h"
#include "ociapi/oci_rowid.h"

namespace ociembedded::oci {

// nullopt when the text is no ROWID.
std::optional<OCIRowidLayout> ParseRowid(std::string_view text);
std::string FormatRowid(const OCIRowidLayout& rowid);

class RowidDescriptor : public Handle {
 public:
  static constexpr ub4 kType = OCI_DTYPE_ROWID;
  explicit RowidDescriptor(Handle* env) : Handle(kType, env) {
    layout_.magic = OCIEMBEDDED_ROWID_MAGIC;
  }
  const void* ClientAddress() const override { return &layout_; }
  OCIRowidLayout& Layout() { return layout_; }

 private:
  OCIRowidLayout layout_{};
};

}  // namespace ociembedded::oci
