/*
 * Fills a disc tree from folders and passes it to the DVD or HD DVD writer. The naming and the
 * content folder are those of the last successful scan, so the order of AddDiscFolder calls
 * matters.
 */
#include "disc/image/udf_image_builder.h"

#include "disc/image/image_writer.h"
#include "orvalt/dvd_image.h"

namespace orvalt {

HRESULT CUdfImageBuilder::AddDiscFolder(PathRef folder, uint32_t flags) {
  const HdNaming naming = flags & ZDVD_SCAN_HVI_NAMES ? HdNaming::kLetterFirst : m_hdNaming;
  const OwnedPath given(folder);
  OwnedPath withSeparator = (given.IsEmpty() ? OwnedPath(".") : given).Join("");
  RETURN_IF_FAILED(
      ScanDiscFolder(GetRootDirectory(), withSeparator, flags & ~ZDVD_SCAN_HVI_NAMES, naming));
  // Stored after the scan, so a failure leaves the old naming; a later scan without the flag keeps
  // to this one.
  m_hdNaming = naming;
  m_contentFolder = std::move(withSeparator);
  return S_OK;
}

HRESULT CUdfImageBuilder::WriteImage(uint32_t flags, ImageTarget target, IZprogressSink* progress) {
  const ImageJob job = {.root = *m_root,
                        .names = m_names,
                        .contentFolder = m_contentFolder,
                        .flags = flags,
                        .target = std::move(target),
                        .progress = Progress(flags & ZDVD_IMAGE_DESCRIPTION ? nullptr : progress)};
  return flags & ZDVD_IMAGE_HD_DVD ? WriteHdDvdImage(job) : WriteDvdImage(job);
}

}  // namespace orvalt
