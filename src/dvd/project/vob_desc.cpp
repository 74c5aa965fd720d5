/*
 * Turns host records and analysis results into the description of one VOB: its video timing, photo
 * set, audio streams and sub-picture sources. A sub-picture comes from the host's provider, from
 * one made for a single image, or from ready sub-pictures in a program stream, tried in that
 * order. SetAudio writes by index into two vectors that ResetAudio sizes alike, so ResetAudio goes
 * first and the index must be below its count.
 */
#include "dvd/project/vob_desc.h"

#include <algorithm>
#include <bit>

#include "dvd/project/source_analyser.h"
#include "engine/io/file_system.h"
#include "menu/subpicture/single_subpic_stream.h"
#include "streams/container/pack_writer.h"

namespace orvalt {
namespace {

constexpr uint32_t kSectorsPerPhoto = 100;

// `nCoding` is asked first; the bits of `nSelect` count just when it names neither HD coding, and
// there 2-bit wins over 8-bit.
SubpicMode SubpicModeOf(const ZDVDEX_SUBPIC_STREAM& record) {
  const int coding = record.nCoding & 3;
  if (coding == ZDVDEX_SUBPIC_CODING_HD_2BIT) return SubpicMode::kHd2Bit;
  if (coding == ZDVDEX_SUBPIC_CODING_HD_8BIT) return SubpicMode::kHd8Bit;
  if (record.nSelect & ZDVDEX_SUBPIC_HD_2BIT) return SubpicMode::kHd2Bit;
  if (record.nSelect & ZDVDEX_SUBPIC_HD_8BIT) return SubpicMode::kHd8Bit;
  return SubpicMode::kDvd;
}

}  // namespace

HRESULT SubpictureEntry::FindImage(const ZDVDEX_SUBPIC_STREAM& record) {
  const bool namesImage =
      record.pSubPicInfo && !(record.nFlags & ZDVDEX_SUBPIC_IS_STREAM) && record.pszSubPicFile;
  FileInfo info;
  return namesImage ? GetFileInfo(record.pszSubPicFile, &info) : S_OK;
}

HRESULT SubpictureEntry::Set(const ZDVDEX_SUBPIC_STREAM& record, uint8_t streamNumber, bool pal,
                             SourceAnalyser& analyser) {
  number = streamNumber;
  leadTicks = record.nLeadTicks;
  format = {.hd = (record.nSelect & (ZDVDEX_SUBPIC_HD_2BIT | ZDVDEX_SUBPIC_HD_8BIT)) != 0,
            .mode = SubpicModeOf(record),
            .pal = pal};
  provider = record.pISubPicStream;
  if (provider) return S_OK;

  const MediaSource given = analyser.Resolve(record.nFlags & ZDVDEX_SUBPIC_IS_STREAM,
                                             record.pszSubPicFile, record.pSubPicSource);
  // The provider is made from the file name, so an image given without one is refused.
  if (record.pSubPicInfo) {
    if (!given.Names()) return ORV_E_SUBPICTURE_SOURCE;
    source = given;
    return CreateSingleSubPicStream(format, record.pszSubPicFile, *record.pSubPicInfo,
                                    record.nFlags & ZDVDEX_SUBPIC_USE_PALETTE, provider.Put());
  }

  if (!given) return ORV_E_SUBPICTURE_SOURCE;
  MpegFileInfo info;
  RETURN_IF_FAILED(analyser.Describe(given, &info));
  if (info.nStreamKind != ZKIND_MPEG2_PROGRAM || info.nNumSubpictures == 0 ||
      info.nSubpictureMask == 0) {
    return ORV_E_SUBPICTURE_SOURCE;
  }
  source = given;
  // Without a chosen number the lowest stream present is taken: a mask of binary 0110 gives 1,
  // which is added to the base id. The mask cannot be 0 here, as checked above.
  streamId = kSubpictureSubStreamId + (record.nSelect & ZDVDEX_SUBPIC_BY_NUMBER
                                           ? record.nSelect & ZDVDEX_SUBPIC_NUMBER_MASK
                                           : std::countr_zero(info.nSubpictureMask));
  return S_OK;
}

void VobDesc::SetVideoFromStream(const MpegFileInfo& info) {
  SetVideo(info);
  videoFirstPts = info.nFirstPts;
  videoStartPts = info.nStartPts;
  videoBitRate = info.nVideoBitRate;
}

HRESULT VobDesc::SetPhotoSet(IPhotoSet& photos, int32_t* count) {
  uint32_t answer = 0;
  RETURN_IF_FAILED(photos.GetCount(&answer));
  *count = static_cast<int32_t>(answer);
  // An answer above INT32_MAX turns negative in the cast and is refused here as well.
  if (*count < 1) return E_INVALIDARG;
  sourceKind = VobSourceKind::kPhotoSet;
  photoSet = &photos;
  // The cap keeps the product within int32_t: 12 photos give 1200 sectors, and from 21474836
  // photos on the result stays at 2147483600.
  sizeSectors = std::min(answer, INT32_MAX / kSectorsPerPhoto) * kSectorsPerPhoto;
  return S_OK;
}

void VobDesc::ResetAudio(size_t count) {
  audio.assign(count, {});
  audioSources.assign(count, {});
}

HRESULT VobDesc::SetAudio(size_t index, MediaSource source, const MpegFileInfo& info,
                          const AudioSourceDesc& desc, bool sameSource) {
  audioSources[index] = std::move(source);
  return audio[index].Set(info, desc, sameSource, static_cast<uint8_t>(index), mode);
}

}  // namespace orvalt
