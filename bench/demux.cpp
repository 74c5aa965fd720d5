#include <cstdio>

#include "job.h"
#include "media.h"

namespace orvalt::bench {
namespace {

Inputs ProgramStream() {
  return {Media("dvd.vob",
                "-fflags +genpts -i " + DvdVideo() + " -i " + Ac3Audio() + " -c copy -f dvd")};
}

void DemultiplexVideo(const Inputs& inputs, const std::string& output) {
  ComPtr<IMediaStream> video;
  Must(Create<IQVXDVDStreamApi>(CLSID_QVXDVDStream)
           ->CreateStream2(inputs[0].c_str(), 1, ZSELECT_VIDEO, video.Put()));
  std::FILE* file = std::fopen((output + "video.m2v").c_str(), "wb");
  Must(file ? S_OK : ORV_E_CREATE);
  std::vector<char> block(size_t{1} << 20);
  for (uint32_t read = 1; read > 0;) {
    Must(video->Read(block.data(), static_cast<uint32_t>(block.size()), &read));
    Must(std::fwrite(block.data(), 1, read, file) == read ? S_OK : ORV_E_WRITE);
  }
  Must(std::fclose(file) == 0 ? S_OK : ORV_E_WRITE);
}

const Registration kJob({.name = "demux",
                         .title = "Demultiplex the video of a VOB",
                         .maxRatio = 1.1,
                         .prepare = ProgramStream,
                         .run = DemultiplexVideo});

}  // namespace
}  // namespace orvalt::bench
