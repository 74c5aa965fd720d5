// The start codes of MPEG systems and video, and the search for them. H.264 and VC-1 use the same
// prefix, 00 00 01.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/vectorised.h"

namespace orvalt {

inline constexpr size_t kStartCodePrefixBytes = 3;
/// The prefix and the byte that names the code.
inline constexpr size_t kStartCodeBytes = 4;

/// The byte that follows the prefix in MPEG video (ISO/IEC 13818-2, table 6-1).
namespace start_code {
inline constexpr uint8_t kPicture = 0x00;
inline constexpr uint8_t kUserData = 0xB2;
inline constexpr uint8_t kSequenceHeader = 0xB3;
inline constexpr uint8_t kExtension = 0xB5;
inline constexpr uint8_t kSequenceEnd = 0xB7;
inline constexpr uint8_t kGop = 0xB8;
inline constexpr uint8_t kFirstSlice = 0x01;
inline constexpr uint8_t kLastSlice = 0xAF;
}  // namespace start_code

/// Slices are most of the start codes of MPEG video, and of interest only to a decoder.
constexpr bool IsSliceCode(uint8_t code) {
  return code >= start_code::kFirstSlice && code <= start_code::kLastSlice;
}

// The same in a multiplex (ISO/IEC 13818-1, table 2-22).
inline constexpr uint8_t kProgramEndId = 0xB9;
inline constexpr uint8_t kPackHeaderId = 0xBA;
inline constexpr uint8_t kSystemHeaderId = 0xBB;
inline constexpr uint8_t kFirstStreamId = 0xBC;
inline constexpr uint8_t kPrivateStream1Id = 0xBD;
inline constexpr uint8_t kPaddingStreamId = 0xBE;
inline constexpr uint8_t kPrivateStream2Id = 0xBF;
inline constexpr uint8_t kFirstAudioStreamId = 0xC0;
inline constexpr uint8_t kFirstVideoStreamId = 0xE0;
inline constexpr uint8_t kExtendedStreamId = 0xFD;

constexpr bool IsAudioStreamId(uint8_t id) { return (id & 0xE0) == kFirstAudioStreamId; }
constexpr bool IsVideoStreamId(uint8_t id) { return (id & 0xF0) == kFirstVideoStreamId; }

inline constexpr size_t kNoStartCode = SIZE_MAX;

/// The offset of the first prefix at or after `from` whose code byte also lies within `bytes`, or
/// kNoStartCode. When more data may follow, resume kStartCodePrefixBytes before the end.
size_t FindStartCode(std::span<const uint8_t> bytes, size_t from = 0);
/// The same, but passing over the codes of MPEG video slices.
size_t FindStartCodeButSlices(std::span<const uint8_t> bytes, size_t from = 0);
/// Either of those on a path of the caller's choosing, which the processor must have.
size_t FindStartCodeOn(platform::VectorPath path, std::span<const uint8_t> bytes, size_t from = 0,
                       bool passSlices = false);
/// The same for one code only.
size_t FindStartCodeOf(uint8_t code, std::span<const uint8_t> bytes, size_t from = 0);

constexpr bool BeginsWithStartCode(std::span<const uint8_t> bytes) {
  return bytes.size() >= kStartCodeBytes && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1;
}
constexpr bool BeginsWithStartCode(std::span<const uint8_t> bytes, uint8_t code) {
  return BeginsWithStartCode(bytes) && bytes[kStartCodePrefixBytes] == code;
}

/// The first start code of a byte stream of H.264 or VC-1 units; none when anything but leading
/// zeros (or their escapes) comes before it.
std::optional<uint8_t> LeadingStartCode(std::span<const uint8_t> bytes);

}  // namespace orvalt
