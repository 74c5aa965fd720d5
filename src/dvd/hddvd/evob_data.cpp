/*
 * Turns the host's EVOB record into project data by restating it as two VOB records, one for the
 * main streams and one for the secondary ones. SetFromEvobDesc checks the counts before it reads a
 * list, then fills the main part, the secondary part, the advanced files and the cell code, and
 * stops at the first failure. Both parts go through SetPart, which hands its VOB to SetVob. The
 * lists grow by appending, so what a failed call has stored stays in the object.
 */
#include "dvd/hddvd/evob_data.h"

#include <algorithm>

namespace orvalt {
namespace {

// Either bit lets SetMainPart go on to SetVob without main video or main audio.
constexpr uint8_t kContinuingFlags = ZDVDEX_CONTINUING_VOB | ZDVDEX_CONTINUING_AUDIO_SP;

bool IsVideoStream(uint32_t sourceFlags) {
  return (sourceFlags & ZDVD_SOURCE_VIDEO_IS_STREAM) != 0;
}

// A missing subpicture or advanced file list is refused here, while an audio list without its
// pointer passes and counts as empty in HostList. A negative file count must stop here: HostList
// takes a size_t, so -1 would become a huge length.
HRESULT CheckCounts(const ZDVDEX_EVOB& record) {
  if (record.nNumAudios > kMaxAudioStreams || record.nNumSubAudios > kMaxAudioStreams ||
      record.nNumSubPics > kMaxSubpictureStreams || (record.nNumSubPics > 0 && !record.pSubPics) ||
      record.nNumAdvFiles < 0 || (record.nNumAdvFiles > 0 && !record.pAdvFiles)) {
    return E_INVALIDARG;
  }
  return S_OK;
}

/// Takes one part of an EVOB as a VOB of one cell. `video` is null, or has a source and its flags.
HRESULT SetPart(CVobData& part, ZDVDEX_VOB vob, const auto* video,
                std::span<const ZDVDEX_EVOB_AUDIO> audio, const uint8_t* cellCode) {
  // The VOB points to this cell and to audioRecords, both local, so it is valid only until SetPart
  // returns.
  const ZDVDEX_CELL cell = {.pCellCode = cellCode};
  vob.pCells = &cell;
  vob.nNumCells = 1;

  std::vector<ZDVDEX_AUDIO> audioRecords;
  for (const ZDVDEX_EVOB_AUDIO& stream : audio) audioRecords.push_back(stream.audio);
  vob.nAudioSelect = ZDVD_AUDIO_NONE;
  vob.pAudios = audioRecords.data();
  vob.nNumAudios = static_cast<uint8_t>(audioRecords.size());

  if (video && IsVideoStream(video->nSourceFlags)) {
    vob.nSourceFlags = ZDVD_SOURCE_VIDEO_IS_STREAM;
    vob.pTitleVobStream = video->pVideoStream;
  } else if (video) {
    vob.pszTitleVobFile = video->pszVideoFile;
  }
  return part.SetVob(vob, /*skipVideo=*/!video);
}

HRESULT SetMainPart(CEvobData& evob, const ZDVDEX_EVOB& record) {
  const auto audio = HostList(record.pAudios, record.nNumAudios);
  if (!record.pVideo && audio.empty() && !(record.nFlags & kContinuingFlags)) return S_OK;
  const ZDVDEX_VOB vob = {.nFlags = record.nFlags,
                          .nNumSubPicStreams = record.nNumSubPicStreams,
                          .pSubPicStreams = record.pSubPicStreams,
                          .nVideoDelay = record.nVideoDelay,
                          .nMarkInVideoFrameNo = record.nMarkInVideoFrameNo,
                          .nMarkOutVideoFrameNo = record.nMarkOutVideoFrameNo,
                          .nInterleaveRateFrameNo = record.nInterleaveRateFrameNo,
                          .nExtendFrames = record.nExtendFrames,
                          .nLowRateFrameNo = record.nLowRateFrameNo};
  return SetPart(evob, vob, record.pVideo, audio, record.pCellCode);
}

HRESULT SetSecondaryPart(CEvobData& evob, const ZDVDEX_EVOB& record) {
  const auto audio = HostList(record.pSubAudios, record.nNumSubAudios);
  if (!record.pSubVideo && audio.empty()) return S_OK;

  std::span<const ZDVDEX_EVOB_SEGMENT> segments;
  if (record.pSubVideo) {
    segments = HostList(record.pSubVideo->pSegments, record.pSubVideo->nNumSegments);
    // A sub video needs a segment, and more than one segment needs a main video beside it.
    if (segments.empty() || (segments.size() > 1 && !record.pVideo)) return ORV_E_BAD_EVOB;
  }
  for (const ZDVDEX_EVOB_SEGMENT& segment : segments) {
    evob.secondaryVideoSegments.push_back(
        {MediaSource::OfUnion(IsVideoStream(segment.nSourceFlags), segment.pszVideoFile,
                              segment.pVideoStream),
         static_cast<int32_t>(segment.nStartFrame)});
    if (!evob.secondaryVideoSegments.back().source) return E_INVALIDARG;
  }
  // The pointer is that of the first segment, or null without sub video, so SetPart passes on one
  // segment at most.
  return SetPart(evob.secondary, {}, segments.data(), audio, record.pCellCode);
}

CEvobData::AdvancedFile AdvancedFileOf(const ZDVDEX_ADV_FILE& record) {
  CEvobData::AdvancedFile file = {
      .source = MediaSource::OfUnion(record.nSourceFlags & ZDVDEX_ADV_FILE_IS_STREAM,
                                     record.pszFile, record.pStream),
      .entry = {.startFrame = record.nStartFrame,
                .endFrame = record.nEndFrame,
                .type = record.nType,
                .flags = record.nFlags}};
  // Copies the full width of the entry's name and does not stop at a zero, so szName must be at
  // least that wide.
  std::copy_n(record.szName, file.entry.name.size(), file.entry.name.begin());
  return file;
}

}  // namespace

HRESULT CEvobData::SetFromEvobDesc(const ZDVDEX_EVOB& record) {
  RETURN_IF_FAILED(CheckCounts(record));
  RETURN_IF_FAILED(SetMainPart(*this, record));
  RETURN_IF_FAILED(SetSecondaryPart(*this, record));
  for (const ZDVDEX_ADV_FILE& file : HostList(record.pAdvFiles, record.nNumAdvFiles)) {
    advancedFiles.push_back(AdvancedFileOf(file));
    if (!advancedFiles.back().source) return E_INVALIDARG;
  }
  if (record.pCellCode) std::copy_n(record.pCellCode, gci.size(), gci.begin());
  return S_OK;
}

}  // namespace orvalt
