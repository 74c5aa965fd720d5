/*
 * Joins a FILETIME's halves into one 64-bit count and declares the conversion to local time.
 */
#pragma once

#include "orvalt/base.h"
#include "platform/time.h"

namespace orvalt::platform {

/// 100 ns units since 1601.
inline uint64_t ToTicks(const FILETIME& time) {
  return uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime;
}

DiscFileTime ToLocalTime(const FILETIME& utc);

}  // namespace orvalt::platform
