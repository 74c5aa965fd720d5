// The frame headers of DTS and DTS-HD (ETSI TS 102 114), and the wrappings in which files hold
// them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace orvalt {

inline constexpr uint32_t kDtsCoreSync = 0x7FFE8001;
inline constexpr uint32_t kDtsHdSync = 0x64582025;

/// A file that begins with this text has its first frame after kDtsCptlHeaderBytes.
inline constexpr std::string_view kDtsCptlSignature = "CPTL HDR";
inline constexpr size_t kDtsCptlHeaderBytes = 24;
bool IsDtsCptlFile(std::span<const uint8_t> head);

/// IEC 61937 bursts, stored big-endian: each has one frame at a fixed offset.
inline constexpr uint32_t kIec61937Preamble = 0xF8724E1F;
inline constexpr size_t kDtsBurstBytes = 2048;
inline constexpr size_t kDtsBurstFrameOffset = 32;
bool IsDtsBurst(std::span<const uint8_t> bytes);
/// kDtsFullRateFrameBytes or kDtsHalfRateFrameBytes; 0 when the burst declares another length.
uint32_t DtsBurstFrameBytes(std::span<const uint8_t> burst);

/// The two frame sizes of DVD-Video, each for 512 samples at 48 kHz.
inline constexpr uint32_t kDtsFullRateFrameBytes = 2013;
inline constexpr uint32_t kDtsHalfRateFrameBytes = 1006;

/// Both parsers take a frame from its sync word on, do not check that word, and take missing bytes
/// for zeros. A value that the header does not give is 0.
struct DtsHeader {
  static constexpr uint32_t kVariableRate = 0xFFFFFFFF;
  static constexpr uint32_t kLosslessRate = 0xFFFFFFFE;

  void ParseCore(std::span<const uint8_t> frame);
  void ParseHdSubstream(std::span<const uint8_t> frame);
  void Reset() { *this = {}; }

  uint32_t samplesPerFrame = 0;  // at sampleRate
  uint32_t frameSize = 0;        // bytes of the core frame or the substream
  uint32_t channels = 0;
  uint32_t sampleRate = 0;
  uint32_t bitRate = 0;  // bit/s, or one of the two markers above
  uint32_t byteRate = 0;
  uint8_t bitsPerSample = 0;
  bool hd = false;
};

}  // namespace orvalt
