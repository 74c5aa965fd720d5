#pragma once

#include <optional>

#include "menu/still/transformed_picture.h"

namespace orvalt {

/// Writes a video sequence of one intra picture (ISO/IEC 11172-2 or 13818-2) and gives its size.
/// Gives up, with nothing, after the first slice that does not fit `out`.
std::optional<size_t> WriteStillSequence(const TransformedPicture& picture,
                                         const StillPreset& preset, std::span<uint8_t> out);

}  // namespace orvalt
