/*
 * Checks what the analysers report for sources that are missing, empty or failing, for multiplexes
 * that hold only audio, and for MPEG audio at a low sample rate. The first two tests use generated
 * media, the last a buffer built by hand.
 */
#include "streams/analysis/aud_check.h"
#include "streams/analysis/mpeg_analyser.h"
#include "support/engine.h"
#include "support/fake_host.h"
#include "support/media.h"

namespace orvalt::test {
namespace {

TEST(Analyser, TellsABuildOfAFailedReadButNotOfAMissingOrEmptySource) {
  const TempFolder folder;
  MpegFileInfo info;
  EXPECT_OK(AnalyseMpegFileByName((folder / "missing").c_str(), &info));
  EXPECT_OK(AnalyseMpegFileByName(folder.Write("empty", "").c_str(), &info));
  MemoryStream audio(LoadBytes(Tone("ac3", 1)));
  audio.failFrom = 3000;
  EXPECT_RESULT(AnalyseMpegFileByStream(&audio, &info), kHostFailure);
  // The same failing stream is no error for this call, which just finds no audio.
  EXPECT_OK(AnalyseMpegFile(nullptr, &audio, 0, true, &info));
  EXPECT_EQ(info.nNumAudio, 0U);
}

TEST(Analyser, SurveysTheAudioOfAMultiplexWithoutVideo) {
  for (const std::string format : {"mpegts", "vob"}) {
    // The second track's own bit rate shows below that the streams are not mixed up.
    const std::string path =
        MakeMedia("audio." + format, "-i " + Tone("ac3", 1) + " -i " + Tone("ac3", 1, "-b:a 448k") +
                                         " -map 0 -map 1 -c copy -f " + format);
    CAud_Check audio;
    ASSERT_OK(audio.OpenFile(path.c_str(), ZSELECT_AUDIO_SURVEY));
    EXPECT_EQ(audio.count, 2U) << format;
    EXPECT_EQ(audio.streams[1].bitRate, 448000U) << format;
    EXPECT_NE(audio.streams[1].firstPts, ZPTS_NONE) << format;
  }
}

TEST(Analyser, TakesLayerIiiFramesAtLowSampleRatesForHalfAsLong) {
  // MPEG-2 Layer III at 16 kHz and 32 kbit/s: 576 samples take 144 bytes. The second frame confirms
  // the first; nothing else in the buffer looks like a header.
  const Bytes header = {0xFF, 0xF3, 0x48, 0xC4};
  // Were a frame taken for 1152 samples, the next header would be sought at byte 288, where there
  // is only filler.
  Bytes frames(600, 0x55);
  std::ranges::copy(header, frames.begin());
  std::ranges::copy(header, frames.begin() + 144);
  CAud_Check audio;
  ASSERT_TRUE(audio.DetectAudio(frames, 0, ZAUDIO_NONE));
  EXPECT_EQ(audio.streams[0].sampleRate, 16000U);
  EXPECT_EQ(audio.streams[0].bitRate, 32000U);
  EXPECT_EQ(audio.streams[0].layer, 3U);
}

}  // namespace
}  // namespace orvalt::test
