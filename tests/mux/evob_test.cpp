// What only HD DVD has: H.264 and VC-1, secondary video and the advanced stream.
#include "mux/mux_rig.h"
#include "support/synthetic_video.h"

namespace orvalt::test {
namespace {

using testing::ElementsAre;

Bytes Joined(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

MuxSettings AdvancedSettings() {
  MuxSettings settings = NtscSettings({.hdDvd = true});
  settings.advancedContent = true;
  return settings;
}

// Four groups of 15 pictures: 60 frames, about two seconds.
const Bytes kMainVideo = Mpeg2Stream(Repeat("SGIBBPBBPBBPBBPBB", 4));

TEST(Evob, CarriesH264ThatAnIndependentDecoderPlays) {
  MuxRig rig(
      {.timing = PlanStart(StartRule::kVideoVob, {.hdDvd = true, .hdPicture = true}, {}).timing,
       .video = {.codec = VideoCodec::kAvc, .hdDvd = true, .hdPicture = true}});
  const Bytes video = LoadBytes(H264Video(1));
  ASSERT_OK(rig.Build(video));
  const VobSet vob = rig.Finish();
  EXPECT_EQ(vob.Faults(), "");
  EXPECT_EQ(DecodeErrors(rig.path), "");
  // The multiplexer closes the main video with an end of sequence unit, NAL type 10, which the
  // source file lacks.
  EXPECT_TRUE(SameBytes(vob.Payload(kAvcVideoKey), Joined(video, {0, 0, 0, 1, 0x0A})));
  EXPECT_THAT(rig.VobuFrames(), ElementsAre(15, 15));
  // The encoder delays the output by two frames.
  EXPECT_THAT(StampsOf(vob, kAvcVideoKey),
              ElementsAre(std::pair(40406, 34400), std::pair(85451, 79445)));

  // The rate is the upper 22 bits of 0x049D43, 75600, in units of 50 bytes per second.
  const Bytes head = {0x04, 0x9D, 0x43, 0xF8,              // 30.24 Mbit/s
                      0x00, 0x00, 0x01, 0xBB, 0x00, 0x15,  // system header
                      0x82, 0x4E, 0xA1, 0x00, 0xE1, 0x7F,  // bounds
                      0xB9, 0xE7, 0x10, 0xB8, 0xC0, 0x40,  // video, audio
                      0xBD, 0xE6, 0x20, 0xBF, 0xE0, 0x0E, 0xFD, 0xE7, 0x10};
  EXPECT_TRUE(SameBytes(vob.Packs()[0].bytes.subspan(10, head.size()), head));
  // 0x6710 carries the buffer size 0x710 = 1808 KB, the same as 0xE710 behind 0xB9 in the system
  // header above.
  EXPECT_TRUE(SameBytes(vob.Packs()[1].bytes.subspan(33, 3), Bytes{0x1E, 0x67, 0x10}));
}

TEST(Evob, CarriesVc1InTheExtendedStream) {
  MuxRig rig(NtscSettings({.codec = VideoCodec::kVc1, .hdDvd = true}));
  const Bytes video = Vc1Stream("SGIPBBPBBPBBPBBSGIBBPBBPBBPBB");
  ASSERT_OK(rig.Build(video));
  const VobSet vob = rig.Finish();
  EXPECT_EQ(vob.Faults(), "");
  EXPECT_TRUE(SameBytes(vob.Payload(kVc1VideoKey), Joined(video, {0, 0, 1, 0x0A})));
  EXPECT_THAT(StampsOf(vob, kVc1VideoKey),
              ElementsAre(std::pair(kStartPts, kStartPts - kFrame),
                          std::pair(kStartPts + 15 * kFrame, kStartPts + 12 * kFrame)));
  // 924 KB, and the stream id extension.
  EXPECT_TRUE(SameBytes(vob.Packs()[1].bytes.subspan(33, 5), Bytes{0x1F, 0x63, 0x9C, 0x81, 0x55}));
  // The stream id extension costs 3 bytes in this packet too: 2048 - 14 - 9 - 3 = 2022.
  EXPECT_EQ(vob.Packs()[2].payload.size(), 2022U);
}

TEST(Evob, SendsEachButtonSetBeforeItStarts) {
  const HliData sets[] = {{.record = {.nStartFrame = 0, .nEndFrame = 20}},
                          {.record = {.nStartFrame = 20, .nEndFrame = 60}}};
  MuxRig rig(NtscSettings({.hdDvd = true}));
  rig.mux.SetHliSourceCount(1);
  rig.mux.Hli(0).Init(kStartPts, VideoStandard::k2997, sets);
  ASSERT_OK(rig.Build(kMainVideo));
  const VobSet vob = rig.Finish();
  EXPECT_EQ(vob.Faults(), "");
  const auto packs = vob.PacksOf(kHighlightKey);
  ASSERT_EQ(packs.size(), 10U);
  for (size_t i = 0; i < packs.size(); ++i) {
    // Five packs belong to a set, hence i / 5. They must arrive about 17000 ticks before its first
    // frame.
    EXPECT_NEAR(kStartPts + sets[i / 5].record.nStartFrame * kFrame - packs[i].scr, 17000, 500);
  }
  EXPECT_EQ(NumberAt(vob.Vobus().front().dsi, 674), 0x7FFFFFFFU);
}

TEST(Evob, InterleavesTheSegmentsOfSecondaryVideoByDecodingTime) {
  const std::string gop = "SGIBBPBB";
  const std::pair<StreamKey, Bytes> cases[] = {{kSecondaryMpegKey, Mpeg2Stream(gop + gop)},
                                               {kSecondaryVc1Key, Vc1Stream(gop + gop)}};
  for (const auto& [key, segment] : cases) {
    MemoryStream stream(segment);
    MuxRig rig(AdvancedSettings());
    const std::string path = rig.folder.Write("segment", segment);
    CVideoMuxSource& source = rig.mux.CreateSubVideoSource();
    source.SetParams(kStartPts, true, true);
    // One segment comes from a file and one from a stream, so both ways of reading are covered.
    // They start at frames 1 and 40 of different times: the first at 0, the second at 40, with
    // nothing between them after frame 11.
    source.AddFileSegment(path.c_str(), 1, 0);
    source.AddStreamSegment(&stream, 40);
    ASSERT_OK(source.Init());
    ASSERT_OK(rig.Build(kMainVideo));
    const VobSet vob = rig.Finish();
    EXPECT_EQ(vob.Faults(), "");
    EXPECT_TRUE(SameBytes(vob.Payload(key), Joined(segment, segment)));
    EXPECT_EQ(vob.Packs()[0].bytes[24], 0xE2);  // video_bound 2

    StampPairs expected;
    for (const uint32_t frame : {0, 6, 40, 46}) {
      expected.emplace_back(kStartPts + (frame + 2) * kFrame, kStartPts - kFrame + frame * kFrame);
    }
    EXPECT_EQ(StampsOf(vob, key), expected);
    const auto packs = vob.PacksOf(key);
    // The second segment continues the same stream and must not state the buffer size again.
    EXPECT_EQ(std::ranges::count(packs, true, &VobPack::hasBufferSize), 1);
    for (const VobPack& pack : packs) {
      if (!pack.dts) continue;
      EXPECT_NEAR(*pack.dts - pack.scr, source.StartDelay(), 500);
    }
    // A main VOBU lasts 15 frames, so the third covers frames 30 to 44 and holds the segment that
    // starts at 40. The DSI gives the sector of its first pack, which serves as index into the
    // packs. The second VOBU, frames 15 to 29, has no secondary video and stores 0.
    const Vobu& third = vob.Vobus().at(2);
    EXPECT_EQ(third.packs[NumberAt(third.dsi, 680, 2)].dts, expected[2].second);
    EXPECT_EQ(NumberAt(vob.Vobus().at(1).dsi, 680, 2), 0U);
  }
}

TEST(Evob, CarriesH264AsSecondaryVideo) {
  constexpr StreamKey kSecondaryAvcKey = kAvcVideoKey + 0x100;
  const std::string path = H264Video(1);
  MuxRig rig(AdvancedSettings());
  CVideoMuxSource& source = rig.mux.CreateSubVideoSource();
  source.SetParams(kStartPts, true, true);
  source.AddFileSegment(path.c_str(), 1, 0);
  ASSERT_OK(source.Init());
  EXPECT_EQ(source.StartDelay(), 30226U);  // two thirds of the time that its buffer takes to fill
  ASSERT_OK(rig.Build(kMainVideo));
  const VobSet vob = rig.Finish();
  EXPECT_EQ(vob.Faults(), "");
  // Unlike the main video, the secondary stream gets no end of sequence unit.
  EXPECT_TRUE(SameBytes(vob.Payload(kSecondaryAvcKey), LoadBytes(path)));
  EXPECT_THAT(StampsOf(vob, kSecondaryAvcKey),
              ElementsAre(std::pair(kStartPts + kFrame, kStartPts - kFrame),
                          std::pair(kStartPts + 16 * kFrame, kStartPts + 14 * kFrame)));
}

TEST(Evob, KeepsTheGapsAndSyncAddressesOfSecondaryAudioApart) {
  constexpr size_t kMainSyncSlots = 530;
  constexpr size_t kSecondarySyncSlots = 682;
  MuxRig rig(NtscSettings({.hdDvd = true}));
  rig.mux.SetAudioSourceCount(2);
  rig.OpenAudio(0, Tone("ac3", 3));
  rig.OpenAudio(1, Tone("ac3", 1), 0, /*secondary=*/true);
  rig.mux.Control().computeAudioGaps = true;
  ASSERT_OK(rig.Build(kMainVideo));
  const VobSet vob = rig.Finish();
  EXPECT_EQ(vob.Faults(), "");

  const AudioGapRecord gaps = rig.mux.GetAudioGaps();
  // The main track lasts three seconds and outlives the two seconds of video, so it leaves no gap.
  // The secondary one keeps its source index, 1, which makes the count 2.
  EXPECT_EQ(gaps.mainCount, 0);
  EXPECT_EQ(gaps.secondaryCount, 2);
  EXPECT_NEAR(gaps.secondary[1].stopPts, kStartPts + kTicksPerSecond, kFrame);

  const Vobu& first = vob.Vobus().front();
  // Sync slots are two bytes wide, so + 2 selects the slot of audio source 1. Its value is the
  // sector within the VOBU; the same slot in the main table must stay 0.
  const VobPack& synced = first.packs[NumberAt(first.dsi, kSecondarySyncSlots + 2, 2)];
  EXPECT_EQ(synced.pts, kStartPts);
  EXPECT_EQ(synced.stream, kDdPlusKey + 9);  // secondary ids follow the eight main ones
  EXPECT_EQ(NumberAt(first.dsi, kMainSyncSlots + 2, 2), 0U);
}

TEST(Evob, RefusesASecondarySegmentOfAnotherFormat) {
  MemoryStream first(Mpeg2Stream("SGIPP"));
  MemoryStream second(Vc1Stream("SGIPP"));
  MuxRig rig(AdvancedSettings());
  CVideoMuxSource& source = rig.mux.CreateSubVideoSource();
  source.SetParams(kStartPts, true, true);
  source.AddStreamSegment(&first, 0);
  source.AddStreamSegment(&second, 10);
  // Init accepts the pair; the difference in format is reported by Build.
  ASSERT_OK(source.Init());
  EXPECT_RESULT(rig.Build(kMainVideo), ORV_E_SEGMENT_MISMATCH);
}

TEST(Evob, SpreadsAdvancedFilesOverTheirTimes) {
  MemoryStream padded(RandomBytes(1000));
  MemoryStream empty({});
  MemoryStream stuffed(RandomBytes(1765));
  MuxRig rig(AdvancedSettings());
  // The first packet of a file has 259 bytes of header and room for 1769 of data, later ones 4 and
  // 2024. This file therefore takes 1 + 20 + 1 packs; with one for each of the small files and
  // none for the empty one that makes 24.
  const Bytes large = RandomBytes(1769 + 20 * 2024 + 1231);
  const std::string path = rig.folder.Write("large", large);
  const AdvStreamFile files[] = {
      {.stream = &padded, .name = {'a'}, .type = 7, .flags = 0xF3},
      {.stream = &empty},
      {.stream = &stuffed},
      {.path = path.c_str(), .startFrame = 15, .endFrame = 45},
  };
  EXPECT_RESULT(rig.mux.CreateAdvPackSource().Load({}, kStartPts, kFrame), E_INVALIDARG);
  ASSERT_OK(rig.mux.CreateAdvPackSource().Load(files, kStartPts, kFrame));
  ASSERT_OK(rig.Build(kMainVideo));
  const VobSet vob = rig.Finish();
  EXPECT_EQ(vob.Faults(), "");

  const auto packs = vob.PacksOf(kAdvancedKey);
  ASSERT_EQ(packs.size(), 24U);
  // The packet's length, the sub-stream id, the flags, the type and the name.
  EXPECT_TRUE(SameBytes(packs[0].bytes.subspan(18, 6), Bytes{0x04, 0xEB, 0x80, 0x33, 7, 'a'}));
  EXPECT_EQ(NumberAt(packs[0].bytes, 20 + 1259), 0x1BEU);
  // The data leaves 2028 - 259 - 1765 = 4 bytes, too few for the 6-byte start of a padding packet.
  // They become stuffing inside the packet, and the byte after the name tells how many.
  EXPECT_EQ(NumberAt(packs[1].bytes, 18, 2), 2028U);
  EXPECT_EQ(packs[1].bytes[23 + 255], 4);  // stuffing

  Bytes carried;
  for (size_t i = 2; i < packs.size(); ++i) {
    // The file is spread evenly over its 30 frames: once half of it has been carried, the next
    // pack is due at frame 30. It may come up to 17300 ticks early but never late.
    const double due = kStartPts + (15 + 30.0 * carried.size() / large.size()) * kFrame;
    EXPECT_THAT(due - packs[i].scr, testing::AllOf(testing::Ge(0), testing::Le(17300)));
    EXPECT_EQ(packs[i].bytes[21], i == 2 ? 0x10 : i + 1 == packs.size() ? 0x20 : 0);
    const auto packet = packs[i].bytes.subspan(20, NumberAt(packs[i].bytes, 18, 2));
    carried.insert(carried.end(), packet.begin() + (i == 2 ? 259 : 4), packet.end());
  }
  EXPECT_TRUE(SameBytes(carried, large));
}

}  // namespace
}  // namespace orvalt::test
