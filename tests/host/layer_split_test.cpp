/*
 * Writes disc images through the engine while a parser library, put into the engine's folder, says
 * where the layers may split. The tests store the library's reply in disc/answer, write the image
 * as a description, and then look at the log and at what was recorded. The fixture builds a small
 * disc whose title set IFO holds just enough tables to lead to one cell. The expected sectors
 * follow from that layout and from rounding up to multiples of 16.
 */
#include <gmock/gmock.h>

#include "support/command.h"
#include "support/disc_tree.h"
#include "support/dvd_image.h"
#include "support/engine.h"
#include "support/fake_host.h"

namespace orvalt::test {
namespace {

using testing::HasSubstr;
using Records = std::vector<std::string>;

constexpr size_t kSector = 2048;
// Sector 16 holds the primary volume descriptor of ISO 9660, and byte 883 starts its application
// use area. The tests read the split there at 8, the moved-cell flag at 12 and two cell positions
// at 13 and 21.
constexpr size_t kMarker = 16 * kSector + 883;

/// The files start at 288: VIDEO_TS.IFO, VIDEO_TS.BUP, two sectors of VTS_01_0.IFO, 30 of
/// VTS_01_1.VOB and two of VTS_01_0.BUP, which end at 324.
class LayerSplit : public testing::Test {
 protected:
  /// The third cell of the second PGC.
  static constexpr uint64_t kCellRecord = kSector + 0x100 + 0xF0 + 2 * 24;

  LayerSplit() {
    folder.Write(std::string("zxdvdparser") + kLibraryExtension,
                 LoadBytes(BuiltLibrary("dvd_parser")));
    MakeNoiseFiles(folder, "disc/VIDEO_TS",
                   {{"VIDEO_TS.IFO", 1}, {"VIDEO_TS.BUP", 1}, {"VTS_01_1.VOB", 30 * kSector}});
    // Big-endian fields with just their nonzero byte set. The path through them ends at 2048 + 256
    // + 240 + 2 * 24 = 2592, the value of kCellRecord, so change both together.
    Bytes ifo(2 * kSector);
    ifo[0xCF] = 1;                       // the sector of the PGC table
    ifo[kSector + 1] = 2;                // its PGCs
    ifo[kSector + 16 + 6] = 1;           // the second is at 0x100
    ifo[kSector + 0x100 + 3] = 3;        // its cells
    ifo[kSector + 0x100 + 0xE9] = 0xF0;  // and their playback table
    folder.Write("disc/VIDEO_TS/VTS_01_0.IFO", ifo);
    folder.Write("disc/VIDEO_TS/VTS_01_0.BUP", ifo);
    folder.MakeFolder("disc/AUDIO_TS");
    Must(maker->NewImage());
    Must(maker->AddImageFile((folder / "disc").c_str()));
  }

  // Clears the log first, so that a check sees the lines of this run alone.
  ExpandedDescription Describe(uint32_t flags = 0) {
    log.Clear();
    Must(maker->WriteImageFile(flags | ZDVD_IMAGE_DESCRIPTION, 0, path.c_str(), "", nullptr));
    return ExpandedDescription(path);
  }
  static Records MarksOf(Records records) {
    std::erase_if(records, [](const std::string& record) {
      return !record.starts_with("mark") && !record.ends_with("flagged");
    });
    return records;
  }

  const TempFolder folder;
  const std::string path = folder / "image";
  // Needs folder, and log and maker need the engine, so the order of these members matters.
  const PrivateEngine engine{folder};
  LogCapture log{engine.Create<IZXShareLogApi>(CLSID_IZXShareLog)};
  ComPtr<IZdvdImage> maker = engine.Create<IZdvdImage>(CLSID_ZdvdVideo);
};

TEST_F(LayerSplit, AShiftMovesAllFilesAndMarksTheCell) {
  // The cell at 291 goes up to the next multiple of 16, 304, so the files all move by 13 sectors.
  // The question gives the size of layer 0, the first sector and the end, 324 rounded up to 336.
  folder.Write("disc/answer", "0  0 4 1 1 2 3  1 291 310");
  const ExpandedDescription dvd = Describe();
  EXPECT_EQ(LoadText(folder / "disc/question"), "2084960 288 336");
  EXPECT_EQ(log.Text(),
            "Create UDF disc image file\n"
            "VMG(VIDEO_TS.IFO) starting physical address = 288\n"
            "One cell can be shift to be the split point\n"
            "VTSN_1B=1, VTS_TTN_1B=1, PGCN_1B=2, CellN_1B=3, cell_sa=291, cell_ea=310\n"
            "Cell shift offset = 13 (sectors), suggested split point = 304\n");
  const std::string mark = "mark 1 " + std::to_string(kCellRecord);
  const Records marks = {"mark 2 304", mark, "VTS_01_0.IFO flagged", mark, "VTS_01_0.BUP flagged"};
  EXPECT_EQ(MarksOf(dvd.records), marks);
  // 324 + 13 = 337, rounded up to a multiple of 16.
  EXPECT_EQ(dvd.image.size(), 352 * kSector);
  // These positions leave out the shift: the IFO counts from sector 290, not 303, and the BUP from
  // 322.
  EXPECT_EQ(LittleEndianAt(dvd.image, kMarker + 13, 8), 290 * kSector + kCellRecord);
  EXPECT_EQ(LittleEndianAt(dvd.image, kMarker + 21, 8), 322 * kSector + kCellRecord);
  EXPECT_THAT(LoadText(path + ".kmr"), HasSubstr("STARTLBA=301\r\nENDLBA=336\r\nKMR_TY=1"));
  for (const std::string type : {"iso", "udf"}) {
    ExtractWith7z(folder.Write("shifted.iso", dvd.image), type, folder / type);
    EXPECT_TRUE(SameFolders(folder / type + "/VIDEO_TS", folder / "disc/VIDEO_TS"));
  }

  EXPECT_EQ(MarksOf(Describe(ZDVD_IMAGE_HD_DVD).records), marks);
  // The files start 64 sectors later than before, 301 + 64 = 365, while the split stays because
  // the answer is the same.
  EXPECT_THAT(LoadText(path + ".kmr"), HasSubstr("STARTLBA=365\r\n"));
}

TEST_F(LayerSplit, EachAnswerOfTheParserHasItsOutcome) {
  // There is no answer file yet, so the parse fails, but the image is still written, without
  // marks.
  EXPECT_EQ(MarksOf(Describe().records), Records());
  EXPECT_THAT(log.Text(), HasSubstr("DVDParser_2 Fail to parse dvd content [" + folder / "disc"));

  const struct {
    const char* answer;  // split;  boundary, domain, VTS, title, PGC, cell;  shiftable, sectors
    const char* logged;
    Records marks;
    // A case that omits these two expects 0 and false in the marker, even where the split itself
    // is marked.
    uint32_t markerSplit = 0;
    bool isCellMoved = false;
  } cases[] = {
      {"failure", "starting physical address", {}},
      {"0  0 0 0 0 0 0  0 0 0", "in one layer, suggested split point lba = 336,", {"mark 2 336"}},
      {"304  1 4 1 1 2 3  0 304 310", "right on title boundary", {"mark 2 304"}},
      {"304  2 4 1 1 2 3  1 304 310", "Suggested split point = 304", {"mark 2 304"}, 304, true},
      {"2084961  2 4 1 1 2 3  0 304 310", "Suggested split point = 2084961", {}},
      {"0  0 4 1 1 2 3  1 2084961 0", "(cell_sa=2084961, aligned_cell_sa=2084976,", {}},
      {"0  0 4 1 1 2 3  1 4294967295 0", "is not correct", {}},
      {"0  0 2 0 0 1 1  1 300 0",
       "offset = 4",
       {"mark 2 304", "mark 1 0", "VIDEO_TS.IFO flagged", "mark 1 0", "VIDEO_TS.BUP flagged"},
       304},
      // A title set, PGC or cell that the disc does not have moves nothing.
      {"0  0 4 100 1 2 3  1 300 0", "offset = 4", {"mark 2 304"}, 304},
      {"0  0 4 1 1 3 1  1 300 0", "offset = 4", {"mark 2 304"}, 304},
      {"0  0 4 1 1 2 0  1 300 0", "offset = 4", {"mark 2 304"}, 304},
  };
  // Sector 2084961 lies beyond the 2084960 of layer 0, and aligning it gives 2084976, so neither
  // form is marked. 4294967295 is the largest 32-bit number and has no multiple of 16 above it in
  // that width.
  for (const auto& [answer, logged, marks, markerSplit, isCellMoved] : cases) {
    SCOPED_TRACE(answer);
    folder.Write("disc/answer", answer);
    const ExpandedDescription dvd = Describe();
    EXPECT_THAT(log.Text(), HasSubstr(logged));
    EXPECT_EQ(MarksOf(dvd.records), marks);
    EXPECT_EQ(LittleEndianAt(dvd.image, kMarker + 8), markerSplit);
    EXPECT_EQ(dvd.image[kMarker + 12], isCellMoved);
  }
}

TEST_F(LayerSplit, ContentBeyondOneLayerIsSplitWhereTheParserSays) {
  // 4 GiB are 2097152 sectors, more than layer 0 holds. The constructor added the disc while the
  // VOB was small, so it is added anew below. The description is read as it stands, since the
  // expanded image would exceed 4 GiB.
  MustRun("truncate -s 4G " + Quote(folder / "disc/VIDEO_TS/VTS_01_1.VOB"));
  folder.Write("disc/answer", "1500000  0 0 0 0 0 0  0 0 0");
  Must(maker->NewImage());
  Must(maker->AddImageFile((folder / "disc").c_str()));
  ASSERT_OK(maker->WriteImageFile(ZDVD_IMAGE_DESCRIPTION, 0, path.c_str(), "", nullptr));
  EXPECT_THAT(log.Text(), HasSubstr("DVD content should be written cross layer boundary, suggested "
                                    "split point lba = 1500000, layer_0_size = 2084960\n"));
  EXPECT_EQ(LittleEndianAt(LoadBytes(path), 24), 1500000U) << "the value of the first record";
}

}  // namespace
}  // namespace orvalt::test
