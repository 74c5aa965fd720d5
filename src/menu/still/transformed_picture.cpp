#include "menu/still/transformed_picture.h"

#include <algorithm>

#include "engine/io/bytes.h"
#include "menu/still/colour_rows.h"

namespace orvalt {
namespace {

/// The latest rows of a plane, few enough to stay in the processor's cache. The rows of one row of
/// macroblocks follow each other.
class RowRing {
 public:
  explicit RowRing(size_t width) : m_width(width), m_samples(kRows * width) {}

  uint8_t* Row(size_t y) { return &m_samples[y % kRows * m_width]; }

 private:
  static constexpr size_t kRows = 2 * kMacroblockSide;
  static_assert(kRows >= kMacroblockSide + 2 * kChromaFilterReach);

  size_t m_width;
  std::vector<uint8_t> m_samples;
};

/// Works down a frame, one row of macroblocks after the other. Below the picture, its last row is
/// repeated. Every preset's width is a whole number of macroblocks.
class FrameTransformer {
 public:
  FrameTransformer(std::span<const uint8_t> frame, PixelSize frameSize, const StillPreset& preset)
      : m_frame(frame),
        m_frameSize(frameSize),
        m_preset(preset),
        m_width(preset.size.width),
        m_luma(m_width),
        m_chroma{RowRing(m_width / 2), RowRing(m_width / 2)} {}

  void AppendMacroblockRow(size_t top, std::vector<Block>& blocks) {
    while (m_nextRow < top + kMacroblockSide + kChromaFilterReach) ConvertNextRow();

    constexpr size_t kChromaStride = kMaxRowPixels / 2;
    uint8_t chroma[2][kBlockSide * kChromaStride];
    for (size_t y = 0; y < kBlockSide; ++y) {
      MixChroma(m_chroma[0], top + 2 * y, &chroma[0][y * kChromaStride]);
      MixChroma(m_chroma[1], top + 2 * y, &chroma[1][y * kChromaStride]);
    }
    for (size_t x = 0; x < m_width; x += kMacroblockSide) {
      for (const uint8_t* row : {m_luma.Row(top), m_luma.Row(top + kBlockSide)}) {
        blocks.push_back(ForwardDct(row + x, m_width));
        blocks.push_back(ForwardDct(row + x + kBlockSide, m_width));
      }
      for (const uint8_t* plane : chroma) {
        blocks.push_back(ForwardDct(plane + x / 2, kChromaStride));
      }
    }
  }

 private:
  /// Where the coded window, `columns` wide, begins in row `y` from the top.
  const uint8_t* FrameRow(size_t y, size_t columns) const {
    const size_t frameWidth = m_frameSize.width;
    const size_t left = m_preset.crop ? (frameWidth - columns) / 2 : 0;
    return &m_frame[((m_frameSize.height - 1 - y) * frameWidth + left) * kRgbPixelBytes];
  }

  void ConvertNextRow() {
    const size_t y = std::min<size_t>(m_nextRow, m_preset.size.height - 1);
    uint8_t halved[kMaxRowPixels / 2 * kRgbPixelBytes];
    const uint8_t* rgb = halved;
    if (m_preset.size.height == m_frameSize.height) {
      rgb = FrameRow(y, m_width);
    } else {
      HalveRgbRows(FrameRow(2 * y, 2 * m_width), FrameRow(2 * y + 1, 2 * m_width), m_width, halved);
    }

    uint8_t cb[kMaxRowPixels], cr[kMaxRowPixels];
    ConvertRow(rgb, m_width, m_preset.colourCode == kColourCodeBt709,
               {m_luma.Row(m_nextRow), cb, cr});
    HalveChromaRow(cb, m_width, m_preset.mpeg2, m_chroma[0].Row(m_nextRow));
    HalveChromaRow(cr, m_width, m_preset.mpeg2, m_chroma[1].Row(m_nextRow));
    ++m_nextRow;
  }

  /// The chroma between rows `y` and `y` + 1. Above the picture, its first row is repeated.
  void MixChroma(RowRing& plane, size_t y, uint8_t* out) const {
    ChromaFilterRows rows;
    for (size_t i = 0; i < rows.size(); ++i) {
      rows[i] = plane.Row(std::max(y + i, kChromaFilterReach) - kChromaFilterReach);
    }
    MixChromaRows(rows, m_width / 2, out);
  }

  std::span<const uint8_t> m_frame;
  PixelSize m_frameSize;
  const StillPreset& m_preset;
  size_t m_width;
  RowRing m_luma;
  RowRing m_chroma[2];  // at half the width, but not yet half the height
  size_t m_nextRow = 0;
};

}  // namespace

void TransformFrame(std::span<const uint8_t> frame, PixelSize frameSize, const StillPreset& preset,
                    TransformedPicture* picture) {
  // In an interlaced sequence each field is a whole number of macroblocks high.
  const size_t codedHeight =
      RoundUp<size_t>(preset.size.height, preset.mpeg2 ? 2 * kMacroblockSide : kMacroblockSide);
  picture->blocks.clear();
  picture->blocksPerRow = preset.size.width / kMacroblockSide * kBlocksPerMacroblock;
  picture->blocks.reserve(codedHeight / kMacroblockSide * picture->blocksPerRow);

  FrameTransformer transformer(frame, frameSize, preset);
  for (size_t top = 0; top < codedHeight; top += kMacroblockSide) {
    transformer.AppendMacroblockRow(top, picture->blocks);
  }
}

}  // namespace orvalt
