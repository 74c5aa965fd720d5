#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace orvalt {

inline constexpr size_t kBlockSide = 8;
inline constexpr size_t kBlockValues = kBlockSide * kBlockSide;

/// Row by row; in a block of coefficients the first is the DC value.
using Block = std::array<int16_t, kBlockValues>;

/// The transform of ISO/IEC 13818-2, Annex A, of 8 x 8 samples less 128. `stride` is the distance
/// from one row of samples to the next.
Block ForwardDct(const uint8_t* samples, size_t stride);

}  // namespace orvalt
