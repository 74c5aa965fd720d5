/*
 * Turns the tree into an image file by laying it out before anything is written, then writing,
 * padding and closing the image.
 */
#include "disc/cd/data_cd_builder.h"

#include "orvalt/data_cd.h"

namespace orvalt {

HRESULT CDataCdBuilder::Build(uint32_t flags, PathRef imagePath, const Progress& progress) {
  RETURN_IF_FAILED(Layout({.joliet = (flags & ZCD_BUILD_JOLIET) != 0}));
  if (TotalFileSectors() == 0) return E_ABORT;
  // This length goes into the track table and the volume descriptors, so the padding must reach it
  // too.
  const uint32_t volumeSectors = std::max(EndSector(), kMinTrackSectors);

  CCdXaImageFile image;
  RETURN_IF_FAILED(OpenImage(image, flags, imagePath));
  RETURN_IF_FAILED(WriteTrackTable(image, {}, volumeSectors));
  RETURN_IF_FAILED(WriteFileSystem(image, volumeSectors));
  RETURN_IF_FAILED(WriteFiles(image, progress));
  RETURN_IF_FAILED(image.PadTo(volumeSectors - 1));
  RETURN_IF_FAILED(image.Close());
  progress.ReportFinished();
  return S_OK;
}

}  // namespace orvalt
