#pragma once

#include "disc/image/image_files.h"
#include "disc/tree/disc_entry.h"
#include "engine/com/progress.h"

namespace orvalt {

/// An image writer reports its progress at every multiple of this many sectors.
inline constexpr uint32_t kImageSectorsPerReport = 256;

/// Notes for the program that turns a description into a disc.
enum class ImageMark : uint32_t {
  kCellRecord = 1,  // the offset, in the next file, of the cell playback record at the layer break
  kLayerSplit = 2,  // the first sector of layer 1
};

/// Takes the sectors of a DVD or HD DVD image in order, and records them in `files`.
class CImageSink {
 public:
  /// `kind` is the low half of the image flags; null when there is no such kind.
  static std::unique_ptr<CImageSink> Create(uint32_t kind, ImageFiles& files,
                                            uint32_t expectedSectors);
  virtual ~CImageSink() = default;

  [[nodiscard]] virtual HRESULT Begin() { return S_OK; }
  [[nodiscard]] virtual HRESULT WriteZeroSectors(uint32_t count) = 0;
  [[nodiscard]] virtual HRESULT WriteSectors(std::span<const uint8_t> sectors) = 0;
  /// The source of `file`, filled up to whole sectors. `isMarked` follows a kCellRecord mark.
  [[nodiscard]] virtual HRESULT AddFile(const CDiscEntry& file, const Progress& progress,
                                        bool isMarked) = 0;
  [[nodiscard]] virtual HRESULT Mark(ImageMark /*kind*/, uint32_t /*value*/) { return S_OK; }
  /// ORV_E_INCONSISTENT unless the sink has had the expected sectors.
  [[nodiscard]] virtual HRESULT End() {
    return m_sectors == m_expected ? S_OK : ORV_E_INCONSISTENT;
  }

  /// So far.
  uint32_t Sectors() const { return m_sectors; }
  [[nodiscard]] HRESULT Report(const Progress& progress) const {
    return progress.Report(Percent(m_sectors, m_expected));
  }

 protected:
  CImageSink(ImageFiles& files, uint32_t expectedSectors)
      : m_files(files), m_expected(expectedSectors) {}

  ImageFiles& m_files;
  const uint32_t m_expected;
  uint32_t m_sectors = 0;
};

}  // namespace orvalt
