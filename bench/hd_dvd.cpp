/*
 * Builds one HD DVD EVOB from ten minutes of H.264 and six-channel E-AC-3. Prepare has ffmpeg make
 * both streams, untimed; BuildEvob describes them in nested structures and passes these to
 * IZdvdAuthorEx.
 */
#include <filesystem>

#include "job.h"
#include "media.h"

namespace orvalt::bench {
namespace {

Inputs Prepare() {
  // x264 writes the HRD data of nal-hrd only when maxrate and bufsize are set too. A keyint of 15
  // starts a new group of pictures at least every half second.
  return {TenMinuteVideo("hd.h264", "s=1920x1080:r=30000/1001",
                         "-c:v libx264 -preset veryfast -pix_fmt yuv420p -level 4.1 -b:v 20M "
                         "-maxrate 24M -bufsize 20M "
                         "-x264-params nal-hrd=vbr:aud=1:pic-struct=1:tff=1:keyint=15"),
          Media("hd.eac3", "-f lavfi -i sine=r=48000:d=600 -ac 6 -b:a 640k")};
}

void BuildEvob(const Inputs& inputs, const std::string& output) {
  std::filesystem::create_directory(output + "HVDVD_TS");
  const ZDVDEX_EVOB_VIDEO video = {.pszVideoFile = inputs[0].c_str()};
  const ZDVDEX_EVOB_AUDIO audio = {.audio = {.pszAudioFile = inputs[1].c_str()}};
  const ZDVDEX_EVOB evob = {.pVideo = &video, .nNumAudios = 1, .pAudios = &audio};
  const auto author = Create<IZdvdAuthorEx>(CLSID_ZdvdVideo);
  Must(author->NewProjectEx(ZDVDEX_MODE_HD_DVD, 0));
  Must(author->AddAdvancedEvob(&evob, "FEATURE"));
  Must(author->Build(output.c_str(), nullptr));
}

const Registration kEvob({"evob", "HD DVD EVOB from 20 Mbit/s H.264 and E-AC-3", 1.3, 32, Prepare,
                          BuildEvob});

}  // namespace
}  // namespace orvalt::bench
