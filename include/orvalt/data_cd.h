// Data CD images (class ZdcdDataCd), and the build flags that all CD classes share.
#pragma once

#include "orvalt/disc_directory.h"
#include "orvalt/progress.h"

/// The low 16 bits of the flags choose the kind of image; any other kind is ORV_E_NOT_SUPPORTED.
inline constexpr uint32_t ZCD_IMAGE_KIND_MASK = 0xFFFF;
/// Raw 2352-byte CD-ROM XA sectors behind a header with the track table.
inline constexpr uint32_t ZCD_IMAGE_RAW_XA = 0;
/// Adds a Joliet tree with the long names.
inline constexpr uint32_t ZCD_BUILD_JOLIET = 1U << 27;

inline constexpr IID IID_IZdcdDataCdApi = orvalt::ParseGuid("3d704180-d2a3-45fa-b8e8-3ba30c764ba0");

/// Every method but NewProject gives ORV_E_NOT_READY until there is a project.
struct IZdcdDataCdApi : IUnknown {
  static constexpr IID kIids[] = {IID_IZdcdDataCdApi};

  /// Starts over with an empty tree; the directories of the old one become invalid.
  virtual HRESULT ORVALT_CALL NewProject() = 0;
  virtual HRESULT ORVALT_CALL GetRootDirectory(IDiscDirectory** root) = 0;
  /// May be called again and again. A tree without any file data is E_ABORT. A build that fails
  /// deletes the image that it had begun.
  virtual HRESULT ORVALT_CALL BuildImage(uint32_t flags, uint32_t reserved, const char* imagePath,
                                         const char* volumeName, IZprogressSink* progress) = 0;
  virtual HRESULT ORVALT_CALL BuildImageW(uint32_t flags, uint32_t reserved, const WCHAR* imagePath,
                                          const WCHAR* volumeName, IZprogressSink* progress) = 0;
};
