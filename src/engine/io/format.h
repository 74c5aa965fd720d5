#pragma once

#include <string>

/// Lets the compiler check the arguments of a printf-like function. A method's `this` counts as 1.
#ifdef __clang__
#define ORVALT_PRINTF(formatIndex) [[gnu::format(printf, formatIndex, (formatIndex) + 1)]]
#else
#define ORVALT_PRINTF(formatIndex) [[gnu::format(gnu_printf, formatIndex, (formatIndex) + 1)]]
#endif

namespace orvalt {

/// printf into a string of whatever length is needed.
ORVALT_PRINTF(1) std::string Format(const char* format, ...);

}  // namespace orvalt
