#pragma once

#include <cstddef>
#include <cstdint>

namespace orvalt {

/// The frame header of MPEG-1 audio (ISO/IEC 11172-3, 2.4.1.3), or of the low sampling rates that
/// MPEG-2 adds (ISO/IEC 13818-3), from its four bytes taken as one big-endian word.
struct MpegAudioHeader {
  static constexpr size_t kBytes = 4;
  static constexpr uint32_t kSamplesPerFrame = 1152;  // of layer II, and of layer III in MPEG-1
  static constexpr uint32_t kLowRateLayer3Samples = 576;
  /// Protection, padding, private, mode, mode extension, copyright and original: the bits in which
  /// the frames of one stream may differ.
  static constexpr uint32_t kVariableBits = 0x000103FC;

  /// The 12 sync bits, and the ID bit of MPEG-1.
  static constexpr bool HasSync(uint32_t word) { return word >> 19 == 0x1FFF; }
  static constexpr bool SameStream(uint32_t first, uint32_t second) {
    return (first | kVariableBits) == (second | kVariableBits);
  }
  /// Does not look at the sync bits.
  static MpegAudioHeader Parse(uint32_t word);

  bool IsValid() const { return bitRate != 0 && sampleRate != 0; }
  /// The bytes that a frame of 1152 samples (576 in Layer III at a low rate) takes, without
  /// padding; 0 for a header that is not valid.
  uint32_t FrameBytes() const {
    const uint32_t samples = lowSampleRate && layer == 3 ? kLowRateLayer3Samples : kSamplesPerFrame;
    return IsValid() ? bitRate / 8 * samples / sampleRate : 0;
  }

  bool lowSampleRate = false;  // the ID bit is 0
  uint8_t layerCode = 0;       // the two bits as coded
  uint8_t layer = 0;           // 1 to 3; 0 for the reserved code
  uint32_t bitRate = 0;        // bit/s; 0 for free format and reserved codes
  uint32_t sampleRate = 0;     // Hz; 0 for the reserved code
  uint8_t channels = 0;
};

}  // namespace orvalt
