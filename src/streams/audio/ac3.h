// The frame headers of AC-3 and E-AC-3 (ETSI TS 102 366). The parsers take a frame from its sync
// word on, do not check that word, and take missing bytes for zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvalt {

inline constexpr uint16_t kAc3SyncWord = 0x0B77;
/// As a file of little-endian words begins.
inline constexpr uint16_t kAc3SwappedSyncWord = 0x770B;
/// Enough for either parser.
inline constexpr size_t kAc3HeaderBytes = 8;

/// The bit stream identification, which lies at the same place in both syntaxes.
uint8_t Ac3Bsid(std::span<const uint8_t> frame);

/// Exchanges the two bytes of every whole 16-bit word.
void SwapBytePairs(std::span<uint8_t> bytes);

struct Ac3Header {
  static constexpr uint32_t kSamplesPerFrame = 1536;

  static Ac3Header Parse(std::span<const uint8_t> frame);
  /// Exact at 48 and 32 kHz; 0 when either rate is.
  uint32_t FrameBytes() const {
    return sampleRate ? bitRate / 8 * kSamplesPerFrame / sampleRate : 0;
  }

  uint8_t bitRateCode = 0;  // frmsizecod / 2
  uint32_t bitRate = 0;     // bit/s; 0 for a reserved code
  uint32_t sampleRate = 0;  // Hz; 0 for the reserved code
  uint8_t channels = 0;     // with the LFE channel
};

struct Eac3Header {
  enum class StreamType : uint8_t { kIndependent, kDependent, kConverted, kReserved };
  static constexpr uint32_t kSamplesPerBlock = 256;

  static Eac3Header Parse(std::span<const uint8_t> frame);

  StreamType streamType = StreamType::kIndependent;
  uint32_t frameBytes = 0;
  uint32_t blocks = 0;
  uint32_t sampleRate = 0;  // Hz; 0 for the reserved code
  uint8_t channels = 0;     // with the LFE channel
};

}  // namespace orvalt
