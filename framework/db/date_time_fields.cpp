/*
 * Converts between TDateTime values (whole days plus the time of day as a fraction) and the native
 * buffers of date, time and date-time fields. TDateTimeField picks the buffer layout from
 * DataType. ftDateTime uses a millisecond double, ftDate a 32-bit day number and ftTime 32-bit
 * milliseconds of the day. ReadValue decodes a buffer and SetAsDateTimeImpl encodes one. Text
 * input is trimmed, parsed by type and routed through SetAsDateTimeImpl, so every write path
 * passes its range check.
 */
#include "framework/db/date_time_fields.h"

#include <cmath>
#include <cstring>

#include "framework/core/date_format.h"
#include "framework/core/format_settings.h"
#include "framework/core/string_utils.h"

double DateTimeToMSecs(TDateTime Value) {
  const double days = std::trunc(Value);
  // fabs keeps the time part positive before the epoch, so -1.25 gives days -1 and time 0.25 of
  // MSecsPerDay, which is added to the shifted day count.
  const double time = std::round(std::fabs(Value - days) * MSecsPerDay);
  return (days + DateDelta) * MSecsPerDay + time;
}

TDateTime MSecsToDateTime(double MSecs) {
  // floor keeps the remainder within [0, MSecsPerDay) for any input; the -1.25 above comes back as
  // date -1 and time 0.25 of a day, returned as -1.25.
  const double days = std::floor(MSecs / MSecsPerDay);
  const double time = MSecs - days * MSecsPerDay;
  const double date = days - DateDelta;
  // Before the epoch the time of day is subtracted (the sign covers both parts).
  return date < 0 ? date - time / MSecsPerDay : date + time / MSecsPerDay;
}

TDateTimeField::TDateTimeField(TComponent* AOwner) : TDateTimeField(AOwner, ftDateTime) {}

TDateTimeField::TDateTimeField(TComponent* AOwner, TFieldType Type) : TField(AOwner) {
  SetDataType(Type);
}

// Must match the layouts written in SetAsDateTimeImpl: eight bytes for the double, four for the
// 32-bit forms.
int TDateTimeField::DataSize() const { return DataType() == ftDateTime ? 8 : 4; }

bool TDateTimeField::AcceptsType(TFieldType Type) const {
  // A date-time field also binds to ftTimeStamp columns.
  return Type == DataType() || (DataType() == ftDateTime && Type == ftTimeStamp);
}

bool TDateTimeField::ReadValue(TDateTime& Value) const {
  // Eight zeroed bytes fit every layout; GetData fills only DataSize of them.
  unsigned char raw[8] = {};
  // false means null, and Value is then left as the caller set it.
  if (!GetData(raw)) return false;
  if (DataType() == ftDateTime) {
    double ms = 0;
    std::memcpy(&ms, raw, 8);
    Value = MSecsToDateTime(ms);
  } else {
    int32_t v = 0;
    std::memcpy(&v, raw, 4);
    // Date fields store the day number shifted by DateDelta; time fields store milliseconds since
    // midnight, so the result has a zero date part.
    Value = DataType() == ftDate ? static_cast<double>(v - DateDelta)
                                 : static_cast<double>(v) / MSecsPerDay;
  }
  return true;
}

TDateTime TDateTimeField::GetAsDateTime() const {
  TDateTime v = 0;
  // A null value reads as 0 because the result of ReadValue is ignored here.
  ReadValue(v);
  return v;
}

Variant TDateTimeField::GetAsVariant() const {
  TDateTime v = 0;
  if (!ReadValue(v)) return Null();
  return VarFromDateTime(v);
}

void TDateTimeField::SetAsDateTimeImpl(TDateTime Value) {
  // InvalidValue does not return, so non-finite or out-of-range values never reach the buffer.
  if (!std::isfinite(Value) || std::fabs(Value) > 3e6)
    InvalidValue(std::to_string(Value), "date and time");
  unsigned char raw[8] = {};
  if (DataType() == ftDateTime) {
    const double ms = DateTimeToMSecs(Value);
    std::memcpy(raw, &ms, 8);
  } else if (DataType() == ftDate) {
    // The time of day is dropped: 1.75 is stored as day 1 plus DateDelta.
    const int32_t days = static_cast<int32_t>(std::trunc(Value)) + DateDelta;
    std::memcpy(raw, &days, 4);
  } else {
    const int32_t ms = TimeOfDayMSecs(Value);
    std::memcpy(raw, &ms, 4);
  }
  SetData(raw);
}

void TDateTimeField::SetAsStringImpl(const std::string& Value) {
  const std::string s = Trim(Value);
  // Blank or all-whitespace text sets the field to null instead of failing to parse.
  if (s.empty()) {
    Clear();
    return;
  }
  TDateTime v = 0;
  bool ok = false;
  switch (DataType()) {
    case ftDate:
      ok = TryStrToDate(s, v);
      break;
    case ftTime:
      ok = TryStrToTime(s, v);
      break;
    default:
      ok = TryStrToDateTime(s, v);
      break;
  }
  // The message quotes the text as given, before trimming.
  if (!ok)
    InvalidValue(Value,
                 DataType() == ftDate ? "date" : (DataType() == ftTime ? "time" : "date and time"));
  SetAsDateTimeImpl(v);
}

void TDateTimeField::GetText(std::string& Text, bool DisplayText) const {
  TDateTime v = 0;
  if (!ReadValue(v)) {
    Text.clear();
    return;
  }
  // DisplayFormat applies only to display text; edit text always uses the type's standard format.
  if (DisplayText && !display_format_.empty()) {
    Text = FormatDateTime(display_format_, v);
    return;
  }
  switch (DataType()) {
    case ftDate:
      Text = DateToStr(v);
      break;
    case ftTime:
      Text = TimeToStr(v);
      break;
    default:
      Text = DateTimeToStr(v);
      break;
  }
}
