/*
 * Places described cells on the VOBUs of a small VOB file, then checks what the VOB, a PGC and the
 * address tables make of them. A layout is placed first, by time or by picture, then optionally
 * split for the layer break, and its Finish step puts the cells into the VOB, where the later
 * steps read them. Start frames and sectors are chosen so that the expected VOBU numbers can be
 * worked out by hand.
 */
#include "dvd/binder/cell_layout.h"

#include <gmock/gmock.h>

#include "dvd/binder/pgc_cells.h"
#include "dvd/ifo/address_tables.h"
#include "support/engine.h"

namespace orvalt::test {
namespace {

using testing::ElementsAre;

constexpr uint32_t kVobuFrames = 12;

/// A VOB file with one PAL VOB of equal VOBUs, of which every `videoEvery`th has video.
struct OneVob {
  // The VOBUs are written before AddVob describes the VOB that they form. Their packs are zeros,
  // as the tests need only their size; VOBU i starts at frame 12 x i.
  OneVob(uint32_t vobus, uint32_t vobuSectors, uint32_t videoEvery = 1) {
    Must(file.Open(folder / "test.vob"));
    const Bytes packs(vobuSectors * kSectorBytes);
    for (uint32_t i = 0; i < vobus; ++i) {
      Must(file.WriteVobu(
          {.startFrame = i * kVobuFrames, .frames = kVobuFrames, .hasVideo = i % videoEvery == 0},
          {}, packs));
    }
    file.AddVob({.frames = vobus * kVobuFrames, .standard = VideoStandard::k25});
  }

  std::vector<uint32_t> FirstVobus() const {
    std::vector<uint32_t> firstVobus;
    for (const VobCellRecord& cell : file.Vobs()[0].cells) firstVobus.push_back(cell.firstVobu);
    return firstVobus;
  }

  TempFolder folder;
  CVobFile file;
};

std::vector<CellEntry> CellsAt(const std::vector<uint32_t>& starts) {
  std::vector<CellEntry> cells;
  for (const uint32_t start : starts) cells.push_back({.start = start});
  return cells;
}

// Six VOBUs start at frames 0, 12, 24, 36, 48 and 60, and the VOB ends at 72. By the nearest rule
// 18 is as far from 12 as from 24 and takes VOBU 1, while 43 is nearer to 48 and takes VOBU 4. The
// aligned rule lets a cell begin up to four frames early: 16 still takes the VOBU at 12, but 41 is
// five past 36 and moves on to 48.
TEST(CellLayout, PutsEachCellOnAVobuOfItsOwn) {
  enum Rule { kNearest, kAligned, kAtOrBefore, kByPicture };
  const struct {
    const char* name;
    Rule rule;
    std::vector<uint32_t> starts;
    std::vector<uint32_t> firstVobus;  // empty: the cells do not fit
  } kCases[] = {
      {"a tie goes to the earlier VOBU", kNearest, {0, 18, 43}, {0, 1, 4}},
      {"starts count from the first cell", kNearest, {100, 124}, {0, 2}},
      {"crowded cells move on", kNearest, {0, 1, 2}, {0, 1, 2}},
      {"a start within the last VOBU", kNearest, {0, 71}, {0, 5}},
      {"a start at the end", kNearest, {0, 72}, {}},
      {"two starts within the last VOBU", kNearest, {0, 60, 70}, {}},
      {"starts out of order", kNearest, {24, 12}, {}},
      {"four frames early, but not five", kAligned, {0, 16, 41}, {0, 1, 4}},
      {"a loop begins before its frame", kAtOrBefore, {0, 35}, {0, 2}},
      {"a loop after the end", kAtOrBefore, {0, 72}, {}},
      {"VOBUs without video are no pictures", kByPicture, {0, 2}, {0, 4}},
      {"a picture that is not there", kByPicture, {0, 3}, {}},
  };
  for (const auto& [name, rule, starts, firstVobus] : kCases) {
    SCOPED_TRACE(name);
    // With video in every second VOBU, pictures 0, 1 and 2 are VOBUs 0, 2 and 4, and there is no
    // picture 3.
    OneVob vob(6, 2, rule == kByPicture ? 2 : 1);
    CellLayout layout(vob.file, 0, CellsAt(starts));
    const HRESULT result = rule == kByPicture    ? layout.PlaceByPicture()
                           : rule == kAtOrBefore ? layout.PlaceAtOrBefore()
                                                 : layout.PlaceByTime(rule == kAligned);
    ASSERT_RESULT(result, firstVobus.empty() ? ORV_E_BAD_REFERENCE : S_OK);
    // A layout that could not be placed must not be finished, so a failing case ends here.
    if (FAILED(result)) continue;
    layout.Finish();
    EXPECT_EQ(vob.FirstVobus(), firstVobus);
  }
}

TEST(CellLayout, CutsCellsBeforeTheEndOfLayer0AndThePgcPlaysEveryPiece) {
  constexpr uint32_t kVobuSectors = 1500;
  constexpr uint32_t kLastSectorOfLayer0 = 2084960;
  OneVob vob(12, kVobuSectors);
  std::vector<CellEntry> cells = CellsAt({0, 4 * kVobuFrames});
  cells[0].userOps = 1;
  cells[1].userOps = 2;
  // The change falls in VOBU 5, where no cell begins. It makes no cut of its own, but the piece
  // that starts at VOBU 7 takes the value then in force.
  cells[1].changes.push_back({.frame = 5 * kVobuFrames, .userOps = 3});

  CellLayout layout(vob.file, 0, cells);
  ASSERT_OK(layout.PlaceByTime(false));
  // The VOB is placed so that VOBU 7 begins exactly on the last sector of layer 0, the latest
  // place for a cut. Three VOBUs are 4500 sectors, so the first cell is cut at VOBU 3 and the
  // second at 4 + 3 = 7; the next cut, at 10, would lie on layer 1.
  layout.SplitForDualLayer(kLastSectorOfLayer0 - 7 * kVobuSectors);
  layout.Finish();
  // Every third VOBU of a cell, but none on layer 1.
  EXPECT_THAT(vob.FirstVobus(), ElementsAre(0, 3, 4, 7));
  std::vector<uint32_t> userOps;
  for (const auto& cell : vob.file.Vobs()[0].cells) {
    userOps.push_back(cell.control.userOperationMask);
  }
  EXPECT_THAT(userOps, ElementsAre(1, 1, 2, 3));

  PgcInfo pgc;
  pgc.programs = {1, 2};
  pgc.cells = {{.vobId = 1, .cellId = 1, .stcDiscontinuity = true},
               {.vobId = 1, .cellId = 2, .stillSeconds = 5, .commandNumber = 1}};
  pgc.commands.all = {{0x20, 0x07, 0, 0, 0, 0, 0, 2},   // LinkCN 2
                      {0x20, 0x06, 0, 0, 0, 0, 0, 2}};  // LinkPGN 2
  // The two described cells become cells 1-2 and 3-4. Program 2 therefore starts at cell 3 and the
  // cell link is renumbered, while the program link keeps its number.
  ASSERT_OK(ResolveCells(vob.file, pgc));
  EXPECT_THAT(pgc.programs, ElementsAre(1, 3));
  EXPECT_EQ(pgc.commands.all[0].bytes[7], 3);
  EXPECT_EQ(pgc.commands.all[1].bytes[7], 2);
  // 144 frames at 25 a second are 5 seconds and 19 frames, in decimal digits; 0x40 marks the frame
  // rate.
  EXPECT_THAT(pgc.playbackTime, ElementsAre(0, 0, 0x05, 0x40 | 0x19));  // 144 frames
  ASSERT_EQ(pgc.cells.size(), 4U);
  EXPECT_TRUE(pgc.cells[1].seamless && !pgc.cells[1].stcDiscontinuity);
  // The still and the command belong to the end of the described cell, so its first piece has
  // neither and its last piece takes the still.
  EXPECT_EQ(pgc.cells[2].stillSeconds + pgc.cells[2].commandNumber, 0);
  EXPECT_EQ(pgc.cells[3].stillSeconds, 5);
  EXPECT_EQ(pgc.cells[3].lastSector, 12 * kVobuSectors - 1);
}

TEST(CellLayout, MoreCellsThanADvdCanNumberFailTheirTable) {
  // The layout accepts 256 cells as well; the limit is met only when the tables are written.
  for (const uint32_t count : {255, 256}) {
    OneVob vob(count, 1);
    std::vector<CellEntry> cells(count);
    for (uint32_t i = 0; i < count; ++i) cells[i].start = i * kVobuFrames;
    CellLayout layout(vob.file, 0, cells);
    ASSERT_OK(layout.PlaceByTime(false));
    layout.Finish();
    AddressTableBuffers tables;
    EXPECT_RESULT(WriteAddressTables(vob.file, tables), count == 255 ? S_OK : ORV_E_INCONSISTENT);
  }
}

}  // namespace
}  // namespace orvalt::test
