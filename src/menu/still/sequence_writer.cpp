/*
 * Writes an already transformed picture as a complete MPEG-1 or MPEG-2 sequence: headers, one
 * slice per row of macroblocks, and an end code if the preset wants it. WriteStillSequence passes
 * a single BitWriter through the helpers in the order of the stream, and the preset supplies the
 * field values. The picture is only read, so the same blocks can be written again with another
 * quantiser step.
 */
#include "menu/still/sequence_writer.h"

#include "menu/still/block_coder.h"
#include "streams/start_code.h"
#include "streams/video/mpeg_video.h"

namespace orvalt {
namespace {

constexpr uint32_t kMarker = 1;
constexpr uint32_t kFirstSliceCode = 1;

// Start codes must begin on a byte boundary, hence Align. The 24 bits are the prefix 00 00 01.
BitWriter& StartCode(BitWriter& out, uint32_t code) { return out.Align().Put(1, 24).Put(code, 8); }

BitWriter& StartExtension(BitWriter& out, MpegExtensionId id) {
  return StartCode(out, start_code::kExtension).Put(static_cast<uint32_t>(id), 4);
}

// The bit rate is stored in units of 400 bits per second, rounded up: 8,000,000 becomes 20000.
void WriteSequenceHeader(const StillPreset& preset, BitWriter& out) {
  StartCode(out, start_code::kSequenceHeader)
      .Put(preset.size.width, 12)
      .Put(preset.size.height, 12)
      .Put(preset.aspectRatioCode, 4)
      .Put(static_cast<uint32_t>(preset.frameRate), 4)
      .Put(DivideRoundingUp(preset.bitRate, MpegSequenceHeader::kBitRateUnit), 18)
      .Put(kMarker, 1)
      .Put(preset.vbvBufferSize, 10)
      .Put(0, 1)   // constrained_parameters_flag
      .Put(0, 2);  // no quantiser matrices
}

// The high bits can be 0 because the MPEG-2 presets fit the sequence header's own fields: 1920 in
// 12 bits, a buffer size of 597 in 10, and 26,000,000 / 400 = 65000 in 18.
void WriteSequenceExtensions(const StillPreset& preset, BitWriter& out) {
  StartExtension(out, MpegExtensionId::kSequence)
      .Put(preset.profileAndLevel, 8)
      .Put(0, 1)   // progressive_sequence
      .Put(1, 2)   // chroma_format: 4:2:0
      .Put(0, 16)  // the high bits of the size and the bit rate
      .Put(kMarker, 1)
      .Put(0, 8)   // vbv_buffer_size_extension
      .Put(0, 1)   // low_delay
      .Put(0, 7);  // frame_rate_extension_n and _d
  StartExtension(out, MpegExtensionId::kSequenceDisplay)
      .Put(preset.videoFormat, 3)
      .Put(1, 1)                  // colour_description
      .Put(preset.colourCode, 8)  // colour_primaries
      .Put(preset.colourCode, 8)  // transfer_characteristics
      .Put(preset.colourCode, 8)  // matrix_coefficients
      .Put(preset.size.width, 14)
      .Put(kMarker, 1)
      .Put(preset.size.height, 14);
}

void WriteGopHeader(const StillPreset& preset, BitWriter& out) {
  // Time codes count whole frames, so 29.97 is taken as 30, without dropped numbers. Start frame
  // 4000 is then second 133 and frame 10, written as 0:02:13:10. The hours wrap after 24.
  const uint32_t rate = DivideRoundingUp(MilliFramesPerSecond(preset.frameRate), 1000);
  const uint32_t seconds = preset.startFrame / rate;
  StartCode(out, start_code::kGop)
      .Put(0, 1)  // drop_frame_flag
      .Put(seconds / 3600 % 24, 5)
      .Put(seconds / 60 % 60, 6)
      .Put(kMarker, 1)
      .Put(seconds % 60, 6)
      .Put(preset.startFrame % rate, 6)
      .Put(1, 1)   // closed_gop
      .Put(0, 1);  // broken_link
}

void WritePictureHeader(const StillPreset& preset, BitWriter& out) {
  StartCode(out, start_code::kPicture)
      .Put(0, 10)       // temporal_reference
      .Put(1, 3)        // picture_coding_type: I
      .Put(0xFFFF, 16)  // vbv_delay: not given
      .Put(0, 1);       // extra_bit_picture
  if (!preset.mpeg2) return;
  StartExtension(out, MpegExtensionId::kPictureCoding)
      .Put(0xFFFF, 16)  // the four f_codes: not used
      .Put(preset.intraDcPrecision, 2)
      .Put(3, 2)   // picture_structure: frame
      .Put(1, 1)   // top_field_first
      .Put(1, 1)   // frame_pred_frame_dct
      .Put(0, 1)   // concealment_motion_vectors
      .Put(0, 1)   // q_scale_type: linear
      .Put(0, 1)   // intra_vlc_format
      .Put(0, 1)   // alternate_scan
      .Put(0, 1)   // repeat_first_field
      .Put(1, 1)   // chroma_420_type
      .Put(1, 1)   // progressive_frame
      .Put(0, 1);  // composite_display_flag
}

void WriteMacroblocks(std::span<const Block> blocks, const BlockCoder& coder, BitWriter& out) {
  // DC prediction must start afresh in each slice, so the predictors live only as long as this
  // call for one row. `blocks` must hold whole macroblocks of six: four luma, then Cb and Cr.
  int lumaDc = 0, cbDc = 0, crDc = 0;
  for (; !blocks.empty(); blocks = blocks.subspan(kBlocksPerMacroblock)) {
    // As frame_pred_frame_dct is 1, no dct_type bit follows, so these two bits serve MPEG-1 and
    // MPEG-2 alike.
    out.Put(1, 1)    // macroblock_address_increment: 1
        .Put(1, 1);  // macroblock_type: intra
    for (const Block& block : blocks.first(4)) {
      coder.Write(block, BlockCoder::Component::kLuma, lumaDc, out);
    }
    coder.Write(blocks[4], BlockCoder::Component::kChroma, cbDc, out);
    coder.Write(blocks[5], BlockCoder::Component::kChroma, crDc, out);
  }
}

}  // namespace

std::optional<size_t> WriteStillSequence(const TransformedPicture& picture,
                                         const StillPreset& preset, std::span<uint8_t> out) {
  BitWriter bits(out);
  WriteSequenceHeader(preset, bits);
  if (preset.mpeg2) WriteSequenceExtensions(preset, bits);
  WriteGopHeader(preset, bits);
  WritePictureHeader(preset, bits);

  const BlockCoder coder(preset);
  std::span<const Block> left = picture.blocks;
  // The slice code is the number of the macroblock row, from 1: 576 lines give codes 1 to 36.
  for (uint32_t slice = kFirstSliceCode; !left.empty() && !bits.Overflowed(); ++slice) {
    // The step must be 1 to 31: the field has 5 bits, and the standard forbids 0.
    StartCode(bits, slice).Put(preset.quantiserStep, 5).Put(0, 1);  // extra_bit_slice
    WriteMacroblocks(left.first(picture.blocksPerRow), coder, bits);
    left = left.subspan(picture.blocksPerRow);
  }
  if (preset.writeSequenceEnd) StartCode(bits, start_code::kSequenceEnd);
  // Checked again because the last slice or the end code may be what did not fit.
  if (bits.Align().Overflowed()) return std::nullopt;
  return bits.Size();
}

}  // namespace orvalt
