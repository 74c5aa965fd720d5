// Makes the image of a data CD, a Video CD or a Super Video CD.

#include <filesystem>

#include "console_host.h"

namespace {

constexpr char kUsage[] =
    "Usage: make-cd data IMAGE FILE_OR_FOLDER...\n"
    "       make-cd vcd|svcd [--audio FILE] IMAGE VIDEO...\n"
    "Writes a raw CD-XA image: of the files and folders, or with one track for each VIDEO, played\n"
    "in turn. With --audio every track takes its sound from that MPEG Layer II file.\n";

constexpr DiscNeeds kVideoCd = {
    "a Video CD", ZFIT_VCD, ZFIT_VCD_ACCEPTED,
    "MPEG-1 video of 352 x 240 at 29.97 frames/s or 352 x 288 at 25, of at most 1152 kbit/s, and "
    "MPEG Layer II sound at 44.1 kHz and 224 kbit/s"};
constexpr DiscNeeds kSuperVideoCd = {
    "a Super Video CD", ZFIT_SVCD, ZFIT_SVCD_ACCEPTED,
    "MPEG-2 video of 480 x 480 at 29.97 frames/s or 480 x 576 at 25, and MPEG Layer II sound at "
    "44.1 kHz and 64 to 384 kbit/s"};

void AddToRoot(IDiscDirectory& root, const std::string& name) {
  std::filesystem::path path = std::filesystem::absolute(name).lexically_normal();
  if (!path.has_filename()) path = path.parent_path();
  const std::string text = path.string();
  Check(is_directory(path)
            ? root.AddFolderA(text.c_str(), nullptr, nullptr, FALSE, nullptr, nullptr, nullptr)
            : root.AddFileA(text.c_str(), nullptr, nullptr, nullptr, nullptr),
        "read " + name);
}

void MakeDataCd(const std::string& image, const Arguments& sources, IZprogressSink* progress) {
  const auto cd = Create<IZdcdDataCdApi>(CLSID_ZdcdDataCd);
  Check(cd->NewProject(), "start a project");
  IDiscDirectory* root = nullptr;
  Check(cd->GetRootDirectory(&root), "open the disc's root");
  for (const std::string& source : sources) AddToRoot(*root, source);
  Check(cd->BuildImage(ZCD_BUILD_JOLIET, 0, image.c_str(), "DATA", progress), "write " + image);
}

void MakeVideoCd(REFCLSID clsid, const DiscNeeds& disc, const std::string& image,
                 const Arguments& videos, const std::string& audio, IZprogressSink* progress) {
  const auto cd = Create<IZvcdAuthor>(clsid);
  Check(cd->NewProject(), "start a project");
  const auto titles = static_cast<int32_t>(videos.size());
  for (int32_t number = 1; number <= titles; ++number) {
    constexpr VcdLinkTarget kEnd = {ZVCD_LINK_ITEM, 0, ZVCD_KIND_END};
    const ZVCD_ENTRY entry = {
        .prevTarget = number > 1 ? VcdLinkTarget{.nTitle = number - 1} : ZVCD_NO_TARGET,
        .nextTarget = number < titles ? VcdLinkTarget{.nTitle = number + 1} : kEnd,
        .returnTarget = ZVCD_NO_TARGET};
    const std::string& video = videos[number - 1];
    const ZVCD_TITLE title = {.pszVideoFiles = video.c_str(),
                              .nNumEntries = 1,
                              .pEntries = &entry,
                              .pszAudioFile = audio.empty() ? nullptr : audio.c_str()};
    CheckSources(cd->AddTitle(&title), "add " + video,
                 audio.empty() ? Arguments{video} : Arguments{video, audio}, disc);
  }
  Check(cd->BuildImage(0, image.c_str(), "VIDEOCD", progress), "write " + image);
}

void MakeCd(Arguments arguments, IZprogressSink* progress) {
  const std::string audio = TakeOption(arguments, "--audio");
  RequireOperands(arguments, 3);
  const std::string& kind = arguments[0];
  const std::string& image = arguments[1];
  const Arguments sources(arguments.begin() + 2, arguments.end());
  if (kind == "data" && audio.empty()) {
    MakeDataCd(image, sources, progress);
  } else if (kind == "vcd") {
    MakeVideoCd(CLSID_ZvcdVideo, kVideoCd, image, sources, audio, progress);
  } else if (kind == "svcd") {
    MakeVideoCd(CLSID_ZsvdVideo, kSuperVideoCd, image, sources, audio, progress);
  } else {
    throw UsageError();
  }
}

}  // namespace

int main(int argc, char** argv) { return RunHost(argc, argv, kUsage, MakeCd); }
