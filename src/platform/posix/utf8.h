#pragma once

#include <span>

#include "platform/text.h"

namespace orvalt::platform {

/// As Narrow, without allocating: as much as fits `out`, with a NUL. False when it is lossy.
bool NarrowInto(WideStringView text, std::span<char> out) noexcept;

}  // namespace orvalt::platform
