// The navigation files of HD DVD standard content. No independent reader knows them, so the tests
// follow their pointers to the EVO files.
#include <gmock/gmock.h>

#include <cmath>

#include "support/rich_disc.h"
#include "support/vob_checker.h"

namespace orvalt::test {
namespace {

using testing::ElementsAre;

constexpr uint32_t kSector = 2048;

// Takes the first twelve bytes, so the file must hold at least that many.
std::string IdentifierOf(ByteView ifo) { return {ifo.begin(), ifo.begin() + 12}; }

// Adds up the bytes of all the named files before it divides, so a remainder shorter than a sector
// is dropped once from the total, not once per file.
uint32_t SectorsOf(const VobProject& project, std::initializer_list<const char*> names) {
  size_t bytes = 0;
  for (const char* name : names) bytes += LoadBytes(project.DiscFolder() + name).size();
  return bytes / kSector;
}

void AddFirstPlayEvob(VobProject& project) {
  Must(project.SetVob(ZDVDEX_DOMAIN_FIRST_PLAY, 0, 1,
                      {.video = H264Video(), .audio = {Tone("ac3", 1)}}));
  // The lone cell owns both commands: it starts at command 1 and takes two. The test below reads
  // this back from the cell's record as 0x2001'0000.
  PgcPlan plan = {.cells = {{.nVobId = 1, .nVobCellId = 1, .nCommand = 1, .nNumCommands = 2}},
                  .audio = {{0}},
                  .colors = {{{255, 255, 255}}},
                  .cellCommands = {JumpTitle(1), JumpTitleMenu()}};
  const ZDVDEX_PGC pgc = plan.Record();
  Must(project->SetFirstPlayPgc(&pgc));
}

TEST(HdDvdStandardContent, VideoManagerLeadsToEveryFile) {
  RichDisc disc(Tv::kNtsc, ZDVDEX_MODE_HD_DVD);
  VobProject& project = disc.project;
  AddFirstPlayEvob(project);
  ASSERT_OK(project.Build());
  EXPECT_EQ(VobFaults(project.DiscFolder()), "");

  const Bytes vmgi = LoadBytes(project.DiscFolder() + "HV000I01.IFO");
  EXPECT_EQ(IdentifierOf(vmgi), "HVDVD-VMG100");
  EXPECT_EQ(vmgi.size(), 32 * kSector);
  EXPECT_TRUE(SameBytes(LoadBytes(project.DiscFolder() + "HV000I01.BUP"), vmgi));
  // The IFO and its BUP copy count 32 sectors each, and the two EVO files lie between them.
  // Sectors count from 0, so the last one is the total less 1.
  const uint32_t vmgSectors = 2 * 32 + SectorsOf(project, {"HV000M01.EVO", "HV000M02.EVO"});
  EXPECT_EQ(NumberAt(vmgi, 0x0C), vmgSectors - 1);
  EXPECT_EQ(NumberAt(vmgi, 0xBC), 32U);
  // The first EVO follows the IFO at sector 32, so the second starts at 32 plus the length of the
  // first.
  EXPECT_EQ(NumberAt(vmgi, 0xC0), 32 + SectorsOf(project, {"HV000M01.EVO"}));
  EXPECT_EQ(NumberAt(TableOf(vmgi, 0xD8), 8), 0x0001'0001U);  // first-play C_ADT: VOB 1, cell 1
  // Four bytes of header and one entry of four make 8 bytes, so the last byte is number 7.
  EXPECT_EQ(NumberAt(TableOf(vmgi, 0xE4), 0), 7U);            // the menu's one VOBU
  EXPECT_EQ(NumberAt(vmgi, 0x252), 0x4B'08'C0'00U);           // H.264, HD, 16:9, 1920 x 1080
  EXPECT_EQ(NumberAt(vmgi, 0x256, 2), 1U);

  // Skips the 8-byte header and two entries of 16 bytes, which puts the third title at offset 40.
  const ByteView thirdTitle = TableOf(vmgi, 0xC4).subspan(8 + 2 * 16);
  EXPECT_EQ(NumberAt(thirdTitle, 4, 2), 3U);         // chapters
  EXPECT_EQ(NumberAt(thirdTitle, 8), 0x0002'0001U);  // title 1 of VTS 2
  EXPECT_EQ(NumberAt(thirdTitle, 12),
            vmgSectors + 2 * 32 + SectorsOf(project, {"HV001M01.EVO", "HV001T01.EVO"}));

  const ByteView attributes = TableOf(vmgi, 0xD0);
  const Bytes vtsi = LoadBytes(project.DiscFolder() + "HV002I01.IFO");
  // The offsets of the title sets start at byte 8, four bytes each, so byte 12 belongs to the
  // second. Past an 8-byte header there, the attributes must equal those in that set's own IFO.
  EXPECT_TRUE(SameBytes(attributes.subspan(NumberAt(attributes, 12) + 8, 918),
                        ByteView(vtsi).subspan(232, 918)));

  // The value at 0x84 is a byte offset from the start of the file.
  const ByteView pgc = ByteView(vmgi).subspan(NumberAt(vmgi, 0x84));
  EXPECT_EQ(NumberAt(pgc, 0), 0x0001'0001U);         // programs, cells
  EXPECT_EQ(NumberAt(pgc, 0x0C, 2), 0x8010U);        // stream 0, without a downmix table
  // Two 16-bit offsets share each of these words. Commands start at 304, which is 0xF0 + 64, right
  // behind the second palette. The cell record takes 28 bytes, from 332 to 360.
  EXPECT_EQ(NumberAt(pgc, 0xA8), 304U << 16 | 330);  // commands, programs
  EXPECT_EQ(NumberAt(pgc, 0xAC), 332U << 16 | 360);  // C_PBI, C_POSIT
  EXPECT_EQ(NumberAt(pgc, 0xB0), 0x00EB'8080U);      // white
  EXPECT_EQ(NumberAt(pgc, 0xB4), 0x0010'1010U);      // unused
  EXPECT_TRUE(SameBytes(pgc.subspan(0xF0, 64), pgc.subspan(0xB0, 64)));
  EXPECT_EQ(NumberAt(pgc, 332 + 20), SectorsOf(project, {"HV000M01.EVO"}) - 1);
  EXPECT_EQ(NumberAt(pgc, 332 + 24), 0x2001'0000U);  // two commands from the first on
  // The one position entry of four bytes at 360 ends the PGC at 364 bytes, so its last byte is
  // 1158 + 364 - 1 = 1521.
  EXPECT_EQ(NumberAt(vmgi, 0x80), 1158U + 364 - 1);
}

TEST(HdDvdStandardContent, TitleSetLeadsToItsVobusUnderTheOtherNames) {
  RichDisc disc(Tv::kPal, ZDVDEX_MODE_HD_DVD);
  VobProject& project = disc.project;
  const ZDVDEX_DISC_PROPERTIES properties = {.nOptions =
                                                 ZDVDEX_DISC_SERIAL_NAMES | ZDVD_DISC_NO_PADDING};
  ASSERT_OK(project->SetDiscPropertiesEx(&properties));
  ASSERT_OK(project.Build());
  EXPECT_THAT(
      ListFiles(project.DiscFolder()),
      ElementsAre("HVI00001.BUP", "HVI00001.IFO", "HVI00101.BUP", "HVI00101.IFO", "HVI00201.BUP",
                  "HVI00201.IFO", "HVM00002.EVO", "HVM00101.EVO", "HVT00101.EVO", "HVT00201.EVO"));

  const Bytes vtsi = LoadBytes(project.DiscFolder() + "HVI00101.IFO");
  EXPECT_EQ(IdentifierOf(vtsi), "STANDARD-VTS");
  EXPECT_EQ(NumberAt(vtsi, 0x1C) + 1, vtsi.size() / kSector) << "not padded";
  // Without padding the IFO is no longer 32 sectors, so its real length is measured here.
  EXPECT_EQ(NumberAt(vtsi, 0xC4), SectorsOf(project, {"HVI00101.IFO", "HVM00101.EVO"}));
  EXPECT_EQ(NumberAt(vtsi, 0x218, 2), 2U);
  EXPECT_EQ(NumberAt(vtsi, 0x21A + 8 + 4, 2), LetterCode("fr"));
  EXPECT_EQ(NumberAt(vtsi, 0x25C + 2, 2), LetterCode("de"));

  const ByteView menus = TableOf(vtsi, 0xD0);
  EXPECT_EQ(NumberAt(menus, NumberAt(menus, 12) + 8, 2), 0x8030U);  // entry PGC of the root menu
  const ByteView pgcit = TableOf(vtsi, 0xCC);
  EXPECT_EQ(NumberAt(pgcit, 8 + 12, 2), 0x8202U);  // entry PGC without highlights, of title 2
  // Entries take 12 bytes from byte 8 on, with the offset of the PGC in their last four. This is
  // the first entry's PGC, while the check above reads the second entry.
  const ByteView pgc = pgcit.subspan(NumberAt(pgcit, 8 + 8));
  ASSERT_EQ(NumberAt(pgc, 0), 0x0004'0005U);
  const VobSet set(project.DiscFolder() + "HVT00101.EVO");
  for (size_t cell = 0; cell < 5; ++cell) {
    // The position holds the VOB number in the upper 16 bits and the cell number in the lower:
    // cell 2 of VOB 1 is 0x0001'0002.
    const uint32_t position = NumberAt(pgc, NumberAt(pgc, 0xAE, 2) + 4 * cell);
    const auto first = std::ranges::find_if(set.Vobus(), [&](const Vobu& vobu) {
      return (vobu.vobId << 16 | vobu.cellId) == position;
    });
    ASSERT_NE(first, set.Vobus().end());
    // The first sector in the cell's 28-byte record must be that of the first VOBU found with the
    // same VOB and cell numbers.
    EXPECT_EQ(NumberAt(pgc, NumberAt(pgc, 0xAC, 2) + 28 * cell + 8), first->sector);
  }
}

TEST(HdDvdStandardContent, StillsOf720LinesLastTheirSeconds) {
  FakePhotoSet photos({FakePhotoSet::Photo{.seconds = 2}});
  VobProject project(ZDVDEX_MODE_HD_DVD);
  VobPlan plan = {.video = SmoothBmp(1280, 720)};
  const ZDVDEX_STILL_VOB still = plan.StillRecord(0, 2);
  const ZDVDEX_PHOTOSET_VOB slides =
      plan.PhotoSetRecord(&photos, ZDVDEX_PICTURE_HD | ZDVDEX_PICTURE_720_LINES);
  ASSERT_OK(project->SetStillVob(ZDVDEX_DOMAIN_VTS_TT, 1, 1, &still));
  ASSERT_OK(project->SetPhotoSetVob(ZDVDEX_DOMAIN_VTS_TT, 2, 1, &slides));
  for (const int vts : {1, 2}) ASSERT_OK(project.AddTitle(vts, 1, {.cells = CellsOfVob(1)}));
  ASSERT_OK(project.Build());

  for (const std::string stem : {"HV001", "HV002"}) {
    const VobSet set(project.DiscFolder() + stem + "T01.EVO");
    // At 60000/1001 frames a second a frame lasts 1501.5 ticks of 90 kHz, so two seconds are 120
    // frames or 180,180 ticks, the same as 60 x 3003.
    EXPECT_EQ(set.Vobus().back().endPts - set.Vobus().front().startPts, 60 * 3003U) << stem;
    const Bytes vtsi = LoadBytes(project.DiscFolder() + stem + "I01.IFO");
    const ByteView pgcit = TableOf(vtsi, 0xCC);
    EXPECT_EQ(NumberAt(pgcit, NumberAt(pgcit, 16) + 4), 0x00'80'82'80U) << "2 s at 60 frames";
  }
}

TEST(HdDvdStandardContent, MuxRateDropsAtTheHostsMarks) {
  VobProject project(ZDVDEX_MODE_HD_DVD);
  VobPlan plan = {.video = AngleVideo(Tv::kNtsc, 2)};
  // The marks count frames: the first drop comes at frame 15 and the second at frame 45. The four
  // expected rates fit VOBUs of 15 frames, which start at 0, 15, 30 and 45.
  plan.fields.nInterleaveRateFrameNo = 15;
  plan.fields.nLowRateFrameNo = 45;
  ASSERT_OK(project.SetTitleVob(1, 1, plan));
  ASSERT_OK(project.AddTitle(1, 1, {.cells = CellsOfVob(1)}));
  ASSERT_OK(project.Build());

  // The pack headers keep the full rate; the time between two packs tells the real one.
  const VobSet set(project.DiscFolder() + "HV001T01.EVO");
  std::vector<long> megabits;
  for (const Vobu& vobu : set.Vobus()) {
    // Packs may also wait, which only widens a gap, so the smallest gap within a VOBU shows its
    // rate. A VOBU with a single pack would leave this infinite and give a rate of 0.
    double ticks = INFINITY;
    for (size_t i = 1; i < vobu.packs.size(); ++i) {
      ticks = std::min(ticks, vobu.packs[i].scr - vobu.packs[i - 1].scr);
    }
    // A pack is 16,384 bits and the clock runs at 90 kHz, so a gap of about 49.15 ticks gives 30
    // Mbit/s, and one of 61.44 gives 24.
    megabits.push_back(std::lround(kSector * 8 * 90000.0 / ticks / 1e6));
  }
  EXPECT_THAT(megabits, ElementsAre(30, 24, 24, 15));
}

}  // namespace
}  // namespace orvalt::test
