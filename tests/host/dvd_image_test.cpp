/*
 * Builds DVD and HD DVD images through the maker's COM interfaces and checks them with outside
 * readers, by bytes at known sectors and by the records of an image description. A test fills a
 * folder on disk, scans it or adds files to the root directory by hand, writes to `path` and reads
 * the result back. NewImage must come before scans and writes, so the fixture calls it up front,
 * and a test that wants an empty tree again calls Start, which fetches the new root too. Where
 * only the layout matters, tests write a description, which names the source files and so stays
 * small for files of many gigabytes.
 */
#include "support/dvd_image.h"

#include <gmock/gmock.h>

#include "support/command.h"
#include "support/disc_tree.h"
#include "support/engine.h"
#include "support/fake_host.h"
#include "support/kernel_reader.h"
#include "support/media.h"
#include "support/vob_project.h"

namespace orvalt::test {
namespace {

using namespace std::string_view_literals;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

constexpr size_t kSector = 2048;
// The sector from which the tags of an HD DVD image count their locations. In the smallest such
// image it is where the first run of seven inline sectors begins: 16 + 3 + 13 + 6 + 26 + 2 + 190 +
// 1 + 31 + 1 + 31 = 320.
constexpr uint32_t kHdMetadataSector = 320;

// Only the first byte is checked against the end of the image, so `length` must stay within it.
std::string TextAt(const Bytes& image, size_t sector, size_t offset, size_t length) {
  return std::string(reinterpret_cast<const char*>(&image.at(sector * kSector + offset)), length);
}

/// A VTI that lists advanced EVOBs by their names. An empty name is EVOB 7 of standard content.
Bytes MakeVti(const std::vector<std::string>& names) {
  Bytes vti(2 * kSector);
  // This is the low byte of a big-endian number at 188 to 191. A test below damages its high byte
  // to send the table past the end.
  vti[191] = 1;  // the sector of the EVOB table
  vti[kSector + 3] = uint8_t(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    // The records of 320 bytes follow the list of 4-byte offsets: with two names they lie at 16
    // and 336. The table must fit in its one sector, which allows up to six names.
    const size_t offset = 8 + 4 * names.size() + 320 * i;
    vti[kSector + 8 + 4 * i + 2] = uint8_t(offset >> 8);
    vti[kSector + 8 + 4 * i + 3] = uint8_t(offset);
    vti[kSector + offset] = names[i].empty() ? 0x10 : 0x20;
    std::ranges::copy(names[i], &vti[kSector + offset + 2]);
    // The number is set for named EVOBs too, but only the unnamed one is looked up by it, as
    // HVS00007. A name begins at byte 2, so even one of 256 characters ends before this byte.
    vti[kSector + offset + 279] = 7;
  }
  return vti;
}

// Gives each test an empty `disc` folder, a maker that is ready for use and a path for the image.
// Scan and Write hand back their HRESULT unchecked so that tests can expect failures too.
class DvdImage : public testing::Test {
 protected:
  DvdImage() { Start(); }

  // Makes the maker drop its tree and fetches the root again, since the pointer from before
  // belongs to the earlier image. Files on disk, `path` and `progress` stay as they are.
  void Start() {
    Must(maker->NewImage());
    Must(maker->GetRootDirectory(&root));
  }
  HRESULT Scan(uint32_t flags = ZDVD_SCAN_DVD_VIDEO) {
    return maker.As<IZdvdImageItems2>()->AddImageFileEx(disc.c_str(), flags);
  }
  // Replaces what is at `path`. The reports pile up in `progress` over several writes, so a test
  // that counts them clears them first.
  HRESULT Write(uint32_t flags = 0) {
    return maker->WriteImageFile(flags, 0, path.c_str(), "HOLIDAY", &progress);
  }

  // The content of each file is its own name, so a file that is read back shows whether it is the
  // right one.
  void MakeFiles(const std::string& subfolder, const std::vector<std::string>& names) {
    for (const std::string& name : names) folder.Write("disc/" + subfolder + "/" + name, name);
  }
  void MakeVideoTs() {
    MakeNoiseFiles(folder, "disc/VIDEO_TS",
                   {{"VIDEO_TS.IFO", 2 * kSector},
                    {"VIDEO_TS.VOB", 0},
                    {"VIDEO_TS.BUP", 2 * kSector},
                    {"VTS_01_0.IFO", kSector},
                    {"VTS_01_1.VOB", 600 * kSector},
                    {"VTS_01_0.BUP", kSector}});
  }
  /// The names of the files, in the order of their sectors.
  std::vector<std::string> FilesInOrder() {
    // This is a real write: it puts a description at `path` in place of an earlier image, and it
    // fails the test if the tree cannot be written.
    Must(Write(ZDVD_IMAGE_DESCRIPTION));
    std::vector<std::string> records = ExpandedDescription(path).records;
    // Records such as "zeros 16" and "inline 5" contain a space and a file's record is its bare
    // name, so the names used here must have no spaces.
    std::erase_if(records,
                  [](const std::string& record) { return record.find(' ') != record.npos; });
    return records;
  }

  // `folder` must stay the first member: `disc` and `path` are made from it, and it outlives the
  // maker, as members are destroyed in reverse order.
  const TempFolder folder;
  const std::string disc = folder.MakeFolder("disc");
  std::string path = folder / "image.iso";
  FakeProgress progress;
  ComPtr<IZdvdImage> maker = Create<IZdvdImage>(CLSID_ZdvdVideo);
  // Start sets this in the constructor's body, which runs after the initializers here, so the null
  // does not overwrite it.
  IDiscDirectory* root = nullptr;
};

// Writes one tree as UDF 1.02, 2.00 and 2.50 and compares what each reader extracts with `disc`.
// The extra files are made inside `disc` but added by hand, because the scan takes only the files
// it knows.
TEST_F(DvdImage, ReadersGetEveryFileBackFromEveryFileSystem) {
  MakeVideoTs();
  ASSERT_OK(maker->AddImageFileW(Wide(disc).c_str()));
  AddFolder(*root, MakeAwkwardFolder(folder, "disc/extras"));
  // The scan puts an empty AUDIO_TS beside VIDEO_TS in the image, so the folder on disk needs one
  // as well for the comparisons to match.
  folder.MakeFolder("disc/AUDIO_TS");

  for (const uint32_t flags :
       {0U, uint32_t{ZDVD_IMAGE_UDF_200 | ZDVD_IMAGE_JOLIET}, uint32_t{ZDVD_IMAGE_HD_DVD},
        uint32_t{ZDVD_IMAGE_HD_DVD | ZDVD_IMAGE_METADATA_MIRROR}}) {
    SCOPED_TRACE(flags);
    const TempFolder out;
    const bool isHd = flags & ZDVD_IMAGE_HD_DVD;
    ASSERT_OK(
        maker->WriteImageFileW(flags, 0, Wide(path).c_str(), Wide("Отпуск").c_str(), nullptr));
    const Bytes image = LoadBytes(path);
    // Sector 34 holds the partition descriptor, with the partition's first sector at byte 188. Tag
    // locations count from there, except in HD DVD images, where they count from the metadata.
    const auto partitionSector = static_cast<uint32_t>(LittleEndianAt(image, 34 * kSector + 188));
    EXPECT_TRUE(CheckUdfTags(image, isHd ? kHdMetadataSector : partitionSector));

    EXPECT_EQ(MustRun("udf-extract " + Quote(path) + " " + Quote(out / "udfread")), "Отпуск\n");
    EXPECT_TRUE(SameFolders(out / "udfread", disc));
    const std::string info = MustRun("udfinfo " + Quote(path));
    // The only flags in the list that are neither zero nor HD DVD are those of the UDF 2.00 case.
    EXPECT_THAT(info, HasSubstr(isHd ? "udfrev=2.50" : flags ? "udfrev=2.00" : "udfrev=1.02"));
    EXPECT_THAT(info, HasSubstr("numfiles=85\nnumdirs=13\n"));
    EXPECT_THAT(info, testing::Not(HasSubstr("Warning")));
    if (isHd) {
      ExtractUdf250With7z(path, out / "udf");
      EXPECT_TRUE(SameFolders(out / "udf", disc));
      continue;
    }

    ExtractWith7z(path, "udf", out / "udf");
    EXPECT_TRUE(SameFolders(out / "udf", disc));
    ExtractWith7z(path, "iso", out / "iso");
    // ISO 9660 without Joliet cannot keep the names as they are, so only the contents are compared
    // here.
    EXPECT_EQ(ContentsOf(out / "iso"), ContentsOf(disc));
    // This checks both directions: Joliet must keep the names, and without it the awkward names
    // must come out changed. If they did not, the test would show nothing about Joliet.
    EXPECT_EQ(static_cast<bool>(SameFolders(out / "iso", disc)), (flags & ZDVD_IMAGE_JOLIET) != 0);
  }
}

// Tests the checker that other tests rely on, with two tags made by hand and without an image
// maker.
TEST(UdfTagChecker, NoticesAWrongChecksumAndAWrongCrc) {
  // A sector that begins with a tag of version 3, serial number 7 and the CRC 0x31C3 of the 9 bytes
  // "123456789" that follow it (the check value of CRC-ITU-T), at location `location`. The
  // checksums below are summed by hand.
  const auto sector = [](uint16_t id, uint8_t checksum, uint8_t location) {
    // clang-format off
    Bytes bytes = {uint8_t(id), uint8_t(id >> 8), 3, 0,  // identifier, version
                   checksum, 0, 7, 0,                    // checksum, reserved, serial number
                   0xC3, 0x31, 9, 0,                     // CRC, CRC length
                   location, 0, 0, 0,
                   '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // clang-format on
    bytes.resize(kSector);
    return bytes;
  };
  Bytes image = sector(256, 0x08, 0);  // a file set descriptor at the partition's block 0
  // The checksum is the low byte of the sum of the tag's other 15 bytes: 5 + 1 + 3 + 7 + 0xC3 +
  // 0x31 + 9 + 1 = 270 = 0x10E, which gives 0x0E.
  const Bytes fileEntry = sector(261, 0x0E, 1);
  image.insert(image.end(), fileEntry.begin(), fileEntry.end());
  EXPECT_TRUE(CheckUdfTags(image, 0));

  // Byte 4 is the checksum itself. Byte 20 is the '5' of the digits, which the CRC covers and the
  // checksum does not, so each case sets off one check alone.
  const std::pair<size_t, const char*> kCases[] = {
      {kSector + 4, "tag 261 at byte 2048 has a wrong checksum"},
      {kSector + 20, "tag 261 at byte 2048 has a wrong CRC"}};
  for (const auto& [offset, fault] : kCases) {
    Bytes damaged = image;
    ++damaged[offset];
    EXPECT_EQ(CheckUdfTags(damaged, 0).message(), std::string(fault));
  }
}

TEST_F(DvdImage, APlayerPlaysWhatTheExampleHostMakesOfABuiltDisc) {
  VobProject project;
  for (const int vts : {1, 2}) {
    ASSERT_OK(project.SetTitleVob(vts, 1, {DvdVideo(Tv::kNtsc), {Tone("ac3")}, CellsAt({0, 30})}));
    ASSERT_OK(project.AddTitle(vts, 1, {.cells = CellsOfVob(1, 2), .audio = {{0}}}));
  }
  // The disc starts with title 2, so a player that ignored the first play command and began with
  // title 1 would give another trace.
  ASSERT_OK(project.SetFirstPlay(JumpTitle(2)));
  ASSERT_OK(project.Build());
  MustRun(ExampleCommand("make-image") + " " + Quote(project.Folder().Path()) + " " + Quote(path));

  MustRun("dvd-read " + Quote(path));
  const std::string actions = " until-title next title=1 until-stop";
  // The actions go from the first title to its next chapter, then to title 1 and on to the end.
  // The same actions on the project's folder must give the same trace, so the image may change
  // nothing that a player sees.
  const std::string trace = MustRun("dvd-play " + Quote(path) + actions);
  EXPECT_THAT(trace, HasSubstr("title 2 chapter 2"));
  EXPECT_THAT(trace, HasSubstr("title 1 chapter 2"));
  EXPECT_EQ(trace, MustRun("dvd-play " + Quote(project.Folder().Path()) + actions));
}

TEST_F(DvdImage, TheSmallestDvdHasItsFixedLayoutAndLists) {
  MakeFiles("VIDEO_TS", {"VIDEO_TS.IFO"});
  const ZCOPYRIGHT_FILE copyright = {0, "RIGHTS.TXT"};
  ASSERT_OK(maker.As<IZcopyrightFile>()->SetCopyrightFile(&copyright));
  const LogCapture log;
  ASSERT_OK(maker.As<IZdvdImageMaker>()->MakeImageOneCall(disc.c_str(), path.c_str(), "HOLIDAY",
                                                          &progress));
  // The whole log is compared, so a new message on this path fails the test.
  EXPECT_EQ(log.Text(), "Create UDF disc image file\nDVDParser_2 interface is not installed\n");
  EXPECT_THAT(progress.stages, ElementsAre(ZSTAGE_DVD_IMAGE));
  EXPECT_THAT(progress.percents, ElementsAre(89, 90, 90, 94, 100));

  const Bytes image = LoadBytes(path);
  // The field is padded with spaces, so the length takes in two bytes beyond the seven of the
  // name.
  EXPECT_EQ(TextAt(image, 16, 40, 9), "HOLIDAY  ");
  EXPECT_EQ(TextAt(image, 16, 702, 13), "RIGHTS.TXT;1 ");
  EXPECT_EQ(TextAt(image, 16, 883, 32), "QISOV100" + std::string(24, '\0'));
  // One record each for the root, AUDIO_TS and VIDEO_TS, whose directories are at 259 to 261.
  EXPECT_EQ(TextAt(image, 257, 0, 42),
            "\1\0\3\1\0\0\1\0\0\0\10\0\4\1\0\0\1\0AUDIO_TS\10\0\5\1\0\0\1\0VIDEO_TS"sv);
  // The same table with the high byte of each number first. The `sv` suffix keeps the zero bytes,
  // at the first of which a plain literal would end in the comparison.
  EXPECT_EQ(TextAt(image, 258, 0, 42),
            "\1\0\0\0\1\3\0\1\0\0\10\0\0\0\1\4\0\1AUDIO_TS\10\0\0\0\1\5\0\1VIDEO_TS"sv);
  // The one file, a single sector at 272, gets a segment of its own between what comes before it
  // and what follows. The last ENDLBA, 287, is the last sector of the image.
  EXPECT_EQ(LoadText(path + ".kmr"),
            "[SEGMENT_000]\r\nSTARTLBA=0\r\nENDLBA=271\r\nKMR_TY=0\r\n"
            "[TavroKMRTYSegmentFile]\r\nTOTALSEGMENT=3\r\n"
            "[SEGMENT_001]\r\nSTARTLBA=272\r\nENDLBA=272\r\nKMR_TY=1\r\n"
            "[SEGMENT_002]\r\nSTARTLBA=273\r\nENDLBA=287\r\nKMR_TY=0\r\n");

  // The reports of the first write would otherwise still be there, and a description is expected
  // to add none.
  progress.percents.clear();
  ASSERT_OK(Write(ZDVD_IMAGE_DESCRIPTION));
  EXPECT_THAT(progress.percents, ElementsAre());
  // The runs up to the file add up to 16 + 5 + 11 + 6 + 10 + 6 + 10 + 2 + 190 + 15 + 1 = 272, its
  // sector in the list above. The 14 zeros and the last inline sector end the image at 288
  // sectors.
  EXPECT_THAT(ExpandedDescription(path).records,
              ElementsAre("zeros 16", "inline 5", "zeros 11", "inline 6", "zeros 10", "inline 6",
                          "zeros 10", "inline 2", "zeros 190", "inline 15", "zeros 1",
                          "VIDEO_TS.IFO", "zeros 14", "inline 1"));
}

TEST_F(DvdImage, TheSmallestHdDvdHasItsFixedLayout) {
  MakeFiles("HVDVD_TS", {"HV000I01.IFO"});
  ASSERT_OK(Scan(ZDVD_SCAN_HVDVD_TS));
  ASSERT_OK(Write(ZDVD_IMAGE_HD_DVD | ZDVD_IMAGE_METADATA_MIRROR | ZDVD_IMAGE_DESCRIPTION));
  const ExpandedDescription description(path);
  // The file lies at sector 352. The seven inline sectors of metadata at 320 have their
  // counterpart in the seven at 384, which is 352 + 1 + 1 + 30.
  EXPECT_THAT(description.records,
              ElementsAre("zeros 16", "inline 3", "zeros 13", "inline 6", "zeros 26", "inline 2",
                          "zeros 190", "inline 1", "zeros 31", "inline 1", "zeros 31", "inline 7",
                          "zeros 25", "HV000I01.IFO", "inline 1", "zeros 30", "inline 7",
                          "zeros 56", "inline 1", "zeros 32", "inline 6", "zeros 201", "inline 3",
                          "zeros 13", "inline 1"));

  // With the metadata file wiped out, a reader must get by on the mirror.
  Bytes damaged = description.image;
  // These 64 sectors run from the single inline sector at 288 up to the file at 352, which must
  // stay intact for the comparison below.
  std::fill(&damaged[288 * kSector], &damaged[352 * kSector], 0);
  MustRun("udf-extract " + Quote(folder.Write("damaged.iso", damaged)) + " " +
          Quote(folder / "out"));
  EXPECT_TRUE(SameFolders(folder / "out", disc));
}

TEST_F(DvdImage, ADescriptionExpandsToTheImage) {
  MakeVideoTs();
  ASSERT_OK(Scan());
  // The sizes cover padding and emptiness: 5000 bytes take three sectors and leave 1144 bytes to
  // fill.
  AddFolder(*root, MakeNoiseFiles(folder, "extras", {{"b", 5000}, {"A/empty", 0}, {"A/c", 1}}));
  for (const uint32_t flags : {ZDVD_IMAGE_JOLIET, ZDVD_IMAGE_HD_DVD}) {
    ASSERT_OK(Write(flags));
    // The image must be in memory before the next write, which puts the description at the same
    // path.
    const Bytes image = LoadBytes(path);
    ASSERT_OK(Write(flags | ZDVD_IMAGE_DESCRIPTION));
    EXPECT_TRUE(SameBytes(ExpandedDescription(path).image, image));
  }
}

TEST_F(DvdImage, AFileOfAGibibyteOrMoreHasSeveralExtents) {
  // In the smallest DVD, nine records cover sectors 0 to 255 and the tenth begins at 256. The
  // headers up to the tenth therefore come before that sector's data.
  constexpr size_t kRecordBytes = 16 + 10 * 16;  // the header, and ten records
  MustRun("truncate -s 4G " + Quote(folder / "big"));
  Must(root->AddFileA((folder / "big").c_str(), nullptr, nullptr, nullptr, nullptr));
  ASSERT_OK(Write(ZDVD_IMAGE_DESCRIPTION));

  // The description holds 19 sectors before the anchor, and then the image from 256 on.
  const Bytes description = LoadBytes(path);
  // Valid only from sector 256 on, within the inline run that begins there: sector 256 starts at
  // byte 176 + 19 * 2048 = 39088.
  const auto sector = [&](size_t number) {
    return std::span(description).subspan(kRecordBytes + (19 + number - 256) * kSector, kSector);
  };
  // ISO 9660 takes the file in two directory records: all but 2048 bytes, then those.
  const auto records = sector(259);
  // The directory opens with the records of itself and its parent, 40 bytes each here.
  constexpr size_t kFirst = 2 * 40;
  const size_t kSecond = kFirst + records[kFirst];  // its length
  // The size field has 32 bits, and this is the greatest whole number of sectors that fits. The
  // file of exactly 4 GiB is the smallest that leaves one more sector over.
  EXPECT_EQ(LittleEndianAt(records, kFirst + 10), 0xFFFFF800U);
  EXPECT_EQ(records[kFirst + 25], 0x80) << "the multi-extent flag";
  // 0xFFFFF800 bytes are 0x1FFFFF sectors, so the second extent follows the first without a gap.
  EXPECT_EQ(LittleEndianAt(records, kSecond + 2), LittleEndianAt(records, kFirst + 2) + 0x1FFFFF);
  EXPECT_EQ(LittleEndianAt(records, kSecond + 10), kSector);
  EXPECT_EQ(records[kSecond + 25], 0);
  // Both records must bear the same name, or readers would not join them into one file.
  EXPECT_EQ(LittleEndianAt(records, kSecond + 33, 6), LittleEndianAt(records, kFirst + 33, 6));
  const auto entry = sector(264);
  EXPECT_EQ(LittleEndianAt(entry, 56, 8), uint64_t{1} << 32);
  // Each descriptor takes 8 bytes: four full extents and one for the rest.
  ASSERT_EQ(LittleEndianAt(entry, 172), 5U * 8);
  for (size_t i = 0; i < 5; ++i) {
    // UDF keeps an extent's length in 30 bits, so the most in whole sectors is 1 GiB less 2048
    // bytes. Four of these fall 4 * 2048 bytes short of 4 GiB, which the fifth holds.
    EXPECT_EQ(LittleEndianAt(entry, 308 + 8 * i), i < 4 ? 0x3FFFF800 : 4 * kSector);
    // Positions count from sector 260, so the file at sector 272 begins at block 12, and each full
    // extent is 0x7FFFF blocks long.
    EXPECT_EQ(LittleEndianAt(entry, 312 + 8 * i), 272 - 260 + i * 0x7FFFF);
  }
}

TEST_F(DvdImage, AnImageLargerThanAnyDiscOfItsKindIsWrittenWithAWarning) {
  const struct {
    uint32_t flags;
    uint64_t discSectors;
    const char* capacity;
  } cases[] = {{0, 2 * 2084960, "DVD, which holds 4169920 sectors (8.54 GB)"},
               {ZDVD_IMAGE_HD_DVD, 30'000'000'000 / kSector,
                "HD DVD, which holds 14648437 sectors (30.00 GB)"}};
  const std::string big = folder / "big";
  for (const auto& [flags, discSectors, capacity] : cases) {
    SCOPED_TRACE(capacity);
    // A file 1000 sectors short of the disc leaves room for the file systems. One as large as the
    // disc fills it alone, so the file systems push the image over the limit.
    for (const uint64_t fileSectors : {discSectors - 1000, discSectors}) {
      MustRun("truncate -s " + std::to_string(fileSectors * kSector) + " " + Quote(big));
      // Without a new image the tree would still hold the file added in the round before.
      Start();
      Must(root->AddFileA(big.c_str(), nullptr, nullptr, nullptr, nullptr));
      const LogCapture log;
      ASSERT_OK(Write(flags | ZDVD_IMAGE_DESCRIPTION));
      const auto warning = HasSubstr("*Warning: WriteImageFile: the image of ");
      if (fileSectors < discSectors) {
        EXPECT_THAT(log.Text(), testing::Not(warning));
      } else {
        EXPECT_THAT(log.Text(),
                    testing::AllOf(warning, HasSubstr(" GB) is larger than a dual-layer " +
                                                      std::string(capacity) + "\n")));
      }
    }
  }
}

#ifndef _WIN32
TEST_F(DvdImage, AFileOfFourGibibytesIsReadWholeThroughIso9660Alone) {
  // A size cut to 32 bits would come out as 5. The last five bytes, "TAIL\n", lie at 4 GiB
  // exactly, past the reach of a 32-bit offset.
  constexpr uint64_t kBytes = (uint64_t{1} << 32) + 5;
  const std::string big = folder / "big";
  MustRun("truncate -s " + std::to_string(kBytes) + " " + Quote(big) +
          " && printf 'TAIL\\n' | dd of=" + Quote(big) +
          " bs=1 seek=" + std::to_string(kBytes - 5) + " conv=notrunc 2>/dev/null");
  Must(root->AddFileA(big.c_str(), nullptr, nullptr, nullptr, nullptr));
  // Directory records are sorted by name, so a reader gets to this file only if it steps over the
  // several records of `big` correctly.
  Must(root->AddFileA(folder.Write("small", "small").c_str(), nullptr, nullptr, nullptr, nullptr));
  ASSERT_OK(Write(ZDVD_IMAGE_DESCRIPTION));
  const std::string image = folder / "sparse.iso";
  // The description refers to the source files, so they must still be there when it is expanded.
  WriteSparseImage(path, image);

  EXPECT_THAT(MustRun("7z l -tiso " + Quote(image)), HasSubstr(std::to_string(kBytes)));
  const std::string read =
      ReadWithKernel(image, "iso9660", "stat -c %s /mnt/big; tail -c 5 /mnt/big; cat /mnt/small");
  EXPECT_THAT(read, testing::StartsWith(std::to_string(kBytes) + "\nTAIL\nsmall"));
}
#endif

TEST_F(DvdImage, AScanTakesTheKnownFilesInTheirOrder) {
  const std::vector<std::string> audio = {"AUDIO_PP.IFO", "AUDIO_TS.IFO", "AUDIO_TS.BUP",
                                          "ATS_01_0.IFO", "ATS_01_1.AOB", "ATS_01_0.BUP",
                                          "DVDAUDIO.BUP"};
  const std::vector<std::string> video = {
      "VIDEO_TS.IFO", "VIDEO_TS.VOB", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.VOB",
      "VTS_01_1.VOB", "VTS_01_2.VOB", "VTS_01_0.BUP", "VTS_02_0.IFO", "VTS_02_0.BUP"};
  const std::vector<std::string> hd = {"HV000I01.IFO", "HV000M02.EVO", "HV000I01.BUP",
                                       "HV001I01.IFO", "HV001M01.EVO", "HV001T02.EVO",
                                       "HV001I01.BUP"};
  const std::vector<std::string> hvi = {"HVI00001.IFO", "HVM00001.EVO", "HVI00101.IFO",
                                        "HVT00101.EVO", "HVI00101.BUP"};
  MakeFiles("VIDEO_TS", video);
  // None of these may appear: VTS_02_2.VOB has no VTS_02_1.VOB before it, no title set 3 comes
  // before VTS_04_0.IFO, and the last name is not a DVD's.
  MakeFiles("VIDEO_TS", {"VTS_02_2.VOB", "VTS_04_0.IFO", "stray.txt"});
  EXPECT_RESULT(Scan(8), E_INVALIDARG);
  // AUDIO_TS does not exist yet, so these two scans must come before it is made. Asking for it
  // alone fails, while a hybrid scan makes do with VIDEO_TS.
  EXPECT_RESULT(Scan(ZDVD_SCAN_DVD_AUDIO), ORV_E_OPEN);
  EXPECT_OK(Scan(ZDVD_SCAN_DVD_HYBRID));
  MakeFiles("AUDIO_TS", audio);
  MakeFiles("HVDVD_TS", hd);
  // Both naming schemes share one folder, so the last two cases show that ZDVD_SCAN_HVI_NAMES
  // picks one set and leaves out the other.
  MakeFiles("HVDVD_TS", hvi);

  const struct {
    uint32_t flags;
    std::vector<std::vector<std::string>> folders;
  } cases[] = {{ZDVD_SCAN_DVD_VIDEO, {video}},
               {ZDVD_SCAN_DVD_AUDIO, {audio}},
               {ZDVD_SCAN_DVD_HYBRID, {audio, video}},
               {ZDVD_SCAN_HVDVD_TS | ZDVD_SCAN_VIDEO_TS, {video, hd}},
               {ZDVD_SCAN_HVDVD_TS | ZDVD_SCAN_HVI_NAMES, {hvi}}};
  for (const auto& [flags, folders] : cases) {
    Start();
    ASSERT_OK(Scan(flags));
    std::vector<std::string> expected;
    for (const auto& names : folders) expected.insert(expected.end(), names.begin(), names.end());
    EXPECT_EQ(FilesInOrder(), expected) << flags;
  }
}

TEST_F(DvdImage, AScanReplacesTheFolderOfAnEarlierOne) {
  MakeFiles("VIDEO_TS", {"VIDEO_TS.IFO", "VIDEO_TS.BUP"});
  MakeFiles("AUDIO_TS", {"AUDIO_TS.IFO"});
  ULONG items = 0;
  // The second round scans into the same tree, without Start, so a scan that added instead of
  // replacing would raise the count.
  for (int scan = 0; scan < 2; ++scan) {
    ASSERT_OK(Scan());
    ASSERT_OK(root->GetCount(&items));
    EXPECT_EQ(items, 2U) << "one VIDEO_TS and one AUDIO_TS";
    EXPECT_THAT(FilesInOrder(), ElementsAre("VIDEO_TS.IFO", "VIDEO_TS.BUP"));
  }
  ASSERT_OK(Write());
  const std::string listing = MustRun("7z l " + Quote(path));
  const size_t first = listing.find("VIDEO_TS/VIDEO_TS.IFO");
  EXPECT_NE(first, std::string::npos);
  // A second hit would mean that the folder was recorded twice.
  EXPECT_EQ(listing.find("VIDEO_TS/VIDEO_TS.IFO", first + 1), std::string::npos);

  // AUDIO_TS from disk takes the place of the empty one; VIDEO_TS needs no stand-in.
  ASSERT_OK(Scan(ZDVD_SCAN_DVD_AUDIO));
  ASSERT_OK(root->GetCount(&items));
  EXPECT_EQ(items, 2U);
}

TEST_F(DvdImage, AFailedScanLeavesTheTreeAsItWas) {
  MakeFiles("VIDEO_TS", {"VIDEO_TS.IFO", "VIDEO_TS.BUP"});
  const auto count = [&] {
    ULONG items = 0;
    Must(root->GetCount(&items));
    return items;
  };
  // VIDEO_TS can be scanned and HVDVD_TS is missing, so the failure comes with one folder readable
  // and must still leave nothing of it in the tree.
  const uint32_t videoAndHd = ZDVD_SCAN_VIDEO_TS | ZDVD_SCAN_HVDVD_TS;
  EXPECT_RESULT(Scan(videoAndHd), ORV_E_OPEN);
  EXPECT_EQ(count(), 0U);
  EXPECT_THAT(FilesInOrder(), ElementsAre());

  ASSERT_OK(Scan());
  // If the failed scans below had replaced VIDEO_TS, this new file would show up in the list.
  MakeFiles("VIDEO_TS", {"VTS_01_0.IFO"});
  EXPECT_RESULT(Scan(videoAndHd), ORV_E_OPEN);
  EXPECT_RESULT(Scan(ZDVD_SCAN_VIDEO_TS | ZDVD_SCAN_BDMV), E_FAIL);
  EXPECT_EQ(count(), 2U) << "VIDEO_TS and its AUDIO_TS";
  EXPECT_THAT(FilesInOrder(), ElementsAre("VIDEO_TS.IFO", "VIDEO_TS.BUP"));
}

TEST_F(DvdImage, AdvancedContentIsTakenAsItsVtiListsIt) {
  // The list tries an unnamed standard EVOB, a name with a path, of which only the last part may
  // count, and a name given twice, whose files may be taken only once.
  const Bytes vti = MakeVti({"", "..\\..\\FILM.EVO", "PAIR.EVO", "PAIR.EVO"});
  const std::vector<std::string> all = {
      "HVA00001.VTI", "HVS00007.MAP", "FILM.MAP",     "PAIR.MAP", "FILM.EVO",
      "PAIR.EVO",     "HVA00001.BUP", "HVS00007.BUP", "FILM.BUP", "PAIR.BUP"};
  MakeFiles("HVDVD_TS", all);

  const struct {
    const char* what;
    // `files` tells how many names from the front of `all` are still expected. After a bad record
    // the scan takes nothing more: with the third one damaged, three files remain, without EVOs or
    // BUPs.
    size_t damagedByte, files;
  } cases[] = {{"whole", 0, all.size()},
               {"table past the end", 188, 1},
               {"absurd count", kSector, 1},
               {"third record past the end", kSector + 8 + 4 * 2, 3}};
  for (const auto& [what, damagedByte, files] : cases) {
    Bytes damaged = vti;
    // For the whole VTI this changes byte 0, which the scan does not mind. In the other cases it
    // is the high byte of a 4-byte number, which then points or counts far past the two sectors.
    damaged[damagedByte] = 0xFF;
    folder.Write("disc/HVDVD_TS/HVA00001.VTI", damaged);
    Start();
    ASSERT_OK(Scan(ZDVD_SCAN_HVDVD_TS));
    EXPECT_THAT(FilesInOrder(), ElementsAreArray(all.data(), files)) << what;
  }

  // A name that no file can have stands for a missing file, as a name without its file does.
  folder.Write("disc/HVDVD_TS/HVA00001.VTI",
               MakeVti({"FILM.EVO", std::string(252, 'L') + ".EVO", "GONE.EVO"}));
  Start();
  ASSERT_OK(Scan(ZDVD_SCAN_HVDVD_TS));
  EXPECT_THAT(FilesInOrder(),
              ElementsAre("HVA00001.VTI", "FILM.MAP", "FILM.EVO", "HVA00001.BUP", "FILM.BUP"));
}

#ifndef _WIN32  // these names exceed the paths of Windows
TEST_F(DvdImage, AnEvobNameIsRecordedWholeOrRefused) {
  const struct {
    uint32_t flags;
    size_t longestName;
  } cases[] = {{ZDVD_IMAGE_HD_DVD, 254}, {0, 213}, {ZDVD_IMAGE_JOLIET, 105}};
  for (const auto& [flags, longestName] : cases) {
    SCOPED_TRACE(flags);
    // The file of the previous call stays in the folder but not in the image, because the new VTI
    // no longer lists it.
    const auto writeWith = [&](const std::string& name) {
      MakeFiles("HVDVD_TS", {name});
      folder.Write("disc/HVDVD_TS/HVA00001.VTI", MakeVti({name}));
      Start();
      Must(Scan(ZDVD_SCAN_HVDVD_TS));
      return Write(flags);
    };
    const std::string name = std::string(longestName - 4, 'N') + ".EVO";
    ASSERT_OK(writeWith(name));
    // One character more must be refused rather than cut off. The refused write also leaves the
    // image before it in place, which is the one extracted below.
    EXPECT_RESULT(writeWith("N" + name), ORV_E_INCONSISTENT);
    const TempFolder out;
    MustRun("udf-extract " + Quote(path) + " " + Quote(out / "x"));
    EXPECT_EQ(LoadText(out / ("x/HVDVD_TS/" + name)), name);
  }
}
#endif

TEST_F(DvdImage, BdmvIsTakenWholeUnderUpperCaseNames) {
  EXPECT_RESULT(Scan(ZDVD_SCAN_BDMV), E_FAIL);
  MakeFiles("BDMV", {"index.bdmv", "Stream/00001.m2ts"});
  // The link leads from Stream back up to BDMV, a cycle in which a scan that followed it without a
  // limit would never end.
  MustRun("ln -s .. " + Quote(disc + "/BDMV/Stream/loop"));
  Start();
  EXPECT_OK(Scan(ZDVD_SCAN_BDMV));
  MustRun("rm " + Quote(disc + "/BDMV/Stream/loop"));
  ASSERT_OK(Write(ZDVD_IMAGE_HD_DVD));
  MustRun("udf-extract " + Quote(path) + " " + Quote(folder / "out"));
  EXPECT_THAT(ListFiles(folder / "out"), ElementsAre("BDMV/INDEX.BDMV", "BDMV/STREAM/00001.M2TS"));
  // Compared with the other reader's output and not with `disc`, whose names are partly in lower
  // case.
  ExtractUdf250With7z(path, folder / "7z");
  EXPECT_TRUE(SameFolders(folder / "7z", folder / "out"));
}

TEST_F(DvdImage, TheHostMayAddToAScannedFolderButNotTakeFromIt) {
  MakeFiles("VIDEO_TS", {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "A.TXT"});
  ASSERT_OK(Scan());
  IDiscDirectory* videoTs = nullptr;
  ASSERT_OK(root->GetSubDirectory(0, &videoTs));
  ASSERT_OK(
      videoTs->AddFileA((disc + "/VIDEO_TS/A.TXT").c_str(), nullptr, nullptr, nullptr, nullptr));
  EXPECT_THAT(FilesInOrder(), ElementsAre("VIDEO_TS.IFO", "VIDEO_TS.BUP", "A.TXT"));

  // The order is now A.TXT, VIDEO_TS.BUP, VIDEO_TS.IFO. Writing sorts the items, so an index from
  // before a write may mean another item after it.
  ASSERT_OK(videoTs->RemoveItem(2));  // VIDEO_TS.IFO, now that the names are sorted
  EXPECT_RESULT(Write(), ORV_E_INCONSISTENT);
  // The root is sorted as well: VIDEO_TS was item 0 after the scan and is item 1 now, behind
  // AUDIO_TS. With the whole folder gone, the tree can be written again.
  ASSERT_OK(root->RemoveItem(1));
  EXPECT_THAT(FilesInOrder(), ElementsAre());
}

TEST_F(DvdImage, ARefusedWriteHarmsNoFile) {
  folder.Write("image.iso", "precious");
  // This maker has had no NewImage, so calls that need a tree report ORV_E_NOT_READY.
  // MakeImageOneCall gets further and fails on the empty `disc` folder instead.
  const auto fresh = Create<IZdvdImage>(CLSID_ZdvdVideo);
  uint32_t version = 0;
  EXPECT_OK(fresh->GetImageVersion(&version));
  EXPECT_EQ(version, 2U);
  EXPECT_RESULT(fresh->AddImageFile(disc.c_str()), ORV_E_NOT_READY);
  EXPECT_RESULT(fresh->GetRootDirectory(&root), ORV_E_NOT_READY);
  EXPECT_RESULT(fresh->WriteImageFile(0, 0, path.c_str(), "", nullptr), ORV_E_NOT_READY);
  EXPECT_RESULT(
      fresh.As<IZdvdImageMaker>()->MakeImageOneCall(disc.c_str(), path.c_str(), "", nullptr),
      ORV_E_OPEN);
  EXPECT_RESULT(Write(2), E_OUTOFMEMORY);
  EXPECT_EQ(LoadText(path), "precious");

  // A write also makes the segment list at `path` + ".kmr", so a source there is in as much danger
  // as one at the image's own path.
  for (const std::string& source : {path, folder.Write("image.iso.kmr", "precious")}) {
    Start();
    Must(root->AddFileA(source.c_str(), nullptr, nullptr, nullptr, nullptr));
    const LogCapture log;
    EXPECT_RESULT(Write(), ORV_E_CREATE);
    EXPECT_THAT(log.Text(), testing::EndsWith("*Error: WriteImageFile: the image would replace its "
                                              "source " +
                                              source + "\n"));
    EXPECT_EQ(LoadText(source), "precious");
  }
}

TEST_F(DvdImage, FoldersScannedInSeparateCallsAreRefusedWithTheReason) {
  MakeFiles("VIDEO_TS", {"VIDEO_TS.IFO", "VIDEO_TS.BUP"});
  MakeFiles("HVDVD_TS", {"HV000I01.IFO", "HV000I01.BUP"});
  ASSERT_OK(Scan());
  ASSERT_OK(Scan(ZDVD_SCAN_HVDVD_TS));
  const LogCapture log;
  EXPECT_RESULT(Write(), ORV_E_INCONSISTENT);
  EXPECT_THAT(log.Text(),
              HasSubstr("*Error: WriteImageFile: the scanned file VIDEO_TS.IFO does not follow the "
                        "one before it: scan all folders of a disc in one call, and remove none of "
                        "their files\n"));
  // One scan with both flags replaces both folders in the same tree, which makes it writable
  // without a new image.
  ASSERT_OK(Scan(ZDVD_SCAN_VIDEO_TS | ZDVD_SCAN_HVDVD_TS));
  EXPECT_OK(Write());
}

TEST_F(DvdImage, AFailedWriteLeavesNothingBehind) {
  MakeVideoTs();
  ASSERT_OK(Scan());
  // A folder of its own lets the test see anything a write leaves, the segment list included.
  path = folder.MakeFolder("out") + "/image.iso";
  ASSERT_OK(Write());
  // Cancels at each report but the last, from the back: with five reports, at 3, 2, 1 and 0. The
  // first round also meets the finished image of the write above, which must be gone after the
  // failure.
  for (size_t report = progress.percents.size() - 1; report-- > 0;) {
    progress.percents.clear();
    progress.cancelAtReport = report;
    EXPECT_RESULT(Write(), E_ABORT);
    EXPECT_THAT(ListFiles(folder / "out"), ElementsAre());
  }

  // No report reaches this number, so the writes below fail for another reason than a
  // cancellation.
  progress.cancelAtReport = SIZE_MAX;
  // One byte less than the file had when it was scanned. A description must notice this just as an
  // image does.
  folder.Write("disc/VIDEO_TS/VTS_01_0.BUP", Bytes(kSector - 1));
  EXPECT_RESULT(Write(), ORV_E_INCONSISTENT);
  EXPECT_RESULT(Write(ZDVD_IMAGE_DESCRIPTION), ORV_E_INCONSISTENT);
  EXPECT_THAT(ListFiles(folder / "out"), ElementsAre());
}

#ifdef _WIN32
TEST_F(DvdImage, TheSegmentListIsWhatTheProfileFunctionsWrite) {
  ASSERT_OK(Write());
  const std::string list = path + ".kmr";
  const std::string copy = folder / "copy.ini";
  // Reads a value from the list and writes it to the copy with the system's own functions, so the
  // copy has their exact spacing and line ends.
  const auto transfer = [&](const std::string& section, const char* key) {
    char value[16] = {};
    GetPrivateProfileStringA(section.c_str(), key, "", value, sizeof value, list.c_str());
    WritePrivateProfileStringA(section.c_str(), key, value, copy.c_str());
  };
  for (const std::string number : {"000", "001", "002"}) {
    for (const char* key : {"STARTLBA", "ENDLBA", "KMR_TY"}) transfer("SEGMENT_" + number, key);
    // New sections go to the end of the copy, so the first round puts this one second, as in the
    // list. The later rounds set the same value again in place.
    transfer("TavroKMRTYSegmentFile", "TOTALSEGMENT");
  }
  EXPECT_EQ(LoadText(list), LoadText(copy));
}
#endif

}  // namespace
}  // namespace orvalt::test
