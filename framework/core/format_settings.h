// TFormatSettings: the separators, date/time formats, names and currency layout that number and
// date conversion use. Every conversion function takes an optional settings argument; without it,
// the process-wide FormatSettings() is used.
// Defaults are locale-neutral: decimal '.', thousands ',', dates "yyyy-mm-dd", times "hh:nn:ss",
// English names, currency "$". The program sets its own values at start-up; the default object is
// read from any thread but must only be changed before other threads use it.
#pragma once

#include <array>
#include <string>

struct TFormatSettings {
  // Separators are single ASCII characters; '\0' as ThousandSeparator means "none".
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '-';
  char TimeSeparator = ':';
  char ListSeparator = ',';

  std::string ShortDateFormat = "yyyy-mm-dd";
  std::string LongDateFormat = "d mmmm yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";

  // Index 0 is January / Sunday.
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames{"January",   "February", "March",    "April",
                                             "May",       "June",     "July",     "August",
                                             "September", "October",  "November", "December"};
  std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};

  // Two-digit years: 0 puts them in the current century; N > 0 picks the century that keeps the
  // year within the N years before the current one (or later).
  int TwoDigitYearCenturyWindow = 50;

  // Money: CurrencyFormat 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"; NegCurrFormat 0..15 as the framework
  // numbers them (0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-",
  // 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $", 14 "($ 1)", 15 "(1 $)").
  std::string CurrencyString = "$";
  int CurrencyFormat = 0;
  int NegCurrFormat = 1;
  int CurrencyDecimals = 2;
};

// The process-wide settings used when none are passed.
TFormatSettings& FormatSettings();
