// The tracks of Video CDs and Super Video CDs: multiplexed anew, or copied as they are.
#include <gmock/gmock.h>

#include "support/cd_packs.h"
#include "support/command.h"
#include "support/header_builder.h"
#include "support/vcd_host.h"

namespace orvalt::test {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr uint8_t kVideo = 0xE0;
constexpr uint8_t kAudio = 0xC0;
// Empty sectors between the start of a track and its first pack.
constexpr uint32_t kMargin = 30;
// The sequence end code, which the multiplexer puts once after the last picture.
const Bytes kEndCode = {0, 0, 1, 0xB7};

/// The sector of an entry, from the BCD address in ENTRIES.
uint32_t EntrySector(const CdImage& image, size_t entry) {
  // Entries take four bytes each, of which the last three are minutes, seconds and sectors.
  const Bytes address = BytesAt(image, 151, 13 + 4 * entry, 3);
  const auto number = [&](size_t i) { return address[i] / 16 * 10U + address[i] % 16; };
  // Disc addresses begin at 00:02:00 for sector 0, which is why 150 is taken off. The address
  // 00:08:15 gives 8 * 75 + 15 - 150 = 465.
  return (number(0) * 60 + number(1)) * 75 + number(2) - 150;
}

/// The pictures before the sequence header that begins in `sector`.
size_t PicturesBefore(const CdPacks& track, uint32_t sector) {
  const Bytes video = track.Elementary(kVideo);
  size_t offset = 0;
  for (const CdPacket& packet : track.Packets(kVideo)) {
    // Headers are looked for in the joined video and not in the payload, so one whose start code
    // is split between two packets is still found. Packets of other sectors only move `offset` on.
    for (const size_t header : StartCodesIn(packet.sector == sector ? video : Bytes(), 0xB3)) {
      // The header counts for the packet that holds its first byte.
      if (header < offset || header >= offset + packet.payload.size()) continue;
      return StartCodesIn(std::span(video).first(header), 0x00).size();
    }
    offset += packet.payload.size();
  }
  throw std::runtime_error("no sequence header begins in the sector");
}

/// The time stamp of the first packet of `streamId`, from `from` on, in an MPEG-1 program stream
/// that has one; and where it lies.
std::pair<uint64_t, size_t> FirstStamp(const Bytes& stream, uint8_t streamId, size_t from = 0) {
  for (const size_t packet : StartCodesIn(stream, streamId)) {
    if (packet < from) continue;
    // The stamp follows the start code and the length, 4 + 2 bytes, but stuffing and a buffer size
    // of two bytes may come before it.
    size_t stamp = packet + 6;
    while (stream[stamp] == 0xFF) ++stamp;    // stuffing
    if (stream[stamp] >> 6 == 1) stamp += 2;  // the buffer's size
    // A high nibble of 2 stands for a PTS, and 3 for a PTS with a DTS after it. Below that the
    // packet has no stamp, and the search goes on with the next one.
    if (stream[stamp] >> 4 < 2) continue;
    const auto bits = [&](size_t byte, int shift) {
      return uint64_t{stream[stamp + byte]} >> shift;
    };
    // The 33 bits lie in five bytes, in groups of 3, 15 and 15 that each end with a marker bit.
    // The shifts by one drop the markers. Byte 1 therefore holds bits 29 to 22, which the tests
    // with damaged stamps rely on.
    return {
        (bits(0, 1) & 7) << 30 | bits(1, 0) << 22 | bits(2, 1) << 15 | bits(3, 0) << 7 | bits(4, 1),
        stamp};
  }
  throw std::runtime_error("the stream has no time stamp");
}

/// When each audio frame of a track begins, as its packets' stamps tell.
std::vector<std::pair<size_t, double>> AudioFrameTimes(const CdPacks& track) {
  std::vector<std::pair<size_t, double>> frames;  // where each begins in the audio, and when
  size_t offset = 0;
  size_t next = 0;  // where the next frame begins
  const Bytes audio = track.Elementary(0xC0);
  for (const CdPacket& packet : track.Packets(0xC0)) {
    bool stamped = packet.pts.has_value();
    // Runs over the frames that begin in this packet. A frame may end in a later one, so `next`
    // can lie beyond the packet, and packets in which no frame begins add nothing.
    for (; next < offset + packet.payload.size() && next + 4 <= audio.size();) {
      const AudioFrameSize frame = AudioFrameAt(audio, next);
      // A packet's stamp belongs to the first frame that begins in it, so `stamped` is used up
      // there. The frames after it are counted on from their predecessor. The first frame of the
      // track needs a stamp, as it has none before it.
      const double time =
          std::exchange(stamped, false) ? double(*packet.pts) : frames.back().second + frame.ticks;
      frames.emplace_back(next, time);
      next += frame.bytes;
    }
    offset += packet.payload.size();
  }
  return frames;
}

// The mux rate is in units of 50 bytes a second: 3528 is 75 sectors of 2352 bytes. The start delay
// is the first DTS in ticks of 90 kHz, so 32000 is 0.36 s. Zero `audioSeconds` means a title
// without audio.
struct RemuxCase {
  const char* name;
  CdKind kind;
  Tv tv;
  const char* videoOptions;
  int audioSeconds;
  const char* audioOptions;
  uint32_t muxRate;
  uint32_t startDelay;
};

class VcdRemux : public testing::TestWithParam<RemuxCase> {};

TEST_P(VcdRemux, GivesBackItsSourcesInTime) {
  const RemuxCase& test = GetParam();
  const uint32_t pictureTicks = test.tv == Tv::kPal ? 3600 : 3003;
  const std::string video = CdVideo(test.kind, test.tv, 2, test.videoOptions);
  const std::string audio =
      test.audioSeconds ? Tone("mp2", test.audioSeconds, test.audioOptions) : "";
  const LogCapture log;
  const VcdHost host(test.kind);
  ASSERT_OK(host.AddTitle({video}, audio));
  const CdImage image = host.Build();
  EXPECT_TRUE(image.CheckSectors());
  EXPECT_THAT(log.Text(), HasSubstr("Title 1 uses AV Re-Mux"));
  // The multiplexers' messages begin with their class names, so this expects that they had nothing
  // to report.
  EXPECT_THAT(log.Text(), Not(HasSubstr("CZ")));

  const CdPacks track = CdPacks::OfTitle(image, 1);
  EXPECT_TRUE(track.CheckDecoding());
  EXPECT_EQ(track.Packets(kVideo)[0].muxRate, test.muxRate);
  EXPECT_EQ(track.Packets(kVideo)[0].dts, test.startDelay);
  EXPECT_EQ(StartCodesIn(track.Stream(), 0xB9).size(), 1U);

  const std::string path = host.folder.Write("track.mpg", track.Stream());
  EXPECT_EQ(DecodeErrors(path), "");
  // The video comes back byte for byte, with an end code added that the source does not have.
  EXPECT_TRUE(SameBytes(Extract(path, "-map 0:v -c copy -f rawvideo"),
                        Joined({LoadBytes(video), kEndCode})));
  if (audio.empty()) return;
  EXPECT_TRUE(SameBytes(Extract(path, "-map 0:a -c copy -f mp2"), LoadBytes(audio)));
  // The first six packs of the track carry no audio.
  EXPECT_EQ(track.Packets(kAudio)[0].sector, image.TrackStarts()[1] + kMargin + 6);
  // The audio starts one picture after the first picture's decoding time. PAL with a delay of
  // 32000 gives 35600.
  EXPECT_EQ(track.Packets(kAudio)[0].pts, test.startDelay + pictureTicks);
}

constexpr const char* kStandardAudio = "-ar 44100 -b:a 224k";
// The expected rates are whole sectors a second where the stream is not a full-speed one: 5644 is
// 120 sectors of 2352 bytes, and 2116 is 45. The 6972 of a Super Video CD is 150 packs of 2324
// bytes.
const RemuxCase kRemuxCases[] = {
    {"VcdNtsc", CdKind::kVcd, Tv::kNtsc, "", 2, kStandardAudio, 3528, 32000},
    {"VcdPalLongAudio", CdKind::kVcd, Tv::kPal, "", 3, kStandardAudio, 3528, 32000},
    {"VcdSilent", CdKind::kVcd, Tv::kNtsc, "", 0, "", 3057, 32000},
    // The encoder fills its VBV before the first picture, for longer than the smallest delay.
    {"VcdSlowDetailed", CdKind::kVcd, Tv::kNtsc,
     "-b:v 600k -minrate 600k -maxrate 600k -vf noise=alls=30:allf=t", 2, kStandardAudio, 2116,
     49152},
    {"VcdFast", CdKind::kVcd, Tv::kNtsc, "-b:v 2M -minrate 2M -maxrate 2M -bufsize 600k", 1,
     "-b:a 192k", 5644, 48000},
    {"VcdTinyPictures", CdKind::kVcd, Tv::kNtsc, "-minrate 0 -vf drawbox=t=fill", 2, kStandardAudio,
     3528, 32000},
    {"SvcdNtsc", CdKind::kSvcd, Tv::kNtsc, "", 2, kStandardAudio, 6972, 68813},
    {"SvcdPalSilent", CdKind::kSvcd, Tv::kPal, "", 0, "", 6972, 68813},
    // The header's peak rate is beyond the disc, the pictures' rate is not.
    {"SvcdPeakBeyondTheDisc", CdKind::kSvcd, Tv::kPal, "-maxrate 9M", 1, "-b:a 192k", 6972, 54000},
    // Frames of the highest rates fill the audio buffer in less than the lead.
    {"VcdAudioAt384", CdKind::kVcd, Tv::kPal, "", 2, "-b:a 384k", 3998, 32000},
    {"SvcdAudioAt320", CdKind::kSvcd, Tv::kNtsc, "", 2, "-b:a 320k", 6972, 68813},
    {"SvcdAudioAt384", CdKind::kSvcd, Tv::kPal, "", 2, "-b:a 384k", 6972, 68813},
    // The encoder plans on a full VBV at the first picture, which takes longer than the delay.
    {"SvcdFullVbvAtStart", CdKind::kSvcd, Tv::kNtsc,
     "-b:v 1200k -maxrate 1200k -rc_init_occupancy 1835008 -vf noise=alls=30:allf=t", 2,
     kStandardAudio, 6972, 137626},
};
INSTANTIATE_TEST_SUITE_P(, VcdRemux, testing::ValuesIn(kRemuxCases),
                         [](const auto& test) { return test.param.name; });

TEST(VcdTrack, BeginsWithSystemHeadersAndMarksEachSector) {
  const VcdHost host(CdKind::kVcd);
  ASSERT_OK(host.AddTitle({CdVideo(CdKind::kVcd, Tv::kNtsc)}, CdAudio()));
  const CdImage image = host.Build();
  // The track takes 300 sectors, four seconds of disc, though its video lasts only two.
  ASSERT_EQ(image.TrackStarts(), (std::vector<uint32_t>{0, 465}));
  EXPECT_EQ(image.SectorCount(), 465U + 300 + 15);

  const uint32_t first = 465 + kMargin;
  // The rate lies between two marker bits: 0x801B91 without them is 0xDC8, or 3528. The padding
  // packet fills the sector: it begins at byte 27, and 27 + 6 + 0x8F3 = 2324.
  EXPECT_TRUE(SameBytes(BytesAt(image, first, 0, 34),
                        Bytes{0,    0,    1,    0xBA, 0x21, 0,    1,   0, 1,  // SCR 0
                              0x80, 0x1B, 0x91,                               // 3528
                              0,    0,    1,    0xBB, 0,    9,                //
                              0x80, 0x1B, 0x91, 0x01, 0xE1, 0xFF,  // constrained, one video
                              0xE0, 0xE0, 46,                      //
                              0,    0,    1,    0xBE, 0x08, 0xF3, 0x0F}));
  // The system header's fields for audio follow the rate, which the second sector repeats. Its
  // padding begins at byte 27 of the pack too, and 27 + 6 + 0x8DF = 2304.
  EXPECT_TRUE(SameBytes(BytesAt(image, first + 1, 21, 12),
                        Bytes{0x05, 0xE0, 0xFF, 0xC0, 0xC0, 32,  // constrained, one audio
                              0, 0, 1, 0xBE, 0x08, 0xDF}));      // up to byte 2304
  const auto packs = uint32_t(CdPacks::OfTitle(image, 1).Stream().size() / kCdPackBytes);
  using Subheader = CdImage::Subheader;
  EXPECT_EQ(image.SubheaderOf(first - 1), (Subheader{1, 0, 0x60, 0}));
  EXPECT_EQ(image.SubheaderOf(first), (Subheader{1, 1, 0x62, 0x0F}));
  EXPECT_EQ(image.SubheaderOf(first + 1), (Subheader{1, 1, 0x64, 0x7F}));
  EXPECT_EQ(image.SubheaderOf(first + packs - 2), (Subheader{1, 1, 0x60, 0}));
  EXPECT_EQ(image.SubheaderOf(first + packs - 1), (Subheader{1, 1, 0x65, 0x7F}));
  // The track closes with 45 empty sectors, of which the last has the end-of-file bit 0x80 in its
  // submode.
  EXPECT_EQ(image.SubheaderOf(first + packs + 44), (Subheader{1, 0, 0xE0, 0}));
}

TEST(VcdTrack, GivesEveryGopASequenceHeaderAndKeepsOneEndCode) {
  const Bytes video = LoadBytes(CdVideo(CdKind::kSvcd, Tv::kNtsc));
  const auto headers = StartCodesIn(video, 0xB3);
  const auto gops = StartCodesIn(video, 0xB8);
  Bytes source = video;
  // The insertion comes first because it lies further back: it leaves the offsets of the second
  // header and its GOP valid for the erasure.
  source.insert(source.begin() + headers[2], kEndCode.begin(), kEndCode.end());
  source.erase(source.begin() + headers[1], source.begin() + gops[1]);
  // Leading zeros and a final end code complete the changes. All have to vanish from the track:
  // what comes out is the untouched video with one end code.
  source = Joined({Bytes(7, 0), source, kEndCode});

  const VcdHost host(CdKind::kSvcd);
  ASSERT_OK(host.AddTitle({host.folder.Write("source.m2v", source)}));
  const CdPacks track = CdPacks::OfTitle(host.Build(), 1);
  EXPECT_TRUE(SameBytes(track.Elementary(kVideo), Joined({video, kEndCode})));
  for (const CdPacket& packet : track.Packets(kVideo)) {
    // A sequence header has to be the first thing in its packet, so that a player can start
    // reading at that sector.
    EXPECT_THAT(StartCodesIn(packet.payload, 0xB3), testing::Each(0U));
  }
}

TEST(VcdTrack, CopiesAReadyStreamUnlessToldToRemultiplexIt) {
  for (const CdKind kind : {CdKind::kVcd, CdKind::kSvcd}) {
    LogCapture log;
    const std::string stream = CdStream(kind);
    const VcdHost host(kind);
    ASSERT_OK(host.AddTitle({stream}));
    // The same stream again, multiplexed anew, to be compared with the copy in title 1.
    ASSERT_OK(host.AddTitle({stream}, "", {EntryAt(0)}, ZVCD_TITLE_REMUX));
    const CdImage image = host.Build();
    const Bytes source = LoadBytes(stream);
    EXPECT_THAT(log.Text(), HasSubstr("Title 1 uses original"));
    EXPECT_THAT(log.Text(), Not(HasSubstr("CZ")));
    EXPECT_TRUE(
        SameBytes(image.UserData(465 + kMargin, uint32_t(source.size() / kCdPackBytes)), source));

    const CdPacks original = CdPacks::OfTitle(image, 1);
    const CdPacks remuxed = CdPacks::OfTitle(image, 2);
    // The two tracks may start at different times, so only the distance between their first audio
    // and video stamps can be compared.
    const auto audioLag = [](const CdPacks& track) {
      return *track.Packets(kAudio)[0].pts - *track.Packets(kVideo)[0].pts;
    };
    EXPECT_TRUE(remuxed.CheckDecoding());
    EXPECT_EQ(audioLag(remuxed), audioLag(original));
    EXPECT_TRUE(SameBytes(remuxed.Elementary(kAudio), original.Elementary(kAudio)));
    EXPECT_TRUE(
        SameBytes(remuxed.Elementary(kVideo), Joined({original.Elementary(kVideo), kEndCode})));

    // The build flag does for every title what the title flag does for one, so title 1 now equals
    // title 2 of the image before.
    EXPECT_TRUE(
        SameBytes(CdPacks::OfTitle(host.Build(ZVCD_BUILD_REMUX), 1).Stream(), remuxed.Stream()));
    EXPECT_THAT(log.Text(), HasSubstr("VCD with forced AV Re-Mux"));
  }
}

TEST(VcdTrack, TakesATrackBackAsCdxaFileOrWithShortAudioPacks) {
  const VcdHost host(CdKind::kVcd);
  const std::string video = CdVideo(CdKind::kVcd, Tv::kNtsc);
  ASSERT_OK(host.AddTitle({video}, CdAudio()));
  const CdImage first = host.Build();
  const Bytes stream = CdPacks::OfTitle(first, 1).Stream();

  // As a disc shows its track: the margins too, whose sectors carry no pack.
  const std::string riff = std::string("RIFF????CDXAfmt ") + std::string(28, '\0');
  Bytes cdxa(riff.begin(), riff.end());
  Bytes packed;
  const uint32_t packs = uint32_t(stream.size() / kCdPackBytes);
  for (uint32_t sector = 465; sector < 465 + kMargin + packs + 45; ++sector) {
    cdxa.insert(cdxa.end(), first.RawSector(sector).begin(), first.RawSector(sector).end());
    if (sector < 465 + kMargin || sector >= 465 + kMargin + packs) continue;
    // Audio packs use 2304 of the 2324 bytes, and the packed file leaves out the rest. The first
    // two packs hold the system headers and stay whole, though the second is marked as audio.
    const bool isAudio = first.SubheaderOf(sector).coding == 0x7F && sector > 465 + kMargin + 1;
    packed = Joined({packed, BytesAt(first, sector, 0, isAudio ? 2304 : kCdPackBytes)});
  }
  const std::string cdxaFile = host.folder.Write("avseq.dat", cdxa);
  const LogCapture log;
  // A whole track in a CDXA file is copied even with the flag that asks for a new multiplex, as
  // the log shows for title 2.
  ASSERT_OK(host.AddTitle({cdxaFile}, "", {EntryAt(0)}, ZVCD_TITLE_REMUX));
  ASSERT_OK(host.AddTitle({host.folder.Write("packed.mpg", packed)}));
  // Two files cannot be copied as one stream, so this title is multiplexed.
  ASSERT_OK(host.AddTitle({cdxaFile, cdxaFile}));
  const CdImage image = host.Build();
  for (const size_t title : {2, 3}) {
    EXPECT_THAT(log.Text(), HasSubstr("Title " + std::to_string(title) + " uses original"));
    EXPECT_TRUE(SameBytes(CdPacks::OfTitle(image, title).Stream(), stream));
  }
  EXPECT_THAT(log.Text(), HasSubstr("Title 4 uses AV Re-Mux"));
  const CdPacks joined = CdPacks::OfTitle(image, 4);
  const Bytes audio = LoadBytes(CdAudio());
  EXPECT_TRUE(
      SameBytes(joined.Elementary(kVideo), Joined({LoadBytes(video), LoadBytes(video), kEndCode})));
  EXPECT_TRUE(SameBytes(joined.Elementary(kAudio), Joined({audio, audio})));
}

TEST(VcdTrack, CarriesTheAudioStreamThatTheHostChose) {
  const std::string ready = CdStream(CdKind::kVcd);
  const std::string second = Tone("mp2", 2, "-ar 44100 -b:a 224k -af volume=0.5");
  const std::string stream =
      MakeMedia("two-audio.mpg", "-i " + Quote(ready) + " -i " + Quote(second) +
                                     " -map 0:v -map 0:a -map 1:a -c copy -f mpeg");
  const VcdHost host(CdKind::kVcd);
  // The list of files ends with an empty name: the zero added here ends the first name, and the
  // string's own terminator ends the list.
  const std::string names = stream + '\0';
  const ZVCD_ENTRY entry = EntryAt(0);
  for (const uint8_t chosen : {0, 1}) {
    const ZVCD_TITLE title = {.pszVideoFiles = names.c_str(),
                              .nNumEntries = 1,
                              .pEntries = &entry,
                              .nFlags = ZVCD_TITLE_REMUX,
                              .nAudioStream = uint8_t(ZVCD_AUDIO_STREAM_CHOSEN | chosen)};
    ASSERT_OK(host->AddTitle(&title));
  }
  const CdImage image = host.Build();
  EXPECT_TRUE(SameBytes(CdPacks::OfTitle(image, 1).Elementary(kAudio),
                        Extract(ready, "-map 0:a -c copy -f mp2")));
  EXPECT_TRUE(SameBytes(CdPacks::OfTitle(image, 2).Elementary(kAudio), LoadBytes(second)));
}

TEST(VcdTrack, FollowsAGapInTheSourcesTimeButNotARestart) {
  // Long enough that the reader has moved the video that it holds, and its time stamps, before
  // the clips meet.
  const std::string stream = CdStream(CdKind::kVcd, 5);
  const auto startingAt = [&](const std::string& seconds) {
    return MakeMedia("shifted.mpg",
                     "-i " + Quote(stream) + " -an -c copy -f mpeg -output_ts_offset " + seconds);
  };
  const LogCapture log;
  VcdHost host(CdKind::kVcd);
  host.untimedTitles = {1};  // its gap stays
  // The first clip runs from 1 to about 6 seconds, so the second begins some 1.006 s late. That is
  // rounded to whole pictures: 30 * 3003 = 90090 ticks.
  ASSERT_OK(host.AddTitle({startingAt("1"), startingAt("7.006")}));
  // Here the source's time falls back to its start at the join, which has to add no gap.
  ASSERT_OK(host.AddTitle({stream, stream}));
  const CdImage image = host.Build();

  EXPECT_THAT(log.Text(),
              HasSubstr("CZvcdMpeg1Mux: PTS discrepancy 90090 (30 frames) compensated"));
  const CdPacks joined = CdPacks::OfTitle(image, 2);
  const auto lastDts = [](const CdPacks& track) {
    uint64_t dts = 0;
    // Packets without a DTS keep the last one found.
    for (const CdPacket& packet : track.Packets(kVideo)) dts = packet.dts.value_or(dts);
    return dts;
  };
  // Both titles hold the same pictures, so their last decoding times differ by just the gap.
  EXPECT_EQ(lastDts(CdPacks::OfTitle(image, 1)), lastDts(joined) + 90090);
  EXPECT_TRUE(joined.CheckDecoding());
  EXPECT_EQ(joined.Elementary(kAudio).size(),
            2 * Extract(stream, "-map 0:a -c copy -f mp2").size());
}

TEST(VcdTrack, WarnsOfPicturesThatASingleSpeedPlayerGetsLate) {
  const LogCapture log;
  const VcdHost host(CdKind::kVcd);
  ASSERT_OK(host.AddTitle({CdVideo(CdKind::kVcd, Tv::kNtsc)}, CdAudio()));
  ASSERT_OK(host.AddTitle(
      {CdVideo(CdKind::kVcd, Tv::kNtsc, 2, "-b:v 2M -minrate 2M -maxrate 2M -bufsize 600k")},
      Tone("mp2", 2, "-b:a 192k")));
  host.Build();
  // The first title's mux rate of 3528 is just what a single-speed player delivers. The second
  // needs 120 * 2352 * 8 = 2.26 Mbit/s, against 75 * 2352 * 8 = 1.41.
  EXPECT_THAT(log.Text(), Not(HasSubstr("*Warning: Title 1")));
  // 120 sectors a second of 2352 bytes, and 75.
  EXPECT_THAT(log.Text(), HasSubstr("*Warning: Title 2 needs a mux rate of 2.26 Mbit/s; at the "
                                    "disc's 1.41 Mbit/s, "));
  EXPECT_THAT(log.Text(),
              HasSubstr(" of its 60 pictures arrive after their decoding time, the latest by "));
}

TEST(VcdTrack, TakesAWildJumpOfTheSourcesClockForANewClock) {
  const std::string stream = CdStream(CdKind::kVcd);
  const VcdHost reference(CdKind::kVcd);
  // An undamaged run gives the track that the damaged sources have to match byte for byte.
  ASSERT_OK(reference.AddTitle({stream}));
  const Bytes track = CdPacks::OfTitle(reference.Build(ZVCD_BUILD_REMUX), 1).Stream();

  // The first time stamp of a video packet from halfway on.
  const Bytes source = LoadBytes(stream);
  const size_t stamp = FirstStamp(source, kVideo, source.size() / 2).second;
  // Bit 28 moves the time by 2^28 / 90000 s, some 50 minutes, and bit 29 by twice that. Each run
  // damages a fresh copy.
  for (const int bit : {28, 29}) {
    Bytes damaged = source;
    damaged[stamp + 1] ^= uint8_t(1 << (bit - 22));  // the byte of bits 29 to 22
    const LogCapture log;
    const VcdHost host(CdKind::kVcd);
    ASSERT_OK(host.AddTitle({host.folder.Write("damaged.mpg", damaged)}));
    EXPECT_TRUE(SameBytes(CdPacks::OfTitle(host.Build(ZVCD_BUILD_REMUX), 1).Stream(), track));
    EXPECT_THAT(log.Text(), HasSubstr("*Warning: CZvcdMpeg1Mux: source time starts anew"));
    EXPECT_THAT(log.Text(), Not(HasSubstr("discrepancy")));
  }
}

TEST(VcdTrack, TakesADamagedAudioStampInsideAFrameForNoJoin) {
  const std::string stream = CdStream(CdKind::kVcd);
  const VcdHost reference(CdKind::kVcd);
  ASSERT_OK(reference.AddTitle({stream}));
  const Bytes track = CdPacks::OfTitle(reference.Build(ZVCD_BUILD_REMUX), 1).Stream();

  // An audio packet from halfway on, whose payload begins inside a frame; its stamp jumps by 2^28
  // ticks, some 50 minutes, and the next one's back.
  Bytes damaged = LoadBytes(stream);
  const size_t stamp = FirstStamp(damaged, kAudio, damaged.size() / 2).second;
  damaged[stamp + 1] ^= uint8_t(1 << (28 - 22));  // the byte of bits 29 to 22
  const LogCapture log;
  const VcdHost host(CdKind::kVcd);
  ASSERT_OK(host.AddTitle({host.folder.Write("damaged.mpg", damaged)}));
  // The frames go on across the packet's border, so the stamp must not split one there: the track
  // is the same as without the damage.
  EXPECT_TRUE(SameBytes(CdPacks::OfTitle(host.Build(ZVCD_BUILD_REMUX), 1).Stream(), track));
  EXPECT_THAT(log.Text(), Not(HasSubstr("audio frame error")));
}

/// Expects the audio of each of the joined `clips`, each of its own tone, to begin in `track` at
/// its own distance to the clip's video, to within a frame. Clip `i`'s video is decoded from
/// `videoStarts[i]`, in ticks after the track's first picture.
void ExpectEachClipsAudioWithItsVideo(const CdPacks& track, const std::vector<std::string>& clips,
                                      const std::vector<double>& videoStarts) {
  const auto frames = AudioFrameTimes(track);
  const Bytes audio = track.Elementary(0xC0);
  const double firstPicture = double(FirstStamp(track.Stream(), 0xE0).first);
  // About 2351 ticks, or 26 ms. Frames cannot be cut, so a clip's audio can be off by up to one.
  constexpr double kFrameTicks = 1152.0 * 90000 / 44100;
  for (size_t i = 0; i < clips.size(); ++i) {
    const Bytes source = LoadBytes(clips[i]);
    // The distance may be negative, hence the conversion before the subtraction.
    const double ownDistance =
        double(FirstStamp(source, 0xC0).first) - double(FirstStamp(source, 0xE0).first);
    // Where the clip's audio begins in the track, found by its tone.
    const Bytes ownAudio = Extract(clips[i], "-map 0:a -c copy -f mp2");
    const auto begins =
        std::search(audio.begin(), audio.end(), ownAudio.begin(), ownAudio.begin() + 500);
    ASSERT_NE(begins, audio.end()) << i;
    // The audio has to begin exactly at a frame, or no time is known for it.
    const auto frame = std::ranges::find(frames, size_t(begins - audio.begin()),
                                         &std::pair<size_t, double>::first);
    ASSERT_NE(frame, frames.end()) << i;
    const double distance = frame->second - (firstPicture + videoStarts[i]);
    EXPECT_LE(std::abs(distance - ownDistance), kFrameTicks) << "clip " << i + 1;
  }
}

TEST(VcdTrack, KeepsTheAudioOfEachJoinedClipWithItsOwnVideo) {
  // Clips of 50 pictures, each of its own tone, whose audio runs longer than the video, or shorter.
  const auto clip = [](int tone, const char* audioSeconds) {
    // The video always lasts two seconds, so 2.07 s of audio run past it and 1.9 s end 0.1 s
    // before it.
    return MakeMedia("clip.mpg", "-f lavfi -i testsrc2=s=352x288:r=25:d=2 -f lavfi -i sine=f=" +
                                     std::to_string(tone) + ":r=44100:d=" + audioSeconds +
                                     " -threads 1 -c:v mpeg1video -g 15 -bf 2 -b:v 900k -minrate "
                                     "900k -maxrate 900k -bufsize 327680 -c:a mp2 -b:a 224k -ac 2 "
                                     "-f vcd");
  };
  const std::vector<std::string> clips = {clip(300, "2.07"), clip(400, "2.07"), clip(500, "1.9"),
                                          clip(600, "2.07")};
  const LogCapture log;
  const VcdHost host(CdKind::kVcd);  // and the decoder model allows the gap of a shortfall
  ASSERT_OK(host.AddTitle(clips));
  ExpectEachClipsAudioWithItsVideo(CdPacks::OfTitle(host.Build(), 1), clips,
                                   {0, 50 * 3600, 100 * 3600, 150 * 3600});
  EXPECT_THAT(log.Text(), HasSubstr(" frames at the end of file 1 run past its video, dropped"));
  EXPECT_THAT(log.Text(), HasSubstr("*Warning: CZvcdMpeg1Mux: the audio of file 3 ends 0."));
  EXPECT_THAT(log.Text(), HasSubstr(" s before its video, left as a gap"));
}

TEST(VcdTrack, PausesAJoinedClipForItsBufferToFillAsItWasEncoded) {
  // Video and audio of the preset fill the disc, and each clip's encoder began with a fuller
  // buffer than the clip before it leaves, so that a join costs time that the track has not got.
  const auto clip = [](int tone) {
    return MakeMedia("preset.mpg", "-f lavfi -i testsrc2=s=352x288:r=25:d=4 -f lavfi -i sine=f=" +
                                       std::to_string(tone) +
                                       ":r=44100:d=4 -threads 1 -target pal-vcd");
  };
  const std::vector<std::string> clips = {clip(300), clip(400), clip(500)};
  const LogCapture log;
  VcdHost host(CdKind::kVcd);
  host.videoPauses = {{1, 1}};
  ASSERT_OK(host.AddTitle(clips));
  const CdPacks track = CdPacks::OfTitle(host.Build(), 1);
  // The second clip still has the time that its first picture needs, and the pause is no gap in
  // the second clip's audio.
  EXPECT_THAT(log.Text(), Not(HasSubstr("file 2 begins")));
  EXPECT_THAT(log.Text(), Not(HasSubstr("left as a gap")));
  EXPECT_THAT(log.Text(), HasSubstr("*Warning: Title 1 pauses for 0.187 s where its file 3 "
                                    "begins, for the video buffer to fill as that file was "
                                    "encoded"));
  // Its sound pauses with its picture.
  ExpectEachClipsAudioWithItsVideo(track, clips, {0, 100 * 3600, 200 * 3600 + 16800});
}

TEST(VcdTrack, LogsTheDamageInASourceAndCarriesOn) {
  const Bytes stream = LoadBytes(CdStream(CdKind::kVcd));
  Bytes relabelled = stream;
  Bytes unmarked = stream;
  for (const size_t picture : StartCodesIn(stream, 0x00)) {
    // The picture type is three bits in the second byte after the start code, and 3 is a B
    // picture. Flipping the lowest of them makes it 2, a P picture. Both copies are changed at the
    // first B picture only.
    if ((stream[picture + 5] >> 3 & 7) != 3) continue;
    relabelled[picture + 5] ^= 1 << 3;  // a B picture becomes a P picture without a DTS
    unmarked[picture + 3] = 0xB2;       // or user data, so that its PTS finds no picture
    break;
  }
  // The zeros between the two pieces are no audio frame. They are logged but still carried, as the
  // last comparison shows.
  const Bytes audio = Joined({LoadBytes(CdAudio()), Bytes(100, 0), LoadBytes(CdAudio())});

  const LogCapture log;
  VcdHost host(CdKind::kVcd);
  host.untimedTitles = {1, 2};
  ASSERT_OK(host.AddTitle({host.folder.Write("relabelled.mpg", relabelled)}));
  ASSERT_OK(host.AddTitle({host.folder.Write("unmarked.mpg", unmarked)},
                          host.folder.Write("gap.mp2", audio)));
  const CdImage image = host.Build(ZVCD_BUILD_REMUX);
  EXPECT_THAT(log.Text(), HasSubstr("CZvcdMpeg1Mux: source frame type mismatch at src_pts"));
  EXPECT_THAT(log.Text(), HasSubstr("CZvcdMpegMux: source PTS skipped"));
  EXPECT_THAT(log.Text(), HasSubstr("CZvcdMpegMux: audio frame error"));
  EXPECT_TRUE(SameBytes(CdPacks::OfTitle(image, 2).Elementary(kAudio), audio));
}

TEST(VcdTrack, PutsEntriesOnTheNearestGop) {
  const VcdHost host(CdKind::kVcd);
  // GOPs begin at pictures 0, 13, 28, 43 and 58 of 60.
  ASSERT_OK(host.AddTitle({CdStream(CdKind::kVcd)}, "",
                          {EntryAt(0), EntryAt(20), EntryAt(36), EntryAt(59)}));
  for (const uint32_t flags : {0U, uint32_t{ZVCD_BUILD_REMUX}}) {
    const CdImage image = host.Build(flags);
    const CdPacks track = CdPacks::OfTitle(image, 1);
    // The first entry is the start of the track itself, margin included, and not the sector of its
    // first GOP.
    EXPECT_EQ(EntrySector(image, 0), image.TrackStarts()[1]);
    EXPECT_EQ(PicturesBefore(track, EntrySector(image, 1)), 13U);
    EXPECT_EQ(PicturesBefore(track, EntrySector(image, 2)), 43U);
    EXPECT_EQ(PicturesBefore(track, EntrySector(image, 3)), 58U);
  }
  // Pictures count from 0, so 60 is one past the last. The title is accepted, and the build finds
  // the mistake.
  ASSERT_OK(host.AddTitle({CdStream(CdKind::kVcd)}, "", {EntryAt(0), EntryAt(60)}));
  EXPECT_RESULT(host.TryBuild(), ORV_E_BAD_REFERENCE);
  EXPECT_FALSE(Exists(host.imagePath));
}

TEST(VcdTrack, CountsAPairOfFieldsAsOnePicture) {
  // Relabelled as fields, 50 PAL pictures last one second, and so need twice the bit rate.
  Bytes video = LoadBytes(CdVideo(CdKind::kSvcd, Tv::kPal, 2, "-bf 0 -g 10 -b:v 1000k"));
  int fields = 0;
  for (const size_t at : StartCodesIn(video, 0xB5)) {
    // An extension with the number 8 describes the coding of a picture. The two lowest bits of its
    // third byte give the structure, 1 for a top field, 2 for a bottom field, 3 for a frame. The
    // counter makes them alternate between 1 and 2.
    if (video[at + 4] >> 4 == 8) video[at + 6] = uint8_t((video[at + 6] & ~3) | (1 + fields++ % 2));
  }
  const LogCapture log;
  VcdHost host(CdKind::kSvcd);
  host.untimedTitles = {1, 2};  // each field has a temporal reference of its own
  ASSERT_OK(host.AddTitle({host.folder.Write("fields.m2v", video)}));
  ASSERT_OK(
      host.AddTitle({host.folder.Write("fields.mpg", CdPacks::OfTitle(host.Build(), 1).Stream())}));
  const Bytes tracksFile = BytesAt(host.Build(), 186, 8, 11);
  EXPECT_THAT(log.Text(), HasSubstr("Title 2 uses original"));
  EXPECT_TRUE(SameBytes(tracksFile, Bytes{1, 0, 2,           // two tracks
                                          0, 1, 0, 0, 1, 0,  // of 00:01:00
                                          0x1C, 0x1C}));     // PAL, silent
}

TEST(VcdTrack, RefusesSourcesThatDoNotFit) {
  const std::string video = CdVideo(CdKind::kVcd, Tv::kNtsc);
  const VcdHost host(CdKind::kVcd);
  EXPECT_RESULT(host.AddTitle({video}, "", {}), ORV_E_ENTRY_LIST);
  // The first entry has to be picture 0.
  EXPECT_RESULT(host.AddTitle({video}, "", {EntryAt(1)}), ORV_E_ENTRY_LIST);
  EXPECT_RESULT(host.AddTitle({host.folder / "missing"}), ORV_E_VIDEO_UNUSABLE);
  EXPECT_RESULT(host.AddTitle({video}, Tone("ac3")), ORV_E_AUDIO_UNUSABLE);
  EXPECT_RESULT(VcdHost(CdKind::kSvcd).AddTitle({video}), ORV_E_VIDEO_UNUSABLE);

  Bytes brokenStream = LoadBytes(CdStream(CdKind::kVcd));
  // One byte more, 20 packs before the end, shifts all the packs after it. Adding the title
  // succeeds; the build meets the shift while it copies.
  brokenStream.insert(brokenStream.end() - 20 * kCdPackBytes, 0xFF);
  const struct {
    std::string path;
    HRESULT result;
    const char* logged;
  } cases[] = {
      {host.folder.Write("broken.mpg", brokenStream), ORV_E_NOT_PROGRAM_STREAM,
       "*Error: CVcdPsPassThrough: after "},
      {CdVideo(CdKind::kVcd, Tv::kNtsc, 1, "-r 24000/1001"), ORV_E_VIDEO_UNUSABLE,
       "*Error: CZvcdMpeg1Mux: the video is not at 25 or 29.97 pictures a second"},
      {host.folder.Write("huge.m1v", Joined({LoadBytes(video), Bytes(0x80000, 0xFF)})),
       ORV_E_VIDEO_UNUSABLE, "source video buffer overflow"},
  };
  for (const auto& [path, result, logged] : cases) {
    ASSERT_OK(host->NewProject());
    ASSERT_OK(host.AddTitle({path}));
    // Begins after the title is added, so the text can only come from the build.
    const LogCapture log;
    EXPECT_RESULT(host.TryBuild(), result) << path;
    EXPECT_THAT(log.Text(), HasSubstr(logged));
    EXPECT_FALSE(Exists(host.imagePath));
  }

  // Pictures that need more than the disc delivers.
  const LogCapture log;
  const VcdHost svcd(CdKind::kSvcd);
  // 150 packs of 2324 bytes a second are 2.8 Mbit/s, well below the 5 asked for here.
  ASSERT_OK(svcd.AddTitle({CdVideo(CdKind::kSvcd, Tv::kPal, 3, "-b:v 5M -maxrate 9M")}));
  EXPECT_RESULT(svcd.TryBuild(), ORV_E_VIDEO_UNUSABLE);
  EXPECT_THAT(log.Text(), HasSubstr("CZsvdMpeg2Mux: the video needs more than 150 packs a second"));
  EXPECT_FALSE(Exists(svcd.imagePath));
}

}  // namespace
}  // namespace orvalt::test
