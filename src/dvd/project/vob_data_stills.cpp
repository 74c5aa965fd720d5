// Photo-set and still VOBs.
#include "dvd/project/source_analyser.h"
#include "dvd/project/vob_data.h"
#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

// Weighs a still for which no single audio source was given. A still whose sound comes through
// `pAudios` gets this weight too, because those sources are not measured.
constexpr uint32_t kSilentStillSectors = 100;

/// Reads what the two kinds of record have in common. `operation` names the call in the log.
template <class Record>
class StillVobIntake {
 public:
  // Keeps references to the VOB and the record, so both must outlive the intake; each caller makes
  // it as a local for one call.
  StillVobIntake(CVobData& vob, const Record& record, const char* operation)
      : m_vob(vob), m_record(record), m_operation(operation) {
    // The single audio source counts just when `nNumAudios` is 0. With any other count it stays
    // empty and the record's own audio fields are ignored.
    if (record.nNumAudios == 0) {
      m_singleAudio = MediaSource::OfUnion(record.nSourceFlags & ZDVD_SOURCE_AUDIO_IS_STREAM,
                                           record.pszAudioFile, record.pAudioStream);
    }
  }

  SourceAnalyser& Analyser() { return m_analyser; }

  /// A still weighs as much as its sound.
  HRESULT MeasureSingleAudio() {
    // Written first, so that the estimate stands when there is no single source; otherwise
    // GetSectorCount is handed the field to fill.
    m_vob.sizeSectors = kSilentStillSectors;
    return m_singleAudio ? LogAudioFailure(m_singleAudio.GetSectorCount(&m_vob.sizeSectors)) : S_OK;
  }

  HRESULT AnalyseSingleAudio() {
    // Without a source the info keeps its zeroes, which sends Finish on to the audio records.
    if (!m_singleAudio) return S_OK;
    return LogAudioFailure(m_analyser.DescribeOptionalAudio(m_singleAudio, &m_singleAudioInfo));
  }

  /// The video and the single audio source must have been analysed.
  HRESULT Finish() {
    m_vob.seamless = m_record.nFlags & ZDVDEX_SEAMLESS_VOB;
    // Tests what the analysis found, not whether a source was given. A source in which no audio
    // was found passes by both branches, since `nNumAudios` is 0 in that case, and no stream is
    // set.
    if (m_singleAudioInfo.nNumAudio > 0) {
      m_vob.ResetAudio(1);
      RETURN_IF_FAILED(m_vob.SetAudio(0, m_singleAudio, m_singleAudioInfo,
                                      {.nStreamSelect = m_record.nAudioSelect, .number = 1},
                                      false));
    } else if (m_record.nNumAudios > 0) {
      RETURN_IF_FAILED(ReadAudioRecords());
    }
    RETURN_IF_FAILED(
        m_vob.SetSubPicStreams(m_record.nNumSubPicStreams, m_record.pSubPicStreams, m_analyser));
    RETURN_IF_FAILED(m_vob.SetCells(m_record.nNumCells, m_record.pCells));
    RETURN_IF_FAILED(m_vob.SetHLIs(m_record.nNumHlis, m_record.pHlis));
    // Set last: an early return above leaves the flag as it was on a VOB that is only partly
    // filled.
    m_vob.valid = true;
    return S_OK;
  }

 private:
  HRESULT LogAudioFailure(HRESULT result) const {
    const char* file = m_singleAudio.Names();
    // A source with no name to print passes its failure on unlogged.
    if (SUCCEEDED(result) || !file) return result;
    return Fail(result, "*Error: %s cannot open audio file %s\n", m_operation, file);
  }

  HRESULT ReadAudioRecords() {
    if (m_record.nNumAudios > kMaxAudioStreams || !m_record.pAudios) return E_INVALIDARG;
    m_vob.ResetAudio(m_record.nNumAudios);
    for (int i = 0; i < m_record.nNumAudios; ++i) {
      const ZDVDEX_AUDIO& record = m_record.pAudios[i];
      const MediaSource source =
          MediaSource::OfUnion(record.nSourceFlags & ZDVD_SOURCE_AUDIO_IS_STREAM,
                               record.pszAudioFile, record.pAudioStream);
      // An empty record keeps its place, so later streams are not renumbered. Of three records
      // with the second empty, indexes 0 and 2 are filled, as numbers 1 and 3, and entry 1 stays
      // as ResetAudio left it.
      if (!source) continue;
      MpegFileInfo info;
      if (const HRESULT result = m_analyser.Describe(source, &info); FAILED(result)) {
        if (!source.Names()) return result;
        return Fail(result, "*Error: %s cannot open audio file %s for audio %d\n", m_operation,
                    source.Names(), i);
      }
      const AudioSourceDesc desc = {.nStreamSelect = record.nStreamSelect,
                                    .number = static_cast<uint8_t>(i + 1),
                                    .repeat = record.nRepeat};
      RETURN_IF_FAILED(m_vob.SetAudio(i, source, info, desc, false));
    }
    return S_OK;
  }

  CVobData& m_vob;
  const Record& m_record;
  const char* m_operation;
  SourceAnalyser m_analyser;
  MediaSource m_singleAudio;
  MpegFileInfo m_singleAudioInfo = {};
};

HRESULT CheckBitmap(const BmpHeader& bitmap, bool hdDvd) {
  if (!bitmap.IsBitmap()) {
    return Fail(ORV_E_BAD_HEADER, "*Error: SetStillVob BMP file header size mismatch\n");
  }
  if (!bitmap.IsTrueColour()) {
    return Fail(ORV_E_BITMAP_FORMAT,
                "*Error: SetStillVob BMP is not 24-bit color (bit_count %d, plane %d)\n",
                bitmap.bitsPerPixel, bitmap.planes);
  }
  // A standard frame size suits both kinds of disc; a high-definition one passes just for HD DVD.
  if (IsStandardFrame(bitmap) || (hdDvd && IsHighDefinitionFrame(bitmap))) return S_OK;
  return Fail(ORV_E_BITMAP_FORMAT,
              "*Error: SetStillVob BMP frame size is not supported (width %d, height %d)\n",
              bitmap.width, bitmap.height);
}

HRESULT DescribeStill(const CVobData& vob, uint8_t pictureFlags, SourceAnalyser& analyser,
                      MpegFileInfo* info) {
  const char* file = vob.videoSource.Names();
  ComPtr<IByteStream> picture;
  if (const HRESULT result = vob.videoSource.Open(&picture); FAILED(result)) {
    return Fail(result, "*Error: SetStillVob open file %s\n", file);
  }
  BmpHeader bitmap;
  RETURN_IF_FAILED(ReadBmpHeader(*picture, &bitmap));

  // The signature read from the data picks the path, not the file's name. A bitmap's television
  // system and aspect come from `pictureFlags`; any other picture is described from its own
  // stream.
  if (bitmap.hasSignature) {
    if (const HRESULT result = CheckBitmap(bitmap, vob.IsHdDvd()); FAILED(result)) {
      return file ? Fail(result, "*Error: SetStillVob still image file %s\n", file) : result;
    }
    *info = DescribeBitmap(bitmap, pictureFlags & ZDVDEX_PICTURE_625_50,
                           pictureFlags & ZDVDEX_PICTURE_WIDE);
    return S_OK;
  }

  RETURN_IF_FAILED(analyser.Describe(vob.videoSource, info));
  if (HasUsableVideo(*info)) return S_OK;
  g_authLog.Printf("*Error: SetStillVob video elememt stream is not compatible for authoring\n");
  if (file) g_authLog.Printf("*Error: SetStillVob still image elementary stream file %s\n", file);
  return ORV_E_VIDEO_UNUSABLE;
}

/// Only video can be continued; the flags are ignored.
void LogContinuingFlags(uint8_t flags, const char* operation, const char* kind) {
  if (flags & ZDVDEX_CONTINUING_VOB) {
    g_authLog.Printf("*Error: %s ZDVDEX_CONTINUING_VOB is not supported for %s\n", operation, kind);
  }
  if (flags & ZDVDEX_CONTINUING_AUDIO_SP) {
    g_authLog.Printf("*Error: SetPhotoSetVob ZDVDEX_CONTINUING_AUDIO_SP is not supported for %s\n",
                     kind);
  }
}

}  // namespace

HRESULT CVobData::SetPhotoSetVob(const ZDVDEX_PHOTOSET_VOB& record) {
  LogContinuingFlags(record.nFlags, "SetPhotoSetVob", "photo_set");
  if (!record.pIPhotoSet) return Fail(E_INVALIDARG, "*Error: SetPhotoSetVob pIPhotoSet is NULL\n");
  // Starts at 1 to tell two failures apart. When GetCount itself fails, the variable is untouched
  // and the result goes back as it is; a host that answers 0 makes it 0, and the count is logged
  // as invalid.
  int32_t count = 1;
  if (const HRESULT result = SetPhotoSet(*record.pIPhotoSet, &count); FAILED(result)) {
    if (count >= 1) return result;
    return Fail(result, "*Error: SetPhotoSetVob nNumPhotos (%d) is invalid\n", count);
  }
  SetPhotoVideo(record.nVideoFlags, record.nVideoCoding);

  // MeasureSingleAudio must not run here: it would replace the size that SetPhotoSet worked out
  // from the number of photos.
  StillVobIntake intake(*this, record, "SetPhotoSetVob");
  RETURN_IF_FAILED(intake.AnalyseSingleAudio());
  return intake.Finish();
}

HRESULT CVobData::SetStillVob(const ZDVDEX_STILL_VOB& record) {
  LogContinuingFlags(record.nFlags, "SetStillVob", "still_image_vob");
  videoSource = MediaSource::OfUnion(record.nSourceFlags & ZDVD_SOURCE_VIDEO_IS_STREAM,
                                     record.pszMenuImageFile, record.pMenuImageStream);
  if (!videoSource) return Fail(E_INVALIDARG, "*Error: SetStillVob pszMenuImageFile is NULL\n");
  sourceKind = VobSourceKind::kStill;
  stillSeconds = record.nStillTime;

  StillVobIntake intake(*this, record, "SetStillVob");
  RETURN_IF_FAILED(intake.MeasureSingleAudio());
  RETURN_IF_FAILED(intake.AnalyseSingleAudio());
  MpegFileInfo info;
  RETURN_IF_FAILED(DescribeStill(*this, record.nVideoFlags, intake.Analyser(), &info));
  // Has to come before Finish, which marks the VOB valid without looking at the video.
  SetVideoFromStream(info);
  return intake.Finish();
}

}  // namespace orvalt
