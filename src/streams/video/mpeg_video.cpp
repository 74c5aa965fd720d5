/*
 * Extracts fields from the headers of MPEG-1 and MPEG-2 video and measures how many bytes the
 * headers at the start of a sequence occupy. The parsers are independent of each other. Those for
 * extensions pass over the four-bit identifier without checking it, so the caller must choose the
 * right one, as SequenceHeadersLength does with ExtensionIdOf while it walks from header to
 * header.
 */
#include "streams/video/mpeg_video.h"

#include "engine/io/bytes.h"
#include "streams/bit_reader.h"
#include "streams/start_code.h"

namespace orvalt {
namespace {

constexpr size_t kMatrixBytes = 64;

BitReader AfterExtensionId(std::span<const uint8_t> body) {
  BitReader bits(body);
  bits.Skip(4);
  return bits;
}

}  // namespace

MpegSequenceHeader MpegSequenceHeader::Parse(std::span<const uint8_t> body) {
  BitReader bits(body);
  MpegSequenceHeader header;
  // In MPEG-2 these are only the low 12 bits of the size, and bitRateValue the low 18 of the rate;
  // MpegSequenceExtension has the high bits.
  header.width = bits.GetBits(12);
  header.height = bits.GetBits(12);
  header.aspectCode = bits.GetByte(4);
  header.frameRate = FrameRate{bits.GetByte(4)};
  header.bitRateValue = bits.GetBits(18);
  bits.Skip(1);  // marker_bit
  header.vbvBufferSizeValue = bits.GetBits(10);
  return header;
}

// Each matrix is announced by one bit, and the second bit comes after the first matrix. With an
// intra matrix it moves from bit 63 to 63 + 512 = 575. Both matrices make 4 + 8 + 64 + 64 = 140
// bytes.
size_t MpegSequenceHeader::Length(std::span<const uint8_t> body) {
  constexpr size_t kLoadIntraMatrixBit = 62;
  const size_t intraBytes = GetBitsAt(body, kLoadIntraMatrixBit, 1) * kMatrixBytes;
  const size_t nonIntraBytes =
      GetBitsAt(body, kLoadIntraMatrixBit + 1 + 8 * intraBytes, 1) * kMatrixBytes;
  return kStartCodeBytes + kBytes + intraBytes + nonIntraBytes;
}

MpegSequenceExtension MpegSequenceExtension::Parse(std::span<const uint8_t> body) {
  BitReader bits = AfterExtensionId(body);
  MpegSequenceExtension extension;
  bits.Skip(1);  // the escape bit of profile_and_level_indication
  // A profile_and_level_indication of 0x48 splits into profile 4 and level 8.
  extension.profile = bits.GetByte(3);
  extension.level = bits.GetByte(4);
  extension.progressiveSequence = bits.GetBit();
  extension.chromaFormat = bits.GetByte(2);
  extension.widthExtension = bits.GetBits(2);
  extension.heightExtension = bits.GetBits(2);
  extension.bitRateExtension = bits.GetBits(12);
  return extension;
}

bool MpegSequenceExtension::CannotBeInterlaced(uint32_t height) const {
  constexpr uint32_t kMacroblockLines = 16;
  // 720 lines make 45 rows, an odd number; 1080 lines round up to 68, which is even.
  return progressiveSequence && DivideRoundingUp(height, kMacroblockLines) % 2 == 1;
}

MpegSequenceDisplayExtension MpegSequenceDisplayExtension::Parse(std::span<const uint8_t> body) {
  BitReader bits = AfterExtensionId(body);
  MpegSequenceDisplayExtension extension;
  bits.Skip(3);  // video_format
  extension.colourDescription = bits.GetBit();
  // Three bytes of colour codes, present only with the flag; they shift the display size that
  // follows.
  if (extension.colourDescription) bits.Skip(24);
  extension.displayWidth = bits.GetBits(14);
  bits.Skip(1);  // marker_bit
  extension.displayHeight = bits.GetBits(14);
  return extension;
}

size_t SequenceHeadersLength(std::span<const uint8_t> bytes) {
  // Yields an empty span beyond the end, where subspan would be undefined. The loop then finds no
  // start code and stops.
  const auto from = [&](size_t offset) {
    return offset < bytes.size() ? bytes.subspan(offset) : std::span<const uint8_t>();
  };
  size_t length = MpegSequenceHeader::Length(from(kStartCodeBytes));
  while (BeginsWithStartCode(from(length), start_code::kExtension)) {
    const auto body = from(length + kStartCodeBytes);
    if (ExtensionIdOf(body) == MpegExtensionId::kSequence) {
      length += kStartCodeBytes + MpegSequenceExtension::kBytes;
    } else if (ExtensionIdOf(body) == MpegExtensionId::kSequenceDisplay) {
      length += MpegSequenceDisplayExtension::Parse(body).Length();
    } else {
      // Any other extension ends the run. A plain header, a sequence extension and a display
      // extension without colours add up to 12 + 10 + 9 = 31.
      break;
    }
  }
  return length;
}

MpegPictureHeader MpegPictureHeader::Parse(std::span<const uint8_t> body) {
  BitReader bits(body);
  MpegPictureHeader header;
  header.temporalReference = bits.GetBits(10);
  // May hold a value without an enumerator, such as 6 or 7.
  header.type = PictureType{bits.GetByte(3)};
  header.vbvDelay = bits.GetWord();
  return header;
}

MpegPictureCodingExtension MpegPictureCodingExtension::Parse(std::span<const uint8_t> body) {
  BitReader bits = AfterExtensionId(body);
  MpegPictureCodingExtension extension;
  // Four f_codes of 4 bits and 2 bits of precision.
  bits.Skip(18);  // f_code, intra_dc_precision
  extension.structure = PictureStructure{bits.GetByte(2)};
  extension.topFieldFirst = bits.GetBit();
  bits.Skip(5);  // frame_pred_frame_dct to alternate_scan
  extension.repeatFirstField = bits.GetBit();
  extension.chroma420Type = bits.GetBit();
  extension.progressiveFrame = bits.GetBit();
  return extension;
}

}  // namespace orvalt
