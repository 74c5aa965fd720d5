/*
 * Drives the DVD authoring object through its title and menu calls, builds discs in a temporary
 * folder and judges them with dvd-read, dvd-play, the VOB checker and a few raw bytes. The fixture
 * opens a new project for each test; a test then adds titles and menus, attaches commands and
 * builds. The transcripts of dvd-play show whether commands and stream numbers ended up where they
 * belong. Other tests pin refusals: a refused call must return its own code and leave the project
 * usable. Records passed to the calls hold borrowed pointers, so their targets have to stay alive.
 */
#include <gmock/gmock.h>

#include <list>

#include "support/command.h"
#include "support/dvd_commands.h"
#include "support/engine.h"
#include "support/media.h"
#include "support/pictures.h"
#include "support/vob_checker.h"

namespace orvalt::test {
namespace {

using testing::EndsWith;
using testing::HasSubstr;

constexpr uint16_t kEnglish = LetterCode("en");
constexpr uint16_t kFrench = LetterCode("fr");

std::string WideVideo(Tv tv) { return DvdVideo(tv, 2, "-aspect 16:9"); }

class TitleModel : public testing::Test {
 protected:
  TitleModel() {
    m_folder.MakeFolder("VIDEO_TS");
    Must(m_author->NewProject());
  }

  /// Records hold their file names by pointer.
  const char* Keep(const std::string& path) { return m_paths.emplace_back(path).c_str(); }

  /// A still menu whose buttons light up all over.
  ZDVD_MENU Menu(Tv tv, const std::vector<ZDVD_BUTTON>& buttons) {
    const int height = tv == Tv::kPal ? 576 : 480;
    const Bytes mask = MakeBmp(720, height, [](int, int) { return Rgb{0, 0, 0}; });
    // pButtons points into the caller's vector, which has to live for as long as the record is in
    // use.
    return {.pszPictureFile = Keep(SmoothBmp(720, height)),
            .pszHighlightFile = Keep(m_folder.Write("mask.bmp", mask)),
            .nNumButtons = static_cast<uint16_t>(buttons.size()),
            .pButtons = buttons.data(),
            .nLanguage = kEnglish,
            .nStillTime = ZDVD_STILL_FOREVER};
  }

  /// Where the title went, as "VTS.title", or the failure's name.
  std::string AddTitle(const ZDVD_TITLE& title) {
    uint32_t vts = 0;
    uint32_t vtsTitle = 0;
    const HRESULT result = m_author->AddTitleEx(&title, &vts, &vtsTitle);
    if (FAILED(result)) return DescribeResult(result).name;
    return std::to_string(vts) + "." + std::to_string(vtsTitle);
  }

  HRESULT AddTitleAt(const ZDVD_TITLE& title, uint32_t vts, uint32_t vtsTitle) {
    return m_author.As<IZdvdAuthorPlace>()->AddTitleAt(&title, &vts, &vtsTitle);
  }

  HRESULT Build() { return m_author->Build(m_folder.Path().c_str(), nullptr); }

  /// Builds a disc that starts with `first` and gives libdvdread's summary of it.
  std::string BuildAndRead(const ZDVD_COMMAND& first) {
    // The disc is built, searched for VOB faults and then read. A fault is recorded without ending
    // the test, so the caller still gets to compare the summary.
    Must(m_author->SetFirstPlayCommands(1, &first));
    Must(Build());
    EXPECT_EQ(VobFaults(m_folder / "VIDEO_TS"), "");
    return MustRun("dvd-read " + Quote(m_folder.Path()));
  }

  std::string Play(const std::string& actions) {
    return MustRun("dvd-play " + Quote(m_folder.Path()) + " " + actions);
  }

  Bytes DiscFile(const std::string& name) { return LoadBytes(m_folder / ("VIDEO_TS/" + name)); }

  FakePhotoSet m_threePhotos{std::vector<FakePhotoSet::Photo>(3)};
  FakePhotoSet m_manyPhotos{std::vector<FakePhotoSet::Photo>(150)};
  FakeSubPicStream m_subtitle{{{.width = 64, .height = 16, .pixels = Bytes(64 * 16, 1)}}};
  // A list does not move its elements. In a vector, growth would move the strings, and the
  // pointers that Keep has handed out for short ones would dangle.
  std::list<std::string> m_paths;
  TempFolder m_folder;
  // Declared last, so it is released first, before the photo sets, the subtitle stream and the
  // folder that it may still refer to.
  ComPtr<IZdvdAuthor> m_author = Create<IZdvdAuthor>(CLSID_ZdvdVideo);
};

TEST_F(TitleModel, ViewerWalksMenusTitlesAndSlideShow) {
  const ZDVD_CHAPTER chapters[] = {{0}, {28}};
  const ZDVD_COMMAND toRoot = CallRootMenu();
  const ZDVD_COMMAND toTitleMenu = CallTitleMenu();
  const char* sound = Keep(Tone("ac3"));
  EXPECT_EQ(AddTitle({.pszVideoFiles = Keep(DvdVideo(Tv::kNtsc)),
                      .nNumChapters = 2,
                      .pChapters = chapters,
                      .nAudioLanguage = kEnglish,
                      .nAudioSelect = ZDVD_HAS_LANGUAGE,
                      .pszAudioFile = sound}),
            "1.1");
  ASSERT_OK(m_author->SetTitleCommands(1, 1, 0, 1, 0, &toRoot));
  EXPECT_EQ(AddTitle({.pszVideoFiles = Keep(WideVideo(Tv::kNtsc)),
                      .nNumPostCommands = 1,
                      .pCommands = &toTitleMenu}),
            "2.1");
  const ZDVD_PHOTO_TITLE slides = {.pIPhotoSet = &m_threePhotos};
  ASSERT_OK(m_author->AddStillTitle(&slides));

  // The third button starts with an empty command, which SetVmgMenuButtonCommand fills in after
  // the menu has been added.
  const std::vector<ZDVD_BUTTON> titleButtons = {
      ColumnButton(1, 3, JumpTitle(1)), ColumnButton(2, 3, JumpTitle(2)), ColumnButton(3, 3, {})};
  const ZDVD_MENU titleMenu = Menu(Tv::kNtsc, titleButtons);
  const ZDVD_COMMAND toSlides = JumpTitle(3);
  ASSERT_OK(m_author->AddVmgMenu(&titleMenu, nullptr));
  ASSERT_OK(m_author->SetVmgMenuButtonCommand(1, 3, &toSlides));

  // A motion menu whose buttons appear with its loop.
  const std::vector<ZDVD_BUTTON> rootButtons = {ColumnButton(1, 2, JumpVtsChapter(1, 2)),
                                                ColumnButton(2, 2, JumpTitleMenu())};
  // nLoopFrame splits the menu into two cells, and the command of the second links back to that
  // same cell. What comes before frame 30 is thus an intro without buttons, played once.
  const ZDVD_COMMAND loop = LinkCell(2);
  ZDVD_MENU rootMenu = Menu(Tv::kNtsc, rootButtons);
  // Beside a picture the video would give its sound alone. The endless still that Menu sets has to
  // go too, or it would hold the player before the cell command could loop.
  rootMenu.pszPictureFile = nullptr;
  rootMenu.pszVideoFile = Keep(DvdVideo(Tv::kNtsc));
  rootMenu.pszAudioFile = sound;
  rootMenu.nLoopFrame = 30;
  rootMenu.nStillTime = 0;
  rootMenu.nCellCommand = 1;
  ASSERT_OK(m_author->AddMenu(&rootMenu));
  ASSERT_OK(m_author->SetVtsMenuCommands(1, 1, 0, 0, 1, &loop));

  // A last VOBU is lengthened to 0.4 s, so two seconds of this video last ten frames more.
  EXPECT_THAT(
      BuildAndRead(JumpTitleMenu()),
      EndsWith("title 1: vts 1, 1 angles, 2 chapters, 0:00:02.10/30, chapters at 0 28\n"
               "title 2: vts 2, 1 angles, 1 chapters, 0:00:02.10/30, chapters at 0\n"
               "title 3: vts 1, 1 angles, 3 chapters, 0:00:03.00/30, chapters at 0 30 60\n"));

  // Title 1 ends in the root menu, whose loop repeats and whose first button is chapter 2.
  EXPECT_EQ(Play("until-buttons activate until-menu until-buttons until-cell activate"),
            "vmgm cell 1 vob 1\nbuttons 3, selected 1\n> until-buttons\n"
            "> activate\ntitle 1 chapter 1 cell 1 vob 1\n"
            "> until-menu\ntitle 1 chapter 2 cell 2 vob 1\nvtsm 1 cell 1 vob 1\n"
            "> until-buttons\nvtsm 1 cell 2 vob 1\nbuttons 2, selected 1\n"
            "> until-cell\nvtsm 1 cell 2 vob 1\nbuttons 2, selected 1\n"
            "> activate\ntitle 1 chapter 2 cell 2 vob 1\n");
  // From there to the title menu, through the other title set and back, and into the slide show.
  EXPECT_THAT(Play("until-buttons activate until-menu until-buttons down activate until-buttons "
                   "activate until-menu until-buttons down activate until-stop"),
              EndsWith("> activate\nvmgm cell 1 vob 1\nbuttons 3, selected 2\n> until-buttons\n"
                       "> activate\ntitle 2 chapter 1 cell 1 vob 1\n"
                       "> until-menu\nvmgm cell 1 vob 1\nbuttons 3, selected 2\n> until-buttons\n"
                       "> down\nselected 3\n> activate\ntitle 3 chapter 1 cell 1 vob 2\n"
                       "> until-stop\nstill 1\ntitle 3 chapter 2 cell 2 vob 2\n"
                       "still 1\ntitle 3 chapter 3 cell 3 vob 2\nstop\n"));
}

TEST_F(TitleModel, WidePalMenuHasItsOwnTimesAndALetterboxGroup) {
  ASSERT_EQ(AddTitle({.pszVideoFiles = Keep(DvdVideo(Tv::kPal))}), "1.1");
  const std::vector<ZDVD_BUTTON> buttons = {ColumnButton(1, 1, {})};
  ZDVD_MENU menu = Menu(Tv::kPal, buttons);
  menu.nDisplay = ZDVD_DISPLAY_WIDE_MENU;
  menu.nStillTime = 2;
  menu.pattern = {.selected = {{255, 0, 0}, 0xA0}, .activated = {{255, 255, 255}, 0xF0}};
  const ZDVD_COMMAND play = JumpVtsTitle(1);
  // The title menu has no picture of its own here: it consists of this command, which passes the
  // player on to the root menu of set 1.
  const ZDVD_COMMAND toRoot = JumpRootMenu(1);
  ASSERT_OK(m_author->AddVtsMenu(1, &menu, nullptr));
  ASSERT_OK(m_author->SetVtsMenuButtonCommand(1, 1, 1, &play));
  ASSERT_OK(m_author->SetVmgMenu(kEnglish, 1, &toRoot));

  EXPECT_THAT(BuildAndRead(JumpTitleMenu()),
              HasSubstr("menus: mpeg2 pal 720x576 16:9, subpicture, 4 vobus, pgc 1 0:00:02.00/25"));
  EXPECT_EQ(Play("until-buttons activate"),
            "vtsm 1 cell 1 vob 1\nbuttons 1, selected 1\n> until-buttons\n"
            "> activate\ntitle 1 chapter 1 cell 1 vob 1\n");

  const VobSet vob(m_folder / "VIDEO_TS/VTS_01_0.VOB");
  EXPECT_FALSE(vob.Payload(kSubpictureKey + 1).empty());
  constexpr size_t kHighlightAt = 96;  // in the PCI
  const ByteView highlight = vob.Vobus()[0].pci.subspan(kHighlightAt);
  EXPECT_EQ(NumberAt(highlight, 14), 0x21200001U);  // groups wide and letterbox, of one button
  // The contrast digit A comes from the 0xA0 of the selected pattern, and the F below from the
  // 0xF0 of the activated one.
  EXPECT_EQ(NumberAt(highlight, 22), 0x321000A0U);  // selection: colours, then contrasts
  EXPECT_EQ(NumberAt(highlight, 26), 0x765400F0U);  // action
  constexpr size_t kWideButtonAt = 46;
  // A group has room for 18 buttons of 18 bytes, so the second group begins at 46 + 18 * 18 = 370.
  constexpr size_t kLetterboxButtonAt = 370;
  EXPECT_EQ(NumberAt(highlight, kWideButtonAt + 3, 3), 100U << 12 | 139);  // top and bottom
  // Letterboxing squeezes 576 lines into 432 between bars of 72, so a line moves to 72 plus three
  // quarters of its number: 100 becomes 147 and 139 becomes 176.
  EXPECT_EQ(NumberAt(highlight, kLetterboxButtonAt + 3, 3), 147U << 12 | 176);
  EXPECT_TRUE(SameBytes(highlight.subspan(kLetterboxButtonAt + 10, 8), play.bytes));
}

TEST_F(TitleModel, FilmIsPulledDownAndKeepsItsLengthAndSound) {
  // 4.337 s * 24000 / 1001 gives the 104 frames counted below. Pull-down shows four frames in the
  // time of five, so 104 * 5 / 4 = 130.
  const std::string film = MakeMedia(
      "film.mpg",
      "-f lavfi -i testsrc2=s=720x480:r=24000/1001 -f lavfi -i sine=r=48000 -t 4.337 -ac 2 "
      "-c:a ac3 -c:v mpeg2video -g 12 -bf 2 -b:v 4M -maxrate 9M -bufsize 1835008 -aspect 4:3 -f "
      "dvd");
  LogCapture log;
  const ZDVD_TITLE title = {.pszVideoFiles = film.c_str()};
  ASSERT_OK(m_author->AddTitle(&title));
  EXPECT_EQ(log.Text(), "convert to 2:3 pull-down\nTitle 1: vts 1, vts_tt 1, AddTitle\n");

  // 104 film frames last as long as 130 of NTSC.
  EXPECT_THAT(BuildAndRead(JumpTitle(1)), HasSubstr("1 chapters, 0:00:04.10/30"));
  const std::string vob = m_folder / "VIDEO_TS/VTS_01_1.VOB";
  EXPECT_EQ(DecodeErrors(vob), "");
  const std::string copyAudio = "-map 0:a -c copy -f ac3";
  EXPECT_TRUE(SameBytes(Extract(vob, copyAudio), Extract(film, copyAudio)));
}

TEST_F(TitleModel, StreamsFindTheirNumbersWithinATitleSet) {
  const ZDVD_AUDIO english = {kEnglish, 0, ZDVD_HAS_LANGUAGE, {Keep(Tone("ac3"))}};
  ZDVD_AUDIO french = {kFrench, 0, ZDVD_HAS_LANGUAGE, {Keep(Tone("mp2"))}};
  const ZDVD_SUBTITLE subtitle = {.nLanguage = kFrench, .nFlags = ZDVD_HAS_LANGUAGE};
  const ZDVDEX_SUBPIC_STREAM source = {.pISubPicStream = &m_subtitle};
  const ZDVD_SUBPICTURES subpictures = {1, &subtitle, 1, &source};
  const auto add = [&](const std::string& video, const std::vector<ZDVD_AUDIO>& audio) {
    return AddTitle({.pszVideoFiles = video.c_str(),
                     .nNumAudios = static_cast<uint8_t>(audio.size()),
                     .pAudios = audio.data(),
                     .pSubPictures = &subpictures});
  };

  EXPECT_EQ(add(DvdVideo(Tv::kNtsc), {english}), "1.1");
  // The title joins the set by what the set already has: English AC-3 stays its first stream and
  // French MPEG audio becomes the second, although this title lists French first.
  EXPECT_EQ(add(DvdVideo(Tv::kNtsc), {french, english}), "1.2");
  french.nStreamNumber = 3;
  EXPECT_EQ(add(DvdVideo(Tv::kNtsc), {french, french}), "ORV_E_FORMAT");
  // Number 1 asks for the first stream of the set. In set 1 that is the English AC-3, so the title
  // has to open a new set.
  french.nStreamNumber = 1;
  EXPECT_EQ(add(DvdVideo(Tv::kNtsc), {french}), "2.1");
  // The streams would fit set 1; the other aspect ratio is enough to call for a third set.
  EXPECT_EQ(add(WideVideo(Tv::kNtsc), {english}), "3.1");

  const std::string summary = BuildAndRead(JumpTitle(2));
  EXPECT_THAT(summary, HasSubstr("vts 1 titles: mpeg2 ntsc 720x480 4:3, audio ac3 2ch en, "
                                 "audio mpeg1 2ch fr, subpicture fr,"));
  EXPECT_THAT(summary, HasSubstr("vts 2 titles: mpeg2 ntsc 720x480 4:3, audio mpeg1 2ch fr, sub"));
  // Title 2 has its languages the other way round in its VOB.
  EXPECT_EQ(
      Play("until-title audio=0 subtitle=0 streams audio=1 streams title=4 subtitle=0 streams"),

      "title 2 chapter 1 cell 1 vob 2\n> until-title\n"
      "> audio=0\n> subtitle=0\n> streams\naudio 1, subtitle 0, angle 1/1\n"
      "> audio=1\n> streams\naudio 0, subtitle 0, angle 1/1\n"
      "> title=4\ntitle 4 chapter 1 cell 1 vob 1\n"
      "> subtitle=0\n> streams\naudio 0, subtitle 0, angle 1/1\n");
}

TEST_F(TitleModel, ManyPhotosShareTheChapters) {
  const ZDVD_PHOTO_TITLE slides = {.pIPhotoSet = &m_manyPhotos, .bPal = 1};
  ASSERT_OK(m_author->AddStillTitleEx(&slides, nullptr, nullptr));
  std::string chapters = "99 chapters, 0:02:30.00/25, chapters at";
  // A title holds at most 99 chapters. The first 48 photos get one each and the other 102 share in
  // pairs: 48 + 51 = 99. A photo lasts 25 frames, hence 150 s altogether.
  for (int photo = 0; photo < 150; photo += photo < 48 ? 1 : 2) {
    chapters += " " + std::to_string(25 * photo);
  }
  EXPECT_THAT(BuildAndRead(JumpTitle(1)), HasSubstr(chapters + "\n"));
}

TEST_F(TitleModel, RegionsReachTheDiscEvenBesideARefusedMode) {
  const ZDVD_PHOTO_TITLE slides = {.pIPhotoSet = &m_threePhotos};
  ASSERT_OK(m_author->AddStillTitle(&slides));
  for (const ZDVD_DISC_PROPERTIES& disc :
       {ZDVD_DISC_PROPERTIES{.nRegionMask = 0xFE}, {.nRegionMask = 0xFD, .nMode = 1}}) {
    // The second record is refused for its mode, yet its region mask is kept and shows up in the
    // next build.
    EXPECT_RESULT(m_author->SetDiscProperties(&disc), disc.nMode == 0 ? S_OK : E_INVALIDARG);
    ASSERT_OK(Build());
    constexpr size_t kRegionMaskAt = 35;  // in VMG_CAT
    EXPECT_EQ(DiscFile("VIDEO_TS.IFO").at(kRegionMaskAt), disc.nRegionMask);
  }
}

TEST_F(TitleModel, RefusedCallsChangeNothing) {
  const ZDVD_TITLE title = {.pszVideoFiles = Keep(DvdVideo(Tv::kNtsc, 1))};
  // One button more than a menu takes, so that the count can be raised to 37 below without
  // pointing past the vector.
  const std::vector<ZDVD_BUTTON> buttons(37, ColumnButton(1, 1, JumpTitle(1)));
  ZDVD_MENU menu = Menu(Tv::kNtsc, buttons);
  menu.nNumButtons = 36;
  ASSERT_OK(m_author->AddTitle(&title));
  ASSERT_OK(m_author->AddVmgMenu(&menu, nullptr));
  ASSERT_OK(Build());
  const auto disc = [&] {
    return std::vector{DiscFile("VIDEO_TS.IFO"), DiscFile("VIDEO_TS.VOB"),
                       DiscFile("VTS_01_0.IFO")};
  };
  // The disc as it stands before the refusals. The same files are built again at the end and must
  // match byte for byte.
  const std::vector<Bytes> before = disc();

  LogCapture log;
  const ZDVD_COMMAND command = JumpTitleMenu();
  const std::vector<ZDVD_CHAPTER> chapters(100);
  // The calls from here on name a title, menu or set that does not exist, a negative count, button
  // 0 or 37 of a menu of 36, or 100 chapters.
  EXPECT_RESULT(m_author->SetTitleCommands(1, 2, 1, 0, 0, &command), E_INVALIDARG);
  EXPECT_RESULT(m_author->SetTitleCommands(1, 1, 2, -1, 0, &command), E_INVALIDARG);
  EXPECT_RESULT(m_author->SetTitleChapters(0, 1, 1, chapters.data()), E_INVALIDARG);
  EXPECT_RESULT(m_author->SetTitleChapters(1, 1, 100, chapters.data()), ORV_E_TOO_MANY_CHAPTERS);
  EXPECT_RESULT(m_author->SetVmgMenuCommands(2, 1, 0, 0, &command), E_INVALIDARG);
  EXPECT_RESULT(m_author->SetVmgMenuButtonCommand(1, 0, &command), E_INVALIDARG);
  EXPECT_RESULT(m_author->SetVmgMenuButtonCommand(1, 37, &command), E_INVALIDARG);
  EXPECT_RESULT(m_author->SetVtsMenuButtonCommand(1, 1, 1, &command), E_INVALIDARG);
  EXPECT_RESULT(m_author->AddVtsMenu(0, &menu, nullptr), E_INVALIDARG);

  // Copies the accepted menu and spoils the copy, so that a refusal can be put down to the change
  // and later cases start from a good record.
  const auto addMenu = [&](auto spoil) {
    ZDVD_MENU spoilt = menu;
    spoil(spoilt);
    const HRESULT result = m_author->AddVmgMenu(&spoilt, nullptr);
    return DescribeResult(result).name;
  };
  EXPECT_STREQ(addMenu([](auto& m) { m.nNumButtons = 37; }), "ORV_E_BUTTON_COUNT");
  // A wide menu carries each button twice, once in each display group of 18 places, so 19 are
  // already too many.
  EXPECT_STREQ(addMenu([](auto& m) { m.nNumButtons = 19, m.nDisplay = ZDVD_DISPLAY_WIDE_MENU; }),
               "ORV_E_BUTTON_COUNT");
  EXPECT_STREQ(addMenu([](auto& m) { m.nLanguage = kFrench; }), "ORV_E_INCONSISTENT");
  EXPECT_STREQ(addMenu([&](auto& m) { m.pszPictureFile = Keep(SmoothBmp(704, 480)); }),
               "ORV_E_BITMAP_FORMAT");

  const ZDVD_TITLE pal = {.pszVideoFiles = Keep(DvdVideo(Tv::kPal, 1))};
  // The interface's AddTitle refuses a video of another TV system here, where AddTitleEx, behind
  // the fixture's helper of the same name, opens a second title set for one.
  EXPECT_RESULT(m_author->AddTitle(&pal), ORV_E_FORMAT);
  EXPECT_RESULT(AddTitleAt(title, 1, 1), ORV_E_FORMAT);
  EXPECT_RESULT(AddTitleAt(title, 100, 1), E_INVALIDARG);
  EXPECT_EQ(AddTitle({.pszVideoFiles = Keep(Tone("ac3"))}), "ORV_E_VIDEO_UNUSABLE");
  // The refusals so far log nothing. The missing file comes after this check, so what it may log
  // does not count.
  EXPECT_EQ(log.Text(), "");
  EXPECT_EQ(AddTitle({.pszVideoFiles = title.pszVideoFiles, .pszAudioFile = "missing.ac3"}),
            "ORV_E_OPEN");

  ASSERT_OK(Build());
  EXPECT_TRUE(disc() == before);
}

TEST_F(TitleModel, AudioThatTheDiscCannotCarryIsRefused) {
  const char* video = Keep(DvdVideo(Tv::kNtsc, 1));
  for (const std::string& audio : {Tone("eac3", 1), Tone("mlp", 1)}) {
    SCOPED_TRACE(audio);
    EXPECT_EQ(AddTitle({.pszVideoFiles = video, .pszAudioFile = Keep(audio)}),
              "ORV_E_AUDIO_UNUSABLE");
    const ZDVD_AUDIO record = {.pszAudioFile = Keep(audio)};
    EXPECT_EQ(AddTitle({.pszVideoFiles = video, .nNumAudios = 1, .pAudios = &record}),
              "ORV_E_AUDIO_UNUSABLE");
  }
  // Still title 1 of set 1: the four refusals before it took up no place.
  EXPECT_EQ(AddTitle({.pszVideoFiles = video}), "1.1");
}

TEST_F(TitleModel, AnAudioSourceThatTheHostNamesMustHoldAudio) {
  const std::string silent = DvdVideo(Tv::kNtsc, 1);
  const char* video = Keep(silent);
  // The same file through the same pointer and through an equal string at another address, so that
  // the outcome cannot hang on comparing pointers.
  for (const char* audio : {video, Keep(silent)}) {
    EXPECT_EQ(AddTitle({.pszVideoFiles = video, .pszAudioFile = audio}), "ORV_E_AUDIO_UNUSABLE");
  }
  ZDVD_MENU still = Menu(Tv::kNtsc, {});
  still.pszAudioFile = video;
  EXPECT_RESULT(m_author->AddVmgMenu(&still, nullptr), ORV_E_AUDIO_UNUSABLE);
  still.pszAudioFile = nullptr;
  still.pszVideoFile = video;  // beside a picture, a video serves for its sound alone
  EXPECT_RESULT(m_author->AddVmgMenu(&still, nullptr), ORV_E_AUDIO_UNUSABLE);
  ZDVD_MENU motion = {.pszVideoFile = video, .pszAudioFile = video};
  EXPECT_RESULT(m_author->AddVmgMenu(&motion, nullptr), ORV_E_AUDIO_UNUSABLE);

  // Without an audio source of its own, a silent video stays silent.
  EXPECT_EQ(AddTitle({.pszVideoFiles = video}), "1.1");
  motion.pszAudioFile = nullptr;
  ASSERT_OK(m_author->AddVmgMenu(&motion, nullptr));
  ASSERT_OK(Build());
}

TEST_F(TitleModel, MenusOfADomainShareOneAudioCoding) {
  const std::vector<ZDVD_BUTTON> buttons = {ColumnButton(1, 1, JumpTitle(1))};
  ZDVD_MENU ac3 = Menu(Tv::kNtsc, buttons);
  ac3.pszAudioFile = Keep(Tone("ac3"));
  ZDVD_MENU mp2 = ac3;
  mp2.pszAudioFile = Keep(Tone("mp2"));
  ASSERT_OK(m_author->AddVmgMenu(&ac3, nullptr));
  // The first menu settles the coding of the domain. The refusal leaves the domain open for
  // further menus of that coding.
  EXPECT_RESULT(m_author->AddVmgMenu(&mp2, nullptr), ORV_E_VMGM_AUDIO);
  ASSERT_OK(m_author->AddVmgMenu(&ac3, nullptr));
  // Set 1 has no title yet, but its menus may be added first. Its menu domain has a coding of its
  // own, so MPEG audio is accepted although the VMG menus use AC-3.
  ASSERT_OK(m_author->AddVtsMenu(1, &mp2, nullptr));
  EXPECT_RESULT(m_author->AddVtsMenu(1, &ac3, nullptr), ORV_E_VTSM_AUDIO);

  const ZDVD_TITLE title = {.pszVideoFiles = Keep(DvdVideo(Tv::kNtsc, 1))};
  ASSERT_OK(m_author->AddTitle(&title));
  const std::string summary = BuildAndRead(JumpTitleMenu());
  EXPECT_THAT(summary, HasSubstr("vmg menus: mpeg2 ntsc 720x480 4:3, audio ac3 2ch"));
  EXPECT_THAT(summary, HasSubstr("vts 1 menus: mpeg2 ntsc 720x480 4:3, audio mpeg1 2ch"));
}

TEST_F(TitleModel, BuildNamesTheDomainsOfAnotherTvSystem) {
  const std::vector<ZDVD_BUTTON> buttons = {ColumnButton(1, 1, JumpTitle(1))};
  const ZDVD_MENU menu = Menu(Tv::kPal, buttons);
  ASSERT_OK(m_author->AddVmgMenu(&menu, nullptr));
  EXPECT_EQ(AddTitle({.pszVideoFiles = Keep(DvdVideo(Tv::kPal, 1))}), "1.1");
  // The other TV system just opens a second title set here; it is Build that compares the domains
  // and warns, without failing.
  EXPECT_EQ(AddTitle({.pszVideoFiles = Keep(DvdVideo(Tv::kNtsc, 1))}), "2.1");
  const LogCapture log;
  ASSERT_OK(Build());
  EXPECT_THAT(log.Text(),
              HasSubstr("*Warning: VTS#2 VTS_TT is NTSC but VMGM is PAL; a disc has one "
                        "TV system\n"));
  EXPECT_THAT(log.Text(), testing::Not(HasSubstr("VTS#1")));
}

TEST_F(TitleModel, ASourceInTheDiscFolderIsNotDeleted) {
  // Film is read through the pull-down filter, the other video directly.
  std::string withoutSeparator = m_folder.Path();
  // Path ends in a separator. The folder is given with and without it, since either spelling has
  // to be recognised as the place of the source.
  withoutSeparator.pop_back();
  for (const char* options : {"", "-r 24000/1001"}) {
    for (const std::string& folder : {m_folder.Path(), withoutSeparator}) {
      const Bytes video = LoadBytes(DvdVideo(Tv::kNtsc, 1, options));
      // The source bears the very name that Build would create, so writing the disc would destroy
      // it.
      const std::string source = m_folder.Write("VIDEO_TS/VTS_01_1.VOB", video);
      ASSERT_EQ(AddTitle({.pszVideoFiles = source.c_str()}), "1.1");
      EXPECT_RESULT(m_author->Build(folder.c_str(), nullptr), ORV_E_CREATE) << folder;
      EXPECT_TRUE(SameBytes(LoadBytes(source), video)) << folder;
      // Drops the title, so that the next round gets place 1.1 again.
      ASSERT_OK(m_author->NewProject());
    }
  }
}

TEST_F(TitleModel, EveryPlaceMustBeFilledBeforeTheBuild) {
  const std::string earlier = m_folder.Write("VIDEO_TS/VIDEO_TS.IFO", "an earlier disc");
  const ZDVD_TITLE title = {.pszVideoFiles = Keep(DvdVideo(Tv::kNtsc, 1))};
  EXPECT_RESULT(Build(), ORV_E_NO_TITLES);
  // Leaves gaps on purpose: set 1 is empty, and so is place 1 of set 2. Build refuses until both
  // are filled.
  ASSERT_OK(AddTitleAt(title, 2, 2));
  EXPECT_RESULT(Build(), E_INVALIDARG);
  ASSERT_OK(AddTitleAt(title, 1, 1));
  EXPECT_RESULT(Build(), E_INVALIDARG);
  EXPECT_RESULT(m_author->SetTitleChapters(2, 1, 0, nullptr), E_INVALIDARG);
  EXPECT_EQ(LoadText(earlier), "an earlier disc");

  ASSERT_OK(AddTitleAt(title, 2, 1));
  const std::string summary = BuildAndRead(JumpTitle(1));
  // Title numbers on the disc follow the order in which titles were added, not their sets: place
  // 2.2 came first and is title 1, 1.1 came second.
  EXPECT_THAT(summary, HasSubstr("title 1: vts 2"));
  EXPECT_THAT(summary, HasSubstr("title 2: vts 1"));

  const ZDVD_PHOTO_TITLE slides = {.pIPhotoSet = &m_threePhotos};
  // Three titles exist already, so the loop adds 96 to reach 99, the most that a disc holds.
  for (int count = 3; count < 99; ++count) ASSERT_OK(m_author->AddStillTitle(&slides));
  EXPECT_RESULT(m_author->AddStillTitle(&slides), ORV_E_TOO_MANY_TITLES);
}

}  // namespace
}  // namespace orvalt::test
