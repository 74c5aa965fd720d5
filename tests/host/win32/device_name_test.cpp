// Windows takes a file named after a device, in any folder, for the device: what a job wrote there
// would be lost. Each kind of output refuses such a name.
#include <gmock/gmock.h>

#include "support/engine.h"
#include "support/media.h"
#include "support/vcd_host.h"

namespace orvalt::test {
namespace {

TEST(DeviceName, IsRefusedAsTheOutputOfEveryJob) {
  const TempFolder folder;
  const std::string file = folder.Write("notes.txt", "notes");
  const std::string sub = folder.MakeFolder("sub");
  const auto output = [&](const std::string& name) { return folder / ("sub/" + name); };

  const auto mux = Create<IZdvdVobMux>(CLSID_ZdvdVideo);
  Must(mux->SetVideoFile(DvdVideo(Tv::kNtsc, 1).c_str()));
  EXPECT_RESULT(mux->BuildVob(output("nul.vob").c_str(), nullptr), E_INVALIDARG);

  const VcdHost vcd(CdKind::kVcd);
  Must(vcd.AddTitle({CdVideo(CdKind::kVcd, Tv::kNtsc, 1)}));
  EXPECT_RESULT(vcd->BuildImage(0, output("NUL.bin").c_str(), "VOLUME", nullptr), E_INVALIDARG);

  const auto cd = Create<IZdcdDataCdApi>(CLSID_ZdcdDataCd);
  IDiscDirectory* root = nullptr;
  Must(cd->NewProject());
  Must(cd->GetRootDirectory(&root));
  Must(root->AddFileA(file.c_str(), nullptr, nullptr, nullptr, nullptr));
  EXPECT_RESULT(cd->BuildImage(0, 0, output("Nul.disc.iso").c_str(), "VOLUME", nullptr),
                E_INVALIDARG);

  const auto wideFile = Wide(file);
  const ArchiveSourceEntry entry = {{ORVALT_WIDE("notes")}, {wideFile.c_str()}, 0, 0};
  EXPECT_RESULT(Create<IQVXArchivedDataApi>(CLSID_QVXArchivedData)
                    ->WriteArchive(1, &entry, 0x5A, Wide(output("nul .arc")).c_str(), nullptr),
                E_INVALIDARG);

  EXPECT_THAT(ListFiles(sub), testing::IsEmpty());
}

}  // namespace
}  // namespace orvalt::test
