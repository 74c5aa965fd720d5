// Video titles and photo titles.
#include <algorithm>

#include "dvd/project/host_records.h"
#include "dvd/project/pgc_vob.h"
#include "dvd/project/title_video.h"

namespace orvalt {
namespace {

HRESULT ReadSubtitle(const ZDVD_SUBTITLE& record, uint8_t index, const VideoAttribute& video,
                     SubpictureAttr* attribute) {
  if (record.nStreamNumber > kMaxSubpictureStreams || record.nMode > ZDVD_SUBTITLE_PER_DISPLAY) {
    return E_INVALIDARG;
  }
  *attribute = {.present = true,
                .attr = {LanguageTypeOf(record.nFlags)},
                .language = record.nLanguage,
                .codeExtension = record.nCodeExtension};
  // The host counts streams from 1 and uses 0 for no wish: 3 is stored as 2, while 0 leaves the
  // default number in place.
  if (record.nStreamNumber > 0) attribute->number = record.nStreamNumber - 1;

  // Unless the host gives a source for each display, the subtitle uses the source at its own index
  // for all of them: subtitle 2 reads source 2 everywhere.
  const ZDVD_DECODE_STREAMS given = record.nMode == ZDVD_SUBTITLE_PER_DISPLAY
                                        ? record.sources
                                        : ZDVD_DECODE_STREAMS{index, index, index, index};
  ZDVD_DECODE_STREAMS& streams = attribute->streams;
  // A 4:3 picture has just the standard stream. A wide one has the wide stream, and the letterbox
  // and pan-scan streams only where its display mode allows them; the others keep their defaults.
  if (!video.wide) {
    streams.nStandard = given.nStandard;
    return S_OK;
  }
  streams.nWide = given.nWide;
  if (AllowsLetterbox(video.display)) streams.nLetterbox = given.nLetterbox;
  if (AllowsPanScan(video.display)) streams.nPanScan = given.nPanScan;
  return S_OK;
}

HRESULT SetSubpictures(CPgcVob& title, const ZDVD_SUBPICTURES* block, SourceAnalyser& analyser) {
  // No subtitles is a success, and the title then keeps its default palette.
  if (!block || block->nNumSubtitles == 0) return S_OK;
  if (std::max(block->nNumSubtitles, block->nNumSources) > kMaxSubpictureStreams ||
      block->nNumSources == 0 || !block->pSubtitles || !block->pSources) {
    return E_INVALIDARG;
  }
  VobDesc& desc = title.desc;
  // The video attributes must be set before this, since the aspect ratio decides which streams a
  // subtitle gets and the television standard is handed to its sources.
  for (uint32_t i = 0; i < block->nNumSubtitles; ++i) {
    RETURN_IF_FAILED(ReadSubtitle(block->pSubtitles[i], static_cast<uint8_t>(i), desc.video,
                                  &desc.subpictures.emplace_back()));
  }
  for (uint32_t i = 0; i < block->nNumSources; ++i) {
    RETURN_IF_FAILED(SubpictureEntry::FindImage(block->pSources[i]));
    RETURN_IF_FAILED(desc.subpictureSources.emplace_back().Set(
        block->pSources[i], static_cast<uint8_t>(i), desc.video.pal, analyser));
  }
  // The block replaces the whole palette, not only the colours that its subtitles use.
  for (size_t i = 0; i < title.colours.size(); ++i) {
    title.colours[i] = ReadColour(block->colors[i], block->nColorFlags);
  }
  return S_OK;
}

/// Reads the audio of either kind of title. `video` is the source as the host gave it, if any.
class TitleAudioIntake {
 public:
  // The three arguments are kept as references, so they must outlive this object.
  TitleAudioIntake(VobDesc& desc, const MediaSource& video, SourceAnalyser& analyser)
      : m_desc(desc), m_video(video), m_analyser(analyser) {}

  template <class Record>
  HRESULT Read(const Record& record) {
    // A count of 0 selects the record's single audio fields; otherwise these are ignored and the
    // array is read.
    if (record.nNumAudios == 0) {
      return ReadSingle(m_analyser.Resolve(record.nFlags & ZDVD_SOURCE_AUDIO_IS_STREAM,
                                           record.pszAudioFile, record.pAudioStream),
                        {.language = record.nAudioLanguage,
                         .codeExtension = record.nAudioCodeExtension,
                         .nStreamSelect = record.nAudioSelect});
    }
    if (record.nNumAudios > kMaxAudioStreams || !record.pAudios) return E_INVALIDARG;
    // The list gets its full length first, so that an entry without a source is passed over and
    // the later ones keep their index.
    m_desc.ResetAudio(record.nNumAudios);
    for (size_t i = 0; i < record.nNumAudios; ++i) RETURN_IF_FAILED(ReadOne(record.pAudios[i], i));
    return S_OK;
  }

 private:
  HRESULT ReadSingle(MediaSource source, const AudioSourceDesc& wish) {
    // A source that the host names must give the sound that it was named for.
    const bool named = static_cast<bool>(source);
    // ZDVD_AUDIO_NONE stops the title from falling back on the sound of its video. If the video is
    // empty too, there is nothing to read.
    if (!source && !(wish.nStreamSelect & ZDVD_AUDIO_NONE)) source = m_video;
    if (!source) return S_OK;
    MpegFileInfo info;
    RETURN_IF_FAILED(m_analyser.DescribeOptionalAudio(source, &info));
    if (info.nNumAudio == 0) return named ? ORV_E_AUDIO_UNUSABLE : S_OK;
    m_desc.ResetAudio(1);
    return m_desc.SetAudio(0, source, info, wish, source.BeginsLike(m_video));
  }

  HRESULT ReadOne(const ZDVD_AUDIO& record, size_t index) {
    const MediaSource source = m_analyser.Resolve(record.nSourceFlags & ZDVD_SOURCE_AUDIO_IS_STREAM,
                                                  record.pszAudioFile, record.pAudioStream);
    // An entry of the array does not fall back on the video as the single form does; without a
    // source it stays as ResetAudio left it.
    if (!source) return S_OK;
    MpegFileInfo info;
    RETURN_IF_FAILED(m_analyser.Describe(source, &info));
    const AudioSourceDesc wish = {.language = record.nLanguage,
                                  .codeExtension = record.nCodeExtension,
                                  .nStreamSelect = record.nStreamSelect,
                                  .applicationInfo = record.nApplicationInfo,
                                  .applicationMode = record.nApplicationMode,
                                  .number = record.nStreamNumber,
                                  .repeat = record.nRepeat,
                                  .startOffsetTicks = record.nStartOffset,
                                  .gapBaseTicks = record.nGapBase};
    return m_desc.SetAudio(index, source, info, wish, source.BeginsLike(m_video));
  }

  VobDesc& m_desc;
  const MediaSource& m_video;
  SourceAnalyser& m_analyser;
};

/// One chapter for each photo; of too many photos, the later chapters take one more.
std::vector<CellEntry> SpreadChapters(uint32_t photos) {
  const uint32_t count = std::min<uint32_t>(photos, CPgcVob::kMaxChapters);
  const uint32_t shortChapters = count - photos % count;
  std::vector<CellEntry> chapters;
  for (uint32_t i = 0, start = 0; i < count; ++i) {
    chapters.push_back({.start = start});
    start += photos / count + (i < shortChapters ? 0 : 1);
  }
  return chapters;
}

template <class Record>
HRESULT SetProgramChain(CPgcVob& title, const Record& record) {
  // The options are optional; without them no user operation bits are set.
  title.userOps = record.pOptions ? record.pOptions->nUserOps : 0;
  return title.SetCommands(record.nNumPreCommands, record.nNumPostCommands, record.nNumCellCommands,
                           record.pCommands);
}

}  // namespace

HRESULT CPgcVob::SetFromTitle(const ZDVD_TITLE& record) {
  SourceAnalyser analyser;
  const bool isStream = record.nFlags & ZDVD_SOURCE_VIDEO_IS_STREAM;
  const MediaSource video =
      isStream ? MediaSource::OfStream(record.pVideoStream)
               : analyser.ResolveVideoFiles(record.pszVideoFiles, record.nNumVideoFiles);
  // A stream is a single source, so a count of several files beside it is refused as a
  // contradiction.
  if (!video || (isStream && record.nNumVideoFiles > 1)) return E_INVALIDARG;
  RETURN_IF_FAILED(video.GetSectorCount(&desc.sizeSectors));
  // The size is in whole sectors, so this also refuses a video that is shorter than one.
  if (desc.sizeSectors == 0) return ORV_E_OPEN;
  desc.sourceKind = VobSourceKind::kVideo;
  desc.videoSource = video;
  desc.useSourcePts = record.nFlags & ZDVD_USE_SOURCE_PTS;

  MpegFileInfo info;
  RETURN_IF_FAILED(DescribeTitleVideo(desc, analyser, &info));
  RETURN_IF_FAILED(SetVideoAttributes(desc, info, record.nDisplay, record.nVideoFlags));
  // The steps from here on rely on the video attributes set above. The audio is compared with the
  // local source, as the host gave it, and not with desc.videoSource.
  RETURN_IF_FAILED(SetSubpictures(*this, record.pSubPictures, analyser));
  RETURN_IF_FAILED(TitleAudioIntake(desc, video, analyser).Read(record));
  RETURN_IF_FAILED(SetProgramChain(*this, record));
  RETURN_IF_FAILED(SetChapters(record.nNumChapters, record.pChapters));
  desc.valid = true;
  return S_OK;
}

HRESULT CPgcVob::SetFromStillTitle(const ZDVD_PHOTO_TITLE& record) {
  if (!record.pIPhotoSet) return E_INVALIDARG;
  int32_t photos = 0;
  RETURN_IF_FAILED(desc.SetPhotoSet(*record.pIPhotoSet, &photos));
  desc.SetPhotoVideo(record.bPal ? ZDVDEX_PICTURE_625_50 : 0, ZDVDEX_CODING_MPEG2);
  // Only the flags within the mask are taken over from the host; other bits are dropped.
  desc.video.hostFlags = record.nVideoFlags & VideoAttribute::kDvdHostFlagsMask;

  SourceAnalyser analyser;
  // Here the photo set's own source stands in for the video, so a title without named audio looks
  // there for its sound.
  RETURN_IF_FAILED(TitleAudioIntake(desc, desc.videoSource, analyser).Read(record));
  RETURN_IF_FAILED(SetSubpictures(*this, record.pSubPictures, analyser));
  RETURN_IF_FAILED(SetProgramChain(*this, record));
  // A count above the limit goes to SetChapters even without an array, so that it is refused there
  // with the proper error. A smaller count without an array is ignored, and the photos are spread
  // over chapters.
  if (record.pChapters || record.nNumChapters > kMaxChapters) {
    RETURN_IF_FAILED(SetChapters(record.nNumChapters, record.pChapters));
  } else {
    desc.cells = SpreadChapters(photos);
  }
  desc.valid = true;
  return S_OK;
}

}  // namespace orvalt
