/*
 * Takes the MPEG video back out of a program stream with IQVXDVDStreamApi. ffmpeg first
 * interleaves the kept video and sound into dvd.vob, untimed; the job then pulls the video stream
 * block by block and writes it to a file.
 */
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
  // The host writes as the yardstick does, so that the two differ only in the engine's work.
  File file = OpenUnbuffered(output + "video.m2v", "wb");
  CopyBlock copyBlock;
  const std::span block = copyBlock.Bytes();
  // The 1 only lets the loop begin; a read of no bytes ends it, after a write of none.
  for (uint32_t read = 1; read > 0;) {
    Must(video->Read(block.data(), static_cast<uint32_t>(block.size()), &read));
    Must(std::fwrite(block.data(), 1, read, file.get()) == read ? S_OK : ORV_E_WRITE);
  }
  // release() hands the file over, so that fclose can report a failure and the File does not close
  // it again.
  Must(std::fclose(file.release()) == 0 ? S_OK : ORV_E_WRITE);
}

const Registration kJob({.name = "demux",
                         .title = "Demultiplex the video of a VOB",
                         .maxRatio = 1.1,
                         .prepare = ProgramStream,
                         .run = DemultiplexVideo});

}  // namespace
}  // namespace orvalt::bench
