// Audio beside the video, chains of VOBs, angles, and VOBs of stills or of audio alone.
#include "menu/still/still_picture_sequence.h"
#include "mux/mux_rig.h"
#include "support/pictures.h"
#include "support/synthetic_video.h"

namespace orvalt::test {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

// An AC-3 frame has 1536 samples, which at 48 kHz last 32 ms, or 2880 ticks. Its 768 bytes hold
// only for the 192 kbit/s that Ac3() asks for.
constexpr uint32_t kAc3FrameTicks = 2880;
constexpr size_t kAc3FrameBytes = 768;

std::string Ac3(int seconds) { return Tone("ac3", seconds, "-b:a 192k"); }

// Each GOP has 15 pictures, about half a second, and becomes a VOBU of its own in these tests.
Bytes Gops(int count, size_t pictureBytes = 3000) {
  return Mpeg2Stream(Repeat("SGIBBPBBPBBPBBPBB", count), pictureBytes);
}

// Slot 1 is never opened: the system header counts two audio streams, while the gap record still
// covers three slots. The video has 60 frames, or 180180 ticks, so stream 0 needs at least 63 AC-3
// frames to reach its end.
TEST(SuperMux, EndsEachAudioStreamOnAWholeFrameAndReportsTheGapOfAShortOne) {
  MuxRig rig;
  rig.mux.SetAudioSourceCount(3);
  rig.OpenAudio(0, Ac3(4));
  rig.OpenAudio(2, Ac3(1));
  rig.mux.Control().computeAudioGaps = true;
  ASSERT_OK(rig.Build(Gops(4)));
  const VobSet vob = rig.Finish();
  EXPECT_EQ(vob.Faults(), "");
  EXPECT_EQ(vob.Packs().front().bytes[23] >> 2, 2);  // audio_bound

  const size_t bytes = vob.Payload(kAc3Key).size();
  EXPECT_EQ(bytes % kAc3FrameBytes, 0U);
  EXPECT_GE(bytes / kAc3FrameBytes * kAc3FrameTicks, 60 * kFrame);
  EXPECT_LE(bytes / kAc3FrameBytes * kAc3FrameTicks, 66 * kFrame);

  const Bytes shortAudio = LoadBytes(Ac3(1));
  EXPECT_TRUE(SameBytes(vob.Payload(kAc3Key + 2), shortAudio));
  // Dividing by the frame size first counts whole AC-3 frames, and the stream stops where the last
  // of them ends.
  const uint32_t stop = kStartPts + shortAudio.size() / kAc3FrameBytes * kAc3FrameTicks;
  const AudioGapRecord gaps = rig.mux.GetAudioGaps();
  EXPECT_EQ(gaps.mainCount, 3);
  EXPECT_EQ(gaps.main[0].lengthTicks, 0U);
  EXPECT_EQ(gaps.main[2].stopPts, stop);
  // The gap runs up to the last tick of the video, one before its end, hence the 1 taken off.
  EXPECT_EQ(gaps.main[2].lengthTicks, kStartPts + 60 * kFrame - 1 - stop);
}

// The five GOPs last 2.5 s, longer than the tone, so the whole tone has to come out even though
// each VOBU may hold only complete AC-3 frames.
TEST(SuperMux, CanEndTheAudioOfEveryVobuOnAWholeFrame) {
  MuxRig rig;
  rig.mux.SetAudioSourceCount(1);
  rig.OpenAudio(0, Ac3(2));
  rig.mux.Control() = {.noSequenceEnd = true, .closeEveryVobu = true};
  ASSERT_OK(rig.Build(Gops(5)));
  const VobSet vob = rig.Finish();
  EXPECT_EQ(vob.Faults(), "");
  EXPECT_TRUE(SameBytes(vob.Payload(kAc3Key), LoadBytes(Ac3(2))));
  for (const Vobu& vobu : vob.Vobus()) {
    size_t bytes = 0;
    for (const VobPack& pack : vobu.packs) {
      if (pack.stream == kAc3Key) bytes += pack.payload.size();
    }
    EXPECT_EQ(bytes % kAc3FrameBytes, 0U) << "VOBU at sector " << vobu.sector;
  }
}

TEST(SuperMux, ShowsAudioEarlyDropsLateLeadingFramesAndLeavesOutWhatIsNeverDue) {
  MuxSettings settings = NtscSettings();
  settings.timing.scrStartOffset = 5000;
  MuxRig rig(settings);
  rig.mux.SetAudioSourceCount(3);
  // This offset cancels the start PTS, so the frames of stream 0 are due at 0, 2880 and 5760. The
  // clock starts at 5000, which makes the first two late; the third, at 2 x 2880, is the first one
  // sent. The cast keeps the negation signed.
  rig.OpenAudio(0, Ac3(2), -int32_t{kStartPts});
  rig.OpenAudio(1, Ac3(2));
  // An offset this large puts the stream far beyond the end of the video, so no pack of it may
  // appear.
  rig.OpenAudio(2, Ac3(2), INT32_MAX);
  ASSERT_OK(rig.Build(Gops(2)));
  const VobSet vob = rig.Finish();
  EXPECT_EQ(vob.Faults(), "");
  EXPECT_EQ(vob.PacksOf(kAc3Key).at(0).pts, 2 * kAc3FrameTicks);
  EXPECT_THAT(rig.log.Text(), HasSubstr("CSuperMux: leading audio frame skipped, ats=2880, scr="));
  const auto early = std::ranges::find(vob.Packs(), kAc3Key + 1, &VobPack::stream);
  EXPECT_EQ(std::count_if(vob.Packs().begin(), early, std::mem_fn(&VobPack::IsMainVideo)), 7);
  EXPECT_TRUE(vob.PacksOf(kAc3Key + 2).empty());
}

TEST(SuperMux, SendsASubpictureJustAheadOfItsTimeAndPointsBackToIt) {
  // Random pixels hardly compress, so the subpicture needs more than one pack, as the test demands
  // below. Pixel values must stay within 0 to 3.
  Bytes pixels = RandomBytes(200 * 60);
  for (uint8_t& pixel : pixels) pixel %= 4;
  FakeSubPicStream subtitles({{200, 60, pixels, {.nStartFrame = 25, .nEndFrame = 50}}});
  MuxRig rig;
  rig.mux.SetSubpictureSourceCount(1);
  ASSERT_OK(rig.mux.Subpicture(0).InitFromProvider(subtitles, kStartPts, {}, 0));
  ASSERT_OK(rig.Build(Gops(5)));
  const VobSet vob = rig.Finish();
  EXPECT_EQ(vob.Faults(), "");
  const auto packs = vob.PacksOf(kSubpictureKey);
  ASSERT_GT(packs.size(), 1U);
  EXPECT_NEAR(*packs.front().pts - packs.front().scr, 17200, 300);

  const auto& vobus = vob.Vobus();
  std::vector<uint32_t> syncAddresses;
  for (const Vobu& vobu : vobus) syncAddresses.push_back(NumberAt(vobu.dsi, 418));
  const auto back = [&](size_t from) {
    return 0x80000000 | (vobus[from].sector - vobus[1].sector);
  };
  // The subtitle is shown from frame 25 to 50 and the VOBUs have 15 frames each, so it begins in
  // VOBU 1 and is still on screen in VOBUs 2 and 3. Those two point back to VOBU 1 by their
  // distance in sectors, with the top bit set.
  EXPECT_THAT(syncAddresses, ElementsAre(0x7FFFFFFF, 0x7FFFFFFF, back(2), back(3), 0x7FFFFFFF));
}

TEST(SuperMux, ContinuingVobsRestartTheirClocksAndLoseNoByte) {
  MuxRig rig;
  CMediaStream first;
  CMediaStream second;
  ASSERT_OK(first.OpenFile(rig.folder.Write("first", Gops(5)).c_str(), ZSELECT_VIDEO));
  ASSERT_OK(second.OpenFile(rig.folder.Write("second", Gops(2)).c_str(), ZSELECT_VIDEO));
  rig.mux.SetAudioSourceCount(1);
  rig.OpenAudio(0, Ac3(3));

  // Three VOBUs of 15 frames make 45, and a fourth would pass the limit of 47.
  rig.mux.Control() = {.noSequenceEnd = true, .frameLimit = 47};
  ASSERT_OK(rig.mux.InitVideoBuild(first, rig.sink));
  ASSERT_OK(rig.mux.BuildNextVobu());
  // Set after the first VOBU, so the pre-unit covers VOBUs 1 and 2 alone: the categories below are
  // 0xA0 for its first and 0x90 for its last.
  rig.mux.Control().preUnit = true;
  rig.mux.SetMuxRate(8000);
  rig.RunVob();
  rig.AddVob();

  rig.mux.Control() = {.noSequenceEnd = true, .flushAllAudio = true};
  // The second VOB goes on with the rest of the first stream, so it needs only the sink and a new
  // PTS origin; the third attaches a new stream. Each VOB is flushed and added to the file before
  // the settings of the next one replace its own.
  ASSERT_OK(rig.mux.SetSink(rig.sink));
  rig.mux.SetPtsOrigin();
  rig.RunVob();
  rig.AddVob();

  rig.mux.Control() = {.paddingSink = &rig.sink};
  ASSERT_OK(rig.mux.AttachNextStream(second, rig.sink));
  rig.mux.SetPtsOrigin();
  rig.RunVob();
  const VobSet vob = rig.Finish();

  EXPECT_EQ(vob.Faults(), "");
  EXPECT_TRUE(SameBytes(vob.Payload(kAc3Key), LoadBytes(Ac3(3))));
  // Only the last VOB may write an end code, so the seven GOPs gain just one.
  EXPECT_EQ(vob.Payload(kMpegVideoKey).size(), Gops(7).size() + kStartCodeBytes);
  // The padding sink of the last VOB fills the file up to a multiple of 16 packs.
  EXPECT_EQ(vob.Packs().size() % 16, 0U);
  EXPECT_EQ(rig.mux.VobPacks(), rig.file.Vobs().at(2).sectorCount);
  for (const VobRecord& record : rig.file.Vobs()) {
    const Vobu& vobu = vob.Vobus().at(record.firstVobu);
    EXPECT_EQ(vobu.startPts, kStartPts);
    EXPECT_EQ(vobu.packs[0].scr, 0);
    EXPECT_EQ(vobu.packs[1].dts, kStartPts - kFrame);
    EXPECT_EQ(vob.Payload(kAc3Key, vobu.vobId).size() % kAc3FrameBytes, 0U);
  }
  std::vector<int> categories;
  for (const Vobu& vobu : vob.Vobus()) categories.push_back(vobu.dsi[32]);
  EXPECT_THAT(categories, ElementsAre(0, 0xA0, 0x90, 0, 0, 0, 0));
  // A pack of 2048 bytes at 8000 kbit/s takes 2.048 ms, or 184.32 ticks.
  EXPECT_NEAR(vob.Vobus()[1].packs[1].scr - vob.Vobus()[1].packs[0].scr, 184.32, 0.01);
}

TEST(SuperMux, SeamlessAnglesStartEachUnitAtOneClockAndKeepTheirAudioWhole) {
  MuxRig heavy;
  MuxRig light;
  CSuperMux* const angles[] = {&heavy.mux, &light.mux};
  // The first angle is too heavy for its time, and ends early.
  const Bytes videos[] = {Gops(3, 45000), Gops(6)};
  CMediaStream streams[2];
  for (uint32_t i = 0; MuxRig * rig : {&heavy, &light}) {
    rig->folder.LeaveOutOfDecoderModel();  // beyond the bit rate of the format
    ASSERT_OK(streams[i].OpenFile(rig->folder.Write("video", videos[i]).c_str(), ZSELECT_VIDEO));
    rig->mux.SetAudioSourceCount(1);
    rig->OpenAudio(0, Ac3(2));
    rig->mux.Control() = {.noSequenceEnd = true, .angle = i, .seamless = true};
    // The index moves on only here, after the stream and the angle number have used it.
    ASSERT_OK(rig->mux.InitVideoBuild(streams[i++], rig->sink));
  }
  // Both angles run for three units, then the light one goes on alone. The clocks are aligned
  // before either builds its unit, and the heavy angle builds first, so the light one takes its
  // audio limit just before its own turn.
  for (size_t unit = 0; unit < 6; ++unit) {
    const auto running = std::span(angles).subspan(unit < 3 ? 0 : 1);
    CSuperMux::AlignSeamlessClocks(running);
    for (CSuperMux* mux : running) {
      if (mux == &light.mux) mux->LimitAudioTo(heavy.mux);
      Must(mux->BuildNextVobu({.first = true, .last = true}));
    }
  }
  const VobSet first = heavy.Finish();
  const VobSet second = light.Finish();
  EXPECT_GT(first.Vobus().at(1).packs[0].scr, 15 * kFrame);
  EXPECT_GE(second.Vobus().at(1).packs[0].scr, first.Vobus().at(1).packs[0].scr);
  EXPECT_TRUE(SameBytes(second.Payload(kAc3Key), LoadBytes(Ac3(2))));
  // Deadlines are left out, as this angle shares a clock that has run past its time.
  EXPECT_EQ(second.Faults(/*deadlines=*/false), "");
}

// Hands out the same picture of 30000 bytes each time, with the next duration in frames. Asking
// for more pictures than there are durations throws from at().
class Stills final : public CStillPictureSequence {
 public:
  explicit Stills(std::vector<uint32_t> durations) : m_durations(std::move(durations)) {}

  uint32_t GetPictureCount() const override { return m_durations.size(); }
  HRESULT GetNextPicture(std::span<uint8_t> buffer, uint32_t* used, uint32_t* frames) override {
    *frames = m_durations.at(m_next++);
    return CopyPicture(Mpeg2Stream("SGIE", 30000), buffer, used);
  }

 private:
  std::vector<uint32_t> m_durations;
  size_t m_next = 0;
};

MuxSettings StillSettings(VideoStandard standard) {
  // The frame duration has to match the standard because the start PTS is the delay plus one
  // frame: 19906 + 3600 = 23506 for PAL.
  const VideoStartFacts video = {.frame = FrameDuration::OfTv(IsPalFamily(standard))};
  return {.standard = standard, .timing = PlanStart(StartRule::kStillVob, video, {}).timing};
}

TEST(SuperMux, StillsStayInHalfSecondVobusWhileTheAudioPlays) {
  MuxRig rig(StillSettings(VideoStandard::k25));
  rig.mux.SetAudioSourceCount(1);
  rig.OpenAudio(0, Ac3(4));
  Stills stills({25, 50});
  ASSERT_OK(rig.mux.BuildStillSequence(stills, rig.sink));
  const VobSet vob = rig.Finish();
  EXPECT_EQ(vob.Faults(), "");
  // The stills last 25 and 50 frames, and each 25 are split into 12 and 13. The second still is
  // therefore stamped 25 x 3600 = 90000 ticks after the first.
  EXPECT_THAT(rig.VobuFrames(), ElementsAre(12, 13, 12, 13, 12, 13));
  EXPECT_THAT(StampsOf(vob, kMpegVideoKey),
              ElementsAre(std::pair(23506, 19906), std::pair(113506, 109906)));
  // 93 AC-3 frames last 267840 ticks and 94 last 270720, the first total to reach the 270000 of 3
  // s.
  EXPECT_EQ(vob.Payload(kAc3Key).size(), 94 * kAc3FrameBytes);  // the first to reach 3 s
  // The durations differ, so there is no common one to report; a lone still of duration 0 reports
  // 0 in the next test.
  EXPECT_EQ(rig.mux.CommonStillFrames(), std::nullopt);
}

TEST(SuperMux, AStillWithoutDurationLastsAsLongAsItsAudio) {
  for (const bool withAudio : {false, true}) {
    FakeProgress progress;
    MuxRig rig(StillSettings(VideoStandard::k2997));
    rig.mux.SetProgress(Progress(&progress), 20, 10);
    rig.mux.SetAudioSourceCount(1);
    if (withAudio) rig.OpenAudio(0, Ac3(2));
    Stills stills({0});
    ASSERT_OK(rig.mux.BuildStillSequence(stills, rig.sink));
    const VobSet vob = rig.Finish();
    EXPECT_EQ(vob.Faults(), "");
    // Two seconds of sound need at least 63 AC-3 frames, or 181440 ticks, just more than 60 video
    // frames, so a fifth half-second VOBU is added. Without audio, a single VOBU of 15 frames
    // remains.
    EXPECT_EQ(rig.mux.Frames(), withAudio ? 75U : 15U);
    EXPECT_EQ(vob.Payload(kAc3Key), withAudio ? LoadBytes(Ac3(2)) : Bytes());
    EXPECT_EQ(rig.mux.CommonStillFrames(), 0U);
    EXPECT_EQ(progress.percents.size(), vob.Vobus().size() + 1);
    // Progress begins at 20 and spans 10, so it must end at 30.
    EXPECT_EQ(progress.percents.back(), 30U);
  }
}

TEST(SuperMux, AudioAloneMakesVobusOfHalfASecondCountedInFrames) {
  MuxSettings settings = NtscSettings({.hdDvd = true});
  settings.advancedContent = true;
  settings.gciCode = {'C', 'O', 'D', 'E'};
  MuxRig rig(settings);
  rig.mux.SetAudioSourceCount(2);
  rig.OpenAudio(0, Ac3(2));
  // This stream starts 900000 ticks, or 10 s, after the start time, long after the first one has
  // ended.
  rig.OpenAudio(1, Ac3(1), 900000);
  ASSERT_OK(rig.mux.Build(nullptr, nullptr, 0, rig.sink));
  const VobSet vob = rig.Finish();
  EXPECT_TRUE(SameBytes(vob.Payload(kDdPlusKey), LoadBytes(Ac3(2))));
  EXPECT_TRUE(SameBytes(vob.Payload(kDdPlusKey + 1), LoadBytes(Ac3(1))));
  EXPECT_EQ(vob.Faults(), "");

  const std::vector<uint32_t> frames = rig.VobuFrames();
  ASSERT_EQ(frames.size(), 6U);  // none for the silence between the streams
  EXPECT_THAT(std::vector(frames.begin(), frames.begin() + 4),
              Each(testing::AllOf(testing::Ge(14), testing::Le(16))));
  // The silence gets no VOBU but still counts in the angle's length: 10 s plus the 1 s of the
  // second stream.
  EXPECT_NEAR(rig.sink.m_nAngleFrames[0], 11 * 29.97, 2);
  const ByteView gci = vob.Vobus().front().gci;
  EXPECT_EQ(gci[0], 0x40);
  EXPECT_EQ(NumberAt(gci, 2), kStartPts);
  EXPECT_EQ(gci[12], 'C');
}

}  // namespace
}  // namespace orvalt::test
