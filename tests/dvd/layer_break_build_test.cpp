// A VOB-model disc that lies where layer 0 ends, so that the build cuts cells for the layer break.
// No host can place a small disc there; the build driver can.
#include <gmock/gmock.h>

#include <deque>
#include <map>
#include <regex>

#include "dvd/binder/build.h"
#include "dvd/binder/disc_build.h"
#include "support/command.h"
#include "support/dvd_commands.h"
#include "support/fake_host.h"
#include "support/media.h"
#include "support/pictures.h"
#include "support/vob_checker.h"
#include "support/vob_project.h"

namespace orvalt::test {
namespace {

constexpr uint32_t kLastSectorOfLayer0 = 2084960;
/// Cells are cut only within this distance before the end of layer 0.
constexpr uint32_t kCutWindowSectors = 65536;

/// Title set 1 holds a VOB whose buttons, shown throughout, link to cells, and titles that play
/// its cells.
class LayerBreakBuild : public testing::Test {
 protected:
  LayerBreakBuild() {
    const ZDVDEX_DISC_PROPERTIES properties = {1, 1, 1, 0, 0, ZDVD_DISC_DUAL_LAYER};
    Must(m_project.SetDiscProperties(&properties));
    SetFirstPlay(JumpTitle(1));
  }

  void SetFirstPlay(const ZDVD_COMMAND& command) {
    Must(m_project.SetFirstPlayCommands(1, &command));
  }

  /// `vob` with `buttons` shown throughout; one VOB of the disc has them.
  VobPlan WithButtons(VobPlan vob, std::vector<ZDVD_BUTTON> buttons) {
    m_buttons = std::move(buttons);
    m_group = {.pButtons = m_buttons.data()};
    vob.subpictures = {{.pISubPicStream = &m_shape}};
    vob.hlis = {{.nEndFrame = ZDVDEX_HLI_NO_END,
                 .nSelectEndFrame = ZDVDEX_HLI_NO_END,
                 .nNumButtonGroups = 1,
                 .nNumButtons = static_cast<uint8_t>(m_buttons.size()),
                 .nNumButtonColors = 1,
                 .pColors = &m_colours,
                 .pGroups = &m_group}};
    return vob;
  }

  /// 16 seconds, about 5300 sectors: the first cell is cut once 4096 of them lie in the window.
  void SetFilm(const std::vector<uint32_t>& cellStarts, std::vector<ZDVD_BUTTON> buttons) {
    m_film = WithButtons({.video = DvdVideo(Tv::kNtsc, 16), .cells = CellsAt(cellStarts)},
                         std::move(buttons));
    const ZDVDEX_VOB vob = m_film.Record();
    Must(m_project.SetVob(ZDVDEX_DOMAIN_VTS_TT, 1, 1, 0, 1, &vob));
  }

  /// The first VOB of the titles of `vts` other than 1.
  void SetTitleVob(int vts, VobPlan plan) {
    const ZDVDEX_VOB vob = m_plans.emplace_back(std::move(plan)).Record();
    Must(m_project.SetVob(ZDVDEX_DOMAIN_VTS_TT, vts, 1, 0, 1, &vob));
  }

  /// The menu VOB of `vts`, which its root menu `pgc` plays.
  void SetMenu(int vts, VobPlan plan, bool still, PgcPlan pgc = {.cells = CellsOfVob(1)}) {
    VobPlan& menu = m_plans.emplace_back(std::move(plan));
    if (still) {
      const ZDVDEX_STILL_VOB vob = menu.StillRecord();
      Must(m_project.SetStillVob(ZDVDEX_DOMAIN_VTSM, vts, 1, &vob));
    } else {
      const ZDVDEX_VOB vob = menu.Record();
      Must(m_project.SetVob(ZDVDEX_DOMAIN_VTSM, vts, 1, 0, 1, &vob));
    }
    ZDVDEX_PGC record = pgc.Record();
    record.menu = {ZDVDEX_MENU_ROOT, ZDVDEX_PGC_ENTRY};
    Must(m_project.SetMenuLanguage(Domain::kVtsm, vts, 1, LetterCode("en")));
    Must(m_project.SetMenuPgc(Domain::kVtsm, vts, 1, 1, &record));
  }

  /// The next title of the disc and of `vts`, of one PGC with a chapter for each program.
  void AddTitle(int vts, PgcPlan pgc) {
    const int number = static_cast<int>(++m_titles[vts]);
    const ZDVDEX_PGC record = pgc.Record();
    Must(m_project.SetTitlePgc(vts, number, &record));
    std::vector<ZDVDEX_PTT> chapters;
    for (uint16_t program = 1; program <= pgc.Programs().size(); ++program) {
      chapters.push_back({static_cast<uint16_t>(number), program});
    }
    Must(m_project.SetVtsTitles(vts, number, static_cast<int32_t>(chapters.size()),
                                chapters.data()));
    const ZDVDEX_TITLE title = {.nVts = static_cast<uint16_t>(vts),
                                .nVtsTitle = static_cast<uint16_t>(number)};
    Must(m_project.SetTitle(++m_discTitles, &title));
  }
  /// In title set 1, offering the buttons.
  void AddTitle(std::vector<ZDVDEX_PGC_CELL> cells) {
    AddTitle(1, {.cells = std::move(cells), .subpictures = {{}}});
  }

  /// The disc folder, with a separator at its end. `firstVobSector` is where the build takes the
  /// first VOB file to lie on the disc.
  std::string Build(uint32_t firstVobSector = kLastSectorOfLayer0 - kCutWindowSectors) {
    const std::string disc = m_folder.MakeFolder("VIDEO_TS") + "/";
    std::vector<VtiEntry> entries;
    const FolderPath output(m_folder.Path());
    Must(BuildVobModel(m_project, &output, Progress(), LaterFiles(), &entries, firstVobSector));
    return disc;
  }
  const TempFolder& Folder() const { return m_folder; }

 private:
  const TempFolder m_folder;
  FakeSubPicStream m_shape{{{.width = 64,
                             .height = 16,
                             .pixels = Bytes(64 * 16, 1),
                             .info = {.nLeft = 100, .nTop = 100, .nFlags = ZSUBPIC_FORCED}}}};
  std::vector<ZDVD_BUTTON> m_buttons;
  ZDVDEX_BUTTON_GROUP m_group = {};
  const ZDVDEX_BUTTON_COLORS m_colours = {};
  VobPlan m_film;
  std::deque<VobPlan> m_plans;
  std::map<int, uint32_t> m_titles;  // of each title set
  int m_discTitles = 0;
  CBuildDvdEx m_project{DiscMode::kDvd};  // holds references to the members above
};

TEST_F(LayerBreakBuild, ButtonThatLinksToACellLeadsToItAfterTheCut) {
  SetFilm({0, 450}, {ColumnButton(1, 1, LinkCell(2))});
  AddTitle(CellsOfVob(1, 2));
  const std::string disc = Build();

  EXPECT_THAT(MustRun("dvd-read " + Quote(disc)), testing::HasSubstr("2 chapters"));
  // The cut makes the second cell the third, and the button follows it.
  EXPECT_EQ(MustRun("dvd-play " + Quote(disc) + " until-buttons activate"),
            "title 1 chapter 1 cell 1 vob 1\n"
            "buttons 1, selected 1\n"
            "> until-buttons\n"
            "> activate\n"
            "title 1 chapter 2 cell 3 vob 1\n"
            "buttons 1, selected 1\n");
}

TEST_F(LayerBreakBuild, EachTitleThatPlaysACutVobFindsTheCellsOfItsButtons) {
  // The first cell is cut in two: described cells 2 and 3 become cells 3 and 4.
  SetFilm({0, 420, 450}, {ColumnButton(1, 2, LinkCell(2)), ColumnButton(2, 2, LinkCell(3))});
  AddTitle(CellsOfVob(1, 2));
  AddTitle(CellsOfVob(1, 3));
  // It begins with the VOB's second cell: nothing before its cells is cut, so they keep their
  // numbers, where the second of the other titles becomes their third.
  AddTitle({{1, 2}, {1, 3}});
  const LogCapture log;
  const std::string disc = Build();

  EXPECT_EQ(MustRun("dvd-play " + Quote(disc) + " until-buttons activate"),
            "title 1 chapter 1 cell 1 vob 1\n"
            "buttons 2, selected 1\n"
            "> until-buttons\n"
            "> activate\n"
            "title 1 chapter 2 cell 3 vob 1\n"
            "buttons 2, selected 1\n");
  EXPECT_EQ(MustRun("dvd-play " + Quote(disc) + " title=2 until-buttons select=2 activate"),
            "title 1 chapter 1 cell 1 vob 1\n"
            "buttons 2, selected 1\n"
            "> title=2\n"
            "title 2 chapter 1 cell 1 vob 1\n"
            "buttons 2, selected 1\n"
            "> until-buttons\n"
            "> select=2\n"
            "selected 2\n"
            "> activate\n"
            "title 2 chapter 3 cell 4 vob 1\n"
            "buttons 2, selected 2\n");
  EXPECT_THAT(log.Text(), testing::HasSubstr("*Warning: VTS#1 VTS_TT VOB#1 is played by PGCs "));
}

/// The sector at which genisoimage has put each file of VIDEO_TS.
std::map<std::string, uint32_t> FileSectors(const std::string& image) {
  const std::string listing = MustRun("isoinfo -l -i " + Quote(image));
  const std::regex entry(R"(\[ *(\d+) +\d+\] +(\w+\.\w+);1)");
  std::map<std::string, uint32_t> sectors;
  for (std::sregex_iterator it(listing.begin(), listing.end(), entry), end; it != end; ++it) {
    sectors[(*it)[2]] = static_cast<uint32_t>(std::stoul((*it)[1]));
  }
  return sectors;
}

/// The first entry of a table of PGCs or of language units.
ByteView FirstEntry(ByteView table) { return table.subspan(NumberAt(table, 8 + 4)); }

/// The first sector of each cell of `pgc`, counted from the start of its VOB files.
std::vector<uint32_t> CellSectors(ByteView pgc) {
  const ByteView cells = pgc.subspan(NumberAt(pgc, 0xE8, 2));
  std::vector<uint32_t> sectors;
  for (size_t i = 0; i < NumberAt(pgc, 3, 1); ++i) sectors.push_back(NumberAt(cells, 24 * i + 8));
  return sectors;
}

TEST_F(LayerBreakBuild, TheCutOfATitleStandsWhereTheLayerBreaksThoughALaterSetHasMenus) {
  // On the disc the menus of title set 2 follow the titles of set 1, and do not move them.
  SetMenu(1, {.video = SmoothBmp(720, 480)}, true);
  SetFilm({0}, {ColumnButton(1, 1, LinkCell(1))});
  AddTitle(CellsOfVob(1));
  SetMenu(2, {.video = DvdVideo(Tv::kNtsc, 4)}, false);  // some 1200 sectors
  SetTitleVob(2, {.video = DvdVideo(Tv::kNtsc)});
  AddTitle(2, {.cells = CellsOfVob(1)});
  // The film begins some 4500 sectors before the end of layer 0, behind the small still menu and
  // the navigation files, so that it is cut once, in the last 4096 sectors of the layer.
  constexpr uint32_t kFirstVobSector = kLastSectorOfLayer0 - 4500 - DiscBuild::kVtsiSectors;
  Build(kFirstVobSector);

  const std::string image = Folder() / "disc.iso";
  MustRun("genisoimage -quiet -dvd-video -o " + Quote(image) + " " + Quote(Folder().Path()));
  std::map<std::string, uint32_t> files = FileSectors(image);
  ASSERT_TRUE(files.contains("VTS_01_0.VOB") && files.contains("VTS_01_1.VOB"));
  // The image as it would be if the first VOB file lay where the build took it to lie.
  const uint32_t film = files["VTS_01_1.VOB"] - files["VTS_01_0.VOB"] + kFirstVobSector;
  const Bytes vtsi = LoadBytes(Folder() / "VIDEO_TS/VTS_01_0.IFO");
  const std::vector<uint32_t> cells = CellSectors(FirstEntry(TableOf(vtsi, 0xCC)));
  ASSERT_EQ(cells.size(), 2U) << "one cut";
  EXPECT_GT(film + cells[1], kLastSectorOfLayer0 - 4096);
  EXPECT_LE(film + cells[1], kLastSectorOfLayer0);
}

TEST_F(LayerBreakBuild, TheMenusOfALaterSetAreCutWhereTheyLieOnTheDisc) {
  // The menus of title set 2 are bound before any title, but on the disc they follow the titles of
  // set 1. There they cross to layer 1; taken to lie a title earlier they would be cut once more,
  // past the layer break. Their button leads to the described cell that the cut makes the third.
  const std::string video = DvdVideo(Tv::kNtsc, 30);  // some 9900 sectors
  SetTitleVob(1, {.video = video});
  AddTitle(1, {.cells = CellsOfVob(1)});
  VobPlan menu = {.video = video, .cells = CellsAt({0, 840})};
  menu = WithButtons(std::move(menu), {ColumnButton(1, 1, LinkCell(2))});
  SetMenu(2, std::move(menu), false, {.cells = CellsOfVob(1, 2), .subpictures = {{}}});
  SetTitleVob(2, {.video = DvdVideo(Tv::kNtsc)});
  AddTitle(2, {.cells = CellsOfVob(1)});
  SetFirstPlay(JumpRootMenu(2));
  // The menus are to begin 4600 sectors before the end of layer 0, behind the titles of set 1,
  // whose size a first build tells: where a file lies moves its cuts, and leaves its size.
  const std::string disc = Build();
  const uint32_t titles = static_cast<uint32_t>(LoadBytes(disc + "VTS_01_1.VOB").size() / 2048);
  const uint32_t firstVobSector = kLastSectorOfLayer0 - 4600 - titles;
  Build(firstVobSector);

  const std::string image = Folder() / "disc.iso";
  MustRun("genisoimage -quiet -dvd-video -o " + Quote(image) + " " + Quote(Folder().Path()));
  std::map<std::string, uint32_t> files = FileSectors(image);
  ASSERT_TRUE(files.contains("VTS_01_1.VOB") && files.contains("VTS_02_0.VOB"));
  const uint32_t menus = files["VTS_02_0.VOB"] - files["VTS_01_1.VOB"] + firstVobSector;
  const Bytes vtsi = LoadBytes(disc + "VTS_02_0.IFO");
  const std::vector<uint32_t> cells = CellSectors(FirstEntry(FirstEntry(TableOf(vtsi, 0xD0))));
  ASSERT_EQ(cells.size(), 3U) << "one cut";
  EXPECT_GT(menus + cells[1], kLastSectorOfLayer0 - 4096);
  EXPECT_LE(menus + cells[1], kLastSectorOfLayer0);
  EXPECT_EQ(MustRun("dvd-play " + Quote(disc) + " until-buttons activate"),
            "vtsm 2 cell 1 vob 1\n"
            "buttons 1, selected 1\n"
            "> until-buttons\n"
            "> activate\n"
            "vtsm 2 cell 3 vob 1\n"
            "buttons 1, selected 1\n");
}

}  // namespace
}  // namespace orvalt::test
