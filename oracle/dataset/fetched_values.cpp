/*
 * Converts fetched Oracle values into the record's native form without going through Variants. A
 * DATE's seven bytes are checked field by field and turned into milliseconds through a
 * civil-to-day-count conversion. A text element is copied, trimmed and capped in a single pass.
 */
#include "oracle/dataset/fetched_values.h"

#include <cstring>

#include "framework/core/datetime.h"

namespace {
// Days from 1970-01-01 of a proleptic Gregorian date (the well-known era-based algorithm).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Counts January and February as months of the previous year, so that a leap day falls at the
  // very end of the counting year.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
// Day number of 1899-12-30; subtracting it makes days count from that date, and DateDelta then
// moves the origin to the time stamp's own origin.
constexpr std::int64_t kEpochDays = DaysFromCivil(1899, 12, 30);

bool LeapYear(int Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

int DaysInMonth(int Year, int Month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return Month == 2 && LeapYear(Year) ? 29 : kDays[Month - 1];
}
}  // namespace

bool OracleDateToMSecs(const std::uint8_t* Bytes, double& MSecs) {
  // Century and year are each stored plus 100: the bytes 120 and 124 give 12000 + 124 - 10100 =
  // 2024.
  const int year = Bytes[0] * 100 + Bytes[1] - 10100;
  const int month = Bytes[2], day = Bytes[3];
  // Time fields are stored plus one, so a stored 1 means zero.
  const int hour = Bytes[4] - 1, minute = Bytes[5] - 1, second = Bytes[6] - 1;
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    return false;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
  const std::int64_t days = DaysFromCivil(year, unsigned(month), unsigned(day)) - kEpochDays;
  MSecs = static_cast<double>(days + DateDelta) * MSecsPerDay +
          ((hour * 60 + minute) * 60 + second) * 1000.0;
  return true;
}

int CopyFetchedText(const char* Element, std::size_t Capacity, bool Trim, char* Target,
                    std::size_t Size) {
  std::size_t length = strnlen(Element, Capacity);
  // The check covers the untrimmed text, so a trailing line feed is rejected even when Trim would
  // remove it.
  if (std::memchr(Element, '\n', length) != nullptr) return -1;
  if (Trim)
    while (length > 0 && static_cast<unsigned char>(Element[length - 1]) <= ' ') --length;
  // The text is trimmed before it is capped; Target must have room for Size + 1 bytes, because of
  // the terminator.
  if (length > Size) length = Size;
  std::memcpy(Target, Element, length);
  Target[length] = 0;
  return static_cast<int>(length);
}
