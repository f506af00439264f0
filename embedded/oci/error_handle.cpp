/*
 * Splits an OraError into the records OCIErrorGet reads back.
 */
#include "embedded/oci/error_handle.h"

#include <cstdlib>

namespace ociembedded::oci {
namespace {

// A line starting "ORA-" gives the number after it, so "ORA-06512: ..." gives 6512; any other line
// keeps the fallback.
int CodeOfLine(const std::string& line, int fallback) {
  if (line.size() > 4 && line.compare(0, 4, "ORA-") == 0) return std::atoi(line.c_str() + 4);
  return fallback;
}

}  // namespace

void ErrorStack::Set(const OraError& e) {
  records_.clear();
  parse_offset_ = e.ParseOffset();
  const std::string& text = e.Text();
  records_.push_back({e.Code(), text});
  // Each line after the first becomes an extra record, and empty lines are skipped.
  size_t start = text.find('\n');
  while (start != std::string::npos) {
    size_t next = text.find('\n', start + 1);
    std::string line = text.substr(start + 1, next == std::string::npos ? next : next - start - 1);
    if (!line.empty()) records_.push_back({CodeOfLine(line, e.Code()), line});
    start = next;
  }
}

}  // namespace ociembedded::oci
