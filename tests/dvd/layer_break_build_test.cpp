// A VOB-model disc that lies where layer 0 ends, so that the build cuts cells for the layer break.
// No host can place a small disc there; the build driver can.
#include <gmock/gmock.h>

#include "dvd/binder/build.h"
#include "dvd/binder/disc_build.h"
#include "support/command.h"
#include "support/dvd_commands.h"
#include "support/media.h"
#include "support/pictures.h"
#include "support/vob_project.h"

namespace orvalt::test {
namespace {

constexpr uint32_t kLastSectorOfLayer0 = 2084960;
/// Cells are cut only within this distance before the end of layer 0.
constexpr uint32_t kCutWindowSectors = 65536;

TEST(LayerBreakBuild, ButtonThatLinksToACellLeadsToItAfterTheCut) {
  const ZDVD_BUTTON button = ColumnButton(1, 1, LinkCell(2));
  FakeSubPicStream shape({{.width = 64,
                           .height = 16,
                           .pixels = Bytes(64 * 16, 1),
                           .info = {.nLeft = static_cast<int32_t>(button.nXStart),
                                    .nTop = static_cast<int32_t>(button.nYStart),
                                    .nFlags = ZSUBPIC_FORCED}}});
  CBuildDvdEx project(DiscMode::kDvd);
  const ZDVDEX_DISC_PROPERTIES properties = {1, 1, 1, 0, 0, ZDVD_DISC_DUAL_LAYER};
  ASSERT_OK(project.SetDiscProperties(&properties));

  const ZDVDEX_BUTTON_GROUP group = {.pButtons = &button};
  const ZDVDEX_BUTTON_COLORS colours = {};
  // About 5300 sectors: the first cell is cut once 4096 of them lie in the window.
  VobPlan film = {.video = DvdVideo(Tv::kNtsc, 16),
                  .cells = CellsAt({0, 450}),
                  .subpictures = {{.pISubPicStream = &shape}},
                  .hlis = {{.nEndFrame = ZDVDEX_HLI_NO_END,
                            .nSelectEndFrame = ZDVDEX_HLI_NO_END,
                            .nNumButtonGroups = 1,
                            .nNumButtons = 1,
                            .nNumButtonColors = 1,
                            .pColors = &colours,
                            .pGroups = &group}}};
  const ZDVDEX_VOB vob = film.Record();
  ASSERT_OK(project.SetVob(ZDVDEX_DOMAIN_VTS_TT, 1, 1, 0, 1, &vob));
  PgcPlan pgc = {.cells = CellsOfVob(1, 2), .subpictures = {{}}};
  const ZDVDEX_PGC pgcRecord = pgc.Record();
  ASSERT_OK(project.SetTitlePgc(1, 1, &pgcRecord));
  const ZDVDEX_PTT chapters[] = {{1, 1}, {1, 2}};
  ASSERT_OK(project.SetVtsTitles(1, 1, 2, chapters));
  const ZDVDEX_TITLE title = {.nVts = 1, .nVtsTitle = 1};
  ASSERT_OK(project.SetTitle(1, &title));
  const ZDVD_COMMAND play = JumpTitle(1);
  ASSERT_OK(project.SetFirstPlayCommands(1, &play));

  const TempFolder folder;
  const std::string disc = folder.MakeFolder("VIDEO_TS") + "/";
  std::vector<VtiEntry> entries;
  const FolderPath output(folder.Path());
  ASSERT_OK(BuildVobModel(project, &output, Progress(), SourceFiles(), &entries,
                          kLastSectorOfLayer0 - kCutWindowSectors));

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

}  // namespace
}  // namespace orvalt::test
