/*
 * Feeds generated, wrapped and damaged sound files to CAudioMuxSource and checks the packs, time
 * stamps, gaps, sync marks and log lines that come out. The helpers at the top make the input
 * bytes; Audio opens a source over them in memory, runs Init and stores what Next brings. Payload
 * and ProgramStream drain the source before they join its output, so the packs of one source can
 * be the input of another. Tests that need a stop, a VOBU start or another time origin set it on
 * the source before they ask for the next pack. Times are in ticks of 90 kHz.
 */
#include <gmock/gmock.h>

#include "mux/audio/audio_mux_source.h"
#include "mux/vob/nav_pack_layout.h"
#include "orvalt/mpeg_info.h"
#include "support/engine.h"
#include "support/fake_host.h"
#include "support/media.h"
#include "support/vob_checker.h"

namespace orvalt::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

constexpr uint32_t kStartPts = 10000;

Bytes Join(std::initializer_list<Bytes> pieces) {
  Bytes joined;
  for (const Bytes& piece : pieces) joined.insert(joined.end(), piece.begin(), piece.end());
  return joined;
}

// Only the start is checked, by `at`; the caller must keep from + count within the bytes.
Bytes Slice(const Bytes& bytes, size_t from, size_t count) {
  return {&bytes.at(from), &bytes[from] + count};
}

// Works on its own copy, so calls can be nested to change several bytes while the original stays
// as it was.
Bytes Patched(Bytes bytes, size_t offset, uint8_t value) {
  bytes.at(offset) = value;
  return bytes;
}

/// Frames of 1792, 1152 and 1006 bytes.
Bytes Ac3() { return LoadBytes(Tone("ac3", 1, "-b:a 448k")); }
Bytes Mp2() { return LoadBytes(Tone("mp2", 1, "-b:a 384k")); }
// Repeats one and the same frame, so frame n begins at byte n * 1006. Offsets in the tests, such
// as 2012 for the third frame, rely on this.
Bytes DtsFrames(int count) {
  const Bytes frame = Slice(LoadBytes(Tone("dts", 1, "-b:a 768k")), 0, 1006);
  Bytes frames;
  for (int i = 0; i < count; ++i) frames = Join({frames, frame});
  return frames;
}

Bytes Wav(uint32_t channels, uint32_t rate, uint32_t bits, const Bytes& samples) {
  // A sample takes whole bytes: 20 bits need 3, just as 24 do, so a mono block of 20 bits is 3
  // bytes long.
  const uint32_t blockBytes = channels * DivideRoundingUp(bits, 8);
  Bytes file;
  // The RIFF size stays 0 and another chunk follows the samples. A source must therefore do
  // without the former and end its audio where the data chunk ends, or the bytes of JUNK would
  // turn up in the payload.
  FieldWriter::Appending(file)
      .Text("RIFF")
      .Le32(0)
      .Text("WAVEfmt ")
      .Le32(16)
      .Le16(1)
      .Le16(channels)
      .Le32(rate)
      .Le32(rate * blockBytes)
      .Le16(blockBytes)
      .Le16(bits)
      .Text("data")
      .Le32(samples.size())
      .Bytes(samples)
      .Text("JUNK")
      .Le32(0);
  return file;
}

/// A source over bytes, and the packs that it has given.
struct Audio {
  struct Options {
    bool hdDvd = false;
    bool useSourcePts = false;
    uint32_t repeats = 0;
    AudioTrack track = {};
  };

  Audio(uint32_t type, Bytes bytes) : Audio(type, std::move(bytes), Options()) {}
  // Open has to succeed, but the result of Init is kept, because some tests expect it to fail. The
  // source is given a pointer to the member `stream`, so an Audio must stay where it was
  // constructed.
  Audio(uint32_t type, Bytes bytes, Options options)
      : stream(std::move(bytes)), source(options.useSourcePts, options.hdDvd) {
    options.track.type = type;
    options.track.startOffset = kStartPts;
    source.m_repeatCount = options.repeats;
    Must(source.Open(options.track, {.stream = &stream, .selector = ZSELECT_AUDIO}, /*gapBase=*/1));
    initResult = source.Init();
  }

  // Stores a pack on S_OK alone. S_FALSE, the end of the audio, and errors go back to the caller
  // and leave `packs` and `storage` equally long, so that one index serves both.
  HRESULT Next() {
    Bytes pack(kSectorBytes);
    const HRESULT result = source.NextPack(PackSpan(pack));
    if (result == S_OK) packs.push_back(VobPack::Parse(storage.emplace_back(std::move(pack))));
    return result;
  }

  // Starts from the result of Init, so a source that could not start reports that error without
  // being asked for a pack. It may be called again after the end: HdDvdLpcm drains and then calls
  // ProgramStream, which needs the source to give S_FALSE once more.
  HRESULT Drain() {
    HRESULT result = initResult;
    while (result == S_OK) result = Next();
    return result;
  }

  Bytes Payload() {
    Must(Drain());
    Bytes payload;
    for (const VobPack& pack : packs) {
      payload.insert(payload.end(), pack.payload.begin(), pack.payload.end());
    }
    return payload;
  }

  Bytes ProgramStream() {
    Must(Drain());
    Bytes bytes;
    for (const Bytes& pack : storage) bytes.insert(bytes.end(), pack.begin(), pack.end());
    return bytes;
  }

  Bytes Header(size_t index) const {
    return {packs.at(index).subStreamHeader.begin(), packs[index].subStreamHeader.end()};
  }

  // Declared before `source`, so it is constructed earlier and destroyed later than the source
  // that reads from it.
  MemoryStream stream;
  CAudioMuxSource source;
  HRESULT initResult;
  // Owns the bytes into which the entries of `packs` point. When this vector grows, the inner
  // vectors are moved and their buffers stay in place, so the earlier entries remain valid.
  std::vector<Bytes> storage;
  std::vector<VobPack> packs;
};

/// HD DVD packs of silence whose LPCM headers begin with these two bytes.
Bytes HdDvdLpcm(uint8_t flags, uint8_t format) {
  Audio audio(ZAUDIO_WAV, Wav(2, 48000, 16, Bytes(320 * 40)), {.hdDvd = true});
  Must(audio.Drain());
  for (size_t i = 0; i < audio.packs.size(); ++i) {
    // The parsed header points into the stored pack, so the difference of the two addresses is its
    // offset there. The bytes are changed in place, before ProgramStream joins the packs.
    const size_t header = audio.packs[i].subStreamHeader.data() - audio.storage[i].data();
    FieldWriter(audio.storage[i]).At(header + 4).U8(flags).U8(format);
  }
  // It is by the general control information that a reader knows HD DVD.
  Bytes control(kSectorBytes);
  PackWriter writer(control);
  writer.WritePackHeader(kHdDvdMuxRate).WritePrivateStream2Packet(257)[0] =
      nav::gci::kPacket.subStreamId;
  writer.WritePadding();
  return Join({control, audio.ProgramStream()});
}

TEST(AudioSource, GivesBackEveryCodingOnTime) {
  const struct {
    uint32_t type;
    const char* extension;
    Audio::Options options;
    StreamKey stream;
  } cases[] = {{ZAUDIO_MPEG, "mp2", {.track = {.streamNumber = 2}}, 0xC200},
               {ZAUDIO_AC3, "ac3", {.track = {.streamNumber = 7}}, kAc3Key + 7},
               {ZAUDIO_AC3, "ac3", {.hdDvd = true}, kDdPlusKey},
               {ZAUDIO_EAC3,
                "eac3",
                {.hdDvd = true, .track = {.streamNumber = 1, .secondary = true}},
                0xBDC9},
               {ZAUDIO_DTS, "dts", {}, kDtsKey},
               {ZAUDIO_DTS_HD, "dts", {.hdDvd = true, .track = {0, 0, 1, true, true}}, 0xBD98},
               {ZAUDIO_MLP, "mlp", {.hdDvd = true}, kMlpKey},
               {ZAUDIO_MLP, "thd", {.hdDvd = true}, kMlpKey}};
  for (const auto& [type, extension, options, stream] : cases) {
    SCOPED_TRACE(extension);
    const Bytes source = LoadBytes(Tone(extension, 1, "-strict -2"));
    Audio audio(type, source, options);
    EXPECT_TRUE(SameBytes(audio.Payload(), source));
    ASSERT_GT(audio.packs.size(), 2U);
    EXPECT_EQ(audio.packs[0].stream, stream);
    EXPECT_EQ(audio.packs[0].pts, kStartPts);
    // The buffer size belongs in the first pack of a stream; the second must do without it.
    EXPECT_TRUE(audio.packs[0].hasBufferSize && !audio.packs[1].hasBufferSize);
    if (type == ZAUDIO_MLP) {
      EXPECT_EQ(audio.packs[2].dts, *audio.packs[2].pts - 75);
    }
    // A second of audio, filled up to a whole frame, leaves the rest of two as a gap.
    audio.source.ComputeAudioGap(kStartPts + 180001);
    // The tolerance allows 87120 to 90000 ticks: rounding one second up to a whole frame costs at
    // most 2880 ticks, the length of an AC-3 frame.
    EXPECT_NEAR(audio.source.Gap().lengthTicks, 90000 - 1440, 1440);
    // The end asked for was 180001, yet the gap closes at 180000: the odd tick is dropped.
    EXPECT_EQ(audio.source.Gap().stopPts + audio.source.Gap().lengthTicks, kStartPts + 180000);
  }
}

TEST(AudioSource, PointsToTheFirstFrameOfEachPack) {
  // Two frames make 3584 bytes, of which the first pack takes 2013. Both frames begin there, at 0
  // and 1792, so its header counts 2 and points to byte 1, counted from one. The second pack holds
  // just the rest of the second frame, hence count 0, pointer 0 and no time stamp.
  Audio ac3(ZAUDIO_AC3, Slice(Ac3(), 0, 2 * 1792));
  ASSERT_RESULT(ac3.Drain(), S_FALSE);
  EXPECT_THAT(ac3.Header(0), ElementsAre(0x80, 2, 0, 1));
  EXPECT_THAT(ac3.Header(1), ElementsAre(0x80, 0, 0, 0));
  EXPECT_FALSE(ac3.packs[1].pts) << "no frame begins in it";

  Audio longer(ZAUDIO_AC3, Ac3());
  ASSERT_RESULT(longer.Drain(), S_FALSE);
  // The third frame begins at 3584, which is byte 3584 - 2013 = 1571 of this pack, or 1572 counted
  // from one. The time stamp is that of this frame and not of the bytes in front of it.
  EXPECT_THAT(longer.Header(1), ElementsAre(0x80, 1, 1572 >> 8, 1572 & 0xFF));
  EXPECT_EQ(longer.packs[1].pts, kStartPts + 2 * 2880);

  // Two frames of 1006 bytes fill the first pack, so the third begins right at the head of the
  // second.
  Audio dts(ZAUDIO_DTS, DtsFrames(4));
  ASSERT_RESULT(dts.Drain(), S_FALSE);
  EXPECT_THAT(dts.Header(1), ElementsAre(0x88, 2, 0, 1));
  EXPECT_EQ(dts.packs[1].pts, kStartPts + 2 * 960);
}

TEST(AudioSource, DecodesToTheSamplesOfAPcmFile) {
  const TempFolder folder;
  const std::pair<uint32_t, std::string> cases[] = {
      {ZAUDIO_WAV, Tone("wav", 1)},
      {ZAUDIO_AIFF, Tone("aiff", 1)},
      {ZAUDIO_WAV, folder.Write("24.wav", Wav(2, 96000, 24, RandomBytes(960 * 200)))}};
  for (const auto& [type, path] : cases) {
    const Bytes packs = Audio(type, LoadBytes(path)).ProgramStream();
    // An independent decoder reads the packs and the original file, and both must yield the same
    // samples.
    EXPECT_TRUE(SameBytes(Extract(folder.Write("audio.vob", packs), "-f s24le", "-f mpeg"),
                          Extract(path, "-f s24le")));
    EXPECT_TRUE(SameBytes(Audio(ZAUDIO_LPCM, packs).ProgramStream(), packs)) << "taken from a VOB";
  }
}

TEST(AudioSource, WritesLpcmHeadersAndGroups) {
  // A DVD frame lasts a 600th of a second, here 320 bytes, so this is 40 frames of silence.
  Audio stereo(ZAUDIO_WAV, Wav(2, 48000, 16, Bytes(320 * 40)));
  const Bytes dvdPacks = stereo.ProgramStream();
  EXPECT_EQ(stereo.packs[1].payload.size(), 2008U);
  // With 2008 bytes in the first pack, frame 7 at byte 2240 is the first to begin in this one, at
  // offset 232. The pointer adds 4, since it counts from one and three header bytes follow it. Six
  // frames begin here, from 2240 to 3840.
  EXPECT_THAT(stereo.Header(1), ElementsAre(0xA0, 6, 0, 4 + 232, 7, 0x01, 0x80));
  // Pack 4 begins at byte 4 * 2008 = 8032, inside frame 25, so frame 26 is the first to begin in
  // it. Frame numbers start again after 20, which gives 6.
  EXPECT_EQ(stereo.Header(4)[4], 26 % 20);

  Audio moved(ZAUDIO_LPCM, dvdPacks, {.hdDvd = true});
  ASSERT_RESULT(moved.Drain(), S_FALSE);
  // HD DVD frames are half as long, 160 bytes here. Frame 13 begins at 2080, which is 72 bytes
  // into the second pack, and 13 frames begin there. The pointer adds 6 because five header bytes
  // follow it, and the frame number is stored one bit further up.
  EXPECT_THAT(moved.Header(1), ElementsAre(0xA0, 13, 0, 6 + 72, 13 << 1, 0x01, 0x80, 0, 0));

  // A frame of this format is 3840 bytes, longer than a pack. The second frame begins in pack 1,
  // so pack 2 has none and carries the number 31 instead.
  Audio wide(ZAUDIO_WAV, Wav(8, 192000, 24, Bytes(3840 * 2)), {.hdDvd = true});
  ASSERT_RESULT(wide.Drain(), S_FALSE);
  EXPECT_THAT(wide.Header(0), ElementsAre(0xA0, 1, 0, 6, 1, 0x27, 0x80, 0x10, 7));
  EXPECT_EQ(wide.Header(2)[4], 31 << 1 | 1) << "no frame begins in it";

  Audio back(ZAUDIO_LPCM, HdDvdLpcm(0x81, 0x15));
  ASSERT_RESULT(back.Drain(), S_FALSE);
  // The low three bits of the format byte hold the channels less one and bits 4 and 5 the rate, so
  // 0x15 means six channels at 96 kHz. HD DVD marks 24 bits in the low bit of the byte before, as
  // in 0x81; on DVD the mark moves to the top of the format byte, which turns 0x15 into 0x95.
  EXPECT_THAT(back.Header(0), ElementsAre(0xA0, 1, 0, 4, 0x80, 0x95, 0x80))
      << "96 kHz, 24 bits, six channels";

  Audio three(ZAUDIO_WAV,
              Wav(3, 48000, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
  // Two samples of each channel form a group: first the upper 16 bits of all six values, high byte
  // first, then their six low bytes. The little-endian value 1, 2, 3 thus becomes 3, 2 at the
  // front and 1 at the back.
  EXPECT_THAT(Slice(three.Payload(), 0, 18),
              ElementsAre(3, 2, 6, 5, 9, 8, 12, 11, 15, 14, 18, 17, 1, 4, 7, 10, 13, 16));

  Audio mono(ZAUDIO_WAV, Wav(1, 48000, 20, {0x10, 2, 3, 0x40, 5, 6, 0x70, 8, 9}));
  // At 20 bits two samples share a byte for their low four bits: 0x10 and 0x40 give 0x14. The
  // third sample has no partner, so zeros take its place and the shared byte is 0x70. Further
  // zeros fill the frame up to 200 bytes, which is 80 samples of 2.5 bytes.
  EXPECT_EQ(mono.Payload(), Join({{3, 2, 6, 5, 0x14, 9, 8, 0, 0, 0x70}, Bytes(190)}));
}

TEST(AudioSource, FindsFramesInWrappedAndDamagedSources) {
  const Bytes ac3 = Slice(Ac3(), 0, 3 * 1792);
  Bytes swapped = ac3;
  for (size_t i = 0; i < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
  const Bytes mp2 = Slice(Mp2(), 0, 3 * 1152);
  const Bytes dts = DtsFrames(1);
  const Bytes preamble = {0xF8, 0x72, 0x4E, 0x1F};
  // The first preamble has no length behind it and must not be taken for a frame. The second is
  // followed by 0x1F70 = 8048 bits, which are the 1006 bytes of the DTS frame. Zeros fill the
  // burst up to 2048 bytes, the size of 512 samples in 16-bit stereo.
  const Bytes burst = Join({preamble, Bytes(20), preamble, {0, 0, 0x1F, 0x70}, dts, Bytes(1010)});
  const Bytes cptl = Join({{'C', 'P', 'T', 'L', ' ', 'H', 'D', 'R'}, Bytes(16)});
  // Zeros behind a frame count as part of it, so the frames are 1008, 6008 and 1108 bytes long and
  // come out with their filling.
  const Bytes varying = Join({dts, Bytes(2), dts, Bytes(5002), dts, Bytes(102)});
  // 400 bytes for 1024 samples at 48 kHz.
  const Bytes substream = Join({{0x64, 0x58, 0x20, 0x25, 0x00, 0x02, 0xE0, 0x31, 0xF8, 0x80, 0x80,
                                 0x80, 0x00, 0x00, 0x60, 0x5F, 0x00, 0x40},
                                Bytes(382)});
  const Bytes core = Slice(LoadBytes(Tone("dts", 1, "-b:a 768k")), 0, 1024);
  // A core and the substream behind it make one frame of 1024 + 400 = 1424 bytes. It lasts as long
  // as the core, 960 ticks, although a substream on its own lasts 1920. The eight zeros go with
  // the second frame.
  const Bytes lossless = Join({core, substream, core, substream, Bytes(8), core, substream});
  // The size field 7 means (7 + 1) * 2 = 16 bytes. The dependent frame differs in its stream type
  // alone; it adds bytes but no time, so three frames last 2 * 2880 ticks.
  const Bytes independent = Join({{0x0B, 0x77, 0x00, 0x07, 0x34, 0x80}, Bytes(10)});
  const Bytes dependent = Patched(independent, 2, 0x40);
  const Bytes timeCode(16, 1);
  const struct {
    uint32_t type;
    Bytes source, frames;
    uint32_t ticks;
    const char* log;
  } cases[] = {
      {ZAUDIO_AC3, swapped, ac3, 3 * 2880, ""},
      {ZAUDIO_AC3, Join({Bytes(9), ac3, Bytes(3583), ac3, Slice(ac3, 0, 100)}), Join({ac3, ac3}),
       6 * 2880, "CAudAC3: audio frame error, 3583 bytes skipped"},
      {ZAUDIO_MPEG, Join({{0xFF, 0xFB, 0x90}, Bytes(5000), mp2, Slice(mp2, 0, 7)}), mp2, 3 * 2160,
       "CAudMPEG: last incomplete frame 7 bytes skipped"},
      {ZAUDIO_DTS, Join({burst, burst, preamble}), DtsFrames(2), 2 * 960, "(dts) last incomplete"},
      {ZAUDIO_DTS, Join({cptl, varying}), varying, 3 * 960, "vbr 1008 bytes in the first frame"},
      {ZAUDIO_DTS_HD, Join({cptl, substream, substream}), Join({substream, substream}), 2 * 1920,
       "cbr at 400 bytes per frame"},
      {ZAUDIO_DTS_HD, lossless, lossless, 3 * 960, "vbr 1424 bytes in the first frame"},
      {ZAUDIO_EAC3, Join({timeCode, independent, timeCode, dependent, timeCode, independent}),
       Join({independent, dependent, independent}), 2 * 2880, ""}};
  for (const auto& [type, source, frames, ticks, line] : cases) {
    const LogCapture log;
    // One repeat plays the source twice. Whatever is skipped at its start or dropped at its end
    // must be left out of both passes, and the gap begins after twice the ticks.
    Audio audio(type, source, {.repeats = 1});
    EXPECT_TRUE(SameBytes(audio.Payload(), Join({frames, frames})));
    audio.source.ComputeAudioGap(900000);
    EXPECT_EQ(audio.source.Gap().stopPts, kStartPts + 2 * ticks);
    EXPECT_THAT(log.Text(), HasSubstr(line));
  }
}

TEST(AudioSource, SaysThatARepeatedSourceHasNoTimeLineOnceItsFirstFrameIsFound) {
  const struct {
    uint32_t type;
    Bytes source;
    bool hdDvd;
    const char* log;
  } cases[] = {
      {ZAUDIO_AC3, Ac3(), true,
       "Info: CAudAC3::AC3 stream used in HD (bsid = 8), switch to DD+ stream_id\n"
       "CAudAC3: src_pts turned off because nRepeat is 1\n"},
      {ZAUDIO_AC3, Bytes(3000), false, "*Error: CAudAC3::Init cannot find AC3/DD+ sync word\n"},
      {ZAUDIO_WAV, Wav(2, 48000, 16, Bytes(320)), false,
       "CAudLPCM: src_pts turned off because source is not in MPEG stream\n"},
  };
  for (const auto& [type, source, hdDvd, log] : cases) {
    SCOPED_TRACE(log);
    const LogCapture capture;
    Audio audio(type, source, {.hdDvd = hdDvd, .useSourcePts = true, .repeats = 1});
    // The start of the log is compared as a whole, so the order counts: the message about src_pts
    // comes after the one on the first frame, and a source without any frame ends with its error
    // instead.
    EXPECT_THAT(
        capture.Text(),
        testing::StartsWith(std::string("CAudioMuxSource::Init() AudioRepeatCount = 1\n") + log));
    // Both searches also agree when the word is absent, as it is for the WAV file.
    EXPECT_EQ(capture.Text().find("nRepeat"), capture.Text().rfind("nRepeat")) << "at most once";
  }
}

TEST(AudioSource, RefusesUnusableSources) {
  const Bytes wav = Wav(2, 48000, 16, Bytes(320));
  // The large chunk goes in behind the 12 bytes of the RIFF header and moves the format chunk to
  // offset 12 + 8 + 1018 = 1038.
  Bytes largeBext = Slice(wav, 0, 12);
  FieldWriter::Appending(largeBext).Text("bext").Le32(1018).Zeros(1018).Bytes(
      std::span(wav).subspan(12));
  const Bytes mlp = LoadBytes(Tone("mlp", 1, "-strict -2"));
  const struct {
    uint32_t type;
    Bytes source;
    const char* line;
  } cases[] = {
      {ZAUDIO_AC3, Bytes(3000), "CAudAC3::Init cannot find AC3/DD+ sync word"},
      {ZAUDIO_AC3, Patched(Ac3(), 4, 38), "AC3 bit rate data 19 is not supported"},
      {ZAUDIO_AC3, Patched(Ac3(), 4, 0x40), "AC3 sample rate of 44100 is not supported"},
      {ZAUDIO_EAC3, Join({{0x0B, 0x77, 0, 7, 0x34}, Bytes(40)}), "not able to find sync word"},
      {ZAUDIO_MPEG, Join({{0xFF, 0xFB, 0x94}, Bytes(40)}), "MPEG audio layer 1 is not supported"},
      {ZAUDIO_MPEG, Join({{0xFF, 0xFD, 0x04}, Bytes(40)}), "invalide audio bit rate"},
      {ZAUDIO_DTS, Bytes(3000), "cannot recognize DTS file"},
      {ZAUDIO_DTS, DtsFrames(1), "not able to find DTS sync word"},
      {ZAUDIO_DTS, Patched(DtsFrames(3), 2012, 0), "not able to find correct sync word"},
      {ZAUDIO_MLP, Patched(Patched(mlp, 0, 0), 1, 0), "Access Unit size of 0 bytes"},
      {ZAUDIO_WAV, Wav(2, 44100, 16, {}), "nSampleRate of 44100 is not supported"},
      {ZAUDIO_WAV, Wav(2, 48000, 8, {}), "nBitsPerSample of 8 is not supported"},
      {ZAUDIO_WAV, Wav(0, 48000, 16, {}), "nNumChannels of 0 is not supported"},
      {ZAUDIO_LPCM, HdDvdLpcm(0, 0x09), "nSampleRate 48000, or nNumChannels 0"},
      {ZAUDIO_WAV, largeBext, "not able to find WAVEFORMATEX data"}};
  for (const auto& [type, source, line] : cases) {
    const LogCapture log;
    EXPECT_RESULT(Audio(type, source).Drain(), ORV_E_AUDIO_UNUSABLE) << line;
    EXPECT_THAT(log.Text(), HasSubstr(line));
  }
}

TEST(AudioSource, DoesNotTakeAFailedReadForTheEnd) {
  Audio audio(ZAUDIO_WAV, Wav(2, 48000, 16, Bytes(2'000'000)));
  // Set after Init, so the source starts normally and meets the failure in the middle of its
  // samples.
  audio.stream.failFrom = 1'500'000;
  EXPECT_RESULT(audio.Drain(), kHostFailure);
  EXPECT_FALSE(audio.source.IsOpen());
}

TEST(AudioSource, EndsPacksAtTheStopAndSyncTimes) {
  Audio ac3(ZAUDIO_AC3, Ac3());
  // With the first frame gone, two frames are left before the stop at 3 * 2880: 3584 bytes, 2013
  // in the first pack and 1571 in the second, which ends early. The source can still be asked for
  // more after that.
  ASSERT_OK(ac3.source.SkipFrame());
  ac3.source.StopAt(kStartPts + 3 * 2880);
  ASSERT_OK(ac3.Next());
  EXPECT_FALSE(ac3.source.HasStopped() || ac3.source.MaySkipLeadingFrames());
  ASSERT_OK(ac3.Next());
  EXPECT_TRUE(ac3.source.HasStopped());
  EXPECT_EQ(ac3.packs[1].payload.size(), 2 * 1792 - 2013U);
  // The origin is subtracted from the stamps written from now on, so the fourth frame gets 3 *
  // 2880 without kStartPts.
  ac3.source.SetPtsOrigin(kStartPts);
  ASSERT_OK(ac3.Next());
  EXPECT_EQ(ac3.packs[2].pts, 3 * 2880U);

  Audio mp2(ZAUDIO_MPEG, Mp2());
  // The VOBU starts one tick after the second frame, so the third is the first that belongs to it
  // and has to begin a pack. The second pack therefore ends after 2 * 1152 - 2017 = 287 bytes.
  mp2.source.BeginVobu(kStartPts + 2160 + 1);
  ASSERT_RESULT(mp2.Drain(), S_FALSE);
  EXPECT_EQ(mp2.packs[1].payload.size(), 2 * 1152 - 2017U);
  EXPECT_EQ(mp2.packs[2].payload.size(), 2020U);
  EXPECT_EQ(mp2.packs[2].pts, kStartPts + 2 * 2160);
}

TEST(AudioSource, TellsEarlierVobusWhereTheirAudioLies) {
  Audio audio(ZAUDIO_DTS, DtsFrames(20));
  // Each gives A_SYNCA of a VOBU with that many packs, then the back count and offset of each mark.
  const auto vobu = [&](uint32_t startPts, uint32_t packs) {
    audio.source.BeginVobu(startPts);
    // Marks are resolved right after the pack that may answer them, while its position in the VOBU
    // is known. NextSyncMark comes last, as it moves on to the next VOBU.
    for (uint32_t sector = 1; sector <= packs; ++sector) {
      Must(audio.Next());
      audio.source.ResolveSyncMarks(sector * kSectorBytes);
    }
    std::vector<AudioSyncMark> marks;
    audio.source.CollectSyncMarks(&marks);
    std::vector<uint32_t> values = {audio.source.CurrentSyncOffset()};
    for (const AudioSyncMark& mark : marks) {
      values.insert(values.end(), {mark.backCount, mark.sectorOffset});
    }
    audio.source.NextSyncMark();
    return values;
  };
  // A pack holds two frames, 1920 ticks, so pack n begins at n * 1920. This VOBU gets packs 0 to 2
  // and wants pack 1, which lies in sector 2.
  EXPECT_THAT(vobu(kStartPts + 1920, 3), ElementsAre(2));
  EXPECT_THAT(vobu(kStartPts + 2 * 1920, 0), ElementsAre(0)) << "its audio has gone already";
  EXPECT_THAT(vobu(kStartPts + 4 * 1920, 0), ElementsAre(0));
  EXPECT_THAT(vobu(kStartPts + 5 * 1920, 1), ElementsAre(0));
  // Packs 4 and 5 arrive here, in sectors 1 and 2. They answer the VOBU two back, which waits for
  // 4 * 1920, and the one before this, which waits for 5 * 1920. The audio of this VOBU itself
  // comes in the next call.
  EXPECT_THAT(vobu(kStartPts + 6 * 1920, 2), ElementsAre(0, 2, 1, 1, 2));
  EXPECT_THAT(vobu(kStartPts + 7 * 1920, 2), ElementsAre(2, 1, 1));
}

TEST(AudioSource, FollowsTheTimeStampsOfAProgramStream) {
  // Its packets end with a frame, which makes it easy to take a time stamp for the wrong one.
  const auto from = [](uint32_t pts) {
    Audio audio(ZAUDIO_DTS, DtsFrames(120));
    // A start later than kStartPts makes this difference wrap around; subtracting it in 32 bits
    // still gives stamps that begin at `pts`.
    audio.source.SetPtsOrigin(kStartPts - pts);
    return audio.ProgramStream();
  };
  constexpr uint32_t kLength = 120 * 960;
  // Each part is 60 packs long. The second starts 9000 ticks later than the first ends, and the
  // third goes back to 5000, so packs 60 and 120 are where the time line jumps.
  const Bytes source = Join({from(5000), from(5000 + kLength + 9000), from(5000)});
  const LogCapture log;
  Audio audio(ZAUDIO_DTS, source, {.useSourcePts = true});
  ASSERT_RESULT(audio.Drain(), S_FALSE);
  EXPECT_EQ(audio.packs[59].pts, kStartPts + kLength - 1920);
  EXPECT_EQ(audio.packs[60].pts, kStartPts + kLength + 9000) << "a pause is kept";
  EXPECT_EQ(audio.packs[121].pts, kStartPts + 2 * kLength + 9000 + 1920) << "a new start is not";
  EXPECT_THAT(log.Text(), HasSubstr("discrepancy 9000 compensated"));
  EXPECT_THAT(log.Text(), Not(HasSubstr("discrepancy -")));
}

}  // namespace
}  // namespace orvalt::test
