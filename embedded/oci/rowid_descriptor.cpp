/*
 * Converts between OCIRowidLayout and ROWID text. The extended form is 18 base-64 digits, most
 * significant first: 6 for the object, 3 for the file, 6 for the block and 3 for the row. The
 * restricted form is hexadecimal block.row.file, with dots at positions 8 and 13. FormatRowid
 * writes the extended form whenever object_number is nonzero, and the restricted form otherwise.
 */
#include "embedded/oci/rowid_descriptor.h"

#include <cstdio>
#include <cstring>

namespace ociembedded::oci {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::optional<uint64_t> Base64Part(std::string_view s) {
  uint64_t v = 0;
  for (char c : s) {
    // A NUL character would match the alphabet's terminator in strchr, so it is rejected
    // explicitly.
    const char* p = c ? std::strchr(kAlphabet, c) : nullptr;
    if (p == nullptr) return std::nullopt;
    // Example: "BA" gives 1 * 64 + 0 = 64.
    v = v * 64 + static_cast<uint64_t>(p - kAlphabet);
  }
  return v;
}

std::string Base64(uint64_t v, int width) {
  std::string out(static_cast<size_t>(width), 'A');
  for (int i = width - 1; i >= 0; --i) {
    // Digits are filled from the right with the low 6 bits each; for example, 64 at width 3 gives
    // "ABA".
    out[static_cast<size_t>(i)] = kAlphabet[v & 63];
    v >>= 6;
  }
  return out;
}

std::optional<uint64_t> HexPart(std::string_view s) {
  uint64_t v = 0;
  for (char c : s) {
    int d = (c >= '0' && c <= '9')   ? c - '0'
            : (c >= 'A' && c <= 'F') ? c - 'A' + 10
            : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                     : -1;
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<uint64_t>(d);
  }
  return v;
}

}  // namespace

std::optional<OCIRowidLayout> ParseRowid(std::string_view text) {
  OCIRowidLayout r{};
  // These fields are set before validation but are returned only on success.
  r.magic = OCIEMBEDDED_ROWID_MAGIC;
  r.filled = 1;
  if (text.size() != 18) return std::nullopt;
  // Dots at 8 and 13 select the restricted form. Any other text is read as base 64, where a '.'
  // fails the parse.
  if (text[8] == '.' && text[13] == '.') {
    // Restricted form: block.row.file in hexadecimal.
    auto block = HexPart(text.substr(0, 8)), row = HexPart(text.substr(9, 4)),
         file = HexPart(text.substr(14, 4));
    if (!block || !row || !file) return std::nullopt;
    r.block_number = static_cast<ub4>(*block);
    r.row_number = static_cast<ub2>(*row);
    r.relative_file = static_cast<ub2>(*file);
    return r;
  }
  auto object = Base64Part(text.substr(0, 6)), file = Base64Part(text.substr(6, 3)),
       block = Base64Part(text.substr(9, 6)), row = Base64Part(text.substr(15, 3));
  if (!object || !file || !block || !row) return std::nullopt;
  r.object_number = static_cast<ub4>(*object);
  r.relative_file = static_cast<ub2>(*file);
  r.block_number = static_cast<ub4>(*block);
  r.row_number = static_cast<ub2>(*row);
  return r;
}

std::string FormatRowid(const OCIRowidLayout& r) {
  if (r.object_number != 0)
    return Base64(r.object_number, 6) + Base64(r.relative_file, 3) + Base64(r.block_number, 6) +
           Base64(r.row_number, 3);
  char buf[32];
  // The fixed widths 8, 4 and 4 keep the text at 18 characters whenever each part fits its width.
  std::snprintf(buf, sizeof buf, "%08X.%04X.%04X", r.block_number, r.row_number, r.relative_file);
  return buf;
}

}  // namespace ociembedded::oci
