#include "sweep/fixed_clock.h"

namespace {

time_t g_now = 1'600'000'000;

}  // namespace

void orvalt::test::SetClock(time_t now) { g_now = now; }

// Takes the place of the C library's, for the engine's library too.
extern "C" [[gnu::visibility("default")]] time_t time(time_t* now) noexcept {
  if (now) *now = g_now;
  return g_now;
}
