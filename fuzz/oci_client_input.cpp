// What the embedded client library reads from a client: SQL texts (placeholders, statement type),
// numeric and date texts, ROWID texts and raw bind buffers of every external type. The first byte
// picks the external type; the rest, split at the first newline, is format and data.
#include <cstdint>
#include <string>
#include <string_view>

#include "embedded/engine/ora_error.h"
#include "embedded/oci/date_format.h"
#include "embedded/oci/decimal_number.h"
#include "embedded/oci/external_value.h"
#include "embedded/oci/rowid_descriptor.h"
#include "embedded/oci/sql_text_scan.h"

using namespace ociembedded;
using namespace ociembedded::oci;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  ScanPlaceholders(all);
  StatementTypeOf(all);
  NormalizeBindName(all);
  if (auto d = ParseDecimal(all)) {
    FormatDecimal(*d);
    ValueFromDecimal(*d);
    EncodeOracleNumber(*d);
  }
  if (auto r = ParseRowid(all)) FormatRowid(*r);
  if (size > 0) {
    if (auto d = DecodeOracleNumber(data, size)) FormatDecimal(*d);
  }
  if (size == 0) return 0;
  ConversionContext ctx;
  ctx.today = OraDate{};
  ub2 dty = data[0];
  std::string_view rest = all.substr(1);
  size_t newline = rest.find('\n');
  std::string_view format =
      newline == std::string_view::npos ? "DD-MON-RR" : rest.substr(0, newline);
  std::string_view text = newline == std::string_view::npos ? rest : rest.substr(newline + 1);
  try {
    FormatDate(ParseDate(text, format, ctx.today), format);
  } catch (const OraError&) {
  }
  try {
    std::string buffer(text);
    Value v = ValueFromExternal(dty, buffer.data(), static_cast<uint32_t>(buffer.size()), ctx);
    char out[64];
    for (ub2 out_type : {SQLT_STR, SQLT_CHR, SQLT_AFC, SQLT_VNU, SQLT_DAT, SQLT_BIN, SQLT_INT}) {
      try {
        ValueToExternal(v, out_type, out, out_type == SQLT_INT ? 8 : sizeof out, ctx);
      } catch (const OraError&) {
      }
    }
  } catch (const OraError&) {
  }
  return 0;
}
