/*
 * Declares the conversion from UTC seconds to a local disc time.
 */
#pragma once

#include <ctime>

#include "platform/time.h"

namespace orvalt::platform {

DiscFileTime ToLocalTime(time_t utc);

}  // namespace orvalt::platform
