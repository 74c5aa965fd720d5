// The loops here are written for the vectoriser: whole rows, factors of 16 bits, no branches.
#include "menu/still/colour_rows.h"

#include <algorithm>

#include "platform/vectorised.h"

namespace orvalt {
namespace {

/// In thousandths.
struct Weights {
  int16_t red, green, blue;
};
struct ColourMatrix {
  Weights y, cb, cr;
};
// In both matrices the y weights sum to 1000, so white weighs exactly kFullScale and becomes 16 +
// 219 = 235, while black stays at 16.
constexpr ColourMatrix kBt601 = {{299, 587, 114}, {-169, -331, 500}, {500, -419, -81}};
constexpr ColourMatrix kBt709 = {{213, 715, 72}, {-115, -386, 500}, {500, -454, -46}};

constexpr uint32_t kFullScale = 255 * 1000;
constexpr uint32_t kLumaRange = 219;
constexpr uint32_t kChromaRange = 224;
constexpr int kBlack = 16;
constexpr int kNoChroma = 128;

/// `value` x `kRange` / kFullScale rounded down, exactly, for a value of up to kFullScale.
template <uint32_t kRange>
constexpr int ScaleTo(uint32_t value) {
  constexpr int kBits = 40;
  // Rounded up so that whole quotients do not fall one short: 127500 x 224 / 255000 stays 112. The
  // excess, at most value / 2^40, is too small to reach the next integer.
  constexpr auto kFactor = static_cast<uint32_t>((uint64_t{kRange} << kBits) / kFullScale + 1);
  return static_cast<int>(uint64_t{value} * kFactor >> kBits);
}

/// Rounds towards zero, which also keeps the result within 16..240.
constexpr uint8_t ChromaOf(int weighted) {
  // ScaleTo takes an unsigned value, so the sign is set aside first. The cb weights of kBt709 sum
  // to -1, which makes white -255; that scales to 0, so greys still land on 128.
  const int magnitude = ScaleTo<kChromaRange>(weighted < 0 ? -weighted : weighted);
  return static_cast<uint8_t>(kNoChroma + (weighted < 0 ? -magnitude : magnitude));
}

// `width` may be at most kMaxRowPixels, which is all that the scratch arrays hold. Splitting the
// colours first gives the second loop consecutive bytes to read.
template <const ColourMatrix& kMatrix>
void Convert(const uint8_t* rgb, size_t width, uint8_t* y, uint8_t* cb, uint8_t* cr) {
  std::array<uint8_t, kMaxRowPixels> red, green, blue;
  for (size_t x = 0; x < width; ++x) {
    blue[x] = rgb[x * kRgbPixelBytes];
    green[x] = rgb[x * kRgbPixelBytes + 1];
    red[x] = rgb[x * kRgbPixelBytes + 2];
  }
  for (size_t x = 0; x < width; ++x) {
    const auto weigh = [&](const Weights& weights) {
      return weights.red * red[x] + weights.green * green[x] + weights.blue * blue[x];
    };
    y[x] = static_cast<uint8_t>(kBlack + ScaleTo<kLumaRange>(weigh(kMatrix.y)));
    cb[x] = ChromaOf(weigh(kMatrix.cb));
    cr[x] = ChromaOf(weigh(kMatrix.cr));
  }
}

/// The filters' taps are in 512ths.
constexpr uint8_t Normalise(int sum) {
  // The negative taps let sharp detail overshoot: FilterBetween can reach 313, which still fits
  // int16_t and is clamped to 255.
  return static_cast<uint8_t>(std::clamp<int16_t>(static_cast<int16_t>((sum + 256) >> 9), 0, 255));
}

/// The value between sample(0) and sample(1).
template <class Sample>
uint8_t FilterBetween(const Sample& sample) {
  const auto pair = [&](int reach) -> int16_t { return sample(-reach) + sample(reach + 1); };
  // The taps of the six pairs sum to 256, so a flat area keeps its value. An edge with 16 on one
  // side and 240 on the other makes every pair 256 and gives 128.
  return Normalise(228 * pair(0) + 70 * pair(1) - 37 * pair(2) - 21 * pair(3) + 11 * pair(4) +
                   5 * pair(5));
}

/// The value at sample(0).
template <class Sample>
uint8_t FilterAt(const Sample& sample) {
  const auto pair = [&](int reach) -> int16_t { return sample(-reach) + sample(reach); };
  return Normalise(256 * sample(0) + 159 * pair(1) - 52 * pair(3) + 22 * pair(5));
}

void FilterAcross(const uint8_t* in, size_t width, bool mpeg2, uint8_t* out) {
  // The even and the odd columns apart, with the row's ends repeated as far as the filters reach.
  constexpr size_t kMargin = (kChromaFilterReach + 1) / 2;
  // `width` must be even, since the columns are taken in pairs.
  const size_t half = width / 2;
  int16_t columns[2][kMaxRowPixels / 2 + 2 * kMargin];
  for (size_t x = 0; x < half; ++x) {
    columns[0][kMargin + x] = in[2 * x];
    columns[1][kMargin + x] = in[2 * x + 1];
  }
  for (int16_t* samples : columns) {
    std::fill_n(samples, kMargin, in[0]);
    std::fill_n(samples + kMargin + half, kMargin, in[width - 1]);
  }

  const auto around = [&](size_t x) {
    // Offsets count from column 2x. An offset of -5 is odd and halves to -3, so it reads odd
    // sample x - 3, which is column 2x - 5; 6 reads even sample x + 3, the furthest that a margin
    // of 3 allows.
    return [&columns, x](int offset) { return columns[offset & 1][kMargin + x + (offset >> 1)]; };
  };
  if (mpeg2) {
    for (size_t x = 0; x < half; ++x) out[x] = FilterAt(around(x));
  } else {
    for (size_t x = 0; x < half; ++x) out[x] = FilterBetween(around(x));
  }
}

void FilterDown(const ChromaFilterRows& rows, size_t width, uint8_t* out) {
  uint8_t mixed[kMaxRowPixels / 2];  // which the compiler can tell apart from all of the rows
  for (size_t x = 0; x < width; ++x) {
    // Offsets run from -5 to 6, so all twelve pointers are read and must be valid, even at a
    // picture's edge.
    mixed[x] = FilterBetween([&](int offset) { return rows[kChromaFilterReach + offset][x]; });
  }
  std::copy_n(mixed, width, out);
}

}  // namespace

void ConvertRow(const uint8_t* rgb, size_t width, bool bt709, const YCbCrRow& out) {
  platform::Vectorised([=] {
    bt709 ? Convert<kBt709>(rgb, width, out.y, out.cb, out.cr)
          : Convert<kBt601>(rgb, width, out.y, out.cb, out.cr);
  });
}

void HalveRgbRows(const uint8_t* upper, const uint8_t* lower, size_t width, uint8_t* out) {
  for (size_t x = 0; x < width; ++x) {
    for (size_t channel = 0; channel < kRgbPixelBytes; ++channel) {
      // Each input row must hold 2 x `width` pixels. Writes never get ahead of the reads, so `out`
      // may be one of the input rows.
      const size_t left = 2 * x * kRgbPixelBytes + channel;
      const size_t right = left + kRgbPixelBytes;
      out[x * kRgbPixelBytes + channel] =
          static_cast<uint8_t>((upper[left] + upper[right] + lower[left] + lower[right]) / 4);
    }
  }
}

void HalveChromaRow(const uint8_t* in, size_t width, bool mpeg2, uint8_t* out) {
  platform::Vectorised([=] { FilterAcross(in, width, mpeg2, out); });
}

void MixChromaRows(const ChromaFilterRows& rows, size_t width, uint8_t* out) {
  platform::Vectorised([=] { FilterDown(rows, width, out); });
}

}  // namespace orvalt
