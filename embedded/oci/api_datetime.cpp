// Date-time descriptors: construct, read, assign and convert TIMESTAMP values to and from text.
// `hndl` is the environment or a user session; a session supplies its NLS_TIMESTAMP_FORMAT.
#include <cstring>

#include "embedded/engine/time_zone.h"
#include "embedded/oci/api_support.h"
#include "embedded/oci/datetime_descriptor.h"
#include "embedded/oci/user_session_handle.h"

using namespace ociembedded;
using namespace ociembedded::oci;

namespace {

// Only environment and user session handles may parent these calls; any other or unregistered
// pointer makes the call an invalid handle.
bool IsDateTimeParent(const void* hndl) {
  Handle* h = HandleRegistry::Instance().FindAny(hndl);
  return h != nullptr && (h->Type() == OCI_HTYPE_ENV || h->Type() == OCI_HTYPE_SESSION);
}

[[noreturn]] void BadArgument(int n) {
  // `n` is the 1-based position of the offending argument in the public signature.
  throw OraError(21560, "argument " + std::to_string(n) + " is null, invalid, or out of range");
}

// The default format: the session's when `hndl` is a connected session, else Oracle's default.
std::string DefaultFormat(const void* hndl, const DateTimeDescriptor& dt) {
  // A default-constructed context supplies the fallback format, and a connected session overwrites
  // it while holding its connection's mutex.
  ConversionContext ctx;
  if (auto* ses = Lookup<UserSessionHandle>(hndl); ses != nullptr && ses->GetConnection()) {
    std::lock_guard lock(ses->GetConnection()->Mutex());
    ses->GetConnection()->RefreshConversion(ctx);
  }
  // Zoned descriptors get " TZR" appended so the zone is printed and parsed along with the value.
  return dt.Kind() == TimestampKind::WithZone ? ctx.timestamp_format + " TZR"
                                              : ctx.timestamp_format;
}

std::string FormatArg(const void* hndl, const DateTimeDescriptor& dt, const OraText* fmt,
                      ub1 fmtlen) {
  // A null format or a zero length means the default format.
  if (fmt == nullptr || fmtlen == 0) return DefaultFormat(hndl, dt);
  return std::string(reinterpret_cast<const char*>(fmt), fmtlen);
}

// Checks the parent, error and descriptor handles, then runs `body` guarded.
template <typename Body>
sword WithDescriptor(const void* hndl, OCIError* err, const void* dt, Body&& body) {
  ErrorStack* errors = ErrorsOf(err);
  DateTimeDescriptor* d = DateTimeDescriptor::Find(dt);
  // The parent, the error handle and the descriptor are all checked before `body` runs; whatever
  // `body` throws is caught by Guarded.
  if (!IsDateTimeParent(hndl) || errors == nullptr || d == nullptr) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] {
    body(*d);
    return OCI_SUCCESS;
  });
}

}  // namespace

extern "C" {

OCIAPI_EXPORT sword OCIDateTimeConstruct(void* hndl, OCIError* err, OCIDateTime* dt, sb2 year,
                                         ub1 month, ub1 day, ub1 hour, ub1 min, ub1 sec, ub4 fsec,
                                         OraText* tz, size_t tzlen) {
  OCIEMBEDDED_COUNT_CALL("OCIDateTimeConstruct");
  return WithDescriptor(hndl, err, dt, [&](DateTimeDescriptor& d) {
    OraTimestamp ts;
    ts.date = {year, month, day, hour, min, sec};
    ts.nanos = fsec;
    // The fields are checked before any zone is worked out or anything is stored.
    CheckTimestamp(ts);
    // A numeric offset that ParseZoneOffset accepts is used directly; any other text is looked up
    // as a region. Without `tz` the value carries no zone.
    if (tz != nullptr && tzlen > 0) {
      std::string_view zone(reinterpret_cast<const char*>(tz), tzlen);
      auto offset = ParseZoneOffset(zone);
      // A region's offset is the one in force at that wall-clock time.
      ts.has_zone = true;
      ts.zone_minutes = static_cast<int16_t>(offset ? *offset
                                                    : TimeZone::Parse(zone).OffsetAtLocal(ts.date));
    }
    d.Set(ts);
  });
}

OCIAPI_EXPORT sword OCIDateTimeGetDate(void* hndl, OCIError* err, const OCIDateTime* dt, sb2* year,
                                       ub1* month, ub1* day) {
  OCIEMBEDDED_COUNT_CALL("OCIDateTimeGetDate");
  return WithDescriptor(hndl, err, dt, [&](DateTimeDescriptor& d) {
    if (year == nullptr || month == nullptr || day == nullptr)
      BadArgument(year ? (month ? 6 : 5) : 4);
    const OraDate& v = d.Raw().date;
    *year = v.year;
    *month = v.month;
    *day = v.day;
  });
}

OCIAPI_EXPORT sword OCIDateTimeGetTime(void* hndl, OCIError* err, OCIDateTime* dt, ub1* hour,
                                       ub1* min, ub1* sec, ub4* fsec) {
  OCIEMBEDDED_COUNT_CALL("OCIDateTimeGetTime");
  return WithDescriptor(hndl, err, dt, [&](DateTimeDescriptor& d) {
    if (hour == nullptr || min == nullptr || sec == nullptr || fsec == nullptr) BadArgument(4);
    const OraTimestamp& v = d.Raw();
    *hour = v.date.hour;
    *min = v.date.minute;
    *sec = v.date.second;
    *fsec = v.nanos;
  });
}

OCIAPI_EXPORT sword OCIDateTimeGetTimeZoneOffset(void* hndl, OCIError* err, const OCIDateTime* dt,
                                                 sb1* hour, sb1* min) {
  OCIEMBEDDED_COUNT_CALL("OCIDateTimeGetTimeZoneOffset");
  return WithDescriptor(hndl, err, dt, [&](DateTimeDescriptor& d) {
    if (hour == nullptr || min == nullptr) BadArgument(hour ? 5 : 4);
    // A descriptor without a zone cannot report an offset and raises ORA-1891.
    if (d.Kind() == TimestampKind::Plain) throw OraError(1891, "Datetime/Interval internal error");
    // Example: -210 minutes gives -210 / 60 = -3 and -210 % 60 = -30, because C++ division
    // truncates toward zero.
    int offset = d.Get().zone_minutes;  // both parts carry the sign, as for -03:30
    *hour = static_cast<sb1>(offset / 60);
    *min = static_cast<sb1>(offset % 60);
  });
}

OCIAPI_EXPORT sword OCIDateTimeToText(void* hndl, OCIError* err, const OCIDateTime* dt,
                                      const OraText* fmt, ub1 fmtlen, ub1 fsprec,
                                      const OraText* lang, size_t langlen, ub4* bufsize,
                                      OraText* buf) {
  OCIEMBEDDED_COUNT_CALL("OCIDateTimeToText");
  (void)lang;
  (void)langlen;
  // The language arguments are ignored; the format comes from `fmt` or the default.
  return WithDescriptor(hndl, err, dt, [&](DateTimeDescriptor& d) {
    if (bufsize == nullptr || buf == nullptr) BadArgument(bufsize ? 10 : 9);
    // `fsprec` sets how many fractional-second digits FormatTimestamp prints.
    std::string text = FormatTimestamp(d.Raw(), FormatArg(hndl, d, fmt, fmtlen), fsprec);
    // On input *bufsize is the capacity, and on output the text length. Text that exactly fills
    // the buffer gets no NUL; for example, 19 characters in a capacity of 19 leave *bufsize at 19.
    // Longer text raises ORA-1877 and leaves `buf` untouched.
    if (text.size() > *bufsize) throw OraError(1877, "string is too long for internal buffer");
    std::memcpy(buf, text.data(), text.size());
    if (text.size() < *bufsize) buf[text.size()] = '\0';
    *bufsize = static_cast<ub4>(text.size());
  });
}

OCIAPI_EXPORT sword OCIDateTimeFromText(void* hndl, OCIError* err, const OraText* str, size_t len,
                                        const OraText* fmt, ub1 fmtlen, const OraText* lang,
                                        size_t langlen, OCIDateTime* dt) {
  OCIEMBEDDED_COUNT_CALL("OCIDateTimeFromText");
  (void)lang;
  (void)langlen;
  return WithDescriptor(hndl, err, dt, [&](DateTimeDescriptor& d) {
    // A null string is accepted only with zero length, and it then counts as empty.
    if (str == nullptr && len > 0) BadArgument(3);
    std::string_view text(reinterpret_cast<const char*>(str), str ? len : 0);
    // Empty input is refused with ORA-1840 before any parsing.
    if (text.empty()) throw OraError(1840, "input value not long enough for date format");
    d.Set(ParseTimestamp(text, FormatArg(hndl, d, fmt, fmtlen)));
  });
}

OCIAPI_EXPORT sword OCIDateTimeAssign(void* hndl, OCIError* err, const OCIDateTime* from,
                                      OCIDateTime* to) {
  OCIEMBEDDED_COUNT_CALL("OCIDateTimeAssign");
  DateTimeDescriptor* source = DateTimeDescriptor::Find(from);
  // The source is checked before the guard, so a bad source returns an invalid handle with no
  // error recorded; the target goes through the usual checks.
  if (source == nullptr) return OCI_INVALID_HANDLE;
  return WithDescriptor(hndl, err, to, [&](DateTimeDescriptor& d) { d.Set(source->Get()); });
}

}  // extern "C"
