/*
 * Carries the steps that CD builds share around the virtual Build. BuildImage sets the volume name
 * and hands over to Build, from which a derived class can call OpenImage to start the image and
 * WriteTrackTable to fill its header sector. Neither helper closes the image.
 */
#include "disc/cd/cd_builder_base.h"

#include "disc/tree/source_files.h"
#include "engine/io/field_writer.h"
#include "orvalt/data_cd.h"

namespace orvalt {

HRESULT CCdBuilderBase::BuildImage(uint32_t flags, PathRef imagePath, TextRef volumeName,
                                   IZprogressSink* progress) {
  if (imagePath.IsNull()) return E_POINTER;
  SetVolumeName(volumeName);
  return Build(flags, imagePath, Progress(progress));
}

HRESULT CCdBuilderBase::OpenImage(CCdXaImageFile& image, uint32_t flags, PathRef path) {
  const OwnedPath outputs[] = {OwnedPath(path)};
  // Checked before Open creates the file, so that a refused path is left alone.
  RETURN_IF_FAILED(RefuseSourcesAsOutputs(GetRootDirectory(), outputs, "BuildImage"));
  return image.Open(flags & ZCD_IMAGE_KIND_MASK, path);
}

HRESULT CCdBuilderBase::WriteTrackTable(CCdXaImageFile& image,
                                        std::span<const SectorRun> mpegTracks,
                                        uint32_t volumeSectors) {
  std::vector<uint8_t> header;
  FieldWriter out = FieldWriter::Appending(header);
  const auto addStart = [&](const std::string& name, uint32_t sector) {
    const Msf start = Msf::OfSector(sector);
    out.U8(0).U8(start.minute).U8(start.second).U8(start.frame);
    g_authLog.Printf("%s = %02u:%02u:%02u\n", name.c_str(), start.minute, start.second,
                     start.frame);
  };

  // The count includes the data track but not the lead-out: two MPEG tracks give 3, then four
  // entries of four bytes. Sector 0 is entered as 00:02:00.
  out.Text("ZCDXAIMGtrk").U8(1 + mpegTracks.size());
  int number = 1;
  addStart(Format("Track %d", number), 0);
  for (const SectorRun& track : mpegTracks) addStart(Format("Track %d", ++number), track.first);
  addStart("Leadout", volumeSectors);
  return image.WriteHeaderSector(header);
}

}  // namespace orvalt
