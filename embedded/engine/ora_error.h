// OraError: an Oracle error raised by the embedded engine. Carries the ORA number, the full message
// lines ("ORA-00942: table or view does not exist", possibly several lines joined by '\n', as
// OCIErrorGet returns them) and, for parse errors, the offset in the caller's statement text.
// A value; thrown by every engine call that fails. The OCI layer turns it into the error handle.
#pragma once

#include <exception>
#include <string>

namespace ociembedded {

class OraError : public std::exception {
 public:
  // `text` is the message without the "ORA-nnnnn: " prefix; the prefix is added here.
  OraError(int code, const std::string& text, int parse_offset = 0);

  int Code() const noexcept { return code_; }
  // Every line of the error stack, each "ORA-nnnnn: text", separated by '\n'.
  const std::string& Text() const noexcept { return text_; }
  int ParseOffset() const noexcept { return parse_offset_; }
  void SetParseOffset(int offset) noexcept { parse_offset_ = offset; }
  // Appends a further line of the stack (for example "ORA-06512: at line 3").
  void AddLine(int code, const std::string& text);
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  int code_;
  std::string text_;
  int parse_offset_;
};

}  // namespace ociembedded
