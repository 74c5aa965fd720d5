/*
 * Builds raw CD images from files and folders and has separate readers judge them. The fixture
 * opens a project and takes its root directory; tests put items under that root, build to one
 * shared image path, and then look at sectors, at the file system that 7z extracts, or at the log.
 * The later tests provoke refusals and failures and check what is left at the image path. Sources
 * are read again during the build, so a file has to keep its path and size from the time it is
 * added until the build ends.
 */
#include <gmock/gmock.h>

#include "support/cd_image.h"
#include "support/command.h"
#include "support/disc_tree.h"
#include "support/engine.h"
#include "support/fake_host.h"

namespace orvalt::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class DataCd : public testing::Test {
 protected:
  // The project comes first, because GetRootDirectory answers ORV_E_NOT_READY without one. Members
  // are initialised in the order of their declarations, so `folder` must stay above `imagePath`,
  // which is made from it.
  DataCd() {
    Must(cd->NewProject());
    Must(cd->GetRootDirectory(&root));
  }

  std::string AddFile(const std::string& name, size_t bytes) {
    const std::string path = folder.Write(name, RandomBytes(bytes));
    Must(root->AddFileA(path.c_str(), nullptr, nullptr, nullptr, nullptr));
    return path;
  }
  HRESULT Build(uint32_t flags = 0) {
    return cd->BuildImage(flags, 0, imagePath.c_str(), "HOLIDAY", &progress);
  }

  const TempFolder folder;
  std::string imagePath = folder / "image.raw";
  FakeProgress progress;
  ComPtr<IZdcdDataCdApi> cd = Create<IZdcdDataCdApi>(CLSID_ZdcdDataCd);
  IDiscDirectory* root = nullptr;
};

TEST_F(DataCd, ReadersGetEveryFileBackUnderBothSetsOfNames) {
  const std::string source = MakeAwkwardFolder(folder, "files");
  AddFolder(*root, source);

  ASSERT_OK(cd->BuildImageW(ZCD_BUILD_JOLIET, 0, Wide(imagePath).c_str(), ORVALT_WIDE("Holiday"),
                            &progress));
  const CdImage joliet(imagePath);
  EXPECT_TRUE(joliet.CheckSectors());
  ExtractWith7z(joliet.WriteIso(folder), "iso", folder / "joliet");
  EXPECT_TRUE(SameFolders(folder / "joliet/files", source));
  EXPECT_THAT(progress.stages, ElementsAre(ZSTAGE_CDROM_FILES));
  EXPECT_THAT(progress.percents, ElementsAre(37, 75, 100));

  // This build reuses the image path and the progress object, so the Joliet image and its reports
  // have to be checked before it.
  ASSERT_OK(Build());
  ExtractWith7z(CdImage(imagePath).WriteIso(folder), "iso", folder / "plain");
  EXPECT_EQ(ContentsOf(folder / "plain"), ContentsOf(source));
  // The plus sign becomes an underscore, and the counter shows that a sibling had already taken
  // A_B.TXT.
  EXPECT_EQ(LoadBytes(folder / "plain/FILES/A_B_2.TXT"), LoadBytes(source + "/a+b.txt"));
}

TEST_F(DataCd, ANameOfDotsAloneKeepsItsEntryInIso9660) {
  const std::string file = folder.Write("source/inner/b.txt", "inner");
  IDiscDirectory* dots = nullptr;
  ASSERT_RESULT(root->AddDirectory(".", nullptr, nullptr, nullptr, &dots), S_FALSE);
  // Both dot names turn into an underscore. The first becomes `_`; the second finds that taken and
  // gets a counter, and `_` with `_2` gives the `__2` listed below.
  for (const char* name : {"B.TXT", ".", ".."}) {
    ASSERT_RESULT(dots->AddFileA(file.c_str(), name, nullptr, nullptr, nullptr),
                  name[0] == '.' ? S_FALSE : S_OK);
  }
  DiscItemInfo info = {};
  // The path ends in `/.`, yet the item must be named after the folder it leads to.
  ASSERT_OK(root->AddFolderA((folder / "source/inner/.").c_str(), nullptr, nullptr, FALSE, nullptr,
                             &info, nullptr));
  EXPECT_STREQ(info.pszIsoName, "INNER");

  ASSERT_OK(Build());
  const std::string files = folder / "files";
  ExtractWith7z(CdImage(imagePath).WriteIso(folder), "iso", files);
  EXPECT_THAT(ListFiles(files), ElementsAre("INNER/B.TXT", "_/B.TXT", "_/_", "_/__2"));
}

TEST_F(DataCd, ASmallDiscIsPaddedToFourSeconds) {
  const LogCapture log;
  Bytes data = LoadBytes(AddFile("notes.txt", 5000));
  ASSERT_OK(Build());
  EXPECT_EQ(log.Text(), "Track 1 = 00:02:00\nLeadout = 00:06:00\nWrite CDROM files\n");

  const CdImage image(imagePath);
  EXPECT_TRUE(image.CheckSectors());
  // Four seconds of 75 sectors each. The log puts the lead-out at six seconds because its times
  // include the two seconds before track 1.
  EXPECT_EQ(image.SectorCount(), 300U);
  EXPECT_THAT(image.TrackStarts(), ElementsAre(0));
  Bytes submodes;
  // The first submode is that of sector 15, which puts the file in sectors 21 to 23. Of these
  // three, just the last has 0x89.
  for (uint32_t sector = 15; sector <= 24; ++sector) {
    submodes.push_back(image.SubheaderOf(sector).submode);
  }
  // Empty; descriptor, terminator; two path tables; the root; the file; empty.
  EXPECT_THAT(submodes, ElementsAre(0x20, 0x09, 0x89, 0x89, 0x89, 0x89, 0x08, 0x08, 0x89, 0x20));
  // Growing the data adds 6144 - 5000 = 1144 zeros, so the padding of the last sector is compared
  // too.
  data.resize(3 * 2048);
  EXPECT_TRUE(SameBytes(image.UserData(21, 3), data));

  const std::string info = MustRun("cd-info --no-device-info --iso9660 --cue-file " +
                                   Quote(image.WriteBinAndCue(folder)));
  EXPECT_THAT(info, HasSubstr("CD-RTOS CD-BRIDGE"));
  EXPECT_THAT(info, HasSubstr("HOLIDAY"));
  EXPECT_THAT(info, testing::ContainsRegex("---1.*LSN +21. +5000 .*notes.txt"));
}

TEST_F(DataCd, TheExampleHostTakesFilesAndFolders) {
  const std::string file = folder.Write("source/Read me.txt", "text");
  folder.Write("source/Photos/one.jpg", "picture");
  MustRun(ExampleCommand("make-cd") + " data " + Quote(imagePath) + " " + Quote(file) + " " +
          Quote(folder / "source/Photos/"));
  ExtractWith7z(CdImage(imagePath).WriteIso(folder), "iso", folder / "out");
  EXPECT_TRUE(SameFolders(folder / "out", folder / "source"));
}

TEST_F(DataCd, ARefusedBuildLeavesTheFileAtItsPathAlone) {
  folder.Write("image.raw", "precious");
  const auto fresh = Create<IZdcdDataCdApi>(CLSID_ZdcdDataCd);
  // AddFile uses `root` again below, so this failing call must also leave the pointer as it was.
  EXPECT_RESULT(fresh->GetRootDirectory(&root), ORV_E_NOT_READY);
  EXPECT_RESULT(fresh->BuildImage(0, 0, imagePath.c_str(), "", nullptr), ORV_E_NOT_READY);

  AddFile("empty", 0);
  EXPECT_RESULT(Build(), E_ABORT);
  AddFile("data", 1);
  EXPECT_RESULT(Build(1), ORV_E_NOT_SUPPORTED);
  EXPECT_RESULT(cd->BuildImage(0, 0, nullptr, "", nullptr), E_POINTER);
  // A different spelling of the image's own path: comparing the two strings would not reveal that
  // the build is about to replace its source.
  ASSERT_RESULT(
      root->AddFileA((folder / "./image.raw").c_str(), nullptr, nullptr, nullptr, nullptr),
      S_FALSE);
  EXPECT_RESULT(Build(), ORV_E_CREATE);
  EXPECT_EQ(LoadText(imagePath), "precious");
}

TEST_F(DataCd, ARefusedBuildSaysWhy) {
  imagePath = folder.Write("source/image.raw", "precious");
  AddFolder(*root, folder / "source");
  LogCapture log;
  EXPECT_RESULT(Build(), ORV_E_CREATE);
  EXPECT_THAT(log.Text(), testing::AllOf(testing::StartsWith("*Error: BuildImage: the image would "
                                                             "replace its source "),
                                         testing::EndsWith("image.raw\n")));
  EXPECT_EQ(LoadText(imagePath), "precious");

  Must(cd->NewProject());
  Must(cd->GetRootDirectory(&root));
  const std::string large = folder / "large";
  // One byte short of 4 GiB still rounds up to 1 << 21 sectors, which gives the 2097173 in the
  // message once the 21 before the file are added.
  MustRun("truncate -s 4294967295 " + Quote(large));  // sparse
  Must(root->AddFileA(large.c_str(), nullptr, nullptr, nullptr, nullptr));
  log.Clear();
  EXPECT_RESULT(Build(), ORV_E_INCONSISTENT);
  // The file follows 21 sectors of system area, descriptors, path tables and root directory.
  EXPECT_EQ(log.Text(), "*Error: BuildImage: the files up to " + large + " need " +
                            std::to_string(21 + (1 << 21)) + " sectors, and a CD holds 719850\n");
}

TEST_F(DataCd, AFailedBuildDeletesItsImage) {
  constexpr size_t kBytes = 300 * 2048;
  const std::string source = AddFile("data", kBytes);
  progress.cancelAtReport = 0;
  EXPECT_RESULT(Build(), E_ABORT);
  EXPECT_FALSE(Exists(imagePath));

  // One byte less still fills 300 sectors, so a check of the sector count alone would miss that
  // change.
  for (const size_t changedSize : {kBytes + 1, kBytes - 1}) {
    folder.Write("data", Bytes(changedSize));
    EXPECT_RESULT(Build(), ORV_E_INCONSISTENT);
  }
  std::remove(source.c_str());
  EXPECT_RESULT(Build(), ORV_E_OPEN);
  EXPECT_FALSE(Exists(imagePath));
}

}  // namespace
}  // namespace orvalt::test
