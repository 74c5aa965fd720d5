// The methods of IZdvdImageMaker, IZdvdImageItems2 and IZdvdImage.

#include "disc/image/udf_image_builder.h"
#include "dvd/zdvd_video.h"

namespace orvalt {

HRESULT CZdvdVideo::MakeImageOneCall(const char* folder, const char* imagePath,
                                     const char* volumeName, IZprogressSink* progress) {
  RETURN_IF_FAILED(NewImage());
  RETURN_IF_FAILED(AddImageFile(folder));
  return WriteImage(ZDVD_IMAGE_RAW, imagePath, volumeName, progress);
}

HRESULT CZdvdVideo::NewImage() {
  return Guard([&] {
    m_imageBuilder.reset();
    m_imageBuilder = std::make_unique<CUdfImageBuilder>();
    return S_OK;
  });
}

HRESULT CZdvdVideo::AddImageFile(const char* folder) {
  return AddDiscFolder(folder, ZDVD_SCAN_DVD_VIDEO);
}

HRESULT CZdvdVideo::AddImageFileW(const WCHAR* folder) {
  return AddDiscFolder(folder, ZDVD_SCAN_DVD_VIDEO);
}

HRESULT CZdvdVideo::AddImageFileEx(const char* folder, uint32_t flags) {
  return AddDiscFolder(folder, flags);
}

HRESULT CZdvdVideo::AddImageFileExW(const WCHAR* folder, uint32_t flags) {
  return AddDiscFolder(folder, flags);
}

HRESULT CZdvdVideo::AddDiscFolder(PathRef folder, uint32_t flags) {
  if (!m_imageBuilder) return ORV_E_NOT_READY;
  if (folder.IsNull()) return E_POINTER;
  return Guard([&] { return m_imageBuilder->AddDiscFolder(folder, flags); });
}

HRESULT CZdvdVideo::GetRootDirectory(IDiscDirectory** root) {
  if (!m_imageBuilder) return ORV_E_NOT_READY;
  if (!root) return E_POINTER;
  *root = &m_imageBuilder->GetRootDirectory();
  return S_OK;
}

HRESULT CZdvdVideo::WriteImageFile(uint32_t flags, uint32_t /*reserved*/, const char* imagePath,
                                   const char* volumeName, IZprogressSink* progress) {
  return WriteImage(flags, imagePath, volumeName, progress);
}

HRESULT CZdvdVideo::WriteImageFileW(uint32_t flags, uint32_t /*reserved*/, const WCHAR* imagePath,
                                    const WCHAR* volumeName, IZprogressSink* progress) {
  return WriteImage(flags, imagePath, volumeName, progress);
}

HRESULT CZdvdVideo::WriteImage(uint32_t flags, PathRef imagePath, TextRef volumeName,
                               IZprogressSink* progress) {
  if (!m_imageBuilder) return ORV_E_NOT_READY;
  if (imagePath.IsNull()) return E_POINTER;
  return Guard([&] {
    m_imageBuilder->SetVolumeName(volumeName);
    m_imageBuilder->SetCopyrightFile(m_copyright.Get());
    return m_imageBuilder->WriteImage(flags, ImageTarget::ProbeVolume(imagePath), progress);
  });
}

HRESULT CZdvdVideo::GetImageVersion(uint32_t* version) {
  if (!version) return E_POINTER;
  *version = 2;
  return S_OK;
}

}  // namespace orvalt
