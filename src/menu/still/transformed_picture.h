#pragma once

#include <span>
#include <vector>

#include "menu/still/forward_dct.h"
#include "menu/still/still_preset.h"

namespace orvalt {

inline constexpr size_t kMacroblockSide = 16;
/// Four of luma, then Cb and Cr.
inline constexpr size_t kBlocksPerMacroblock = 6;

/// A picture as DCT coefficients, which no quantiser has touched yet.
struct TransformedPicture {
  size_t blocksPerRow = 0;    // in a row of macroblocks
  std::vector<Block> blocks;  // in the order in which they are coded
};

/// Converts the part of a frame that the preset codes to 4:2:0 YCbCr and transforms it. The frame
/// has its bottom row first and its pixels as blue, green, red. The memory of `picture` is used
/// again.
void TransformFrame(std::span<const uint8_t> frame, PixelSize frameSize, const StillPreset& preset,
                    TransformedPicture* picture);

}  // namespace orvalt
