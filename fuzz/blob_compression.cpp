// Fuzz target for the BLOB codec, whose compressed values come from the database. Decoding any
// bytes either succeeds with exactly the stated length or raises EReadError, and never allocates
// more than the code could describe; compressing any bytes and decoding the result gives them back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "oracle/dataset/blob_compression.h"

namespace {

std::uint32_t LengthField(const std::string& code) {
  std::uint32_t length = 0;
  for (int i = 3; i >= 0; --i) length = (length << 8) | std::uint8_t(code[i]);
  return length;
}

void Decode(const std::string& code) {
  TStringStream source(code), dest;
  try {
    DecompressBlob(source, dest);
  } catch (const EReadError&) {
    if (source.Position() != 0 || dest.Size() != 0) std::abort();
    return;
  }
  const std::uint64_t length = LengthField(code);
  if (std::uint64_t(dest.Size()) != length || length > (code.size() - 4) * 48) std::abort();
  if (source.Position() < 4 || source.Position() > source.Size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string input(reinterpret_cast<const char*>(Data), Size);

  Decode(input);
  if (Size > 4) {
    // Most lengths of random input are refused at once; a length the code could hold makes the
    // decoder run.
    std::string code = input;
    const std::uint32_t length = LengthField(code) % std::uint32_t((Size - 4) * 8 + 1);
    for (int i = 0; i < 4; ++i) code[i] = char(length >> (8 * i));
    Decode(code);
  }

  const std::string stored = CompressedBlobValue(input);
  if (!IsCompressedBlob(stored) || PlainBlobValue(stored) != input) std::abort();
  return 0;
}
