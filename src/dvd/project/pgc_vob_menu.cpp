// Menus.
#include "dvd/project/host_records.h"
#include "dvd/project/pgc_vob.h"
#include "dvd/project/title_video.h"
#include "menu/subpicture/letterbox_bitmap_stream.h"

namespace orvalt {
namespace {

// The size of a still menu without sound; where there is sound, its own sector count replaces
// this.
constexpr uint32_t kSilentStillSectors = 50;

bool IsWideMenu(const ZDVD_MENU& record) {
  constexpr uint8_t kAspectBits = 0xF0;
  // The whole upper half of the byte is compared, not a single bit, so another aspect value that
  // shares bits with this one does not match.
  return (record.nDisplay & kAspectBits) == ZDVD_DISPLAY_WIDE_MENU;
}

/// Fills a menu's VobDesc from its picture or video and its sound.
class MenuSourceIntake {
 public:
  // The description and the record are kept as references and must outlive this object. A flag for
  // each source tells which member of its union may be read.
  MenuSourceIntake(VobDesc& desc, const ZDVD_MENU& record)
      : m_desc(desc),
        m_record(record),
        m_picture(MediaSource::OfUnion(record.nFlags & ZDVD_MENU_PICTURE_IS_STREAM,
                                       record.pszPictureFile, record.pPictureStream)),
        m_video(MediaSource::OfUnion(record.nFlags & ZDVD_MENU_VIDEO_IS_STREAM, record.pszVideoFile,
                                     record.pVideoStream)),
        m_audio(MediaSource::OfUnion(record.nFlags & ZDVD_MENU_AUDIO_IS_STREAM, record.pszAudioFile,
                                     record.pAudioStream)) {}

  // A picture goes before a video. With neither, nothing is filled in and the result is still
  // success, because a menu may consist of commands alone.
  HRESULT Run() { return m_picture ? ReadStill() : m_video ? ReadMotion() : S_OK; }

 private:
  HRESULT ReadStill() {
    // Beside a picture, the video serves only as the sound, and it goes before the separate audio
    // source.
    const MediaSource& sound = m_video ? m_video : m_audio;
    m_desc.sourceKind = VobSourceKind::kStill;
    m_desc.videoSource = m_picture;
    m_desc.sizeSectors = kSilentStillSectors;
    if (sound) RETURN_IF_FAILED(sound.GetSectorCount(&m_desc.sizeSectors));

    MpegFileInfo info;
    RETURN_IF_FAILED(DescribePicture(&info));
    RETURN_IF_FAILED(SetVideoAttributes(m_desc, info, m_record.nDisplay, m_record.nVideoFlags));
    // The stream choice of the record is not used here; 0 is passed instead. Sound that the host
    // named must be usable, even if it comes from the video member.
    return sound ? ReadAudio(sound, 0, sound.BeginsLike(m_picture), /*isAudioSource=*/true) : S_OK;
  }

  HRESULT DescribePicture(MpegFileInfo* info) {
    ComPtr<IByteStream> stream;
    BmpHeader bitmap;
    RETURN_IF_FAILED(m_picture.Open(&stream));
    RETURN_IF_FAILED(ReadBmpHeader(*stream, &bitmap));
    // The signature decides the path: a file without it goes to the analyser, while one that has
    // it must be a true-colour bitmap of a standard frame size and is not tried as anything else.
    if (!bitmap.hasSignature) return m_analyser.Describe(m_picture, info);
    if (!bitmap.IsBitmap()) return ORV_E_BAD_HEADER;
    if (!bitmap.IsTrueColour() || !IsStandardFrame(bitmap)) return ORV_E_BITMAP_FORMAT;
    *info = DescribeBitmap(bitmap, false, IsWideMenu(m_record));
    return S_OK;
  }

  HRESULT ReadMotion() {
    m_desc.sourceKind = VobSourceKind::kVideo;
    m_desc.videoSource = m_video;
    RETURN_IF_FAILED(m_video.GetSectorCount(&m_desc.sizeSectors));

    MpegFileInfo info;
    RETURN_IF_FAILED(DescribeTitleVideo(m_desc, m_analyser, &info));
    RETURN_IF_FAILED(SetVideoAttributes(m_desc, info, m_record.nDisplay, m_record.nVideoFlags));
    // The record's stream choice applies to a separate audio source only. Without one, the video
    // is read for its own sound and may turn out silent.
    return m_audio ? ReadAudio(m_audio, m_record.nAudioSelect, m_audio.BeginsLike(m_video),
                               /*isAudioSource=*/true)
                   : ReadAudio(m_video, 0, /*sameSource=*/true, /*isAudioSource=*/false);
  }

  /// What the host names for the sound must hold some; a video that serves as its own source may
  /// be silent.
  HRESULT ReadAudio(const MediaSource& source, uint8_t select, bool sameSource,
                    bool isAudioSource) {
    MpegFileInfo info;
    RETURN_IF_FAILED(m_analyser.DescribeOptionalAudio(source, &info));
    if (info.nNumAudio == 0) return isAudioSource ? ORV_E_AUDIO_UNUSABLE : S_OK;
    // The audio list is set up only once a stream has been found, so a silent video leaves it
    // untouched.
    m_desc.ResetAudio(1);
    return m_desc.SetAudio(0, source, info, {.nStreamSelect = select}, sameSource);
  }

  VobDesc& m_desc;
  const ZDVD_MENU& m_record;
  MediaSource m_picture;
  MediaSource m_video;
  MediaSource m_audio;
  SourceAnalyser m_analyser;
};

/// The eight highlight colours take the first entries of the palette.
ZDVDEX_BUTTON_COLORS ReadButtonColours(const ZDVD_MENU& record, CPgcVob::Palette& palette) {
  const auto place = [&](const ZDVD_COLOR& colour, uint8_t index) {
    palette[index] = ReadColour(colour, record.nFlags);
    // The palette entry is written as a side effect, and the button colour keeps just its index.
    // The shift brings an 8-bit contrast down to 4 bits: 240 becomes 15.
    return ZSUBPIC_COLOR{index, static_cast<uint8_t>(colour.nContrast >> 4)};
  };
  const std::array byPixelValue = {record.background, record.pattern, record.emphasis1,
                                   record.emphasis2};
  ZDVDEX_BUTTON_COLORS scheme = {};
  // Selected colours go to entries 0 to 3 and activated ones to 4 to 7, so emphasis1, at i = 2,
  // uses entries 2 and 6. Entries 8 to 15 keep their values.
  for (size_t i = 0; i < byPixelValue.size(); ++i) {
    scheme.selection[i] = place(byPixelValue[i].selected, i);
    scheme.action[i] = place(byPixelValue[i].activated, byPixelValue.size() + i);
  }
  return scheme;
}

/// Where a line of a 16:9 picture lies between the bars of a 4:3 screen.
uint32_t LetterboxLine(uint32_t line, bool pal) {
  const uint64_t frameLines = pal ? 576 : 480;
  const uint64_t bandLines = CLetterboxBitmapStream::BandLines(!pal);
  return static_cast<uint32_t>(line * bandLines / frameLines + (frameLines - bandLines) / 2);
}

HRESULT ReadButtons(const ZDVD_MENU& record, bool wide, bool pal, HliData& hli) {
  const uint8_t groups = wide ? 2 : 1;
  // Both groups of a wide menu draw on the same button slots, so it may have only half as many
  // buttons.
  if (record.nNumButtons > HliData::kDvdButtonSlots / groups) return ORV_E_BUTTON_COUNT;
  if (!IsReadableArray(record.pButtons, record.nNumButtons)) return E_INVALIDARG;

  const auto count = static_cast<uint8_t>(record.nNumButtons);
  const uint8_t numeric = record.nNumNumericButtons;
  hli.record = {.nNumButtonGroups = groups,
                .nNumButtons = count,
                .nButtonOffset = record.nButtonOffset,
                .nNumNumericButtons = numeric == ZDVD_NO_NUMERIC_BUTTONS ? uint8_t{0}
                                      : numeric == 0                     ? count
                                                                         : numeric,
                .nForcedSelectButton = record.nForcedSelect,
                .nForcedActionButton = record.nForcedAction,
                .nNumButtonColors = HliData::kMaxColourSchemes};
  hli.groups.resize(groups);
  // The loop works on a copy, so the host's array stays unchanged. Clearing the command pointer
  // keeps the stored button from referring to the host's memory.
  for (ZDVD_BUTTON button : std::span(record.pButtons, count)) {
    button.nColorScheme = 1;
    button.nNumCommands = 0;
    button.pCommands = nullptr;
    hli.groups[0].push_back({button});
    if (!wide) continue;
    // The wide group must have its button before this point, because the same copy is now moved
    // for the letterbox group. Only the vertical position changes.
    button.nYStart = LetterboxLine(button.nYStart, pal);
    button.nYEnd = LetterboxLine(button.nYEnd, pal);
    hli.groups[1].push_back({button});
  }
  if (wide) {
    hli.record.groupDisplays[0] = ZDVDEX_DISPLAY_WIDE;
    hli.record.groupDisplays[1] = ZDVDEX_DISPLAY_LETTERBOX;
  }
  return S_OK;
}

}  // namespace

HRESULT CPgcVob::SetFromMenu(const ZDVD_MENU& record) {
  desc.useSourcePts = record.nFlags & ZDVD_USE_SOURCE_PTS;
  desc.menuLanguage = record.nLanguage;
  userOps = record.nUserOps;
  wideMenu = IsWideMenu(record);
  stillSeconds = record.nStillTime;
  cellCommand = record.nCellCommand;
  analogProtection = record.nAnalogProtection;
  highlightImage = MediaSource::OfUnion(record.nFlags & ZDVD_MENU_HIGHLIGHT_IS_STREAM,
                                        record.pszHighlightFile, record.pHighlightStream);
  RETURN_IF_FAILED(SetCommands(record.nNumPreCommands, record.nNumPostCommands,
                               record.nNumCellCommands, record.pCommands));

  RETURN_IF_FAILED(MenuSourceIntake(desc, record).Run());
  if (desc.sourceKind == VobSourceKind::kVideo) loopFrame = record.nLoopFrame;
  desc.subpictures = {{.present = true}};

  // This must follow the intake, which fills desc.video: a wide video calls for two groups even if
  // the display setting does not ask for a wide menu.
  RETURN_IF_FAILED(ReadButtons(record, wideMenu || desc.video.wide, desc.video.pal, buttons));
  // Every scheme gets the same colours. The call also writes the first eight entries of the menu's
  // palette.
  buttons.colourSchemes.assign(HliData::kMaxColourSchemes, {ReadButtonColours(record, colours)});
  // Set last, so that a menu whose reading failed midway is not marked valid.
  desc.valid = true;
  return S_OK;
}

}  // namespace orvalt
