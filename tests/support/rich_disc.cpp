/*
 * Assembles a small DVD project: the constructor's initialisers encode the sources and set up the
 * fake host objects, then four Add steps describe VOBs, titles and menus to the one shared
 * `project`. Titles 1 and 2 share VTS 1, so their VOB numbers run on, 1 to 4 and then 5 and 6,
 * while the slide show has VTS 2 to itself. Menu buttons jump to titles by number and the titles
 * call back to the title menu, so the numbers used in the separate steps have to agree. The
 * records passed to the project hold raw pointers to members and locals, which must outlive those
 * calls.
 */
#include "support/rich_disc.h"

namespace orvalt::test {
namespace {

constexpr uint32_t kButtons = 3;
// Colour pairs in this file give an entry of this palette, then a contrast: {1, 15} is the resting
// yellow of the buttons, also used by the subtitles, and {2, 15} the red of a selected button.
const std::vector<ZDVD_COLOR> kPalette = {
    {{0, 0, 0}},
    {{RichDisc::kButtonColour.red, RichDisc::kButtonColour.green, RichDisc::kButtonColour.blue}},
    {{255, 0, 0}}};

/// The rectangles of ColumnButton in the pattern colour.
FakeSubPicStream::Bitmap ButtonShapes() {
  // The bitmap reaches from the top left corner of the first button to the bottom right corner of
  // the last. The end coordinates are inclusive, hence each + 1.
  const ZDVD_BUTTON first = ColumnButton(1, kButtons, {});
  const ZDVD_BUTTON last = ColumnButton(kButtons, kButtons, {});
  FakeSubPicStream::Bitmap bitmap = {.width = first.nXEnd + 1 - first.nXStart,
                                     .height = last.nYEnd + 1 - first.nYStart,
                                     .info = {.nLeft = static_cast<int32_t>(first.nXStart),
                                              .nTop = static_cast<int32_t>(first.nYStart),
                                              .nFlags = ZSUBPIC_FORCED,
                                              .colors = {{0, 0}, {1, 15}}}};
  bitmap.pixels.resize(bitmap.width * bitmap.height);
  // Whole rows are filled, which relies on the buttons sharing their left and right edges. Rows
  // between buttons keep pixel value 0, whose contrast is 0.
  for (uint32_t number = 1; number <= kButtons; ++number) {
    const ZDVD_BUTTON button = ColumnButton(number, kButtons, {});
    std::fill(bitmap.pixels.begin() + (button.nYStart - first.nYStart) * bitmap.width,
              bitmap.pixels.begin() + (button.nYEnd + 1 - first.nYStart) * bitmap.width, 1);
  }
  return bitmap;
}

// One byte per pixel, all of value 1, so the subtitle is a plain bar of palette entry 1.
FakeSubPicStream::Bitmap Subtitle(uint32_t startFrame) {
  return {.width = 300,
          .height = 30,
          .pixels = Bytes(300 * 30, 1),
          .info = {.nStartFrame = startFrame,
                   .nEndFrame = startFrame + 20,
                   .nLeft = 210,
                   .nTop = 420,
                   .colors = {{0, 0}, {1, 15}}}};
}

/// A menu VOB's one set of buttons.
struct ButtonSet {
  explicit ButtonSet(const std::vector<ZDVD_COMMAND>& commands) {
    for (const ZDVD_COMMAND& command : commands) {
      buttons.push_back(ColumnButton(buttons.size() + 1, commands.size(), command));
    }
    // Taken after the loop, since push_back may move the buttons. A copy of this set would still
    // point at the buttons of the one it was copied from.
    group.pButtons = buttons.data();
  }

  // The record points at `colours` and `group` in this object, so the set must stay alive for as
  // long as the record is read.
  ZDVDEX_HLI Record() const {
    return {.nEndFrame = ZDVDEX_HLI_NO_END,
            .nSelectEndFrame = ZDVDEX_HLI_NO_END,
            .nNumButtonGroups = 1,
            .nNumButtons = static_cast<uint8_t>(buttons.size()),
            .nNumButtonColors = 1,
            .pColors = &colours,
            .pGroups = &group};
  }

  std::vector<ZDVD_BUTTON> buttons;
  ZDVDEX_BUTTON_GROUP group = {};
  ZDVDEX_BUTTON_COLORS colours = {.selection = {{0, 0}, {2, 15}}, .action = {{0, 0}, {2, 8}}};
};

template <class T>
std::vector<T> Joined(std::initializer_list<std::vector<T>> lists) {
  std::vector<T> all;
  for (const auto& list : lists) all.insert(all.end(), list.begin(), list.end());
  return all;
}

}  // namespace

// Closed GOPs, no scene-cut detection and a strict GOP length make GOP n start at the same frame
// in each angle, whatever the picture shows. `options` come last, so they can override these.
std::string AngleVideo(Tv tv, int seconds, const std::string& options) {
  return DvdVideo(tv, seconds,
                  "-b:v 3M -maxrate 6M -flags +ildct+ilme+cgop -sc_threshold 1000000000 "
                  "-mpv_flags +strict_gop " +
                      options);
}

// `gopFrames` is declared first because the subtitles are placed by it. In PAL they start at
// frames 12 and 204 and last 20 frames, so one falls in VOB 1 and one in VOB 4, clear of the angle
// block at frames 96 to 191.
RichDisc::RichDisc(Tv tv, ZDVDEX_MODE mode)
    : gopFrames(tv == Tv::kPal ? 12 : 15),
      video(AngleVideo(tv, kSeconds)),
      otherAngle(AngleVideo(tv, kSeconds, "-vf negate")),
      ac3(Tone("ac3", kSeconds)),
      mp2(Tone("mp2", kSeconds)),
      m_buttonShapes({ButtonShapes()}),
      m_subtitles({Subtitle(gopFrames), Subtitle(17 * gopFrames)}),
      m_photos({{.seconds = 2, .colour = {200, 0, 0}},
                {.seconds = 2, .colour = {0, 200, 0}},
                {.seconds = 2, .colour = {0, 0, 200}}}),
      project(mode) {
  AddMainTitle();
  AddAngleTitle();
  AddSlideShow(tv);
  AddMenus(tv);
}

void RichDisc::AddMenus(Tv tv) {
  const bool pal = tv == Tv::kPal;
  const ZDVDEX_SUBPIC_STREAM shapes = {.pISubPicStream = &m_buttonShapes};
  const ButtonSet titles({JumpTitle(1), JumpTitle(2), JumpTitle(3)});
  VobPlan still = {
      .video = SmoothBmp(720, pal ? 576 : 480), .subpictures = {shapes}, .hlis = {titles.Record()}};
  const ZDVDEX_STILL_VOB stillRecord = still.StillRecord(pal ? ZDVDEX_PICTURE_625_50 : 0);
  Must(project->SetStillVob(ZDVDEX_DOMAIN_VMGM, 0, 1, &stillRecord));
  // The single cell holds its still forever, so the menu waits for a button.
  Must(project.SetMenuPgc(
      0, 1, ZDVDEX_MENU_TITLE,
      {.cells = {{1, 1, 0, 0, 0, ZDVD_STILL_FOREVER}}, .subpictures = {{}}, .colors = kPalette}));
  Must(project.SetFirstPlay(JumpTitleMenu()));

  // Inside a title set the jump takes the title's number within that set, where the title menu
  // above uses numbers for the whole disc.
  const ButtonSet play({JumpVtsTitle(1)});
  Must(project.SetVob(ZDVDEX_DOMAIN_VTSM, 1, 1,
                      {.video = DvdVideo(tv),
                       .audio = {Tone("ac3")},
                       .subpictures = {shapes},
                       .hlis = {play.Record()}}));
  // When the motion video ends, the post command links to PGC 1, which is this menu itself, so it
  // loops until the button is pressed.
  Must(project.SetMenuPgc(1, 1, ZDVDEX_MENU_ROOT,
                          {.cells = CellsOfVob(1),
                           .audio = {{0}},
                           .subpictures = {{}},
                           .colors = kPalette,
                           .post = {LinkPgc(1)}}));
}

void RichDisc::AddMainTitle() {
  // For PAL the block covers frames 96 to 191, for NTSC 120 to 239. A mark-out is the first frame
  // left out, so the same number can end one VOB and start the next.
  const uint32_t blockStart = 8 * gopFrames;
  const uint32_t blockEnd = 16 * gopFrames;
  const ZDVDEX_SUBPIC_STREAM subtitles = {.pISubPicStream = &m_subtitles};
  constexpr uint8_t kContinuing = ZDVDEX_CONTINUING_VOB | ZDVDEX_SEAMLESS_VOB;
  Must(project.SetTitleVob(1, 1,
                           {.video = video,
                            .audio = {ac3, mp2},
                            .cells = CellsAt({0, 4 * gopFrames}),
                            .subpictures = {subtitles},
                            .fields = {.nFlags = ZDVDEX_NO_SEQUENCE_END,
                                       .nMarkOutVideoFrameNo = blockStart,
                                       .nInterleaveRateFrameNo = 6 * gopFrames}}));
  // The first angle names no source: it carries on with the video and audio of VOB 1. The second
  // has its own source and so needs a mark-in to start at the same moment.
  Must(project.SetAngles(1, 2, ZDVDEX_ANGLES_SEAMLESS,
                         {{.fields = {.nFlags = kContinuing, .nMarkOutVideoFrameNo = blockEnd}},
                          {.video = otherAngle,
                           .audio = {ac3, mp2},
                           .fields = {.nFlags = ZDVDEX_SEAMLESS_VOB,
                                      .nMarkInVideoFrameNo = blockStart,
                                      .nMarkOutVideoFrameNo = blockEnd}}}));
  // Without a mark-out, VOB 4 takes the rest of the source, from GOP 16 on.
  Must(project.SetTitleVob(1, 4, {.fields = {.nFlags = kContinuing}}));
  Must(project.AddTitle(1, 1,
                        {.cells = Joined({CellsOfVob(1, 2), AngleBlock(2, 2), CellsOfVob(4)}),
                         .audio = {{0}, {1}},
                         .subpictures = {{}},
                         .colors = kPalette,
                         .post = {CallTitleMenu()}}));

  // In the order of the VOB's streams: AC-3 is English and MP2 French. The attributes belong to
  // the whole of VTS 1, not to title 1 alone.
  const ZDVDEX_AUDIO_ATTR audio[] = {{.nLanguage = LetterCode("en"), .nFlags = ZDVD_HAS_LANGUAGE},
                                     {.nLanguage = LetterCode("fr"), .nFlags = ZDVD_HAS_LANGUAGE}};
  const ZDVDEX_SUBPIC_ATTR subtitle = {.nLanguage = LetterCode("de"), .nFlags = ZDVD_HAS_LANGUAGE};
  const ZDVDEX_DOMAIN_ATTR attributes = {.nNumAudioStreams = 2,
                                         .nNumSubPicStreams = 1,
                                         .pAudioAttrs = audio,
                                         .pSubPicAttrs = &subtitle};
  Must(project->SetVtsTitleAttributes(1, &attributes));
}

void RichDisc::AddAngleTitle() {
  // Both angles start at frame 0 and stop after 8 GOPs, about four seconds. Without the seamless
  // flag they need no continuing VOB before or after them.
  const ZDVDEX_VOB fields = {.nMarkOutVideoFrameNo = 8 * gopFrames};
  Must(project.SetAngles(1, 5, 0,
                         {{.video = video, .audio = {ac3}, .fields = fields},
                          {.video = otherAngle, .audio = {ac3}, .fields = fields}}));
  Must(project.AddTitle(1, 2,
                        {.cells = AngleBlock(5, 2), .audio = {{0}}, .post = {CallTitleMenu()}}));
}

void RichDisc::AddSlideShow(Tv tv) {
  // In a photo set the cell starts count photos, not frames, so {0, 1, 2} gives each photo its own
  // cell.
  VobPlan slides = {.audio = {ac3}, .cells = CellsAt({0, 1, 2})};
  const ZDVDEX_PHOTOSET_VOB record =
      slides.PhotoSetRecord(&m_photos, tv == Tv::kPal ? ZDVDEX_PICTURE_625_50 : 0);
  Must(project->SetPhotoSetVob(ZDVDEX_DOMAIN_VTS_TT, 2, 1, &record));
  Must(project.AddTitle(2, 1,
                        {.cells = CellsOfVob(1, 3), .audio = {{0}}, .post = {CallTitleMenu()}}));
}

}  // namespace orvalt::test
