// From RGB to 4:2:0 YCbCr, a row at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "menu/still/picture_format.h"

namespace orvalt {

inline constexpr size_t kRgbPixelBytes = 3;
inline constexpr size_t kMaxRowPixels = kFrame1080.width;

/// The rows above and below the two that a row of 4:2:0 chroma lies between; likewise for columns.
inline constexpr size_t kChromaFilterReach = 5;
using ChromaFilterRows = std::array<const uint8_t*, 2 * kChromaFilterReach + 2>;

struct YCbCrRow {
  uint8_t* y;
  uint8_t* cb;
  uint8_t* cr;
};

/// Converts pixels of blue, green and red to studio-range ITU-R BT.601 or BT.709.
void ConvertRow(const uint8_t* rgb, size_t width, bool bt709, const YCbCrRow& out);

/// Averages each 2 x 2 pixels of two rows into one of `width` pixels.
void HalveRgbRows(const uint8_t* upper, const uint8_t* lower, size_t width, uint8_t* out);

/// Filters `width` chroma samples down to half as many: those of MPEG-2 lie on the even columns,
/// those of MPEG-1 between the columns.
void HalveChromaRow(const uint8_t* in, size_t width, bool mpeg2, uint8_t* out);

/// The row of `width` chroma samples that lies between the two middle ones of `rows`.
void MixChromaRows(const ChromaFilterRows& rows, size_t width, uint8_t* out);

}  // namespace orvalt
