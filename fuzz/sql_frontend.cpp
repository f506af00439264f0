// Fuzz target: the Oracle SQL front end (tokenizer, parser, statement classification) must
// reject any text with an OraError and never crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "embedded/engine/ora_error.h"
#include "embedded/sql/lexer.h"
#include "embedded/sql/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view sql(reinterpret_cast<const char*>(data), size);
  try {
    ociembedded::sql::Tokenize(sql);
    auto r = ociembedded::sql::Parse(sql);
    ociembedded::sql::StatementTypeOf(*r.stmt);
    ociembedded::sql::FunctionCodeOf(*r.stmt);
    for (const auto& b : r.binds)
      if (b.offset < 0 || static_cast<size_t>(b.offset) >= size) __builtin_trap();
  } catch (const ociembedded::OraError& e) {
    if (e.ParseOffset() < 0 || static_cast<size_t>(e.ParseOffset()) > size) __builtin_trap();
  }
  return 0;
}
