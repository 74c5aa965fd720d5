/*
 * Copies the records that a host hands in into items that hold the names and lists themselves, so
 * that the records' own pointers are not needed afterwards. Loading a title also analyses its
 * sources, refuses those that do not fit the disc, and settles whether they can be copied or need
 * a remux. A loaded menu gets its pages from the host's source, and works out from the answers at
 * what size a page fits the frame.
 */
#include "disc/vcd/project_items.h"

#include <cstring>

#include "engine/io/file_system.h"
#include "engine/log/auth_log.h"
#include "menu/still/photo_fit.h"
#include "streams/analysis/mpeg_analyser.h"

namespace orvalt {
namespace {

/// A list stores the number of its items or selections in one byte.
constexpr int32_t kMaxTargets = UINT8_MAX;

// A count below 1 succeeds at once, even with a null pointer, and leaves `copy` as it was; with a
// positive count a null pointer is an error. The limit of 255 lets Psd write the count in one
// byte.
HRESULT CopyTargets(const VcdLinkTarget* targets, int32_t count, std::vector<VcdLinkTarget>* copy) {
  if (count < 1) return S_OK;
  if (count > kMaxTargets) {
    return Fail(E_INVALIDARG, "*Error: a list holds at most %d items or selections, not %d\n",
                kMaxTargets, count);
  }
  if (!targets) return E_POINTER;
  copy->assign(targets, targets + count);
  return S_OK;
}

std::optional<std::string> CopyName(const char* name) {
  return name ? std::optional<std::string>(name) : std::nullopt;
}

// Each name keeps its NUL, so "a" and "b" become the four bytes a, NUL, b, NUL, and c_str() of the
// result reads as the first name alone.
std::string CopyNameList(const char* names, int count) {
  std::string copy;
  for (const char* name : SplitNameList(names, count)) copy.append(name).push_back('\0');
  return copy;
}

bool IsFit(uint32_t fitness, const VcdFormat& format) {
  return fitness &
         (format.IsSvcd() ? ZFIT_SVCD | ZFIT_SVCD_ACCEPTED : ZFIT_VCD | ZFIT_VCD_ACCEPTED);
}

/// For a title that is all in the one file which `info` describes.
bool NeedsRemux(const ZVCD_TITLE& title, const MpegFileInfo& info, const VcdFormat& format) {
  // This test comes before the flags, so ZVCD_TITLE_REMUX makes no difference to a CD-XA file for
  // a Video CD.
  if (!format.IsSvcd() && info.nContainer == ZCONTAINER_CDXA) return false;
  const uint32_t ready = format.IsSvcd() ? ZFIT_SVCD_STREAM : ZFIT_VCD_STREAM;
  return (title.nFlags & ZVCD_TITLE_REMUX) || !(info.nStreamFlags & ready);
}

}  // namespace

HRESULT CVcdTitle::Load(const ZVCD_TITLE& title, const VcdFormat& format) {
  if (title.nNumEntries == 0 || !title.pEntries || title.pEntries[0].nPosition != 0) {
    return ORV_E_ENTRY_LIST;
  }
  if (!title.pszVideoFiles) return E_POINTER;
  files.videoCount = std::max<int>(title.nNumVideoFiles, 1);
  files.videoNames = CopyNameList(title.pszVideoFiles, files.videoCount);

  MpegFileInfo info;
  RETURN_IF_FAILED(AnalyseMpegFileByName(title.pszVideoFiles, &info));
  if (!IsFit(info.nVideoFlags, format)) return ORV_E_VIDEO_UNUSABLE;

  // The text decides, not the pointer, and strcmp stops at the first NUL: the name of the first
  // video file is not separate audio.
  const bool separateAudio =
      title.pszAudioFile && std::strcmp(title.pszAudioFile, title.pszVideoFiles) != 0;
  // `info` must still describe the video here, as the analysis of a separate audio file overwrites
  // it. NeedsRemux judges a single file, so it is asked last, when the title is known to be just
  // that.
  remux = separateAudio || files.videoCount > 1 || NeedsRemux(title, info, format);
  if (separateAudio) RETURN_IF_FAILED(AnalyseMpegFileByName(title.pszAudioFile, &info));

  // Without separate audio, `info` is still that of the video file. A title with no audio at all
  // leaves audioNames empty.
  if (title.pszAudioFile || info.nNumAudio > 0) {
    const bool chosen = title.nAudioStream & ZVCD_AUDIO_STREAM_CHOSEN;
    files.audioStream = chosen ? title.nAudioStream & ZVCD_AUDIO_STREAM_MASK : 0;
    if (!IsFit(info.audio[files.audioStream].nFlags, format)) return ORV_E_AUDIO_UNUSABLE;
    // Only the list itself stands for all video files; a name elsewhere is one file.
    const bool wholeList = !title.pszAudioFile || title.pszAudioFile == title.pszVideoFiles;
    files.audioNames = wholeList ? files.videoNames : title.pszAudioFile;
    files.audioCount = wholeList ? files.videoCount : 1;
  }
  entries.assign(title.pEntries, title.pEntries + title.nNumEntries);
  return S_OK;
}

HRESULT CVcdMenu::Load(const ZVCD_MENU& menu) {
  // The exchanges below clear the pointers of this copy; the host's record stays as it is.
  record = menu;
  imageFile = CopyName(std::exchange(record.pszImageFile, nullptr));
  audioFile = CopyName(std::exchange(record.pszAudioFile, nullptr));
  return CopyTargets(std::exchange(record.pSelections, nullptr), menu.nNumSelections, &selections);
}

HRESULT CVcdMenu::GetFittedImageSize(int32_t sourcePage, PageLayout* layout) const {
  if (!source) return ORV_E_NOT_READY;
  int32_t border = 0;
  RETURN_IF_FAILED(source->GetPageLayout(sourcePage, &border, &layout->filter, &layout->seconds));
  if (border > kMaxOverscanPercent) return E_INVALIDARG;
  PictureShape shape;
  RETURN_IF_FAILED(source->GetPageAspect(sourcePage, &shape.width, &shape.height, &shape.aspectX,
                                         &shape.aspectY));
  if (shape.width < 0 || shape.height < 1 || shape.aspectX < 1 || shape.aspectY < 1) {
    return E_INVALIDARG;
  }

  const PixelSize frame = PixelsOf(FrameSize::kStandard, pal);
  // A negative border counts as none; one of 10 leaves 90 percent of the frame's width and of its
  // height.
  const int32_t percent = 100 - std::max(border, 0);
  const double pixelAspect = pal ? 16.0 / 15 : 8.0 / 9;
  layout->size = FitPicture(
      shape, {frame.width * percent / 100.0, frame.height * percent / 100.0, pixelAspect, 1});
  return S_OK;
}

HRESULT CVcdMenu::GetPageImage(int32_t sourcePage, PixelSize size, uint8_t* frame) const {
  return source->DrawPage(sourcePage, size.width, size.height, frame);
}

std::optional<std::string> CVcdMenu::GetPageData(int32_t sourcePage) const {
  const char* name = nullptr;
  // A failure, or a success code other than S_OK, counts as a page without audio.
  return source->GetPageAudio(sourcePage, &name, 0) == S_OK ? CopyName(name) : std::nullopt;
}

std::optional<std::string> CVcdMenu::PlayedAudioFile() const {
  // The three tests together form the condition. A page of the host's source plays what the page
  // names, so audioFile is passed over even if the page names nothing.
  return imageFile || IsSlideShow() || !source ? audioFile : GetPageData(page);
}

// An empty list loads without an error; Psd::CheckPlayItems is what refuses it.
HRESULT CVcdPlayList::Load(const ZVCD_PLAYLIST& list) {
  record = list;
  return CopyTargets(std::exchange(record.pItems, nullptr), list.nNumItems, &items);
}

HRESULT CVcdSelectionList::Load(const ZVCD_SELECTIONLIST& list) {
  record = list;
  return CopyTargets(std::exchange(record.pSelections, nullptr), list.nNumSelections, &selections);
}

}  // namespace orvalt
