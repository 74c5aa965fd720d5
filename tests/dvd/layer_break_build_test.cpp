// A VOB-model disc that lies where layer 0 ends, so that the build cuts cells for the layer break.
// No host can place a small disc there; the build driver can.
#include <gmock/gmock.h>

#include "dvd/binder/build.h"
#include "dvd/binder/disc_build.h"
#include "support/command.h"
#include "support/dvd_commands.h"
#include "support/fake_host.h"
#include "support/media.h"
#include "support/pictures.h"
#include "support/vob_project.h"

namespace orvalt::test {
namespace {

constexpr uint32_t kLastSectorOfLayer0 = 2084960;
/// Cells are cut only within this distance before the end of layer 0.
constexpr uint32_t kCutWindowSectors = 65536;

/// Title set 1 holds one VOB whose buttons, shown throughout, link to cells, and titles that play
/// its cells.
class LayerBreakBuild : public testing::Test {
 protected:
  LayerBreakBuild() {
    const ZDVDEX_DISC_PROPERTIES properties = {1, 1, 1, 0, 0, ZDVD_DISC_DUAL_LAYER};
    Must(m_project.SetDiscProperties(&properties));
    const ZDVD_COMMAND play = JumpTitle(1);
    Must(m_project.SetFirstPlayCommands(1, &play));
  }

  /// 16 seconds, about 5300 sectors: the first cell is cut once 4096 of them lie in the window.
  void SetFilm(const std::vector<uint32_t>& cellStarts, std::vector<ZDVD_BUTTON> buttons) {
    m_buttons = std::move(buttons);
    m_group = {.pButtons = m_buttons.data()};
    m_film = {.video = DvdVideo(Tv::kNtsc, 16),
              .cells = CellsAt(cellStarts),
              .subpictures = {{.pISubPicStream = &m_shape}},
              .hlis = {{.nEndFrame = ZDVDEX_HLI_NO_END,
                        .nSelectEndFrame = ZDVDEX_HLI_NO_END,
                        .nNumButtonGroups = 1,
                        .nNumButtons = static_cast<uint8_t>(m_buttons.size()),
                        .nNumButtonColors = 1,
                        .pColors = &m_colours,
                        .pGroups = &m_group}}};
    const ZDVDEX_VOB vob = m_film.Record();
    Must(m_project.SetVob(ZDVDEX_DOMAIN_VTS_TT, 1, 1, 0, 1, &vob));
  }

  /// The next title, of one PGC with a chapter for each cell.
  void AddTitle(std::vector<ZDVDEX_PGC_CELL> cells) {
    const int number = ++m_titles;
    PgcPlan pgc = {.cells = std::move(cells), .subpictures = {{}}};
    const ZDVDEX_PGC record = pgc.Record();
    Must(m_project.SetTitlePgc(1, number, &record));
    std::vector<ZDVDEX_PTT> chapters;
    for (uint16_t program = 1; program <= pgc.cells.size(); ++program) {
      chapters.push_back({static_cast<uint16_t>(number), program});
    }
    Must(m_project.SetVtsTitles(1, number, static_cast<int32_t>(chapters.size()), chapters.data()));
    const ZDVDEX_TITLE title = {.nVts = 1, .nVtsTitle = static_cast<uint16_t>(number)};
    Must(m_project.SetTitle(number, &title));
  }

  /// The disc folder, with a separator at its end.
  std::string Build() {
    const std::string disc = m_folder.MakeFolder("VIDEO_TS") + "/";
    std::vector<VtiEntry> entries;
    const FolderPath output(m_folder.Path());
    Must(BuildVobModel(m_project, &output, Progress(), LaterFiles(), &entries,
                       kLastSectorOfLayer0 - kCutWindowSectors));
    return disc;
  }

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
  int m_titles = 0;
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

}  // namespace
}  // namespace orvalt::test
