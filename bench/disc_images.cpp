// Disc images: a DVD folder, a data CD, and a folder of very many files.

#include "job.h"
#include "media.h"

namespace orvalt::bench {
namespace {

/// The image writer never looks into the files, so the ten-minute video stands in for a VOB.
std::string DvdFolder() {
  // The VOB is the video followed by the sound, not multiplexed. truncate makes the four IFO and
  // BUP files as 24 KiB of zeros, which is 12 sectors of 2048 bytes each.
  return Kept("image-dvd", [](const std::string& path) {
    Shell("mkdir -p " + path + "/VIDEO_TS && cat " + DvdVideo() + " " + Ac3Audio() + " >" + path +
          "/VIDEO_TS/VTS_01_1.VOB && cd " + path +
          "/VIDEO_TS && truncate -s 24K VIDEO_TS.IFO VIDEO_TS.BUP VTS_01_0.IFO VTS_01_0.BUP");
  });
}

std::string CdFolder() {
  // 600 MB in pieces of 10 MB gives 60 files, partaa to partch.
  return Kept("image-cd", [](const std::string& path) {
    Shell("mkdir " + path + " && head -c 600MB /dev/urandom | split -b 10MB - " + path + "/part");
  });
}

/// Files of a few bytes whose names are all cut to the same ISO 9660 and the same Joliet name.
std::string CrowdedFolder(int files) {
  const std::string count = std::to_string(files);
  // The count is part of the kept name, so the folders of 5,000 and of 50,000 files exist side by
  // side.
  return Kept("image-crowd-" + count, [&](const std::string& path) {
    // Each number from seq becomes a file of one line. The 70 letters come first and split adds
    // five more, so the names differ only after the 70th character, past the 64 that Joliet
    // allows. Five letters give 26^5 = 11,881,376 endings, enough for 50,000 files.
    Shell("mkdir " + path + " && seq " + count + " | split -l 1 -a 5 - " + path + "/" +
          std::string(70, 'n'));
  });
}

void AddFolder(IDiscDirectory& root, const std::string& folder) {
  Must(root.AddFolderA(folder.c_str(), nullptr, nullptr, FALSE, nullptr, nullptr, nullptr));
}

void MakeDvdImage(const Inputs& inputs, const std::string& output) {
  Must(Create<IZdvdImageMaker>(CLSID_ZdvdVideo)
           ->MakeImageOneCall(inputs[0].c_str(), (output + "dvd.iso").c_str(), "BENCH", nullptr));
}

// The root directory belongs to the project, so NewProject comes first, then the root is fetched
// and filled, and BuildImage comes last.
void MakeDataCd(const Inputs& inputs, const std::string& output) {
  const auto cd = Create<IZdcdDataCdApi>(CLSID_ZdcdDataCd);
  IDiscDirectory* root = nullptr;
  Must(cd->NewProject());
  Must(cd->GetRootDirectory(&root));
  AddFolder(*root, inputs[0]);
  Must(cd->BuildImage(ZCD_BUILD_JOLIET, 0, (output + "cd.raw").c_str(), "BENCH", nullptr));
}

// Both the timed run and the baseline of many-files call this, so that the two differ in the
// number of files per image and not in the calls made.
void MakeImageOfFiles(const std::string& folder, const std::string& imagePath) {
  const auto image = Create<IZdvdImage>(CLSID_ZdvdVideo);
  IDiscDirectory* root = nullptr;
  Must(image->NewImage());
  Must(image->GetRootDirectory(&root));
  AddFolder(*root, folder);
  Must(image->WriteImageFile(ZDVD_IMAGE_JOLIET, 0, imagePath.c_str(), "BENCH", nullptr));
}

// No baseline is set, so the yardstick copies the files below the folder one after another into
// one file; the image may take 5 percent longer than that.
const Registration kDvdImage({.name = "dvd-image",
                              .title = "DVD image of a ten-minute folder",
                              .maxRatio = 1.05,
                              .maxMebibytes = 16,
                              .prepare = [] { return Inputs{DvdFolder()}; },
                              .run = MakeDvdImage});

const Registration kDataCd({.name = "data-cd",
                            .title = "Data CD of 600 MB",
                            .maxRatio = 2.3,
                            .maxMebibytes = 16,
                            .prepare = [] { return Inputs{CdFolder()}; },
                            .run = MakeDataCd});

// Time in proportion to the files gives 1; a search of the siblings for each name would give 10.
const Registration kManyFiles({.name = "many-files",
                               .title = "50,000 colliding names, over 10 times 5,000",
                               .maxRatio = 1.5,
                               .prepare =
                                   [] {
                                     // The first folder is for the timed run, the second for the
                                     // baseline; the order must match the indices used below.
                                     return Inputs{CrowdedFolder(50'000), CrowdedFolder(5'000)};
                                   },
                               .run =
                                   [](const Inputs& inputs, const std::string& output) {
                                     MakeImageOfFiles(inputs[0], output + "many.iso");
                                   },
                               .baseline =
                                   [](const Inputs& inputs, const std::string& output) {
                                     return Seconds([&] {
                                       // Ten images of 5,000 files hold as many names as one of
                                       // 50,000. A search of all siblings costs the square of the
                                       // count: 50,000 squared over 10 times 5,000 squared is 10.
                                       for (int i = 0; i < 10; ++i) {
                                         // The images are named 0 to 9, so none overwrites
                                         // another.
                                         MakeImageOfFiles(inputs[1], output + std::to_string(i));
                                       }
                                     });
                                   }});

}  // namespace
}  // namespace orvalt::bench
