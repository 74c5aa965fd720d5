#pragma once

#include <cstdint>

namespace orvalt {

/// A local date and time as the disc structures record it.
struct DiscFileTime {
  uint16_t valid = 0;  // 1 when the fields hold a date
  uint16_t year = 0;
  uint16_t month = 0;  // 1 is January
  uint16_t day = 0;
  uint16_t dayOfWeek = 0;  // 0 is Sunday
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  int16_t utcOffsetMinutes = 0;  // local time minus UTC
  uint16_t daylightSaving = 0;

  void SetNow();
};

}  // namespace orvalt
