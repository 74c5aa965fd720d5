#pragma once

#include <memory>

#include "engine/com/com_object.h"
#include "engine/com/copyright_text.h"
#include "orvalt/dvd_image.h"
#include "platform/file.h"

namespace orvalt {

class CUdfImageBuilder;

/// The COM class ZdvdVideo. Its methods check what they need and hand the work on; those of each
/// group of interfaces are in a file of their own.
class CZdvdVideo final
    : public ComObject<IZdvdImageMaker, IZdvdImageItems2, IZdvdImage, IZcopyrightFile> {
 public:
  CZdvdVideo();
  ~CZdvdVideo() override;

  // IZdvdImageMaker
  HRESULT ORVALT_CALL MakeImageOneCall(const char* folder, const char* imagePath,
                                       const char* volumeName, IZprogressSink* progress) override;

  // IZdvdImageItems2
  HRESULT ORVALT_CALL AddImageFileEx(const char* folder, uint32_t flags) override;
  HRESULT ORVALT_CALL AddImageFileExW(const WCHAR* folder, uint32_t flags) override;

  // IZdvdImage
  HRESULT ORVALT_CALL NewImage() override;
  HRESULT ORVALT_CALL AddImageFile(const char* folder) override;
  HRESULT ORVALT_CALL AddImageFileW(const WCHAR* folder) override;
  HRESULT ORVALT_CALL GetRootDirectory(IDiscDirectory** root) override;
  HRESULT ORVALT_CALL WriteImageFile(uint32_t flags, uint32_t reserved, const char* imagePath,
                                     const char* volumeName, IZprogressSink* progress) override;
  HRESULT ORVALT_CALL WriteImageFileW(uint32_t flags, uint32_t reserved, const WCHAR* imagePath,
                                      const WCHAR* volumeName, IZprogressSink* progress) override;
  HRESULT ORVALT_CALL GetImageVersion(uint32_t* version) override;

  // IZcopyrightFile
  HRESULT ORVALT_CALL SetCopyrightFile(const ZCOPYRIGHT_FILE* record) override;

 private:
  HRESULT AddDiscFolder(PathRef folder, uint32_t flags);
  HRESULT WriteImage(uint32_t flags, PathRef imagePath, TextRef volumeName,
                     IZprogressSink* progress);

  std::unique_ptr<CUdfImageBuilder> m_imageBuilder;
  CopyrightText m_copyright;
};

}  // namespace orvalt
