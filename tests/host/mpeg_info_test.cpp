/*
 * Checks what the ZmpgInfo query reports about media, first against ffprobe and then against
 * streams built bit by bit. The early tests have ffmpeg encode a file and compare the query's
 * record with ffprobe's answers and with fixed flag masks. The later ones assemble headers in
 * memory, where a single bit or unit can be varied, and hand them over as a stream. Both Describe
 * overloads create a new query object per call, so cases share no state through it.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>

#include "support/command.h"
#include "support/engine.h"
#include "support/fake_host.h"
#include "support/header_builder.h"
#include "support/media.h"

namespace orvalt::test {
namespace {

using testing::ElementsAre;

MpegFileInfo Describe(const std::string& path) {
  MpegFileInfo info;
  Must(Create<IZmpgInfoQueryEx>(CLSID_ZmpgInfo)->GetInfoFromFileEx(path.c_str(), 0, &info));
  return info;
}

MpegFileInfo Describe(const Bytes& bytes) {
  MemoryStream stream(bytes);
  MpegFileInfo info;
  Must(Create<IZmpgInfoQueryEx>(CLSID_ZmpgInfo)->GetInfoFromStreamEx(&stream, 0, &info));
  return info;
}

/// One value of each of the file's streams of a kind ("v" or "a"), on a line each.
std::string Probe(const std::string& path, const std::string& kind, const std::string& entry) {
  // In its flat format ffprobe prints a line such as streams.stream.0.codec_name="mpeg2video". sed
  // keeps what follows the equals sign and tr drops the quotes, which leaves mpeg2video and a line
  // break. A file with three audio streams gives three such lines.
  return MustRun("ffprobe -v quiet -select_streams " + kind + " -show_entries stream=" + entry +
                 " -of flat " + Quote(path) + " | sed -n 's/^streams\\.stream\\.[0-9]*\\." + entry +
                 "=//p' | tr -d '\"'");
}

std::string Line(uint32_t value) { return std::to_string(value) + "\n"; }

std::string Target(const std::string& target, const std::string& options = "") {
  return MakeMedia(target + ".mpg",
                   "-f lavfi -i testsrc2=d=2 -f lavfi -i sine=d=2 -ac 2 -threads 1 -target " +
                       target + " " + options);
}

// Maps the one sine input three times: the second stream gets 192 kbit/s and the third six
// channels, so that the records can be told apart.
std::string ThreeAudioStreams() {
  return Target("pal-dvd", "-map 0 -map 1 -map 1 -map 1 -bf 2 -b:a:1 192k -ac:a:2 6");
}

TEST(MpegInfo, AgreesWithAnIndependentReaderOnVideo) {
  const char* const kCodecs[] = {"", "mpeg1video\n", "mpeg2video\n", "h264\n"};
  const struct {
    std::string path;
    ZMPEG_STREAM_KIND kind;
    uint32_t videoFlags;
    uint32_t streamFlags;
  } cases[] = {
      {DvdVideo(Tv::kNtsc, 1), ZKIND_ELEMENTARY, 0x6C9, 0x6C9},
      {Target("pal-vcd"), ZKIND_MPEG1_PROGRAM, 0xD, 0xE},
      {Target("ntsc-svcd", "-muxrate 2788800"), ZKIND_MPEG2_PROGRAM, 0x2E8, 0x78},
      {Target("pal-dvd", "-flags +ildct"), ZKIND_MPEG2_PROGRAM, 0x6C9, 0x681},
      {MakeMedia("sd.ts", "-i " + Target("pal-dvd") + " -c copy"), ZKIND_TRANSPORT, 0x2C9, 0x281},
      {H264Video(), ZKIND_ELEMENTARY, 0x600, 0x600},
      {MakeMedia("hd.ts", "-i " + H264Video() + " -c copy -bsf:v setts=ts=N*3003"), ZKIND_TRANSPORT,
       0x600, 0x600},
  };
  for (const auto& [path, kind, videoFlags, streamFlags] : cases) {
    SCOPED_TRACE(path);
    const MpegFileInfo info = Describe(path);
    EXPECT_EQ(info.nStreamKind, kind);
    EXPECT_EQ(kCodecs[info.nVideoType], Probe(path, "v", "codec_name"));
    EXPECT_EQ(Line(info.nWidth), Probe(path, "v", "width"));
    EXPECT_EQ(Line(info.nHeight), Probe(path, "v", "height"));
    // The rate arrives as a fraction and stoul stops at the slash: 30000/1001 gives 30000 * 1000 /
    // 1001 = 29970, in thousandths of a frame per second and rounded down.
    const std::string rate = Probe(path, "v", "r_frame_rate");
    EXPECT_EQ(info.nFrameRate,
              std::stoul(rate) * 1000 / std::stoul(rate.substr(rate.find('/') + 1)));
    EXPECT_EQ(info.nVideoFlags, videoFlags);
    EXPECT_EQ(info.nStreamFlags, streamFlags);
  }
}

TEST(MpegInfo, AgreesWithAnIndependentReaderOnAudio) {
  const struct {
    std::string path;
    ZMPEG_AUDIO_TYPE type;
    uint32_t bitRate;  // 0 when the coding has no constant one
    uint32_t flags;
  } cases[] = {
      {Tone("mp2", 1, "-b:a 224k -ar 44100"), ZAUDIO_MPEG, 224000, 0x6C},
      {Tone("mp2", 1, "-b:a 64k -ac 1"), ZAUDIO_MPEG, 64000, 0x2C9},
      {Tone("mp2", 1, "-b:a 64k -ar 24000"), ZAUDIO_MPEG, 64000, 0},
      {Tone("mp2", 1, "-b:a 32k -ar 22050 -ac 1"), ZAUDIO_MPEG, 32000, 0},
      {Tone("ac3", 1, "-b:a 384k -ac 6"), ZAUDIO_AC3, 384000, 0x681},
      {Tone("ac3", 1, "-b:a 640k"), ZAUDIO_AC3, 640000, 0x400},
      {Tone("eac3", 1, "-b:a 768k -ac 6"), ZAUDIO_EAC3, 768000, 0x600},
      {Tone("dts", 1, "-b:a 768k -ac 6"), ZAUDIO_DTS, 768000, 0x681},
      {Tone("mlp", 1, "-ac 6"), ZAUDIO_MLP, 0, 0x600},
      {Tone("thd", 1, "-ar 96000"), ZAUDIO_MLP, 0, 0x600},
      {Tone("wav", 1, "-write_bext 1"), ZAUDIO_WAV, 1536000, 0x681},
      {Tone("aiff", 1, "-ar 44100"), ZAUDIO_AIFF, 1411200, 0},
      {Target("pal-dvd", "-c:a pcm_dvd -ar 96000"), ZAUDIO_LPCM, 0, 0x681},
  };
  for (const auto& [path, type, bitRate, flags] : cases) {
    SCOPED_TRACE(path);
    const MpegFileInfo info = Describe(path);
    const MpegAudioInfo& audio = info.audio[0];
    EXPECT_EQ(info.nNumAudio, 1U);
    EXPECT_EQ(audio.nType, type);
    EXPECT_EQ(Line(audio.nChannels), Probe(path, "a", "channels"));
    EXPECT_EQ(Line(audio.nSampleRate), Probe(path, "a", "sample_rate"));
    EXPECT_TRUE(bitRate == 0 || audio.nBitRate == bitRate) << audio.nBitRate;
    EXPECT_EQ(audio.nFlags, flags);
  }
  EXPECT_EQ(Describe(Tone("wav", 1, "-c:a pcm_f32le")).nNumAudio, 0U);
}

TEST(MpegInfo, DescribesTheMultiplexAndEveryAudioStream) {
  const std::string path = ThreeAudioStreams();
  Bytes vob = LoadBytes(path);
  // The encoder leaves the DSI empty: announce sub-picture streams 0 and 2 in its sync addresses.
  constexpr size_t kSubpictureSync = 1031 + 402 + 16;
  // An address takes four bytes with the lowest last, so offsets 3 and 11 are the low bytes of
  // entries 0 and 2. That gives the count of 2 and the mask 0b101 expected below.
  vob[kSubpictureSync + 3] = vob[kSubpictureSync + 11] = 1;
  const MpegFileInfo info = Describe(vob);
  EXPECT_EQ(info.nContainer, ZCONTAINER_VOB);
  EXPECT_THAT((std::array{info.nMuxRate, info.nVideoPackSize, info.nAudioPackSize}),
              ElementsAre(10080000, 2048, 2048));
  EXPECT_THAT((std::array{info.nNumSubpictures, info.nSubpictureMask}), ElementsAre(2, 0b101));
  EXPECT_EQ(info.nGopLength, 15);
  EXPECT_TRUE(info.bSeqHeaderEveryGop);
  EXPECT_EQ(Line(info.nFirstPts), Probe(path, "v", "start_pts"));
  EXPECT_EQ(info.nStartPts, info.nFirstPts - 3600);
  ASSERT_EQ(info.nNumAudio, 3U);
  EXPECT_EQ(info.nNumKnownAudio, 3);
  EXPECT_EQ(info.audio[1].nBitRate, 192000U);
  EXPECT_EQ(info.audio[2].nChannels, 6U);
  EXPECT_EQ(
      Line(info.audio[0].nFirstPts) + Line(info.audio[1].nFirstPts) + Line(info.audio[2].nFirstPts),
      Probe(path, "a", "start_pts"));
}

TEST(MpegInfo, FillsTheShortFormAndZeroesWhatItCannotDescribe) {
  const auto query = Create<IZmpgInfoQuery>(CLSID_ZmpgInfo);
  const std::string path = ThreeAudioStreams();
  MpegFileInfo info;
  std::memset(&info, 0x55, sizeof info);
  EXPECT_RESULT(query->GetInfoFromFile(path.c_str(), &info, 163), E_INVALIDARG);
  EXPECT_EQ(info.nWidth, 0x55555555U);
  // 172 bytes end inside the second audio record, between nChannels and nBitsPerSample. The cut
  // record is not counted as known, its channels read 0, and the field past the end keeps the
  // filler.
  ASSERT_OK(query->GetInfoFromFile(path.c_str(), &info, 164 + 8));
  EXPECT_EQ(info.nNumAudio, 3U);
  EXPECT_EQ(info.nNumKnownAudio, 1);
  EXPECT_THAT((std::array{info.audio[1].nChannels, info.audio[1].nBitsPerSample}),
              ElementsAre(0, 0x55555555));

  const auto isZero = [](const MpegFileInfo& record) {
    const MpegFileInfo zeros = {};
    return std::memcmp(&record, &zeros, sizeof zeros) == 0;
  };
  // Unlike the refused size above, this failure clears the record, which still held the values of
  // the call before.
  EXPECT_RESULT(query.As<IZmpgInfoQueryEx>()->GetInfoFromFileEx(path.c_str(), 1, &info),
                ORV_E_NOT_SUPPORTED);
  EXPECT_TRUE(isZero(info));
  const LogCapture log;
  EXPECT_TRUE(isZero(Describe(path + ".missing")));
  EXPECT_EQ(log.Text(),
            "*Error: CVid_Check cannot open media stream from file " + path + ".missing\n");
  EXPECT_TRUE(isZero(Describe(Bytes(100000, 'x'))));
}

// A sequence header and, for MPEG-2, its extension, with no pictures after them. Headers returns
// the open builder so that a test can append more before it calls Done.
struct MpegVideo {
  int width;
  int height;
  int rateCode;
  // In bits per second, written in units of 400: 9800400 becomes 24501. Other values are rounded
  // down to a multiple of 400.
  int bitRate;
  bool mpeg2 = true;
  bool progressive = false;

  HeaderBuilder Headers() const {
    HeaderBuilder out;
    out.StartCode(0xB3).Put(12, width).Put(12, height).Put(4, ZASPECT_4_3).Put(4, rateCode);
    out.Put(18, bitRate / 400).Put(1, 1).Put(13, 112 << 3);  // vbv_buffer_size, no matrices
    if (!mpeg2) return out;
    out.StartCode(0xB5).Put(4, 1).Put(8, 0x48).Put(1, progressive).Put(2, ZCHROMA_420);  // MP@ML
    // These zeros are the high-order parts of size, bit rate and buffer, so the values in the
    // first header stand as they are.
    return out.Put(16, 0).Put(1, 1).Put(16, 0);
  }
};

TEST(MpegInfo, AppliesTheLimitsOfEachDiscToMpegVideo) {
  enum { k23_976 = 1, k24, k25, k29_97, k30, k50, k59_94 };
  // Neighbouring cases differ in little, to place a limit closely. At 720x576 one unit of 400
  // bit/s above 9800000 takes 0x6C9 to 0x6C8, and 15000400 loses 0x400 as well, which leaves
  // 0x2C8.
  const std::pair<MpegVideo, uint32_t> cases[] = {
      {{720, 576, k25, 9'800'000}, 0x6C9},
      {{720, 576, k25, 9'800'400}, 0x6C8},
      {{720, 576, k25, 15'000'400}, 0x2C8},
      {{720, 576, k29_97, 5'000'000}, 0},
      {{640, 480, k29_97, 5'000'000}, 0xC8},
      {{544, 480, k29_97, 5'000'000}, 0x2C8},
      {{352, 288, k25, 5'000'000}, 0x249},
      {{352, 240, k29_97, 1'152'400, false}, 0x9},
      {{352, 240, k29_97, 1'856'400, false}, 0x88},
      {{352, 288, k25, 1'856'400, false}, 0x8},
      {{352, 240, k23_976, 1'150'000, false}, 0xC},
      {{720, 480, k23_976, 5'000'000}, 0x81},
      {{352, 240, k23_976, 5'000'000}, 0x201},
      {{1920, 1080, k29_97, 40'000'000}, 0x600},
      {{1920, 1080, k29_97, 40'000'000, true, true}, 0x200},
      {{1920, 1080, k23_976, 20'000'000, true, true}, 0x400},
      {{1280, 720, k24, 20'000'000, true, true}, 0x400},
      {{1280, 720, k59_94, 20'000'000, true, true}, 0x600},
      {{704, 576, k50, 5'000'000}, 0x200},
      {{720, 480, k30, 5'000'000}, 0},
  };
  for (const auto& [video, flags] : cases) {
    EXPECT_EQ(Describe(video.Headers().Done()).nVideoFlags, flags)
        << video.width << "x" << video.height << ", code " << video.rateCode << ", "
        << video.bitRate;
  }
}

TEST(MpegInfo, ReadsThePanScanWindowAndCountsFieldPairsOnce) {
  HeaderBuilder out = MpegVideo{720, 576, 3, 5'000'000}.Headers();
  // The header says 4:3, but the display window is 540 of 720 samples wide. If that window is 4:3,
  // the whole picture is 4/3 * 720/540 = 16/9, hence the forced 16:9 expected below.
  out.StartCode(0xB5)
      .Put(4, 2)
      .Put(3, 1)
      .Put(1, 1)
      .Put(24, 0x050505)
      .Put(14, 540)
      .Put(1, 1)
      .Put(14, 576);
  for (int gop = 0; gop < 3; ++gop) {
    out.StartCode(0xB8).Put(32, 0x00080000);
    for (int field = 0; field < 10; ++field) {
      // Two fields share a temporal reference, so ten field pictures make a GOP of five. A
      // vbv_delay of 0xFFFF marks a variable bit rate.
      out.StartCode(0x00).Put(10, field / 2).Put(3, 1).Put(16, 0xFFFF);
      out.StartCode(0xB5).Put(4, 8).Put(18, 0x3FFFC).Put(2, field % 2 == 0 ? 2 : 1).Put(10, 0x40);
    }
  }
  const MpegFileInfo info = Describe(out.Done());
  EXPECT_EQ(info.nAspect, ZASPECT_16_9);
  EXPECT_EQ(info.nDisplayFlags, ZDISPLAY_FORCED_16_9);
  EXPECT_EQ(info.nGopLength, 5);
  EXPECT_EQ(info.nFieldOrder, ZFIELDS_BOTTOM_FIRST);
  EXPECT_TRUE(info.bVbr);
  EXPECT_FALSE(info.bSeqHeaderEveryGop);
}

TEST(MpegInfo, DescribesVc1) {
  HeaderBuilder out;
  for (int gop = 0; gop < 2; ++gop) {
    out.StartCode(0x0F).Put(2, 3).Put(3, 3).Put(2, 1).Put(9, 0x1FF);   // Advanced@L3, 4:2:0
    // Sizes are halved and stored less one: 1920 is written as 959. The coded height of 1088 is
    // what gets reported, while 1920x1080 square samples make 16:9.
    out.Put(12, 1920 / 2 - 1).Put(12, 1088 / 2 - 1).Put(6, 0b110010);  // pull-down, interlaced
    out.Put(1, 1).Put(14, 1919).Put(14, 1079).Put(1, 1).Put(4, 1);     // display: square samples
    out.Put(1, 1).Put(1, 0).Put(8, 3).Put(4, 2).Put(1, 0);             // 30000 / 1001
    // The rate is stored less one, with an exponent that counts from 6: (19999 + 1) << (4 + 6) =
    // 20480000 bits per second.
    out.Put(1, 1).Put(5, 1).Put(4, 4).Put(4, 4).Put(16, 19999).Put(16, 999);  // one leaky bucket
    for (int frame = 0; frame < 7; ++frame) out.StartCode(0x0D).Put(8, 0xC0);
  }
  const MpegFileInfo info = Describe(out.Done());
  EXPECT_EQ(info.nVideoType, ZVIDEO_VC1);
  EXPECT_THAT(
      (std::array{info.nWidth, info.nHeight, info.nFrameRate, info.nAspect, info.nVideoBitRate}),
      ElementsAre(1920, 1088, 29970, ZASPECT_16_9, 20000 << 10));
  EXPECT_EQ(info.nGopLength, 7);
  EXPECT_EQ(info.nVideoFlags, 0x600U);
}

TEST(MpegInfo, RecognisesEachWrappingOfDtsAndAc3) {
  HeaderBuilder core;  // 512 samples in 2013 bytes, 5.1 at 48 kHz, an open rate
  // The open rate carries no figure, so the bit rate comes from size and duration: 2013 bytes * 8
  // * 48000 / 512 samples = 1509750.
  core.Put(32, 0x7FFE8001)
      .Put(7, 0x7E)
      .Put(7, 15)
      .Put(14, 2012)
      .Put(6, 9)
      .Put(4, 13)
      .Put(5, 29)
      .Put(10, 0)
      .Put(2, 1);
  HeaderBuilder hd;
  hd.Put(32, 0x64582025).Put(8, 0).Put(2, 0).Put(1, 0).Put(8, 31).Put(16, 1024 - 1);
  hd.Put(1, 1).Put(2, 2).Put(3, 0).Put(1, 0);     // 512 periods of 48 kHz, no time stamp
  hd.Put(3, 0).Put(3, 1).Put(1, 1).Put(8, 0b10);  // two assets, of which the second is active
  hd.Put(1, 0).Put(16, 99).Put(16, 99);           // no mixing; their sizes
  // This first asset is inactive, and a reader has to step over it by its stated size: 9 + 6 + 33
  // bits are the six bytes. The format comes from the second.
  hd.Put(9, 5).Put(6, 0).Put(33, 0);              // a descriptor of six bytes
  hd.Put(9, 5).Put(3, 1).Put(3, 0).Put(5, 23).Put(4, 13).Put(8, 7);  // 24 bits, 96 kHz, 8 channels
  const Bytes preamble = {0xF8, 0x72, 0x4E, 0x1F};
  // The first preamble is followed by zeros and has to be passed over. The second announces DTS
  // and 0x1F70 bits, which are 1006 bytes, and that length sets the rate: 1006 * 8 * 48000 / 512 =
  // 754500.
  const Bytes burst = Joined({preamble, Bytes(20), preamble, {0, 11, 0x1F, 0x70}, core.Done(1006)});
  const Bytes swappedAc3 = {0x77, 0x0B, 0, 0, 0x40, 28, 0, 0xE1};

  // Expected are type, channels, bits per sample, sample rate and bit rate. A core with an
  // extension keeps the core's format and adds up both rates. Two stray bytes before the AC-3 sync
  // word are enough for nothing to be recognised.
  const std::pair<Bytes, std::array<uint32_t, 5>> cases[] = {
      {core.Done(2013), {ZAUDIO_DTS, 6, 16, 48000, 1509750}},
      {hd.Done(1024), {ZAUDIO_DTS, 8, 24, 96000, 768000}},
      {Joined({core.Done(2013), hd.Done(1024)}), {ZAUDIO_DTS, 6, 16, 48000, 1509750 + 768000}},
      {Joined({TextBytes("CPTL HDR"), Bytes(16), hd.Done(1024)}),
       {ZAUDIO_DTS, 8, 24, 96000, 768000}},
      {burst, {ZAUDIO_DTS, 6, 16, 48000, 754500}},
      {swappedAc3, {ZAUDIO_AC3, 6, 16, 48000, 384000}},
      {Joined({{1, 1}, swappedAc3}), {}},
  };
  for (const auto& [bytes, expected] : cases) {
    const MpegAudioInfo audio = Describe(bytes).audio[0];
    EXPECT_EQ((std::array<uint32_t, 5>{audio.nType, audio.nChannels, audio.nBitsPerSample,
                                       audio.nSampleRate, audio.nBitRate}),
              expected);
  }
}

}  // namespace
}  // namespace orvalt::test
