#pragma once

#include "disc/image/folder_scan.h"
#include "disc/image/image_files.h"
#include "disc/iso9660/volume_names.h"
#include "orvalt/progress.h"

namespace orvalt {

/// The project behind the image interfaces of ZdvdVideo: a tree, filled by folder scans and by the
/// host, that can be written as a DVD or HD DVD image any number of times.
class CUdfImageBuilder {
 public:
  CDiscDirectory& GetRootDirectory() const { return *m_root->Directory(); }
  /// `flags` are ZDVD_SCAN values.
  [[nodiscard]] HRESULT AddDiscFolder(PathRef folder, uint32_t flags);

  void SetVolumeName(TextRef name) { m_names.SetVolumeName(name); }
  void SetCopyrightFile(std::string_view name) { m_names.SetCopyrightFile(name); }
  /// `flags` are ZDVD_IMAGE values.
  [[nodiscard]] HRESULT WriteImage(uint32_t flags, ImageTarget target, IZprogressSink* progress);

 private:
  std::unique_ptr<CDiscEntry> m_root = CDiscEntry::NewRoot();
  HdNaming m_hdNaming = HdNaming::kNumberFirst;
  VolumeNames m_names;
  OwnedPath m_contentFolder;
};

}  // namespace orvalt
