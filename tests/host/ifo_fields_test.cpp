// The values that a host hands through to the navigation files, and that no player would miss.
#include <gmock/gmock.h>

#include "support/command.h"
#include "support/dvd_commands.h"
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

  // The multichannel values are read back in the DVD-Video test and the downmixes in the HD DVD
  // one. The records point to these locals, which have to live until the call below returns.
  const ZDVDEX_MULTICHANNEL_ATTR multichannel = {{1, 2, 3, 4}};
  const ZDVDEX_AUDIO_ATTR audio = {.pMultichannel = &multichannel};
  const ZDVDEX_DOWNMIX downmixes[] = {{{5, 6}}, {{7, 8}}};
  const ZDVDEX_DOMAIN_ATTR attributes = {.nNumAudioStreams = 1,
                                         .pAudioAttrs = &audio,
                                         .nCategory = 0x11,
                                         .nNumDownmixes = 2,
                                         .pDownmixes = downmixes};
  Must(project->SetVtsTitleAttributes(1, &attributes));

  // One pre command, two post commands and one cell command: four in all, a number on which the
  // expected end addresses of the command tables depend.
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
  // Commands count from 1, so this names the single entry of cellCommands. The second cell keeps
  // 0, which means no command.
  plan.cells[0].nCommand = 1;
  plan.cells[1].nFlags = ZDVDEX_CELL_RESTRICTED;
  plan.cells[1].nCellType = 3;
  plan.cells[1].nStillTime = 9;
  Must(project.AddTitle(1, 1, plan));
}

// Checks the disc-wide fields that both formats keep at the same offsets. Numbers are big-endian
// and four bytes wide unless a width is given: at 0x26, three volumes and volume 2 read as
// 0x00030002.
void ExpectDiscProperties(ByteView vmgi) {
  EXPECT_EQ(NumberAt(vmgi, 0x22), 0x00'FD'0000U);
  EXPECT_EQ(NumberAt(vmgi, 0x26), 0x0003'0002U);
  EXPECT_EQ(NumberAt(vmgi, 0x2A, 1), 1U);
  EXPECT_EQ(NumberAt(vmgi, 0x2E, 2), 2U);
  EXPECT_TRUE(SameBytes(vmgi.subspan(0x40, 5), Bytes{'H', 'O', 'S', 'T', 0}));
  EXPECT_EQ(NumberAt(vmgi, 0x84), 0U) << "no first-play PGC";
  // An 8-byte header and one 4-byte pointer come before the attributes of the only title set, and
  // their end address takes 4 bytes more. The 0x11 that Describe gives is read back as 1, its low
  // four bits.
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
  // Skips the 8-byte header of the table and its only pointer, 8 bytes long here and 12 in HD DVD,
  // to reach the PGC.
  const ByteView pgc = TableOf(vtsi, 0xCC).subspan(8 + 8);
  EXPECT_EQ(NumberAt(pgc, 0x08), 0x0102'0300U);
  EXPECT_EQ(NumberAt(pgc, 0x9C), 0x0001'0000U);   // next, previous
  // The playback mode has one byte here: the shuffle flag sits in bit 7 with the count 2 below it,
  // which gives 0x82. The 0x100 of the count does not show.
  EXPECT_EQ(NumberAt(pgc, 0xA0), 0xFFFF'82'07U);  // go-up, playback mode, still
  EXPECT_EQ(NumberAt(pgc, 236), 0x0001'0002U);    // pre and post commands
  // The end address is the offset of the last byte: a header of 8 and four commands of 8 make 40,
  // hence 39.
  EXPECT_EQ(NumberAt(pgc, 240), 1U << 16 | 39);   // cell commands, end address
  const ByteView cells = pgc.subspan(NumberAt(pgc, 0xE8, 2));
  EXPECT_EQ(NumberAt(cells, 0), 0x02'00'00'01U);
  // In 0x23 the 0x20 is the restricted flag and the 3 the cell type; 9 is the still time.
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
  // The mode has two bytes here and keeps the 0x100, which pushes the still time on to 0xA4.
  EXPECT_EQ(NumberAt(pgc, 0xA0), 0xFFFF'0302U);     // go-up, playback mode
  EXPECT_EQ(NumberAt(pgc, 0xA4), 0x07'000000U);     // still
  EXPECT_EQ(NumberAt(pgc, 304 + 4), 0x0001'0000U);  // cell and resume commands
  // The header has 10 bytes in this format, with a count of resume commands: 10 + 4 * 8 - 1 = 41.
  EXPECT_EQ(NumberAt(pgc, 304 + 8, 2), 41U);        // end address
  const ByteView cells = pgc.subspan(NumberAt(pgc, 0xAC, 2));
  EXPECT_EQ(NumberAt(cells, 0), 0x02'00'00'00U);
  // Cell records take 28 bytes here, not 24. Byte 3, where DVD-Video has the command number, is 0,
  // and the first cell's command shows in these last four bytes instead.
  EXPECT_EQ(NumberAt(cells, 24), 0x1001'0000U);
  EXPECT_EQ(NumberAt(cells, 28), 0x08'23'09'00U) << "a command keeps the seam";
}

TEST(IfoFields, EachMenuLanguageUnitFillsWholeBlocks) {
  VobProject project;
  Must(project.SetTitleVob(1, 1, {.video = DvdVideo(Tv::kNtsc, 1)}));
  Must(project.AddTitle(1, 1, {.cells = CellsOfVob(1)}));
  int unit = 0;
  // Units are numbered from 1, hence the increment before use. Each gets one PGC, the entry to its
  // title menu.
  for (const uint16_t language : {LetterCode("en"), LetterCode("fr")}) {
    ASSERT_OK(project->SetVmgmMenu(++unit, language, 0));
    PgcPlan plan = {.pre = {JumpTitle(1)}};
    ZDVDEX_PGC record = plan.Record();
    record.menu = {ZDVDEX_MENU_TITLE, ZDVDEX_PGC_ENTRY};
    ASSERT_OK(project->SetVmgmPgc(unit, 1, &record));
  }
  ASSERT_OK(project.Build());
  EXPECT_EQ(MustRun("dvd-read " + Quote(project.DiscFolder())).find("complaint"),
            std::string::npos);

  // Header, two pointers of 8 bytes, then each unit's own table padded to 2048 bytes.
  const Bytes vmgi = LoadBytes(project.DiscFolder() + "VIDEO_TS.IFO");
  const ByteView units = TableOf(vmgi, 0xC8);
  // A pointer has the language in its first two bytes and, from byte 4, the unit's offset from the
  // start of the table: 24 for the first unit and one block more, 2072, for the second.
  EXPECT_EQ(NumberAt(units, 8), LetterCode("en") << 16 | 0x80U);
  EXPECT_EQ(NumberAt(units, 8 + 4), 24U);
  EXPECT_EQ(NumberAt(units, 16), LetterCode("fr") << 16 | 0x80U);
  EXPECT_EQ(NumberAt(units, 16 + 4), 24U + 2048);
  const ByteView second = units.subspan(24 + 2048);
  EXPECT_EQ(NumberAt(second, 0), 0x0001'0000U) << "one PGC";
  EXPECT_LT(NumberAt(second, 4), 2048U) << "the end address of the unit";
  // This is 4119, the offset of the last byte of padding counted from the start of the table.
  EXPECT_EQ(NumberAt(units, 4), 24U + 2 * 2048 - 1) << "and of the table, padding included";
}

}  // namespace
}  // namespace orvalt::test
