// ErrorStack: the error records an OCI call leaves behind (ORA number and "ORA-nnnnn: text" per
// record, plus the parse error offset), read back with OCIErrorGet. ErrorHandle (OCI_HTYPE_ERROR)
// carries one; the environment carries one for calls that have no error handle.
// Used by the thread making the call on that handle.
#pragma once

#include <string>
#include <vector>

#include "embedded/engine/ora_error.h"
#include "embedded/oci/handle.h"

namespace ociembedded::oci {

class ErrorStack {
 public:
  struct Record {
    int code = 0;
    std::string text;
  };

  void Clear() {
    records_.clear();
    parse_offset_ = 0;
  }
  // Record 1 holds the whole message (every line, as the client shows it); each further line of a
  // multi-line message is also a record of its own, with its own number.
  void Set(const OraError& e);
  void Set(int code, const std::string& text_without_prefix) {
    Set(OraError(code, text_without_prefix));
  }
  const std::vector<Record>& Records() const { return records_; }
  int ParseOffset() const { return parse_offset_; }

 private:
  std::vector<Record> records_;
  int parse_offset_ = 0;
};

class ErrorHandle : public Handle {
 public:
  static constexpr ub4 kType = OCI_HTYPE_ERROR;
  explicit ErrorHandle(Handle* env) : Handle(kType, env) {}
  ErrorStack& Errors() { return errors_; }

 private:
  ErrorStack errors_;
};

}  // namespace ociembedded::oci
