// The values that a host hands through to the navigation files, and that no player would miss.
#include <gmock/gmock.h>

#include "support/media.h"
#include "support/vob_checker.h"
#include "support/vob_project.h"

namespace orvalt::test {
namespace {

/// One title of two cells, in which every such field has a value of its own.
void Describe(VobProject& project) {
  const ZDVDEX_DISC_PROPERTIES disc = {.nNumVolumes = 3,
                                       .nVolume = 2,
                                       .nSide = 1,
                                       .nRegionMask = 0xFD,
                                       .nAdaptationId = 2,
                                       .pszProviderId = "HOST"};
  Must(project->SetDiscPropertiesEx(&disc));
  Must(project.SetTitleVob(
      1, 1, {.video = DvdVideo(Tv::kPal), .audio = {Tone("ac3")}, .cells = CellsAt({0, 24})}));

  const ZDVDEX_MULTICHANNEL_ATTR multichannel = {{1, 2, 3, 4}};
  const ZDVDEX_AUDIO_ATTR audio = {.pMultichannel = &multichannel};
  const ZDVDEX_DOWNMIX downmixes[] = {{{5, 6}}, {{7, 8}}};
  const ZDVDEX_DOMAIN_ATTR attributes = {.nNumAudioStreams = 1,
                                         .pAudioAttrs = &audio,
                                         .nCategory = 0x11,
                                         .nNumDownmixes = 2,
                                         .pDownmixes = downmixes};
  Must(project->SetVtsTitleAttributes(1, &attributes));

  PgcPlan plan = {.cells = CellsOfVob(1, 2),
                  .audio = {{0}},
                  .pre = {JumpTitleMenu()},
                  .post = {JumpTitleMenu(), JumpTitleMenu()},
                  .cellCommands = {JumpTitleMenu()},
                  .fields = {.nUserOps = 0x0102'0300,
                             .nNextPgc = 1,
                             .nGoUpPgc = 0xFFFF,
                             .nPlaybackMode = ZDVDEX_PLAYBACK_SHUFFLE | 0x102,
                             .nStillTime = 7,
                             .nTitleFlags = ZDVDEX_PGC_NO_RESUME}};
  plan.cells[0].nCommand = 1;
  plan.cells[1].nFlags = ZDVDEX_CELL_RESTRICTED;
  plan.cells[1].nCellType = 3;
  plan.cells[1].nStillTime = 9;
  Must(project.AddTitle(1, 1, plan));
}

void ExpectDiscProperties(ByteView vmgi) {
  EXPECT_EQ(NumberAt(vmgi, 0x22), 0x00'FD'0000U);
  EXPECT_EQ(NumberAt(vmgi, 0x26), 0x0003'0002U);
  EXPECT_EQ(NumberAt(vmgi, 0x2A, 1), 1U);
  EXPECT_EQ(NumberAt(vmgi, 0x2E, 2), 2U);
  EXPECT_TRUE(SameBytes(vmgi.subspan(0x40, 5), Bytes{'H', 'O', 'S', 'T', 0}));
  EXPECT_EQ(NumberAt(vmgi, 0x84), 0U) << "no first-play PGC";
  EXPECT_EQ(NumberAt(TableOf(vmgi, 0xD0), 12 + 4), 1U) << "the category of the title set";
}

TEST(IfoFields, OfDvdVideo) {
  VobProject project;
  Describe(project);
  ASSERT_OK(project.Build());
  ExpectDiscProperties(LoadBytes(project.DiscFolder() + "VIDEO_TS.IFO"));

  const Bytes vtsi = LoadBytes(project.DiscFolder() + "VTS_01_0.IFO");
  EXPECT_EQ(NumberAt(vtsi, 0x22), 1U);
  EXPECT_EQ(NumberAt(vtsi, 0x318), 0x01020304U);
  const ByteView pgc = TableOf(vtsi, 0xCC).subspan(8 + 8);
  EXPECT_EQ(NumberAt(pgc, 0x08), 0x0102'0300U);
  EXPECT_EQ(NumberAt(pgc, 0x9C), 0x0001'0000U);   // next, previous
  EXPECT_EQ(NumberAt(pgc, 0xA0), 0xFFFF'82'07U);  // go-up, playback mode, still
  EXPECT_EQ(NumberAt(pgc, 236), 0x0001'0002U);    // pre and post commands
  EXPECT_EQ(NumberAt(pgc, 240), 1U << 16 | 39);   // cell commands, end address
  const ByteView cells = pgc.subspan(NumberAt(pgc, 0xE8, 2));
  EXPECT_EQ(NumberAt(cells, 0), 0x02'00'00'01U);
  EXPECT_EQ(NumberAt(cells, 24), 0x00'23'09'00U) << "a command breaks the seam";
}

TEST(IfoFields, OfHdDvd) {
  VobProject project(ZDVDEX_MODE_HD_DVD);
  Describe(project);
  ASSERT_OK(project.Build());
  const Bytes vmgi = LoadBytes(project.DiscFolder() + "HV000I01.IFO");
  ExpectDiscProperties(vmgi);
  EXPECT_EQ(NumberAt(vmgi, 0x47E, 1), 0x80U);

  const Bytes vtsi = LoadBytes(project.DiscFolder() + "HV001I01.IFO");
  EXPECT_EQ(NumberAt(vtsi, 0x35E, 2), 0x0506U);
  EXPECT_EQ(NumberAt(vtsi, 0x35E + 18, 2), 0x0708U);
  EXPECT_EQ(NumberAt(TableOf(vtsi, 0xCC), 8, 2), 0xC201U);  // entry, no resume, no highlights
  const ByteView pgc = TableOf(vtsi, 0xCC).subspan(8 + 12);
  EXPECT_EQ(NumberAt(pgc, 0x9C), 0x0001'0000U);     // next, previous
  EXPECT_EQ(NumberAt(pgc, 0xA0), 0xFFFF'0302U);     // go-up, playback mode
  EXPECT_EQ(NumberAt(pgc, 0xA4), 0x07'000000U);     // still
  EXPECT_EQ(NumberAt(pgc, 304 + 4), 0x0001'0000U);  // cell and resume commands
  EXPECT_EQ(NumberAt(pgc, 304 + 8, 2), 41U);        // end address
  const ByteView cells = pgc.subspan(NumberAt(pgc, 0xAC, 2));
  EXPECT_EQ(NumberAt(cells, 0), 0x02'00'00'00U);
  EXPECT_EQ(NumberAt(cells, 24), 0x1001'0000U);
  EXPECT_EQ(NumberAt(cells, 28), 0x08'23'09'00U) << "a command keeps the seam";
}

}  // namespace
}  // namespace orvalt::test
