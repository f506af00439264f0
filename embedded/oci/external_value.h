// Conversions between the client's external data types (SQLT_* buffers of binds and defines) and
// the engine's Values, with the conversions Oracle performs between them: numbers to and from text
// in Oracle's formatting, DATEs through the session's date format, RAW as hexadecimal text.
// Stateless functions; usable from any thread. Failures throw OraError.
#pragma once

#include <cstdint>
#include <string>

#include "embedded/engine/time_zone.h"
#include "embedded/engine/value.h"
#include "embedded/oci/date_format.h"
#include "embedded/oci/timestamp_text.h"
#include "ociapi/oci_types.h"

namespace ociembedded::oci {

struct ConversionContext {
  std::string date_format{kDefaultDateFormat};
  std::string timestamp_format{kDefaultTimestampFormat};  // zoned values add " TZR"
  OraDate today = Today();
  TimeZone time_zone;  // the session's: zoneless values meeting zoned descriptors
};

// Whether `dty` is an external type this library converts (binds and defines).
bool IsSupportedExternalType(ub2 dty);

// One bind element: `length` bytes at `data` (the actual length when the client gave one,
// otherwise the buffer size). Throws ORA-01460 for an unsupported type, ORA-01722 for a bad NUMBER.
Value ValueFromExternal(ub2 dty, const void* data, uint32_t length, const ConversionContext& ctx);

// What a define or output bind element received.
struct ExternalResult {
  uint32_t length = 0;  // bytes written: the actual length reported to the client
  ub2 rcode = 0;        // 0, or 1406 when the value was truncated
  sb2 indicator = 0;    // 0, or the untruncated length (-2 if it does not fit) on truncation
};

// Writes a non-null `value` into one element of `capacity` bytes. Throws ORA-01722 (text that is no
// number), ORA-00932 (inconsistent types), ORA-01455 (integer overflow), ORA-01460 and the date
// format errors.
ExternalResult ValueToExternal(const Value& value, ub2 dty, void* data, uint32_t capacity,
                               const ConversionContext& ctx);

// The value as Oracle shows it in a character buffer.
std::string ValueToText(const Value& value, const ConversionContext& ctx);

// Oracle's 7-byte DATE.
void EncodeOracleDate(const OraDate& d, uint8_t out[7]);
OraDate DecodeOracleDate(const uint8_t in[7]);  // throws ORA-01843/01847/01850/01851/01852

}  // namespace ociembedded::oci
