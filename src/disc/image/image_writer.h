#pragma once

#include "disc/image/image_layout.h"
#include "disc/image/image_sink.h"
#include "disc/image/layer_split.h"
#include "disc/iso9660/volume_names.h"

namespace orvalt {

/// One write of a DVD or HD DVD image.
struct ImageJob {
  CDiscEntry& root;
  const VolumeNames& names;
  const OwnedPath& contentFolder;  // of the latest scan
  uint32_t flags;                  // ZDVD_IMAGE values
  ImageTarget target;
  Progress progress;
};

/// ISO 9660, with or without Joliet, and UDF 1.02 or 2.00 over the same files.
[[nodiscard]] HRESULT WriteDvdImage(const ImageJob& job);
/// UDF 2.50 with a metadata partition.
[[nodiscard]] HRESULT WriteHdDvdImage(const ImageJob& job);

/// What the two kinds of image share: the course of a write, the UDF file set, the files with
/// their layer split, and the sink. A derived class says where things lie and writes the rest.
class ImageWriter {
 public:
  virtual ~ImageWriter() = default;
  [[nodiscard]] HRESULT Run();

 protected:
  static constexpr uint32_t kRecognitionSector = 16;
  static constexpr uint32_t kMainSequenceSector = 32;
  static constexpr uint32_t kIntegritySector = 64;
  static constexpr uint32_t kAnchorSector = 256;

  ImageWriter(const ImageJob& job, UdfRevision revision);

  /// Lays out what comes before the files, and gives the first sector that they may have.
  virtual uint32_t LayOutHead(uint32_t fileSetBlocks) = 0;
  /// Lays out what comes after the files, and gives the sectors of the image.
  virtual uint32_t LayOutTail(uint32_t filesEnd) = 0;
  /// Zeros fill what the head leaves before the first file.
  [[nodiscard]] virtual HRESULT WriteHead() = 0;
  [[nodiscard]] virtual HRESULT WriteTail() = 0;

  /// Each first fills the image up to `sector` with zeros.
  [[nodiscard]] HRESULT WriteAt(uint32_t sector, std::span<const Sector> sectors);
  [[nodiscard]] HRESULT WriteAt(uint32_t sector, const Sector& content) {
    return WriteAt(sector, {&content, 1});
  }
  /// For the structures that grow with the tree: also reports progress.
  [[nodiscard]] HRESULT WriteTableAt(uint32_t sector, std::span<const uint8_t> bytes);
  [[nodiscard]] HRESULT WriteFileSetAt(uint32_t sector);
  /// The integrity sequence and the first anchor.
  [[nodiscard]] HRESULT WriteIntegrityAndAnchor();

  [[nodiscard]] HRESULT ReportProgress() const { return m_sink->Report(m_job.progress); }
  bool HasFlag(uint32_t flag) const { return (m_job.flags & flag) != 0; }
  bool HasHdFolder() const;

  const ImageJob& m_job;
  UdfVolume m_volume;
  const CUdfWriter m_udf{m_volume};
  LayerSplit m_split;
  uint32_t m_imageSectors = 0;

 private:
  [[nodiscard]] HRESULT LayOut();
  [[nodiscard]] HRESULT FillUpTo(uint32_t sector);
  [[nodiscard]] HRESULT WriteFiles();

  std::optional<FileSetLayout> m_fileSet;
  std::optional<FileAreaLayout> m_fileArea;
  ImageFiles m_output;
  std::unique_ptr<CImageSink> m_sink;
};

}  // namespace orvalt
