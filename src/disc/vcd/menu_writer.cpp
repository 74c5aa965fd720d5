/*
 * Turns each menu into a run of segment play items, with its pages coded as MPEG stills and its
 * audio multiplexed beside them. WriteMenus walks the menus in order, and EncodeMenuSegments gives
 * each its own SegmentMux and sends it down the single page or the slide show path. Both paths
 * draw and code a page first, since the size of its stills decides how many sector slots, and so
 * how much time, it needs before it can be decoded. One encoder serves all pages, so its output
 * has to be written before the next page is coded.
 */
#include "disc/vcd/menu_writer.h"

#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

/// The sector slots that a page is given beside those of its stills, before it is decoded.
struct ExtraSlots {
  uint32_t Count(bool hasAudio) const { return always + (hasAudio ? withAudio : 0); }

  uint32_t always;
  uint32_t withAudio;
};

struct PageSlots {
  ExtraSlots singlePage;
  ExtraSlots firstSlide;
  ExtraSlots laterSlide;
};

constexpr PageSlots kVcdSlots = {.singlePage = {1, 2}, .firstSlide = {5, 2}, .laterSlide = {1, 10}};
constexpr PageSlots kSvcdSlots = {
    .singlePage = {1, 1}, .firstSlide = {10, 1}, .laterSlide = {0, 10}};

const PageSlots& SlotsOf(const VcdFormat& format) {
  return format.IsSvcd() ? kSvcdSlots : kVcdSlots;
}

/// A slide cannot wait for ever, so that counts as no time given.
HRESULT SlideSeconds(const CVcdMenu& menu, int32_t page, int32_t* seconds) {
  // `*seconds` comes from the layout that DrawPage filled in, so this runs after it. A wait time
  // of 0 from the source becomes one second.
  if (*seconds > 0) return S_OK;
  uint8_t waitTime = 0;
  uint8_t loopCount = 0;
  uint8_t jumpAfterPlay = 0;
  RETURN_IF_FAILED(menu.source->GetPageTiming(page, &waitTime, &loopCount, &jumpAfterPlay));
  *seconds = std::max<int32_t>(waitTime, 1);
  return S_OK;
}

}  // namespace

HRESULT MenuWriter::WriteMenus(uint32_t* sector, std::vector<WrittenSegment>* segments) {
  m_progress.BeginStage(ZSTAGE_ENCODE_MENUS);
  g_logSink.Message2("Encode menu image\n");
  // The pages are added up before any is coded, because progress is reported as a share of all
  // menus.
  for (const CVcdMenu& menu : m_project.Menus()) m_totalPages += menu.PictureCount();

  uint32_t items = 0;
  for (size_t i = 0; i < m_project.Menus().size(); ++i) {
    const CVcdMenu& menu = m_project.Menus()[i];
    // Items are numbered from 1 across the menus: if the first menu takes 2 items, the second
    // begins at item 3.
    WrittenSegment segment = {.sectors = {.first = *sector}, .firstItem = items + 1};
    RETURN_IF_FAILED(EncodeMenuSegments(i, m_audioFiles[i], &segment));
    segments->push_back(segment);
    *sector += segment.itemCount * kSegmentItemSectors;
    RETURN_IF_FAILED(m_image.PadTo(*sector - 1));
    items += segment.itemCount;
    if (items > kMaxSegmentItems) return ORV_E_TOO_MANY_SEGMENTS;
    m_pagesDone += menu.PictureCount();
    RETURN_IF_FAILED(m_progress.Report(Percent(m_pagesDone, m_totalPages)));
  }
  return S_OK;
}

HRESULT MenuWriter::EncodeMenuSegments(size_t menuIndex,
                                       const std::optional<std::string>& audioFile,
                                       WrittenSegment* segment) {
  const CVcdMenu& menu = m_project.Menus()[menuIndex];
  SegmentMux mux(m_format, m_image, segment->sectors.first, m_options.strictCbr);
  const char* audio = audioFile ? audioFile->c_str() : nullptr;
  RETURN_IF_FAILED(menu.IsSlideShow() ? WriteSlideShow(menuIndex, audio, mux)
                                      : WriteSinglePage(menu, audio, mux));
  segment->hasAudio = audio != nullptr;
  // The end belongs to the segment, so it is written before the sectors are counted.
  RETURN_IF_FAILED(mux.WriteEnd());
  segment->sectors.count = mux.SectorsWritten();
  segment->itemCount = DivideRoundingUp(mux.SectorsWritten(), kSegmentItemSectors);
  segment->pal = IsPal();
  return S_OK;
}

HRESULT MenuWriter::WriteSinglePage(const CVcdMenu& menu, const char* audioFile, SegmentMux& mux) {
  if (menu.imageFile) {
    RETURN_IF_FAILED(
        m_encoder.LoadBitmapFile(menu.imageFile->c_str(), m_project.MenuImageFilter()));
  } else {
    PageLayout layout;
    RETURN_IF_FAILED(DrawPage(menu, menu.page, &layout));
  }
  const bool hasAudio = audioFile != nullptr;
  PageStills stills;
  RETURN_IF_FAILED(EncodeStills(0, &stills));

  // The stills get their own sectors and the extra slots: 20 sectors on a Video CD with audio make
  // 20 + 1 + 2 = 23 slots. Decoding is set for the end of the last slot, and display one picture
  // later.
  const uint32_t slots = mux.SectorsFor(stills) + SlotsOf(m_format).singlePage.Count(hasAudio);
  const auto dts = static_cast<uint32_t>(slots * mux.SlotTicks());
  const uint32_t pts = dts + CdPictureTicks(IsPal());
  // The audio starts with the picture, so it can be opened only once `pts` is known; its chunks
  // are then counted for the progress below.
  if (hasAudio) RETURN_IF_FAILED(mux.OpenAudio(audioFile, pts, false));

  // A Super Video CD spends no sector on the slot that it allows for audio.
  const uint64_t sectors = slots + mux.AudioChunkCount() + (hasAudio && m_format.IsSvcd() ? 0 : 1);
  // Counts the current page in hundredths: with 2 of 4 pages done and this one half written, 250
  // of 400 gives 62 percent.
  mux.OnProgress([this, sectors](uint32_t done) {
    return m_progress.Report(
        Percent(m_pagesDone * 100 + Percent(done, sectors), m_totalPages * 100));
  });
  RETURN_IF_FAILED(mux.WriteHeaders());
  RETURN_IF_FAILED(mux.WriteStills(stills, pts, dts));
  return mux.RunUntilAudioEnds();
}

// Every page is placed on one clock that starts with the transfer of the first. `pictures` holds
// the schedule as asked for, and `delayTicks` what has to be added to it because stills took too
// long to arrive.
HRESULT MenuWriter::WriteSlideShow(size_t menuIndex, const char* audioFile, SegmentMux& mux) {
  const CVcdMenu& menu = m_project.Menus()[menuIndex];
  const bool hasAudio = audioFile != nullptr;
  const int64_t pictureTicks = CdPictureTicks(menu.pal);
  // Slides last a whole number of pictures, so 5 seconds are 125 pictures for PAL and 150
  // otherwise.
  const int64_t picturesPerSecond = menu.pal ? 25 : 30;
  int64_t firstDts = 0;
  int64_t pictures = 0;    // for which the pages before were shown
  int64_t delayTicks = 0;  // by which the pages that could not arrive in time are shown later

  for (uint32_t index = 0; index < menu.pageCount; ++index) {
    const auto page = static_cast<int32_t>(index);
    PageLayout layout;
    PageStills stills;
    RETURN_IF_FAILED(DrawPage(menu, page, &layout));
    RETURN_IF_FAILED(SlideSeconds(menu, page, &layout.seconds));
    RETURN_IF_FAILED(EncodeStills(static_cast<uint32_t>(pictures), &stills));

    const ExtraSlots extra =
        page == 0 ? SlotsOf(m_format).firstSlide : SlotsOf(m_format).laterSlide;
    uint32_t slots = mux.SectorsFor(stills) + extra.Count(hasAudio);
    // The audio plays on while a later slide is sent, and each of its packs takes a slot.
    if (page > 0 && hasAudio) {
      slots = mux.WithAudioSlots(mux.SectorsFor(stills) + extra.always, extra.withAudio);
    }
    const int64_t transferTicks = slots * mux.SlotTicks();
    // The first page's transfer sets the origin: its stills start at tick 0 and are decoded when
    // the last slot has passed.
    if (page == 0) firstDts = transferTicks;
    // A page is shown no sooner than its stills can have arrived, and those after it follow.
    const int64_t lateTicks = mux.Scr() + transferTicks - (firstDts + pictures * pictureTicks);
    if (page > 0 && lateTicks > delayTicks) {
      g_authLog.Printf(
          "*Warning: EncodeMenuSegments: page %d of menu %zu is shown %.2f s later than asked, "
          "when its pictures have arrived\n",
          page, menuIndex, static_cast<double>(lateTicks) / kTicksPerSecond);
      // Replaces the old delay instead of adding to it, since `lateTicks` already contains it.
      delayTicks = lateTicks;
    }
    const int64_t dts = firstDts + delayTicks + pictures * pictureTicks;
    const auto pts = static_cast<uint32_t>(dts + pictureTicks);
    pictures += layout.seconds * picturesPerSecond;
    // Checked with this page's own time included. A slide lasts at least a second, so its end lies
    // beyond `pts`, and this also rules out a `pts` that was cut to 32 bits before anything is
    // written with it.
    if (firstDts + delayTicks + pictures * pictureTicks > UINT32_MAX) {
      return Fail(E_INVALIDARG, "*Error: EncodeMenuSegments: the pages outlast the menu's clock\n");
    }

    if (page == 0) {
      if (hasAudio) RETURN_IF_FAILED(mux.OpenAudio(audioFile, pts, true));
      RETURN_IF_FAILED(mux.WriteHeaders());
    }
    // Starts the transfer so that it finishes at `dts`. For a page that has just set the delay,
    // this is the current clock time, and nothing has to be waited for.
    RETURN_IF_FAILED(mux.RunUntil(dts - transferTicks));
    RETURN_IF_FAILED(mux.WriteStills(stills, pts, static_cast<uint32_t>(dts)));
    RETURN_IF_FAILED(m_progress.Report(Percent(m_pagesDone + index + 1, m_totalPages)));
  }
  // The last page needs the stream to go on only for the sake of the audio that plays under it.
  return hasAudio ? mux.RunUntil(firstDts + delayTicks + pictures * pictureTicks) : S_OK;
}

HRESULT MenuWriter::DrawPage(const CVcdMenu& menu, int32_t page, PageLayout* layout) {
  RETURN_IF_FAILED(menu.GetFittedImageSize(page, layout));
  uint8_t* frame = nullptr;
  RETURN_IF_FAILED(m_encoder.GetImageBuffer(menu.pal ? VideoStandard::k25 : VideoStandard::k2997,
                                            FrameSize::kStandard, &frame));
  // The page is drawn straight into the encoder's own frame buffer, so PutImage takes no pixels.
  RETURN_IF_FAILED(menu.GetPageImage(page, layout->size, frame));
  return m_encoder.PutImage(layout->size, layout->filter);
}

HRESULT MenuWriter::EncodeStills(uint32_t startPicture, PageStills* stills) {
  if (m_format.IsSvcd()) {
    RETURN_IF_FAILED(m_encoder.EncodeSvcdStill(startPicture, m_options.crop));
    *stills = {m_encoder.Output(), {}};
    return S_OK;
  }
  RETURN_IF_FAILED(m_encoder.EncodeVcdStill(false, startPicture, m_options.crop));
  // The second still replaces the encoder's output, so the first is copied out. The high
  // resolution one stays in the encoder.
  m_lowResolutionStill.assign(m_encoder.Output().begin(), m_encoder.Output().end());
  RETURN_IF_FAILED(m_encoder.EncodeVcdStill(true, startPicture, m_options.crop));
  *stills = {m_lowResolutionStill, m_encoder.Output()};
  return S_OK;
}

}  // namespace orvalt
