#include "menu/subpicture/run_length.h"

#include <cstring>

namespace orvalt {
namespace {

constexpr uint8_t k2BitMask = 3;
constexpr uint32_t kMax2BitRun = 255;
constexpr uint32_t kMaxShort8BitRun = 9;
constexpr uint32_t kMax8BitRun = 136;
/// As a run length: the rest of the line.
constexpr uint32_t kToLineEnd = 0;

/// How many pixels equal the first in the bits of `mask`.
uint32_t RunLength(std::span<const uint8_t> pixels, uint8_t mask) {
  // Most of a sub-picture is background, which is passed eight pixels at a time.
  constexpr uint64_t kEveryByte = 0x0101010101010101;
  uint32_t run = 1;
  for (uint64_t eight = 0; pixels.size() - run >= sizeof eight; run += sizeof eight) {
    std::memcpy(&eight, &pixels[run], sizeof eight);
    if ((eight ^ pixels[0] * kEveryByte) & mask * kEveryByte) break;
  }
  while (run < pixels.size() && ((pixels[run] ^ pixels[0]) & mask) == 0) ++run;
  return run;
}

void Write2BitRun(uint32_t colour, uint32_t run, BitWriter& out) {
  const uint32_t nibbles = run == kToLineEnd || run >= 64 ? 4 : run >= 16 ? 3 : run >= 4 ? 2 : 1;
  out.Put(run << 2 | colour, 4 * nibbles);
}

void Write8BitRun(uint32_t colour, uint32_t run, BitWriter& out) {
  const bool wideColour = colour > k2BitMask;
  out.Put(run != 1, 1).Put(wideColour, 1).Put(colour, wideColour ? 8 : 2);
  if (run == kToLineEnd) {
    out.Put(1, 1).Put(0, 7);
  } else if (run > kMaxShort8BitRun) {
    out.Put(1, 1).Put(run - kMaxShort8BitRun, 7);
  } else if (run > 1) {
    out.Put(0, 1).Put(run - 2, 3);
  }
}

struct RunCoding {
  uint8_t colourMask;
  uint32_t maxRun;
  uint32_t minRunToLineEnd;  // a shorter run at the end of a line is coded by its length
  void (*writeRun)(uint32_t colour, uint32_t run, BitWriter& out);
};

void WriteLine(std::span<const uint8_t> pixels, const RunCoding& coding, BitWriter& out) {
  while (!pixels.empty()) {
    const uint32_t colour = pixels[0] & coding.colourMask;
    uint32_t run = RunLength(pixels, coding.colourMask);
    pixels = pixels.subspan(run);
    if (pixels.empty() && run >= coding.minRunToLineEnd) run = kToLineEnd;
    for (; run > coding.maxRun; run -= coding.maxRun) coding.writeRun(colour, coding.maxRun, out);
    coding.writeRun(colour, run, out);
  }
  out.Align();
}

}  // namespace

void Write2BitLine(std::span<const uint8_t> pixels, BitWriter& out) {
  WriteLine(pixels, {k2BitMask, kMax2BitRun, 1, Write2BitRun}, out);
}

void Write8BitLine(std::span<const uint8_t> pixels, BitWriter& out) {
  WriteLine(pixels, {UINT8_MAX, kMax8BitRun, kMaxShort8BitRun + 1, Write8BitRun}, out);
}

}  // namespace orvalt
