// Formatting and parsing of TDateTime values with a TFormatSettings.
// FormatDateTime specifiers (case-insensitive): c d dd ddd dddd ddddd dddddd e ee g gg m mm mmm
// mmmm y yy yyyy h hh n nn s ss z zzz t tt am/pm a/p ampm / : and 'quoted' or "quoted" text; m or
// mm right after an h or hh specifier means minutes. An empty format means "c". Parsing follows the
// order of day, month and year in ShortDateFormat (a missing year is the current one), takes
// DateSeparator and TimeSeparator, two-digit years through TwoDigitYearCenturyWindow, and times as
// h[:n[:s[.z]]] with an AM/PM marker before or after (an hour alone needs the marker). Blanks
// around the text are ignored. Pure functions, any thread (the current year comes from the clock
// hook of datetime.h).
#pragma once

#include <string>
#include <string_view>

#include "framework/core/datetime.h"
#include "framework/core/format_settings.h"

std::string FormatDateTime(std::string_view Format, TDateTime DateTime);
std::string FormatDateTime(std::string_view Format, TDateTime DateTime,
                           const TFormatSettings& Settings);

std::string DateToStr(TDateTime Date);  // "ddddd"
std::string DateToStr(TDateTime Date, const TFormatSettings& Settings);
std::string TimeToStr(TDateTime Time);  // "tt"
std::string TimeToStr(TDateTime Time, const TFormatSettings& Settings);
// "ddddd" followed by " tt" when the value has a time of day.
std::string DateTimeToStr(TDateTime DateTime);
std::string DateTimeToStr(TDateTime DateTime, const TFormatSettings& Settings);

// EConvertError "'<text>' is not a valid date" / "... valid time" / "... valid date and time".
TDateTime StrToDate(std::string_view S);
TDateTime StrToDate(std::string_view S, const TFormatSettings& Settings);
TDateTime StrToTime(std::string_view S);
TDateTime StrToTime(std::string_view S, const TFormatSettings& Settings);
TDateTime StrToDateTime(std::string_view S);
TDateTime StrToDateTime(std::string_view S, const TFormatSettings& Settings);

bool TryStrToDate(std::string_view S, TDateTime& Value);
bool TryStrToDate(std::string_view S, TDateTime& Value, const TFormatSettings& Settings);
bool TryStrToTime(std::string_view S, TDateTime& Value);
bool TryStrToTime(std::string_view S, TDateTime& Value, const TFormatSettings& Settings);
bool TryStrToDateTime(std::string_view S, TDateTime& Value);
bool TryStrToDateTime(std::string_view S, TDateTime& Value, const TFormatSettings& Settings);

TDateTime StrToDateDef(std::string_view S, TDateTime Default);
TDateTime StrToDateTimeDef(std::string_view S, TDateTime Default);
