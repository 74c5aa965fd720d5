#pragma once

#include "disc/cd/cd_xa_image_file.h"
#include "disc/iso9660/iso_tree_writer.h"

namespace orvalt {

struct IsoLayoutOptions {
  bool joliet = false;
  /// Video CDs keep the sectors from `isoAreaEnd` up to `continuationSector` for their system
  /// files; the file system goes around them. Both are 0 for no such gap.
  uint32_t isoAreaEnd = 0;
  uint32_t continuationSector = 0;
};

/// The ISO 9660 and Joliet file system of a CD image: owns the tree and the volume's names, lays
/// out the structures and every file that has a source, and writes them as Form 1 sectors.
class CIsoImageBuilder {
 public:
  virtual ~CIsoImageBuilder() = default;

  CDiscDirectory& GetRootDirectory() const { return *m_root->Directory(); }
  void SetVolumeName(TextRef name) { m_names.SetVolumeName(name); }
  void SetCopyrightFile(std::string_view name) { m_names.SetCopyrightFile(name); }

 protected:
  /// Until the file system is written, files without a source may still be moved, resized and
  /// given names of the same length; nothing else in the tree may change.
  [[nodiscard]] HRESULT Layout(const IsoLayoutOptions& options);
  /// The sector after the last structure or file.
  uint32_t EndSector() const { return m_endSector; }
  /// EndSector, rounded up to a whole second.
  uint32_t EndRounded() const { return RoundUp(m_endSector, kCdSectorsPerSecond); }
  uint32_t TotalFileSectors() const { return m_totalFileSectors; }

  /// Sector 0 up to the last directory, and empty sectors up to the end of the ISO area. Follows
  /// the writing of the image's header.
  [[nodiscard]] HRESULT WriteFileSystem(CCdXaImageFile& image, uint32_t volumeSectors);
  /// Announces its stage and copies the files.
  [[nodiscard]] HRESULT WriteFiles(CCdXaImageFile& image, const Progress& progress);

 private:
  std::unique_ptr<CDiscEntry> m_root = CDiscEntry::NewRoot();
  VolumeNames m_names;
  std::optional<CIsoTreeWriter> m_writer;
  uint32_t m_isoAreaEnd = 0;
  uint32_t m_endSector = 0;
  uint32_t m_totalFileSectors = 0;
};

}  // namespace orvalt
