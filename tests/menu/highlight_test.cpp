/*
 * Checks how a caller's highlight records become the bytes of a disc. CopyHlis turns ZDVDEX_HLI
 * records into HliData; from those come the DVD-Video block, its schedule over the VOBUs, and the
 * HD DVD record that CHliMuxSource cuts into packs. The fixture keeps one complete record that
 * points to its own groups, buttons and colours, so a test that alters these alters what the
 * record describes.
 */
#include "engine/io/field_writer.h"
#include "menu/highlight/dvd_hli_schedule.h"
#include "menu/highlight/hli_mux_source.h"
#include "support/engine.h"
#include "support/pictures.h"

namespace orvalt::test {
namespace {

class HighlightTest : public testing::Test {
 protected:
  std::vector<HliData> Copy(const std::vector<ZDVDEX_HLI>& records, bool hdDvd = false) {
    std::vector<HliData> hlis;
    Must(CopyHlis(records.size(), records.data(), hdDvd, &hlis));
    return hlis;
  }
  // The copy takes m_hli as it is now and shares its groups and colours, so a test must change
  // m_hli first.
  ZDVDEX_HLI Between(uint32_t startFrame, uint32_t endFrame) const {
    ZDVDEX_HLI hli = m_hli;
    hli.nStartFrame = startFrame;
    hli.nEndFrame = endFrame;
    return hli;
  }

  const Bytes m_commands = RandomBytes(9 * 8);
  // Only the first button is filled; the second, which nNumButtons also counts, is all zero. The
  // three groups share this array, so each must come out with the same bytes.
  ZDVD_BUTTON m_buttons[16] = {{0x123,
                                0x2CF,
                                0x045,
                                0x1DF,
                                1,
                                2,
                                3,
                                4,
                                {1, 2, 3, 4, 5, 6, 7, 8},
                                1,
                                0,
                                0,
                                9,
                                m_commands.data()}};
  ZDVDEX_BUTTON_GROUP m_groups[3] = {{m_buttons}, {m_buttons}, {m_buttons}};
  ZDVDEX_BUTTON_COLORS_EX m_colours = {
      {{{0, 1}, {2, 3}, {4, 5}, {6, 7}}, {{8, 9}, {10, 11}, {12, 13}, {14, 0xFF}}}};
  ZDVDEX_HLI m_hli = {.nEndFrame = ZDVDEX_HLI_NO_END,
                      .nSelectEndFrame = 40,
                      .nNumButtonGroups = 3,
                      .groupDisplays = {1, 2, 4},
                      .nNumButtons = 2,
                      .nButtonOffset = 5,
                      .nNumNumericButtons = 6,
                      .nForcedSelectButton = 7,
                      .nForcedActionButton = 8,
                      .nNumButtonColors = 1,
                      .pColors = &m_colours,
                      .pGroups = m_groups};
};

TEST_F(HighlightTest, ChecksTheRecordsInOrder) {
  const LogCapture log;
  std::vector<HliData> hlis;
  // Each step mends just what the last error named, so the next error shows which check follows.
  // The 13 buttons are too many for DVD-Video from the start, yet are reported after the other
  // faults; HD DVD accepts them.
  ZDVDEX_HLI hli = {.nNumButtons = 13};
  const auto check = [&](bool hdDvd = false) { return CopyHlis(1, &hli, hdDvd, &hlis); };
  EXPECT_RESULT(CopyHlis(-1, &hli, false, &hlis), E_INVALIDARG);
  EXPECT_RESULT(CopyHlis(1, nullptr, false, &hlis), E_INVALIDARG);
  EXPECT_RESULT(check(), ORV_E_BUTTON_GROUP_COUNT);
  hli.nNumButtonGroups = 3;
  EXPECT_RESULT(check(), ORV_E_NO_BUTTON_GROUPS);
  hli.pGroups = m_groups;
  EXPECT_RESULT(check(), ORV_E_BUTTON_COLOR_COUNT);
  hli.nNumButtonColors = 1;
  EXPECT_RESULT(check(), ORV_E_NO_BUTTON_COLORS);
  hli.pColors = &m_colours;
  EXPECT_RESULT(check(), ORV_E_BUTTON_COUNT);
  EXPECT_EQ(log.Lines().back().text,
            "*Error: SetHLIs ZDVDEX_HLI::nNumButtons 13 out of range [1..12]\n");
  EXPECT_OK(check(true));
  m_groups[2].pButtons = nullptr;
  EXPECT_RESULT(check(true), ORV_E_NO_BUTTONS);
}

TEST_F(HighlightTest, LaysOutTheButtonsOfDvdVideo) {
  // Select ends at frame 40: 0x100 + 40 * 3600 = 0x23380, with 3600 being half of the 7200 given.
  // A colour scheme splits and reverses its pairs: {0, 1} to {6, 7} become 0x6420 and 0x7531.
  const DvdHli hli = BuildDvdHli(Copy({m_hli})[0], HliTimes::Of(m_hli, 0x100, 7200));
  // clang-format off
  EXPECT_TRUE(SameBytes({hli.data(), 31}, Bytes{
      0, 1,  0, 0, 1, 0,  0xFF, 0xFF, 0xFF, 0xFF,  0, 2, 0x33, 0x80,  // status, start, end, select
      0x31, 0x24, 5, 2, 6, 0, 7, 8,                                   // groups and buttons
      0x64, 0x20, 0x75, 0x31, 0xEC, 0xA8, 0xFD, 0xB9,  0}));          // the first colour scheme
  // clang-format on
  const Bytes button = {0x52, 0x32, 0xCF, 0x44, 0x51, 0xDF, 1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8};
  // Each group has room for 12 buttons of 18 bytes, after 22 bytes and three colour schemes of 8.
  // Two coordinates take 3 bytes: bits 01, ten bits, two zero bits, ten bits, so 0x123 and 0x2CF
  // give 52 32 CF.
  for (const size_t slot : {0, 12, 24}) EXPECT_TRUE(SameBytes({&hli[46 + 18 * slot], 18}, button));
}

TEST_F(HighlightTest, RepeatsASetInTheVobusThatItOutlasts) {
  // The VOBUs last 10 frames. The first set is retired in the VOBU of frames 40 to 50, which shows
  // the second set whether that starts in it or has started before it.
  for (const uint32_t secondStart : {45, 35}) {
    const auto sets = Copy({Between(15, 40), Between(secondStart, ZDVDEX_HLI_NO_END)});
    DvdHliSchedule schedule(sets, 90'000, 3600);
    std::vector<int> statuses;
    DvdHli hli;
    for (uint32_t frame = 0; frame < 70; frame += 10) {
      const bool found = schedule.GetHli(frame * 3600, (frame + 10) * 3600, 90'000, &hli);
      // Status 1 marks the first VOBU that shows a set and 2 a repeat. The 0 stands for no set,
      // when hli is not read.
      statuses.push_back(found ? hli[kDvdHliStatusOffset] : 0);
    }
    EXPECT_EQ(statuses, (std::vector{0, 1, 2, 2, 1, 2, 2})) << secondStart;
    EXPECT_EQ(ReadBigEndian(&hli[kDvdHliStartTimeOffset], 4), secondStart * 3600);
  }
}

TEST_F(HighlightTest, SendsAnHdDvdSetInFivePacks) {
  const uint8_t palette[] = {1, 2, 3, 250};
  m_colours.nFlags = ZDVDEX_COLORS_YCBCR;
  m_colours.nNumActionColors = 1;
  m_colours.pActionPalette = palette;
  m_hli.nFlags = ZDVDEX_HLI_COMMANDS_ONLY | ZDVDEX_HLI_HD_GROUP | ZDVDEX_HLI_EXTENDED_COLORS;
  m_hli.nCommandChangeFrame = 32;
  m_hli.nNumSubPicUses = 2;
  m_hli.pSubPicUses = palette;
  const auto sets = Copy({Between(30, 50), Between(60, 70)}, true);
  CHliMuxSource source;
  // Frame 0 lies at 19,906 and a frame lasts 1501.5 ticks, so frame 30 starts at 19,906 + 45,045 =
  // 64,951, when the set falls due. The record counts from the PTS origin: it starts at 1 and
  // ends, 20 frames later, at 30,031.
  source.Init(19'906, VideoStandard::k5994, sets);
  source.SetPtsOrigin(64'950);
  EXPECT_FALSE(source.IsDue(64'950));
  EXPECT_TRUE(source.IsDue(64'951));

  Bytes record;
  std::array<uint8_t, kSectorBytes> pack;
  while (source.WritePack(pack) == S_OK) {
    EXPECT_TRUE(SameBytes({&pack[10], 8}, Bytes{0x04, 0x9D, 0x43, 0xF8, 0, 0, 1, 0xBF}));
    EXPECT_EQ(pack[20], 0x08);
    record.insert(record.end(), &pack[21], &pack[20] + ReadBigEndian(&pack[18], 2));
  }
  // This reads the fifth pack, so the WritePack call that ends the loop must leave the buffer
  // alone. Four packs carry 2048 - 21 = 2027 bytes each and the last 1672, which makes 9780;
  // padding fills the rest.
  EXPECT_TRUE(SameBytes({&pack[21 + 1672], 6}, Bytes{0, 0, 1, 0xBE, 349 >> 8, 349 & 0xFF}));

  Bytes expected;
  FieldWriter out = FieldWriter::Appending(expected);
  out.Text("HL").Be16(3).Be32(1).Be32(30'031).Be32(15'016).Be32(3004);
  out.Bytes(Bytes{0xB1, 0x24, 5, 2, 6, 0, 7, 8, 1, 2}).At(60).Be64(0x0246'1357'8ACE'9BDF).At(84);
  // The selection palette, then the action palette: 256 colours of 3 bytes, then 256 bytes of
  // inverted opacity. The action colour 1, 2, 3, 250 is stored as 3, 2, 1 and 255 - 250 = 5.
  out.Fill(768, 16).Fill(256, 0xFF).Be24(0x030201).Fill(765, 16).U8(5).Fill(255, 0xFF);
  for (int unused = 0; unused < 4; ++unused) out.Fill(768, 16).Zeros(256);
  for (const size_t slot : {0, 16, 32}) {
    // Here coordinates have 11 bits and no gap between them. Of the 72 bytes in m_commands only
    // the first 64 are kept.
    out.At(6228 + 74 * slot)
        .Be24(0x491ACF)
        .Be24(0x4229DF)
        .Be32(0x01020304)
        .Bytes({m_commands.data(), 64});
    out.U8(0x40);  // the second button's colour scheme
  }
  out.At(9780);
  EXPECT_TRUE(SameBytes(record, expected));

  source.Advance();
  EXPECT_FALSE(source.IsDue(109'995));
  EXPECT_TRUE(source.IsDue(109'996));
  source.Advance();
  EXPECT_FALSE(source.IsDue(UINT32_MAX));
}

TEST_F(HighlightTest, MapsTheActionImageOntoTheSelectionImagesIndices) {
  const TempFolder folder;
  const auto twoColours = [&](const char* name, int width, uint8_t blue, const Bytes& pixels) {
    Bytes bmp = MakeBmp(width, 1, [](int, int) { return Rgb{}; });
    bmp.resize(54 + 8 + 4);
    FieldWriter(bmp).At(28).Le16(8).At(46).Le32(2).At(54).Le32(blue).Le32(blue + 1).Bytes(pixels);
    return folder.Write(name, bmp);
  };
  const std::string selection = twoColours("selection.bmp", 2, 10, {0, 1});
  const std::string action = twoColours("action.bmp", 2, 20, {1, 0});
  m_hli.nFlags = ZDVDEX_HLI_EXTENDED_COLORS;
  m_colours = {.nFlags = ZDVDEX_COLORS_FROM_IMAGES,
               .nNumActionColors = 999,
               .pSelectionPalette = selection.c_str(),
               .pActionPalette = action.c_str()};
  const HliData::ColourScheme scheme = Copy({m_hli})[0].colourSchemes[0];
  EXPECT_EQ(scheme.selectionPalette, (Bytes{0, 0, 10, 255, 0, 0, 11, 255}));
  // Where the selection image has index 0 the action image has 1, so entry 0 takes blue 21 and
  // entry 1 takes 20. The count of 999 plays no part.
  EXPECT_EQ(scheme.actionPalette, (Bytes{0, 0, 21, 255, 0, 0, 20, 255}));

  twoColours("action.bmp", 3, 20, {1, 0, 0});
  EXPECT_RESULT(HliData().CopyFrom(m_hli), E_INVALIDARG);
  // A missing action image is no error, unlike one of another width: its palette just stays empty.
  m_colours.pActionPalette = "missing.bmp";
  EXPECT_TRUE(Copy({m_hli})[0].colourSchemes[0].actionPalette.empty());
}

}  // namespace
}  // namespace orvalt::test
