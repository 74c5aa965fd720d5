// Reading the arrays and colours of a host's records.
#pragma once

#include <span>
#include <vector>

#include "menu/image/colour.h"
#include "orvalt/dvd_types.h"

namespace orvalt {

/// Whether `count` items can be read at `items`.
constexpr bool IsReadableArray(const void* items, int64_t count) {
  return count == 0 || (count > 0 && items);
}

/// The array must be readable.
template <class T>
std::vector<T> CopyArray(const T* items, size_t count) {
  return {items, items + count};
}

/// `flags` may hold ZDVD_COLORS_ARE_YCBCR.
constexpr YCbCr ReadColour(const ZDVD_COLOR& colour, uint8_t flags) {
  const auto [first, second, third] = colour.components;
  return flags & ZDVD_COLORS_ARE_YCBCR ? YCbCr{.y = third, .cb = first, .cr = second}
                                       : RgbToYCbCr(first, second, third);
}

inline std::vector<YCbCr> ReadColours(std::span<const ZDVD_COLOR> colours, uint8_t flags) {
  std::vector<YCbCr> converted;
  for (const ZDVD_COLOR& colour : colours) converted.push_back(ReadColour(colour, flags));
  return converted;
}

}  // namespace orvalt
