// Stops the calendar of the program that links it, so that images of one project are equal.
#pragma once

#include <ctime>

namespace orvalt::test {

void SetClock(time_t now);

}  // namespace orvalt::test
