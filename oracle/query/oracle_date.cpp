/*
 * Converts between TDateTime and the 7-byte DATE layout by offsetting each field. Decoding falls
 * back to fixed values instead of raising.
 */
#include "oracle/query/oracle_date.h"

namespace {
constexpr double kNoDate = -693594.0;
}

TOracleDateBytes EncodeOracleDate(TDateTime Value) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  DecodeDateTime(Value, year, month, day, hour, minute, second, msec);
  // Year 1234 becomes 112 and 134, and hour 0, minute 0 and second 0 each become 1.
  return {static_cast<uint8_t>(year / 100 + 100),
          static_cast<uint8_t>(year % 100 + 100),
          static_cast<uint8_t>(month),
          static_cast<uint8_t>(day),
          static_cast<uint8_t>(hour + 1),
          static_cast<uint8_t>(minute + 1),
          static_cast<uint8_t>(second + 1)};
}

TDateTime DecodeOracleDate(const uint8_t* Bytes) {
  // Inverse of the encoding: 112 and 134 give 11200 + 134 - 10100 = 1234.
  int year = Bytes[0] * 100 + Bytes[1] - 10100;
  TDateTime date = kNoDate;
  if (year <= 0 || !TryEncodeDate(year, Bytes[2], Bytes[3], date)) date = kNoDate;
  TDateTime time = 0;
  if (!TryEncodeTime(Bytes[4] - 1, Bytes[5] - 1, Bytes[6] - 1, 0, time)) time = 0;
  // For a negative date part the time is subtracted, so the fraction still moves the value away
  // from zero. For example, kNoDate at noon gives -693594.5.
  return date >= 0 ? date + time : date - time;
}
