/*
 * Builds ORA error text: each line is "ORA-", the code padded to five digits, a colon and the
 * text, and AddLine appends further lines after a newline.
 */
#include "embedded/engine/ora_error.h"

#include <cstdio>

namespace ociembedded {
namespace {

std::string Line(int code, const std::string& text) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
  return prefix + text;
}

}  // namespace

OraError::OraError(int code, const std::string& text, int parse_offset)
    : code_(code), text_(Line(code, text)), parse_offset_(parse_offset) {}

void OraError::AddLine(int code, const std::string& text) { text_ += "\n" + Line(code, text); }

}  // namespace ociembedded
