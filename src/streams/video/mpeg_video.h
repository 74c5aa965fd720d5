// The headers of MPEG-1 and MPEG-2 video (ISO/IEC 13818-2, 6.2). Each Parse takes the bytes after
// the four of the start code, reads the first kBytes of them and takes missing ones for zeros.
#pragma once

#include <span>

#include "streams/video/frame_rate.h"

namespace orvalt {

/// The first three are the MPEG picture_coding_type; the others exist in VC-1 only.
enum class PictureType : uint8_t { kNone, kI, kP, kB, kBi, kSkipped };

enum class PictureStructure : uint8_t { kReserved, kTopField, kBottomField, kFrame };

enum class MpegExtensionId : uint8_t { kSequence = 1, kSequenceDisplay = 2, kPictureCoding = 8 };

constexpr MpegExtensionId ExtensionIdOf(std::span<const uint8_t> body) {
  return static_cast<MpegExtensionId>(body.empty() ? 0 : body[0] >> 4);
}

struct MpegSequenceHeader {
  static constexpr size_t kBytes = 8;
  static constexpr uint32_t kBitRateUnit = 400;  // bit/s
  static constexpr uint32_t kVariableBitRate = 0x3FFFF;

  static MpegSequenceHeader Parse(std::span<const uint8_t> body);
  /// The length of the header with its start code and matrices: 12, 76 or 140. `body` must reach
  /// past the intra matrix when there is one.
  static size_t Length(std::span<const uint8_t> body);

  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t aspectCode = 0;
  FrameRate frameRate = FrameRate::kUnknown;
  uint32_t bitRateValue = 0;
  uint32_t vbvBufferSizeValue = 0;  // in units of 2048 bytes
};

struct MpegSequenceExtension {
  static constexpr size_t kBytes = 6;

  static MpegSequenceExtension Parse(std::span<const uint8_t> body);
  /// Whether pictures of `height` lines lack the even number of macroblock rows that an interlaced
  /// sequence has (6.3.3). Then only whole frames can be repeated, never a field.
  bool CannotBeInterlaced(uint32_t height) const;

  uint8_t profile = 0;
  uint8_t level = 0;
  bool progressiveSequence = false;
  uint8_t chromaFormat = 0;
  uint32_t widthExtension = 0;    // bits 13 and 12
  uint32_t heightExtension = 0;   // likewise
  uint32_t bitRateExtension = 0;  // bits 29 to 18
};

struct MpegSequenceDisplayExtension {
  static constexpr size_t kBytes = 8;

  static MpegSequenceDisplayExtension Parse(std::span<const uint8_t> body);
  /// With the start code.
  size_t Length() const { return colourDescription ? 12 : 9; }

  bool colourDescription = false;
  uint32_t displayWidth = 0;
  uint32_t displayHeight = 0;
};

/// The length of the sequence header whose start code begins `bytes`, with the sequence and display
/// extensions that follow it directly. It may exceed the size of `bytes`.
size_t SequenceHeadersLength(std::span<const uint8_t> bytes);

struct MpegPictureHeader {
  static constexpr size_t kBytes = 4;
  static constexpr uint16_t kVariableVbvDelay = 0xFFFF;

  static MpegPictureHeader Parse(std::span<const uint8_t> body);

  uint32_t temporalReference = 0;
  PictureType type = PictureType::kNone;  // as coded, 0 to 7
  uint16_t vbvDelay = 0;
};

struct MpegPictureCodingExtension {
  static constexpr size_t kBytes = 5;

  static MpegPictureCodingExtension Parse(std::span<const uint8_t> body);
  bool IsField() const {
    return structure == PictureStructure::kTopField || structure == PictureStructure::kBottomField;
  }
  /// The fields for which a frame picture is shown. Where `repeatsFrames`, as a sequence that
  /// CannotBeInterlaced does, repeat_first_field repeats whole frames.
  uint32_t FrameFields(bool repeatsFrames) const {
    if (!repeatFirstField) return 2;
    if (repeatsFrames) return topFieldFirst ? 6 : 4;
    return 3;
  }

  PictureStructure structure = PictureStructure::kReserved;
  bool topFieldFirst = false;
  bool repeatFirstField = false;
  bool chroma420Type = false;
  bool progressiveFrame = false;
};

}  // namespace orvalt
