// A video VOB, and the parts that all three kinds of VOB record have.
#include "dvd/project/vob_data.h"

#include <algorithm>

#include "dvd/project/host_records.h"
#include "dvd/project/source_analyser.h"
#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

// A null pointer gives a code of zeros; otherwise the host must supply as many bytes as a CellCode
// holds.
CellCode ReadCellCode(const uint8_t* bytes) {
  CellCode code = {};
  if (bytes) std::copy_n(bytes, code.size(), code.begin());
  return code;
}

CellEntry ReadCell(const ZDVDEX_CELL& record) {
  CellEntry cell = {.start = record.nCellStart,
                    .userOps = record.nUserOps,
                    .analogProtection = record.nAnalogProtection,
                    .layerBreak = (record.nCellFlags & ZDVDEX_CELL_LAYER_BREAK) != 0,
                    .code = ReadCellCode(record.pCellCode)};
  // Without the array the count of changes is ignored and the cell has none.
  if (!record.pChanges) return cell;
  for (const ZDVDEX_CELL_CHANGE& change : std::span(record.pChanges, record.nNumChanges)) {
    cell.changes.push_back(
        {change.nFrame, change.nUserOps, change.nAnalogProtection, ReadCellCode(change.pCellCode)});
  }
  return cell;
}

/// Fills a CVobData from a ZDVDEX_VOB.
class VideoVobIntake {
 public:
  // Both references are kept and not copied, so the VOB and the record must outlive the intake.
  VideoVobIntake(CVobData& vob, const ZDVDEX_VOB& record) : m_vob(vob), m_record(record) {}

  // Reads the record in an order that the steps depend on. The controls decide which streams are
  // read at all, the sub-pictures need the standard that the video sets, and a single audio source
  // may fall back on the video's. A failure stops at once and leaves the fields read so far in the
  // VOB.
  HRESULT Run(bool skipVideo) {
    RETURN_IF_FAILED(ReadControls());
    // A VOB that continues only audio and sub-pictures still has its own video and passes here.
    if (!skipVideo && m_vob.continuing != Continuing::kAllStreams) {
      RETURN_IF_FAILED(ReadVideoSource());
      RETURN_IF_FAILED(AnalyseVideo());
    }
    // The remaining streams belong to the parent VOB, so only its number and the cells are read.
    // `valid` is not set on this path.
    if (m_vob.IsContinuing()) {
      m_vob.parentVob = m_record.nParentVobId;
      return m_vob.SetCells(m_record.nNumCells, m_record.pCells);
    }
    RETURN_IF_FAILED(
        m_vob.SetSubPicStreams(m_record.nNumSubPicStreams, m_record.pSubPicStreams, m_analyser));
    RETURN_IF_FAILED(m_record.nNumAudios == 0 ? ReadSingleAudio() : ReadAudioRecords());
    RETURN_IF_FAILED(m_vob.SetCells(m_record.nNumCells, m_record.pCells));
    RETURN_IF_FAILED(m_vob.SetHLIs(m_record.nNumHlis, m_record.pHlis));
    if (m_record.pEvobAttr && m_record.pEvobAttr->bPresent) {
      RETURN_IF_FAILED(ReadEvobAttributes(*m_record.pEvobAttr));
    }
    // Set last, so that it marks a record that was read to its end.
    m_vob.valid = true;
    return S_OK;
  }

 private:
  bool HasFlag(ZDVDEX_VOB_FLAGS flag) const { return (m_record.nFlags & flag) != 0; }

  HRESULT ReadControls() {
    // The two ways of continuing exclude each other.
    if (HasFlag(ZDVDEX_CONTINUING_VOB) && HasFlag(ZDVDEX_CONTINUING_AUDIO_SP)) return E_INVALIDARG;
    if (HasFlag(ZDVDEX_CONTINUING_VOB)) m_vob.continuing = Continuing::kAllStreams;
    if (HasFlag(ZDVDEX_CONTINUING_AUDIO_SP)) m_vob.continuing = Continuing::kAudioAndSubpictures;
    m_vob.sourceKind = VobSourceKind::kVideo;
    m_vob.seamless = HasFlag(ZDVDEX_SEAMLESS_VOB);
    // The host's flag says the opposite of the field: without the flag, source time stamps are
    // used.
    m_vob.useSourcePts = !HasFlag(ZDVDEX_IGNORE_SOURCE_PTS);
    m_vob.noSequenceEnd = HasFlag(ZDVDEX_NO_SEQUENCE_END);
    m_vob.audioGap = HasFlag(ZDVDEX_AUDIO_GAP);
    m_vob.videoDelay = m_record.nVideoDelay;
    m_vob.m_nMarkInVideoFrameNo = m_record.nMarkInVideoFrameNo;
    m_vob.m_nMarkOutVideoFrameNo = m_record.nMarkOutVideoFrameNo;
    m_vob.interleaveRateFrame = m_record.nInterleaveRateFrameNo;
    m_vob.extendFrames = m_record.nExtendFrames;
    m_vob.lowRateFrame = m_record.nLowRateFrameNo;
    return S_OK;
  }

  HRESULT ReadVideoSource() {
    if (!(m_record.nSourceFlags & ZDVD_SOURCE_VIDEO_IS_STREAM)) {
      // This call also stores the name pointer and the file count, by which a later audio or
      // sub-picture record that holds the same pointer gets the whole list.
      m_vob.videoSource =
          m_analyser.ResolveVideoFiles(m_record.pszTitleVobFile, m_record.nNumVideoFiles);
      return m_vob.videoSource
                 ? S_OK
                 : Fail(E_INVALIDARG, "*Error: SetVob ZDVDEX_VOB::pszTitleVobFile is NULL\n");
    }
    if (!m_record.pTitleVobStream) {
      return Fail(E_INVALIDARG,
                  "*Error: SetVob ZDVD_SOURCE_VIDEO_IS_STREAM is on but "
                  "ZDVDEX_VOB::pTitleVobStream is NULL\n");
    }
    // A stream is a single source, so a count of 0 or 1 is accepted and a longer list is refused.
    if (m_record.nNumVideoFiles > 1) {
      return Fail(E_INVALIDARG,
                  "*Error: SetVob ZDVD_SOURCE_VIDEO_IS_STREAM is on but "
                  "ZDVDEX_VOB::nNumVideoFiles (%d) is larger then 1\n",
                  m_record.nNumVideoFiles);
    }
    m_vob.videoSource = MediaSource::OfStream(m_record.pTitleVobStream);
    return S_OK;
  }

  HRESULT AnalyseVideo() {
    // Null when the source is a stream; the messages then leave the name out.
    const char* file = m_vob.videoSource.Names();
    if (const HRESULT result = m_vob.videoSource.GetSectorCount(&m_vob.sizeSectors);
        FAILED(result)) {
      return file ? Fail(result, "*Error: SetVob cannot open file %s\n", file) : result;
    }
    // An empty source is reported as one that cannot be opened.
    if (m_vob.sizeSectors == 0) return ORV_E_OPEN;

    MpegFileInfo info;
    RETURN_IF_FAILED(m_analyser.Describe(m_vob.videoSource, &info));
    // A source that was not recognised has a zeroed description without any fitness bit, so it is
    // refused here and not by Describe.
    if (!HasUsableVideo(info, m_vob.mode)) {
      g_authLog.Printf("*Error: SetVob video stream is not compatible for authoring (%s)\n",
                       SourceAnalyser::WhyVideoIsUnusable(m_vob.videoSource, m_vob.mode).c_str());
      if (file) g_authLog.Printf("*Error: SetVob video stream file is %s\n", file);
      return ORV_E_VIDEO_UNUSABLE;
    }
    m_vob.SetVideoFromStream(info);
    return S_OK;
  }

  HRESULT ReadSingleAudio() {
    MediaSource source = m_analyser.Resolve(m_record.nSourceFlags & ZDVD_SOURCE_AUDIO_IS_STREAM,
                                            m_record.pszAudioFile, m_record.pAudioStream);
    // Without an audio source of its own the record means the video's, unless it asks for no
    // audio. That request is looked at only here, so it has no effect when an audio source is
    // given.
    if (!source) {
      if (m_record.nAudioSelect & ZDVD_AUDIO_NONE) return S_OK;
      source = m_vob.videoSource;
      // The video source can be empty too, for instance when the caller skipped the video and the
      // VOB had none before.
      if (!source) return Fail(E_INVALIDARG, "*Error: SetVob invalid parameter for audio source\n");
    }

    // True for the fallback above, and also when the record gives the video's source again as its
    // audio.
    const bool inVideo = source.BeginsLike(m_vob.videoSource);
    const char* file = source.Names();
    MpegFileInfo info;
    if (const HRESULT result = m_analyser.Describe(source, &info); FAILED(result)) {
      return file ? Fail(result, "*Error: SetVob cannot open audio file %s\n", file)
                  : Fail(result, "*Error: SetVob cannot open audio steam\n");
    }
    if (info.nNumAudio == 0) {
      // Silent video is no error, but a separate audio source without audio is one.
      if (inVideo) return S_OK;
      return file ? Fail(ORV_E_AUDIO_UNUSABLE,
                         "*Error: SetVob no available audio found in audio file %s\n", file)
                  : Fail(ORV_E_AUDIO_UNUSABLE,
                         "*Error: SetVob no available audio found in the stream\n");
    }

    m_vob.ResetAudio(1);
    // Stream numbers count from 1 in the description, so the only stream is number 1; 0 would
    // leave the number open.
    const HRESULT result = m_vob.SetAudio(
        0, source, info, {.nStreamSelect = m_record.nAudioSelect, .number = 1}, inVideo);
    return FAILED(result) ? Fail(result, "*Error: SetVob audio stream is not compatible\n") : S_OK;
  }

  HRESULT ReadAudioRecords() {
    if (m_record.nNumAudios > kMaxAudioStreams || !m_record.pAudios) return E_INVALIDARG;
    // The entries are made ready for the full count before any record is read, since
    // ReadAudioRecord fills them by index.
    m_vob.ResetAudio(m_record.nNumAudios);
    for (int i = 0; i < m_record.nNumAudios; ++i) {
      RETURN_IF_FAILED(ReadAudioRecord(m_record.pAudios[i], i));
    }
    return S_OK;
  }

  HRESULT ReadAudioRecord(const ZDVDEX_AUDIO& record, int index) {
    // Audio can only be taken from its first sample, so any other mark-in is refused before a
    // source is opened.
    if (record.nMarkInAudioSampleNo != 0) {
      return Fail(E_INVALIDARG, "*Error: SetVob nMarkInAudioSampleNo (%d) is not supported\n",
                  record.nMarkInAudioSampleNo);
    }
    const MediaSource source = m_analyser.Resolve(record.nSourceFlags & ZDVD_SOURCE_AUDIO_IS_STREAM,
                                                  record.pszAudioFile, record.pAudioStream);
    // A record without a source is passed over and the later ones keep their places: the record at
    // index 2 is still number 3 when the one at index 1 is empty.
    if (!source) return S_OK;

    const std::string what = source.Names() ? Format("file %s", source.Names()) : "stream";
    MpegFileInfo info;
    if (const HRESULT result = m_analyser.Describe(source, &info); FAILED(result)) {
      return Fail(result, "*Error: SetVob cannot open audio %s for audio %d\n", what.c_str(),
                  index);
    }
    // Unlike in ReadSingleAudio, this is also an error when the source is the video's, because the
    // record asks for the audio explicitly.
    if (info.nNumAudio == 0) {
      return Fail(ORV_E_AUDIO_UNUSABLE,
                  "*Error: SetVob no available audio found in audio %s for audio %d\n",
                  what.c_str(), index);
    }

    const AudioSourceDesc desc = {.nStreamSelect = record.nStreamSelect,
                                  .number = static_cast<uint8_t>(index + 1),
                                  .repeat = record.nRepeat,
                                  .startOffsetTicks = record.nStartOffset,
                                  .gapBaseTicks = record.nGapBase};
    const HRESULT result =
        m_vob.SetAudio(index, source, info, desc, source.BeginsLike(m_vob.videoSource));
    if (SUCCEEDED(result)) return S_OK;
    return Fail(result, "*Error: SetVob audio stream is not compatible in audio %d\n", index);
  }

  HRESULT ReadEvobAttributes(const ZDVDEX_EVOB_ATTR& record) {
    // A table without its array is left out; a negative count becomes too large.
    const auto table = [](const auto* items, int32_t count) -> uint32_t {
      // A count of -1 becomes 4294967295 and so fails the limits below.
      return items ? count : 0;
    };
    const uint32_t sdColours = table(record.pSdColors, record.nNumSdColors);
    const uint32_t hdColours = table(record.pHdColors, record.nNumHdColors);
    const uint32_t downmixes = table(record.pDownmixes, record.nNumDownmixes);
    // All limits are checked before the VOB is touched, so a refused table leaves its colours and
    // downmixes as they were.
    if (std::max(sdColours, hdColours) > CVobData::kMaxEvobColours ||
        downmixes > kMaxAudioStreams) {
      return E_INVALIDARG;
    }
    m_vob.evobAttrPresent = true;
    m_vob.sdColours = ReadColours({record.pSdColors, sdColours}, record.nColorFlags);
    m_vob.hdColours = ReadColours({record.pHdColors, hdColours}, record.nColorFlags);
    m_vob.downmixes = CopyArray(record.pDownmixes, downmixes);
    return S_OK;
  }

  CVobData& m_vob;
  const ZDVDEX_VOB& m_record;
  // One analyser serves the whole record. The list pointer and the descriptions gathered for the
  // video are therefore at hand for the audio and the sub-pictures, and go away with the intake.
  SourceAnalyser m_analyser;
};

}  // namespace

HRESULT CVobData::SetVob(const ZDVDEX_VOB& record, bool skipVideo) {
  return VideoVobIntake(*this, record).Run(skipVideo);
}

HRESULT CVobData::SetCells(size_t nNumCells, const ZDVDEX_CELL* pCells) {
  // The limit depends on the disc format, so `mode` must be set before the cells are.
  if (const size_t limit = FormatLimits::Of(mode).cells; nNumCells > limit) {
    return Fail(ORV_E_TOO_MANY_CELLS,
                "*Error: SetCells nNumCells %zu exceeds maximum limit (%zu)\n", nNumCells, limit);
  }
  if (nNumCells > 0 && !pCells) return Fail(E_INVALIDARG, "*Error: SetCells pCells is NULL\n");
  // The old cells are dropped only after both checks, so a refused call keeps them. A count of
  // zero is accepted, with or without an array, and leaves the VOB without cells.
  cells.clear();
  for (const ZDVDEX_CELL& record : std::span(pCells, nNumCells)) cells.push_back(ReadCell(record));
  return S_OK;
}

HRESULT CVobData::SetSubPicStreams(size_t nNumSubPicStreams,
                                   const ZDVDEX_SUBPIC_STREAM* pSubPicStreams,
                                   SourceAnalyser& analyser) {
  if (nNumSubPicStreams > kMaxSubpictureStreams) {
    return Fail(ORV_E_SUBPICTURE_COUNT,
                "*Error: SetSubPicStreams nNumSubPicStreams %zu is out of range [1..32]\n",
                nNumSubPicStreams);
  }
  // A null array is accepted when the count is zero, which clears the list.
  if (nNumSubPicStreams > 0 && !pSubPicStreams) {
    return Fail(E_INVALIDARG, "*Error: SetSubPicStreams pSubPicStreams is NULL\n");
  }
  // Earlier entries are replaced by fresh ones. If a later stream fails, those before it stay
  // filled.
  subpictureSources.assign(nNumSubPicStreams, {});
  for (size_t i = 0; i < nNumSubPicStreams; ++i) {
    const ZDVDEX_SUBPIC_STREAM& record = pSubPicStreams[i];
    // The image is looked for before the entry is set, so that a missing one is logged with its
    // file name.
    if (const HRESULT result = SubpictureEntry::FindImage(record); FAILED(result)) {
      return Fail(result, "*Error: SetSubPicStreams cannot open file %s\n", record.pszSubPicFile);
    }
    RETURN_IF_FAILED(
        subpictureSources[i].Set(record, static_cast<uint8_t>(i), IsPalFamily(standard), analyser));
  }
  return S_OK;
}

}  // namespace orvalt
