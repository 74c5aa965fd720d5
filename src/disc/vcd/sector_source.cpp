/*
 * Picks the source that delivers a track's packs, and estimates how many sectors a track takes.
 * The estimate needs the total file size and at most the first two packs, so it costs little even
 * for a long video.
 */
#include "disc/vcd/sector_source.h"

#include "disc/vcd/ps_pass_through.h"
#include "disc/vcd/zvcd_mpeg_mux.h"
#include "engine/io/file_system.h"
#include "streams/start_code.h"

namespace orvalt {

std::unique_ptr<CVcdSectorSource> CreateVcdSectorSource(const VcdFormat& format, bool remux) {
  if (!remux) return std::make_unique<CVcdPsPassThrough>();
  if (format.IsSvcd()) return std::make_unique<CZsvdMpeg2Mux>();
  return std::make_unique<CZvcdMpeg1Mux>();
}

HRESULT ProbeVcdSourceFile(const TrackFiles& files, bool remux, uint64_t* sectors) {
  uint64_t bytes = 0;
  RETURN_IF_FAILED(GetTotalFileSize(files.videoNames.c_str(), files.videoCount, &bytes));
  if (bytes == 0) return ORV_E_OPEN;
  CFileHandle file;
  RETURN_IF_FAILED(file.Open(files.videoNames.c_str()));
  CdPack pack;
  RETURN_IF_FAILED(file.ReadExact(pack));
  // A RIFF CDXA file holds raw sectors, so the count follows from the size alone, with or without
  // `remux`.
  if (IsRiffCdxa(pack)) {
    *sectors = (bytes - kRiffCdxaHeaderBytes) / kRawSectorBytes;
    return S_OK;
  }
  if (!remux) {
    if (!BeginsWithStartCode(pack, kPackHeaderId)) return ORV_E_NOT_PROGRAM_STREAM;
    // This read goes on where the first one ended, so a pack header here shows that the first pack
    // fills exactly one CdPack.
    RETURN_IF_FAILED(file.ReadExact(pack));
    if (!BeginsWithStartCode(pack, kPackHeaderId)) return ORV_E_NOT_PROGRAM_STREAM;
  }
  // Audio packs of 2304 bytes, each of which takes a whole sector, add about this share.
  constexpr uint64_t kBytesPerExtraByte = 710;
  *sectors = (bytes + bytes / kBytesPerExtraByte + kCdPackBytes / 2) / kCdPackBytes;
  return S_OK;
}

}  // namespace orvalt
