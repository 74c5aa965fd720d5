// Stills from BMP files, against one thread of ffmpeg doing the same.
#include "job.h"
#include "media.h"

namespace orvalt::bench {
namespace {

/// Smooth enough to fit at the finest quantiser step, in high definition too.
Inputs Picture(const std::string& size) {
  return {Media("still-" + size + ".bmp",
                "-f lavfi -i color=s=" + size +
                    " -vf \"format=gbrp,geq=r='255*X/W':g='255*Y/H':b='128+100*sin((X+Y)/200)'\""
                    " -frames:v 1 -pix_fmt bgr24")};
}

void EncodeStills(const std::string& picture, int count) {
  const auto encoder = Create<IQVXMpegEncoderApi>(CLSID_QVXMpegEncoder);
  Must(encoder->SetSource(nullptr, picture.c_str(), nullptr, 0, 0, 0, ZIMAGE_FILTER_NONE, 1));
  std::vector<uint8_t> still(ZSTILL_MAX_BYTES);
  for (int i = 0; i < count; ++i) {
    Must(encoder->Encode(still.data(), ZSTILL_MAX_BYTES, nullptr, nullptr));
  }
}

/// Without the time that ffmpeg takes to start.
double FfmpegSeconds(const std::string& picture, int count) {
  const auto seconds = [&](int frames) {
    return Seconds([&] {
      Shell("ffmpeg -nostdin -v error -threads 1 -filter_threads 1 -loop 1 -i '" + picture +
            "' -frames:v " + std::to_string(frames) +
            " -threads 1 -pix_fmt yuv420p -c:v mpeg2video -g 1 -qmin 1 -q:v 1 -dc 10 -f null -");
    });
  };
  return seconds(count + 1) - seconds(1);
}

Job StillJob(const char* name, const char* title, const std::string& size, int count) {
  return {
      name,
      title,
      1.5,
      0,
      [=] { return Picture(size); },
      [=](const Inputs& inputs, const std::string&) { EncodeStills(inputs[0], count); },
      [=](const Inputs& inputs, const std::string&) { return FfmpegSeconds(inputs[0], count); }};
}

const Registration kStandard(StillJob("still-sd", "300 stills of 720 x 480", "720x480", 300));
const Registration kHigh(StillJob("still-hd", "60 stills of 1920 x 1080", "1920x1080", 60));

}  // namespace
}  // namespace orvalt::bench
