// The single-VOB job, judged by ffmpeg, libdvdread and the VOB checker.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>

#include "support/command.h"
#include "support/engine.h"
#include "support/fake_host.h"
#include "support/header_builder.h"
#include "support/media.h"
#include "support/vob_checker.h"

namespace orvalt::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

ComPtr<IZdvdVobMux> NewMux() { return Create<IZdvdVobMux>(CLSID_ZdvdVideo); }

// The setters must succeed even for a file that doesn't exist, because sources are opened only by
// BuildVob. Its result is the one returned, so callers can test for failures. An empty audio path
// means video alone.
HRESULT BuildFromFiles(const std::string& video, const std::string& audio,
                       const std::string& output, IZprogressSink* progress = nullptr) {
  const auto mux = NewMux();
  Must(mux->SetVideoFile(video.c_str()));
  if (!audio.empty()) Must(mux->SetAudioFile(audio.c_str()));
  return mux->BuildVob(output.c_str(), progress);
}

// Adds the MPEG sequence end code, which the video has after its trip through a VOB but not in the
// source file.
Bytes WithEndCode(Bytes video) {
  video.insert(video.end(), {0x00, 0x00, 0x01, 0xB7});
  return video;
}

/// How many seconds after the video the audio starts, as ffprobe sees it.
double AudioDelay(const std::string& path) {
  // std::stod throws if ffprobe prints no number, so a missing stream can't pass for a delay of 0.
  const auto start = [&](const std::string& stream) {
    return std::stod(
        MustRun("ffprobe -v error -of csv=p=0 -show_entries stream=start_time "
                "-select_streams " +
                stream + " " + Quote(path)));
  };
  // Positive when the audio starts later than the video.
  return start("a") - start("v");
}

struct Sources {
  const char* name;
  Tv tv;
  const char* extension;
  const char* encoderOptions;
  const char* extraction;  // the same for the VOB and the source
  bool oddChunk = false;   // WAV: a chunk of 3 bytes and its pad byte come before the samples
};

/// ffmpeg tags 24-bit WAV files as extensible, where the engine takes only plain PCM.
std::string PlainAudio(const Sources& sources, const TempFolder& folder) {
  std::string tone = Tone(sources.extension, 2, sources.encoderOptions);
  // Other formats need no change, and oddChunk has no effect on them.
  if (!tone.ends_with(".wav")) return tone;
  constexpr size_t kRiffSizeOffset = 4;
  // The RIFF header takes 12 bytes and the header of the format chunk 8, so the tag is at offset
  // 20, given that this chunk comes first.
  constexpr size_t kFormatTagOffset = 20;
  Bytes wav = LoadBytes(tone);
  // Format 1 is plain PCM. The tag has two bytes, low byte first, and both are set because the
  // extensible tag, 0xFFFE, fills both.
  wav[kFormatTagOffset] = 1;
  wav[kFormatTagOffset + 1] = 0;
  if (sources.oddChunk) {
    // The size field says 3 without counting the pad byte, as RIFF requires. A reader that forgets
    // the pad byte looks for the next chunk one byte too early.
    const Bytes odd = Joined({TextBytes("odd "), {3, 0, 0, 0}, TextBytes("abc"), {0}});
    const auto data = std::ranges::search(wav, TextBytes("data")).begin();
    wav.insert(data, odd.begin(), odd.end());
    // Adds the 12 new bytes to the little-endian RIFF size and carries upwards. A low byte of 0xF8
    // gives 0x104, so 0x04 is stored and 1 goes to the next byte.
    for (size_t carry = odd.size(), at = kRiffSizeOffset; carry > 0; carry >>= 8, ++at) {
      carry += wav[at];
      wav[at] = static_cast<uint8_t>(carry);
    }
  }
  // The copy lives in the caller's folder, so the path is good only as long as that folder is.
  return folder.Write("plain.wav", wav);
}

class BuildVobOf : public testing::TestWithParam<Sources> {};

// Muxes each pair of sources twice, from files and from streams. The first VOB is taken apart
// again and compared with its sources, and the second must equal the first byte for byte.
TEST_P(BuildVobOf, GivesTheSourcesBackInSyncFromFilesAndStreams) {
  const Sources& sources = GetParam();
  const std::string video = DvdVideo(sources.tv, 3);
  const TempFolder folder;
  const std::string audio = PlainAudio(sources, folder);
  const std::string path = folder / "files.vob";
  ASSERT_OK(BuildFromFiles(video, audio, path));

  EXPECT_EQ(VobSet(path).Faults(), "");
  EXPECT_EQ(DecodeErrors(path), "");
  EXPECT_THAT(MustRun("dvd-read " + Quote(path)), HasSubstr(" vobus\n"));
  EXPECT_TRUE(
      SameBytes(Extract(path, "-map 0:v -c copy -f mpeg2video"), WithEndCode(LoadBytes(video))));
  // Both sides go through the same extraction, so coded audio is compared frame by frame as
  // stored, and PCM as samples in one byte order, even where the source is big-endian.
  const std::string extraction = std::string("-map 0:a ") + sources.extraction;
  EXPECT_TRUE(SameBytes(Extract(path, extraction), Extract(audio, extraction)));
  EXPECT_EQ(AudioDelay(path), 0);

  MemoryStream videoStream(LoadBytes(video));
  MemoryStream audioStream(LoadBytes(audio));
  // The limits are small and unlike each other, so a reader that takes a short read for the end of
  // the data would give a different VOB.
  videoStream.maxReadBytes = 5000;
  audioStream.maxReadBytes = 100;
  const auto mux = NewMux();
  // No such file exists. The build works only because the stream set afterwards takes the place of
  // the name.
  ASSERT_OK(mux->SetVideoFile("replaced by the stream"));
  ASSERT_OK(mux->SetVideoStream(&videoStream));
  ASSERT_OK(mux->SetAudioStream(&audioStream));
  ASSERT_OK(mux->BuildVob((folder / "streams.vob").c_str(), nullptr));
  EXPECT_TRUE(SameBytes(LoadBytes(folder / "streams.vob"), LoadBytes(path)));
}

INSTANTIATE_TEST_SUITE_P(
    BuildVob, BuildVobOf,
    testing::Values(Sources{"NtscAc3", Tv::kNtsc, "ac3", "-b:a 448k", "-c copy -f ac3"},
                    Sources{"PalMpeg", Tv::kPal, "mp2", "", "-c copy -f mp2"},
                    Sources{"NtscDts", Tv::kNtsc, "dts", "-b:a 754500", "-c copy -f dts"},
                    Sources{"PalPcm16", Tv::kPal, "wav", "", "-f s16le"},
                    Sources{"PalPcmAfterAnOddChunk", Tv::kPal, "wav", "", "-f s16le", true},
                    Sources{"NtscPcm24", Tv::kNtsc, "wav", "-c:a pcm_s24le", "-f s24le"},
                    Sources{"PalAiff24", Tv::kPal, "aiff", "-c:a pcm_s24be", "-f s24le"}),
    [](const auto& test) { return test.param.name; });

// The same file serves as video and audio source, so the time stamps of both streams share one
// clock and their distance must survive.
TEST(BuildVob, KeepsTheOffsetBetweenTheStreamsOfAProgramStream) {
  for (const char* offset : {"0.5", "-0.2"}) {
    const std::string source = MakeMedia(
        "offset.mpg", "-f lavfi -i testsrc2=s=720x576:r=25:d=2 -itsoffset " + std::string(offset) +
                          " -f lavfi -i sine=r=48000:d=1 -copyts -target pal-dvd");
    const TempFolder folder;
    ASSERT_OK(BuildFromFiles(source, source, folder / "out.vob"));
    EXPECT_EQ(VobSet(folder / "out.vob").Faults(), "");
    // A tenth of a millisecond is 9 ticks of the 90 kHz clock. The next check is looser, as it
    // only makes sure that ffmpeg gave the source a real offset.
    EXPECT_NEAR(AudioDelay(folder / "out.vob"), AudioDelay(source), 0.0001);
    EXPECT_NEAR(AudioDelay(source), std::stod(offset), 0.05);
  }
}

TEST(BuildVob, ReportsItsStagesAndWritesVideoAlone) {
  LogCapture log;
  FakeProgress progress;
  const TempFolder folder;
  ASSERT_OK(BuildFromFiles(DvdVideo(Tv::kNtsc), "", folder / "out.vob", &progress));
  EXPECT_THAT(progress.stages, ElementsAre(ZSTAGE_MUX, ZSTAGE_FINALISE_VOB));
  EXPECT_THAT(log.Text(), HasSubstr("Mux vob files\n"));

  const VobSet vob(folder / "out.vob");
  EXPECT_EQ(vob.Faults(), "");
  // Without audio, each VOBU is its video packs and one further pack, the navigation pack, so
  // nothing else may be in the file.
  EXPECT_EQ(vob.PacksOf(kMpegVideoKey).size() + vob.Vobus().size(), vob.Packs().size());
  // The rate bytes 01 89 C3 hold 25200 above two marker bits. In units of 50 bytes per second that
  // is 1,260,000 bytes, or 10.08 Mbit/s. The header length 0x12 counts the 18 bytes that follow
  // it.
  const Bytes head = {0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00, 0x04, 0x01,  // SCR 0
                      0x01, 0x89, 0xC3, 0xF8,                                      // 10.08 Mbit/s
                      0x00, 0x00, 0x01, 0xBB, 0x00, 0x12,                          // system header
                      0x80, 0xC4, 0xE1, 0x00, 0xE1, 0x7F,                          // no audio
                      0xB9, 0xE0, 0xE8, 0xB8, 0xC0, 0x20, 0xBD, 0xE0, 0x3A, 0xBF, 0xE0, 0x02};
  EXPECT_TRUE(SameBytes(vob.Packs()[0].bytes.first(head.size()), head));
  EXPECT_EQ(vob.Vobus().front().startPts, 20203U);

  // Each stage reports once for each VOBU, and then its end.
  const size_t reports = vob.Vobus().size() + 1;
  // With 3 VOBUs, each of the two stages would report 4 times, 8 in all, and the report at index 3
  // would be the 100 that ends the first stage.
  ASSERT_EQ(progress.percents.size(), 2 * reports);
  EXPECT_TRUE(std::is_sorted(progress.percents.begin(), progress.percents.begin() + reports));
  EXPECT_LT(progress.percents.front(), 50U);
  EXPECT_EQ(progress.percents[reports - 1], 100U);
}

TEST(BuildVob, ChecksItsSourcesBeforeItTouchesTheOutput) {
  // This size is right for NTSC but not for PAL, so the same options give a good source in one
  // system and a bad one in the other.
  const std::string small = "-s 352x240 ";
  const std::string good = DvdVideo(Tv::kNtsc, 1, small);
  const std::string h264 =
      MakeMedia("sd.h264", "-f lavfi -i testsrc=s=352x240:r=30000/1001:d=1 -pix_fmt yuv420p -g 15");
  // The GOP rows set the limit between 18 frames, which pass, and 19, which don't. The last GOP or
  // the whole video may be shorter.
  const struct {
    std::string video;
    std::string audio;
    HRESULT result;
  } cases[] = {
      {DvdVideo(Tv::kNtsc, 2, small + "-bf 0 -g 18"), "", S_OK},
      {DvdVideo(Tv::kNtsc, 1, small + "-frames:v 5"), "", S_OK},
      {DvdVideo(Tv::kNtsc, 2, small + "-bf 0 -g 300"), "", ORV_E_GOP_TOO_LONG},  // one GOP
      {DvdVideo(Tv::kNtsc, 2, small + "-bf 0 -g 19"), "", ORV_E_GOP_TOO_LONG},
      {DvdVideo(Tv::kNtsc, 1, small + "-pix_fmt yuv422p"), "", ORV_E_CHROMA_FORMAT},
      {DvdVideo(Tv::kPal, 1, "-s 480x576"), "", ORV_E_PICTURE_SIZE},
      {DvdVideo(Tv::kPal, 1, small), "", ORV_E_PICTURE_SIZE},
      {DvdVideo(Tv::kNtsc, 1, small + "-r 24"), "", ORV_E_FRAME_RATE},
      {good + ".missing", "", ORV_E_OPEN},
      {good, good + ".missing", ORV_E_OPEN},
      {good, Tone("mp2", 1, "-ar 44100"), ORV_E_SAMPLE_RATE},
      {h264, "", ORV_E_FORMAT},
      {good, Tone("mp3", 1, "-id3v2_version 0"), ORV_E_AUDIO_UNUSABLE},
      {good, Tone("eac3", 1), ORV_E_AUDIO_UNUSABLE},
      {good, Tone("mlp", 1), ORV_E_AUDIO_UNUSABLE},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    const TempFolder folder;
    // An output from before. It must keep its text when a source is refused and lose it when the
    // build succeeds.
    const std::string output = folder.Write("out.vob", "older");
    EXPECT_RESULT(BuildFromFiles(test.video, test.audio, output), test.result);
    EXPECT_EQ(LoadText(output) == "older", FAILED(test.result));
  }
}

// Bytes after the last packet cost only a warning if no packet follows them. If packets do follow
// but lie beyond the search, data would be lost, so the build fails.
TEST(BuildVob, EndsATransportStreamAtATailThatHoldsNoPacket) {
  const std::string clean =
      MakeMedia("dvd.ts",
                "-f lavfi -i testsrc2=s=720x480:r=30000/1001:d=1 -f lavfi -i sine=r=48000:d=1 "
                "-c:v mpeg2video -threads 1 -b:v 5M -maxrate 9M -bufsize 1835008 -g 15 -c:a ac3 "
                "-f mpegts");
  constexpr size_t kTsPacketBytes = 188;
  const Bytes stream = LoadBytes(clean);
  const Bytes lastPackets(stream.end() - 3 * kTsPacketBytes, stream.end());
  // The first tail begins with the sync byte 0x47 but is too short for a packet, and the second
  // has the length of two packets but no sync byte. In the last, 65537 zeros put the next packet
  // just out of reach of a search over 65536 bytes.
  const struct {
    Bytes tail;
    std::string line;  // after the packet number
    HRESULT result = S_OK;
  } tails[] = {
      {{0x47, 0x1F, 0xFF, 0x10, 0xFF}, "the data ends in 5 bytes that are no packet\n"},
      {Bytes(2 * kTsPacketBytes), "the data ends in 376 bytes that are no packet\n"},
      // Longer than the search for the next packet.
      {Bytes(70000, 0xFF), "the data ends in 70000 bytes that are no packet\n"},
      {Joined({Bytes(65537), lastPackets}), "sync byte missing, not found again in 65536 bytes\n",
       ORV_E_BAD_HEADER},
  };
  const TempFolder folder;
  ASSERT_OK(BuildFromFiles(clean, clean, folder / "clean.vob"));
  for (const auto& [tail, line, result] : tails) {
    SCOPED_TRACE(line);
    const std::string padded = folder.Write("padded.ts", Joined({stream, tail}));
    // Removes the output of the row before, which would otherwise make the check for a missing
    // file fail.
    std::filesystem::remove(folder / "padded.vob");
    const LogCapture log;
    EXPECT_RESULT(BuildFromFiles(padded, padded, folder / "padded.vob"), result);
    EXPECT_THAT(log.Text(),
                HasSubstr(FAILED(result) ? "*Error: CTsSource " : "*Warning: CTsSource "));
    EXPECT_THAT(log.Text(), HasSubstr(line));
    if (FAILED(result)) {
      EXPECT_FALSE(Exists(folder / "padded.vob"));
    } else {
      // The tail must leave no trace in the VOB.
      EXPECT_TRUE(SameBytes(LoadBytes(folder / "padded.vob"), LoadBytes(folder / "clean.vob")));
    }
  }
}

TEST(BuildVob, NeedsVideoAndAnOutputThatIsNotItsSource) {
  const TempFolder folder;
  const Bytes video = LoadBytes(DvdVideo(Tv::kPal));
  const std::string path = folder.Write("video.m2v", video);
  // One object serves all the calls, so a refused build must keep the sources that were set before
  // it.
  const auto mux = NewMux();
  ASSERT_OK(mux->SetAudioFile(Tone("ac3").c_str()));
  EXPECT_RESULT(mux->BuildVob((folder / "out.vob").c_str(), nullptr), ORV_E_NOT_READY);
  ASSERT_OK(mux->SetVideoFile(path.c_str()));
  EXPECT_RESULT(mux->BuildVob(nullptr, nullptr), E_POINTER);
  // Creating the output would empty the source, so the clash has to be found before the file is
  // opened for writing.
  EXPECT_RESULT(mux->BuildVob(path.c_str(), nullptr), ORV_E_CREATE);
  EXPECT_TRUE(SameBytes(LoadBytes(path), video));
}

// The read fails within the last 1000 bytes, when much of the source has been read. The host's own
// error code must come back unchanged.
TEST(BuildVob, AFailedReadLeavesNoFile) {
  for (const bool videoFails : {true, false}) {
    const Bytes videoBytes = LoadBytes(DvdVideo(Tv::kNtsc, 3));
    const Bytes audioBytes = LoadBytes(Tone("wav"));
    MemoryStream video(videoBytes);
    MemoryStream audio(audioBytes);
    (videoFails ? video : audio).failFrom = (videoFails ? videoBytes : audioBytes).size() - 1000;
    const TempFolder folder;
    const auto mux = NewMux();
    ASSERT_OK(mux->SetVideoStream(&video));
    ASSERT_OK(mux->SetAudioStream(&audio));
    EXPECT_RESULT(mux->BuildVob((folder / "out.vob").c_str(), nullptr), kHostFailure);
    EXPECT_FALSE(Exists(folder / "out.vob"));
  }
}

TEST(BuildVob, ACancelAtAnyReportLeavesNoFile) {
  const TempFolder folder;
  const std::string output = folder / "out.vob";
  // Cancels at report 0, then 1, and so on, until a run ends before its report is reached. With 8
  // reports, runs 0 to 7 are cancelled and run 8 succeeds, which ends the loop.
  for (size_t report = 0;; ++report) {
    FakeProgress progress;
    progress.cancelAtReport = report;
    const HRESULT result = BuildFromFiles(DvdVideo(Tv::kPal), Tone("ac3"), output, &progress);
    // The report was made only if there are more reports than its index.
    const bool cancelled = progress.percents.size() > report;
    ASSERT_RESULT(result, cancelled ? E_ABORT : S_OK);
    ASSERT_EQ(Exists(output), !cancelled);
    if (!cancelled) break;
  }
}

}  // namespace
}  // namespace orvalt::test
