/*
 * Turns a UTC file time, or the present clock, into the local calendar fields plus UTC offset in
 * minutes that DiscFileTime holds. Both ways end in FromSystemTime, which also marks the result
 * valid; a time that cannot be split into fields comes back default-made.
 */
#include "platform/win32/local_time.h"

namespace orvalt {
namespace {

DiscFileTime FromSystemTime(const SYSTEMTIME& time, int64_t utcOffsetMinutes, bool daylight) {
  return {.valid = 1,
          .year = time.wYear,
          .month = time.wMonth,
          .day = time.wDay,
          .dayOfWeek = time.wDayOfWeek,
          .hour = time.wHour,
          .minute = time.wMinute,
          .second = time.wSecond,
          .utcOffsetMinutes = static_cast<int16_t>(utcOffsetMinutes),
          .daylightSaving = daylight};
}

}  // namespace

DiscFileTime platform::ToLocalTime(const FILETIME& utc) {
  constexpr int64_t kTicksPerMinute = 600'000'000;
  FILETIME local = {};
  bool daylight = false;
  if (FileTimeToLocalFileTime(&utc, &local)) {
    TIME_ZONE_INFORMATION zone = {};
    // FileTimeToLocalFileTime applies the daylight state in force now, not that of the converted
    // date, so the flag is asked for the present too.
    daylight = GetTimeZoneInformation(&zone) == TIME_ZONE_ID_DAYLIGHT;
  } else {
    local = utc;
  }
  SYSTEMTIME fields = {};
  if (!FileTimeToSystemTime(&local, &fields)) return {};
  // The unsigned difference wraps for zones west of UTC and the cast makes it negative: at UTC-5
  // it is -180,000,000,000 ticks, or -300 minutes.
  const auto offsetTicks = static_cast<int64_t>(ToTicks(local) - ToTicks(utc));
  return FromSystemTime(fields, offsetTicks / kTicksPerMinute, daylight);
}

void DiscFileTime::SetNow() {
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  TIME_ZONE_INFORMATION zone = {};
  const DWORD state = GetTimeZoneInformation(&zone);
  // Windows defines the bias as UTC minus local time, hence the minus sign below: 300 with a
  // daylight bias of -60 gives 240, stored as -240.
  LONG bias = state == TIME_ZONE_ID_INVALID ? 0 : zone.Bias;
  if (state == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
  if (state == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
  *this = FromSystemTime(now, -bias, state == TIME_ZONE_ID_DAYLIGHT);
}

}  // namespace orvalt
