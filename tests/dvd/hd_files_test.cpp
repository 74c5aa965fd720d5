// The fixed bytes of the VTI and the HD DVD time maps, which no reader of ours checks.
#include <gmock/gmock.h>

#include "dvd/ifo/hd_time_map.h"
#include "dvd/ifo/vti_writer.h"
#include "support/engine.h"
#include "support/vob_checker.h"

namespace orvalt::test {
namespace {

constexpr size_t kSector = 2048;

// The length is explicit, so zero bytes stay in the text and a comparison can include a name's
// terminating zero. The offset must lie within the bytes.
std::string TextAt(ByteView bytes, size_t offset, size_t length) {
  return {reinterpret_cast<const char*>(bytes.subspan(offset).data()), length};
}

// True for an empty range as well, so a caller has to pass a range that holds the bytes it means
// to check.
bool AllAre(ByteView bytes, uint8_t value) {
  return std::ranges::all_of(bytes, [&](uint8_t byte) { return byte == value; });
}

// The first byte is a mark that tells in the output which EVOB a record came from.
EvobAttributeRecord RecordOf(uint8_t first) {
  EvobAttributeRecord record = {};
  record[0] = first;
  return record;
}

class HdFiles : public testing::Test {
 protected:
  // The writers under test put their files into these two folders, so both exist before a test
  // begins.
  HdFiles() {
    folder.MakeFolder("HVDVD_TS");
    folder.MakeFolder("ADV_OBJ");
    Must(file.Open(folder / "test.evo"));
  }

  /// A VOBU of `sectors` packs that starts at the end of the file.
  void AddVobu(uint32_t sectors, uint16_t frames, uint32_t firstReferenceSectors) {
    Must(file.WriteVobu({.frames = frames, .firstReferenceSectors = firstReferenceSectors}, {},
                        Bytes(sectors * kSectorBytes)));
  }

  Bytes Load(const std::string& path) const { return LoadBytes(folder / path); }

  const TempFolder folder;
  CVobFile file;
};

TEST_F(HdFiles, VtiHeaderTablesAndEntries) {
  // The four numbers differ, so that a field written in another's place shows.
  const VtiEntry standard = {.fileName = "HV001T01.EVO",
                             .attributes = RecordOf(1),
                             .startPts = 0x1111,
                             .endPts = 0x2222,
                             .sectorCount = 0x3333,
                             .firstSector = 0x4444,
                             .seamless = true};
  const VtiEntry advanced = {.fileName = "FILM.EVO", .attributes = RecordOf(2)};
  ASSERT_OK(WriteVti(FolderPath(folder.Path()), {&standard, 1}, {&advanced, 1}));
  const Bytes vti = Load("HVDVD_TS/HVA00001.VTI");
  // The header takes one sector and the EVOB table one. The attribute table has 8 + 2 x (4 + 1024)
  // = 2064 bytes, 16 more than a sector holds, and so takes two.
  ASSERT_EQ(vti.size(), 4 * kSector) << "two records take two sectors";
  EXPECT_EQ(vti, Load("HVDVD_TS/HVA00001.BUP"));

  EXPECT_EQ(TextAt(vti, 0, 12), "ADVANCED-VTS");
  EXPECT_EQ(NumberAt(vti, 28), 3U) << "the last sector";
  // This four-byte read and the next overlap: the version is in bytes 32 and 33, and the zeros
  // after it are the upper half of the category at 34.
  EXPECT_EQ(NumberAt(vti, 32), 0x0010'0000U) << "version 1.0";
  EXPECT_EQ(NumberAt(vti, 34), 2U) << "category: advanced content";
  EXPECT_EQ(NumberAt(vti, 128), 1023U) << "the end of the header";
  EXPECT_EQ(NumberAt(vti, 184), 1U) << "the attribute table's sector";
  EXPECT_EQ(NumberAt(vti, 188), 3U) << "the EVOB table's sector";
  EXPECT_TRUE(AllAre(ByteView(vti).subspan(192, kSector - 192), 0));

  // Count and zero, end byte 2 x 1028 + 7, offsets 16 and 16 + 1024. The advanced EVOB's record
  // comes first.
  const ByteView attributes = ByteView(vti).subspan(kSector, 2 * kSector);
  EXPECT_EQ(NumberAt(attributes, 0), 0x0002'0000U);
  // An end byte is the table's size less one. The 1028 is a record of 1024 bytes with its
  // four-byte offset, and the 7 is the eight bytes before the offsets, less one.
  EXPECT_EQ(NumberAt(attributes, 4), 2U * 1028 + 7);
  EXPECT_EQ(NumberAt(attributes, 8), 16U);
  EXPECT_EQ(NumberAt(attributes, 12), 16U + 1024);
  // The marks show the order: record 1 is that of the advanced EVOB, record 2 that of the standard
  // one. The EVOB table has the opposite order, so its first entry must refer to record 2 and its
  // second to record 1.
  EXPECT_EQ(attributes[16], 2);
  EXPECT_EQ(attributes[16 + 1024], 1);
  EXPECT_TRUE(AllAre(attributes.subspan(16 + 2048), 0));

  // Count, end byte 2 x 324 + 7, offsets 16 and 16 + 320; standard content first.
  const ByteView evobs = ByteView(vti).subspan(3 * kSector);
  EXPECT_EQ(NumberAt(evobs, 0), 2U);
  EXPECT_EQ(NumberAt(evobs, 4), 2U * 324 + 7);
  EXPECT_EQ(NumberAt(evobs, 8), 16U);
  EXPECT_EQ(NumberAt(evobs, 12), 16U + 320);
  const ByteView first = evobs.subspan(16, 320);
  EXPECT_EQ(NumberAt(first, 0, 2), 0x1080U) << "standard content, seamless";
  // Thirteen characters take in the zero that ends the name; the rest of the field, up to byte
  // 258, must be zero too.
  EXPECT_EQ(TextAt(first, 2, 13), std::string("HV001T01.EVO", 13));
  EXPECT_TRUE(AllAre(first.subspan(15, 258 - 15), 0));
  EXPECT_EQ(NumberAt(first, 258), 0x4444U) << "first sector";
  EXPECT_EQ(NumberAt(first, 262), 2U) << "attribute record";
  EXPECT_EQ(NumberAt(first, 266), 0x1111U) << "start PTS";
  EXPECT_EQ(NumberAt(first, 270), 0x2222U) << "end PTS";
  EXPECT_EQ(NumberAt(first, 274), 0x3333U) << "sectors";
  // EVOB numbers count from 1 across both lists: the standard EVOB is 1 and the advanced one 2.
  EXPECT_EQ(NumberAt(first, 278, 2), 1U) << "EVOB number";
  EXPECT_TRUE(AllAre(first.subspan(280, 10), 0));
  EXPECT_TRUE(AllAre(first.subspan(290, 12), 0xFF));
  EXPECT_TRUE(AllAre(first.subspan(302), 0));
  const ByteView second = evobs.subspan(16 + 320, 320);
  EXPECT_EQ(NumberAt(second, 0, 2), 0x2000U) << "advanced content";
  EXPECT_EQ(NumberAt(second, 262), 1U);
  EXPECT_EQ(NumberAt(second, 278, 2), 2U);
  EXPECT_TRUE(AllAre(second.subspan(290, 12), 0xFF));
}

TEST_F(HdFiles, VtiOf158EvobsEndsWithTheirTable) {
  // 158 x 324 + 8 bytes are 25 whole sectors, which no zero sector follows.
  const std::vector<VtiEntry> evobs(158, VtiEntry{.fileName = "A.EVO"});
  ASSERT_OK(WriteVti(FolderPath(folder.Path()), {}, evobs));
  const Bytes vti = Load("HVDVD_TS/HVA00001.VTI");
  // The 2 are the header and a single sector of attributes. The EVOBs name no attributes; a record
  // for each would take 80 sectors.
  EXPECT_EQ(vti.size(), (2 + 25) * kSector);
  EXPECT_EQ(NumberAt(vti, 28), 26U);
  EXPECT_EQ(NumberAt(vti, 188), 2U);
  EXPECT_EQ(NumberAt(vti, 2 * kSector + 4), 158U * 324 + 7);
  // An entry has 320 bytes, so the last one starts 320 before the end of the file, and its number
  // is at byte 278 within it.
  EXPECT_EQ(NumberAt(vti, vti.size() - 320 + 278, 2), 158U) << "the last entry fills the file";
}

TEST_F(HdFiles, TimeMapOfAStandardEvob) {
  // The two VOBUs differ in size, duration and first reference, so that swapped entries or fields
  // show in the map.
  AddVobu(300, 30, 21);
  AddVobu(10, 15, 1);
  file.AddVob({.startPts = 0x5555});
  ASSERT_OK(WriteHdDvdTmap(FolderPath(folder.Path()), "HVS00001", file, file.Vobs(), 7,
                           HdContent::kStandard));
  const Bytes map = Load("HVDVD_TS/HVS00001.MAP");
  ASSERT_EQ(map.size(), kSector) << "13 x 32 + 8 bytes";
  EXPECT_EQ(map, Load("HVDVD_TS/HVS00001.BUP"));

  EXPECT_EQ(TextAt(map, 0, 12), "HDDVD_TMAP00");
  EXPECT_EQ(NumberAt(map, 12), 0U) << "the last sector";
  EXPECT_EQ(NumberAt(map, 18, 2), 0x0010U) << "version 1.0";
  EXPECT_EQ(NumberAt(map, 20, 2), 0x1000U) << "standard content, not interleaved";
  EXPECT_EQ(NumberAt(map, 55, 2), 1U) << "one TMAPI";
  EXPECT_EQ(NumberAt(map, 57), 0xFFFF'FFFFU) << "no interleaved units";
  EXPECT_EQ(NumberAt(map, 61), 0xFFFF'FFFFU) << "no attribute record";
  EXPECT_EQ(TextAt(map, 114, 13), std::string("HVA00001.VTI", 13));
  EXPECT_EQ(NumberAt(map, 370), 0U);
  EXPECT_TRUE(AllAre(ByteView(map).subspan(0x16, 55 - 0x16), 0));
  EXPECT_TRUE(AllAre(ByteView(map).subspan(65, 114 - 65), 0));

  // The TMAPI: where its entries lie, the EVOB number, their count.
  EXPECT_EQ(NumberAt(map, 384), 13U * 32);
  // The upper 16 bits are the EVOB number passed to the writer, the lower 16 the number of VOBUs.
  EXPECT_EQ(NumberAt(map, 388), 7U << 16 | 2);
  // First reference 21 sectors (bits 31-21), 30 frames (20-14), 300 packs (12-0).
  EXPECT_EQ(NumberAt(map, 416), 0x02A7'812CU);
  EXPECT_EQ(NumberAt(map, 420), 1U << 21 | 15U << 14 | 10);
  EXPECT_TRUE(AllAre(ByteView(map).subspan(424), 0));
}

TEST_F(HdFiles, TimeMapOfAnObjectCarriesItsNameAndAttributes) {
  // The 21 sectors of first reference are given on purpose: without video they must not reach the
  // entry.
  AddVobu(300, 30, 21);
  file.AddVob({.startPts = 0x5555});
  const EvobAttributeRecord attributes = RecordOf(9);
  ASSERT_OK(
      WriteAdvObjTmap(FolderPath(folder.Path()), "SOUND", file, attributes, /*hasVideo=*/false));
  const Bytes map = Load("ADV_OBJ/SOUND.MAP");
  ASSERT_EQ(map.size(), kSector) << "672 + 4 + 1024 bytes";

  EXPECT_EQ(TextAt(map, 0, 12), "HDDVD_TMAP00");
  EXPECT_EQ(NumberAt(map, 12), 0U);
  EXPECT_EQ(NumberAt(map, 18, 2), 0x0010U);
  EXPECT_EQ(NumberAt(map, 20, 2), 0x4100U) << "an object that carries its attributes";
  EXPECT_EQ(NumberAt(map, 55, 2), 1U);
  EXPECT_EQ(NumberAt(map, 57), 0xFFFF'FFFFU);
  // The record follows the one four-byte entry at 672. In the standard map this field is all ones,
  // as the attributes are in the VTI.
  EXPECT_EQ(NumberAt(map, 61), 672U + 4) << "the attribute record";
  EXPECT_TRUE(AllAre(ByteView(map).subspan(114, 255), 0xFF)) << "no VTI";
  EXPECT_EQ(TextAt(map, 370, 10), std::string("SOUND.EVO", 10));
  EXPECT_EQ(NumberAt(map, 626), 0x5555U) << "start PTS";
  // The TMAPI lies at 640 here, not at 384 as in a standard map, and its entries again follow 32
  // bytes later.
  EXPECT_EQ(NumberAt(map, 640), 672U);
  EXPECT_EQ(NumberAt(map, 644), 1U);
  // Without video the duration takes bits 31-13.
  EXPECT_EQ(NumberAt(map, 672), 30U << 13 | 300);
  EXPECT_TRUE(SameBytes(ByteView(map).subspan(676, 1024), attributes));
}

}  // namespace
}  // namespace orvalt::test
