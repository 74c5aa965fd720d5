// Makes the disc image of a finished DVD-Video or HD DVD folder.

#include <filesystem>

#include "console_host.h"

namespace {

constexpr char kUsage[] =
    "Usage: make-image [--name VOLUME] FOLDER IMAGE\n"
    "Writes the VIDEO_TS in FOLDER as a DVD image, or its HVDVD_TS and ADV_OBJ as an HD DVD "
    "image.\n";

// Reads HVDVD_TS through IZdvdImageItems2, whose call takes scan flags, then adds ADV_OBJ under
// the image's root directory. MakeImage has called NewImage on `image` by then.
void AddHdDvd(const orvalt::ComPtr<IZdvdImage>& image, const std::filesystem::path& folder) {
  uint32_t scan = ZDVD_SCAN_HVDVD_TS;
  // HVI00001.IFO in the folder adds the HVI names flag; without that file the plain HVDVD_TS scan
  // is asked for.
  if (exists(folder / "HVDVD_TS" / "HVI00001.IFO")) scan |= ZDVD_SCAN_HVI_NAMES;
  Check(image.As<IZdvdImageItems2>()->AddImageFileEx(folder.string().c_str(), scan),
        "read " + folder.string());

  const std::filesystem::path objects = folder / "ADV_OBJ";
  // ADV_OBJ is optional, so its absence ends the work without an error.
  if (!exists(objects)) return;
  IDiscDirectory* root = nullptr;
  Check(image->GetRootDirectory(&root), "open the image's root");
  Check(root->AddFolderA(objects.string().c_str(), nullptr, nullptr, FALSE, nullptr, nullptr,
                         nullptr),
        "read " + objects.string());
}

std::string MakeImage(Arguments arguments, IZprogressSink* progress) {
  // The option is taken before the operands are counted, so that "--name VOLUME" does not pass for
  // two of them.
  const std::string name = TakeOption(arguments, "--name");
  RequireOperands(arguments, 2);
  if (arguments.size() > 2) throw UsageError();
  const std::string& folder = arguments[0];
  const std::string& imagePath = arguments[1];
  CheckImagePath(imagePath);

  const auto image = Create<IZdvdImage>(CLSID_ZdvdVideo);
  Check(image->NewImage(), "start an image");
  // HVDVD_TS alone decides the kind: a folder that also has a VIDEO_TS still becomes an HD DVD
  // image, and the result line then gives no playing time.
  const bool isHd = exists(std::filesystem::path(folder) / "HVDVD_TS");
  if (isHd) {
    AddHdDvd(image, folder);
  } else {
    Check(image->AddImageFile(folder.c_str()), "read the VIDEO_TS in " + folder);
  }
  // A missing or empty name gives the volume name "DVD".
  CheckImageWritten(
      image->WriteImageFile(isHd ? ZDVD_IMAGE_HD_DVD : ZDVD_IMAGE_RAW, 0, imagePath.c_str(),
                            name.empty() ? "DVD" : name.c_str(), progress),
      imagePath);
  const std::filesystem::path videoTs = std::filesystem::path(folder) / "VIDEO_TS";
  return isHd ? WrittenLine("an HD DVD image", imagePath)
              : WrittenLine("a DVD image", imagePath, DvdPlayingTime(videoTs));
}

}  // namespace

int main(int argc, char** argv) { return RunHost(argc, argv, kUsage, MakeImage); }
