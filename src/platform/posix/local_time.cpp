/*
 * Breaks a UTC time down into local date and time fields through the C library.
 */
#include "platform/posix/local_time.h"

namespace orvalt {

DiscFileTime platform::ToLocalTime(time_t utc) {
  tm local = {};
  // When the conversion fails, the result keeps `valid` at 0.
  if (!localtime_r(&utc, &local)) return {};
  const auto field = [](int value) { return static_cast<uint16_t>(value); };
  // A tm counts years from 1900 and months from 0: tm_year 99 and tm_mon 0 give 1999 and 1.
  return {.valid = 1,
          .year = field(local.tm_year + 1900),
          .month = field(local.tm_mon + 1),
          .day = field(local.tm_mday),
          .dayOfWeek = field(local.tm_wday),
          .hour = field(local.tm_hour),
          .minute = field(local.tm_min),
          .second = field(local.tm_sec),
          .utcOffsetMinutes = static_cast<int16_t>(local.tm_gmtoff / 60),
          .daylightSaving = field(local.tm_isdst > 0)};
}

void DiscFileTime::SetNow() { *this = platform::ToLocalTime(time(nullptr)); }

}  // namespace orvalt
