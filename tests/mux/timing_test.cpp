// Time stamps and decoder buffers that hold on every disc: each case is one that a player would
// show wrongly, while every pack still came before its decoding time.
#include "menu/still/still_picture_sequence.h"
#include "mux/mux_rig.h"
#include "support/pictures.h"
#include "support/synthetic_video.h"

namespace orvalt::test {
namespace {

constexpr size_t kAc3FrameBytes = 768;
const std::string kGop = "SGIBBPBBPBBPBBPBB";
/// Twelve pictures, one of which repeats a field: 25 fields, as film after pull-down has them.
const std::string kOddGop = "SGI+BBPBBPBBPBB";
constexpr uint32_t kOddGopFields = 25;

std::string Ac3(int seconds) { return Tone("ac3", seconds, "-b:a 192k"); }

TEST(Timing, AVobWithItsOwnVideoStartsAtItsStartAfterALengthenedLastVobu) {
  MuxRig rig;
  CMediaStream first;
  CMediaStream second;
  // 2 s of video whose last VOBU holds 2 pictures, lengthened to 0.4 s.
  ASSERT_OK(first.OpenFile(rig.folder.Write("first", Mpeg2Stream(Repeat(kGop, 4) + "SGIP")).c_str(),
                           ZSELECT_VIDEO));
  ASSERT_OK(second.OpenFile(rig.folder.Write("second", Mpeg2Stream(Repeat(kGop, 2))).c_str(),
                            ZSELECT_VIDEO));
  rig.mux.SetAudioSourceCount(1);
  rig.OpenAudio(0, Ac3(3));

  // As the binder drives a VOB of ZDVDEX_CONTINUING_AUDIO_SP that brings its own video.
  rig.mux.Control() = {.flushAllAudio = true};
  ASSERT_OK(rig.mux.InitVideoBuild(first, rig.sink));
  rig.RunVob();
  rig.AddVob();
  rig.mux.Control() = {.paddingSink = &rig.sink};
  ASSERT_OK(rig.mux.AttachNextStream(second, rig.sink));
  rig.mux.SetPtsOrigin();
  rig.RunVob();
  const VobSet vob = rig.Finish();

  EXPECT_EQ(vob.Faults(), "");
  const Vobu& last = vob.Vobus().at(rig.file.Vobs().at(1).firstVobu - 1);
  EXPECT_EQ(last.endPts, kStartPts + 62 * kFrame + 10 * kFrame);  // the last picture stays on
  const Vobu& start = vob.Vobus().at(rig.file.Vobs().at(1).firstVobu);
  EXPECT_EQ(start.startPts, kStartPts);
  EXPECT_EQ(start.packs[1].dts, kStartPts - kFrame);
  EXPECT_EQ(rig.file.Vobs().at(1).startPts, kStartPts);
}

TEST(Timing, OddFieldCountsLoseNoHalfTicks) {
  MuxRig rig;
  ASSERT_OK(rig.Build(Mpeg2Stream(Repeat(kOddGop, 8))));
  const VobSet vob = rig.Finish();
  EXPECT_EQ(vob.Faults(), "");
  ASSERT_EQ(vob.Vobus().size(), 8U);
  for (uint32_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const uint32_t fields = i * kOddGopFields;
    EXPECT_EQ(vob.Vobus()[i].startPts, kStartPts + fields * kFrame / 2);
    // The I picture follows the two B pictures that are shown before it.
    EXPECT_EQ(vob.Vobus()[i].packs[1].pts, kStartPts + (fields + 4) * kFrame / 2);
  }
}

TEST(Timing, AnOddLastVobuKeepsItsLastFieldInTheEndTimes) {
  MuxRig rig;
  ASSERT_OK(rig.Build(Mpeg2Stream(Repeat(kOddGop, 2))));
  const VobSet vob = rig.Finish();
  EXPECT_EQ(vob.Faults(), "");
  const uint32_t end = kStartPts + 2 * kOddGopFields * kFrame / 2;
  const Vobu& last = vob.Vobus().back();
  EXPECT_EQ(NumberAt(last.pci, 20), end);  // VOBU_SE_E_PTM
  EXPECT_EQ(last.endPts, end);
  EXPECT_EQ(rig.mux.VobEndPts(), end);
  EXPECT_EQ(rig.file.Vobs().at(0).endPts, end);
}

TEST(Timing, SecondaryVideoThatOutlastsTheMainVideoEndsOnAWholePicture) {
  for (const bool vc1 : {false, true}) {
    SCOPED_TRACE(vc1);
    const Bytes secondary = vc1 ? Vc1Stream(Repeat("SGIBBPBB", 16)) : Mpeg2Stream(Repeat(kGop, 8));
    MuxSettings settings = NtscSettings({.hdDvd = true});
    settings.advancedContent = true;
    MuxRig rig(settings);
    CVideoMuxSource& source = rig.mux.CreateSubVideoSource();
    source.SetParams(kStartPts, true, true);
    const std::string path = rig.folder.Write("secondary", secondary);
    source.AddFileSegment(path.c_str(), 1, 0);
    ASSERT_OK(source.Init());
    ASSERT_OK(rig.Build(Mpeg2Stream(Repeat(kGop, 4))));
    const VobSet vob = rig.Finish();
    EXPECT_EQ(vob.Faults(), "");

    const Bytes sent = vob.Payload(vc1 ? kSecondaryVc1Key : kSecondaryMpegKey);
    ASSERT_GT(sent.size(), 0U);
    ASSERT_LT(sent.size(), secondary.size());
    EXPECT_TRUE(std::equal(sent.begin(), sent.end(), secondary.begin()));
    // What follows in the source is the start of a picture, or of the headers before one.
    const ByteView rest = ByteView(secondary).subspan(sent.size());
    ASSERT_GE(rest.size(), 4U);
    EXPECT_EQ(NumberAt(rest, 0, 3), 1U);
    const uint8_t code = rest[3];
    EXPECT_TRUE(vc1 ? code == 0x0D || code == 0x0E || code == 0x0F
                    : code == 0x00 || code == 0xB3 || code == 0xB8)
        << int{code};
  }
}

class OneStill final : public CStillPictureSequence {
 public:
  explicit OneStill(uint32_t frames) : m_frames(frames) {}
  uint32_t GetPictureCount() const override { return 1; }
  HRESULT GetNextPicture(std::span<uint8_t> buffer, uint32_t* used, uint32_t* frames) override {
    *frames = m_frames;
    return CopyPicture(Mpeg2Stream("SGIE", 30000), buffer, used);
  }

 private:
  uint32_t m_frames;
};

TEST(Timing, TheAudioOfALastStillOfOneVobuEndsOnAWholeFrame) {
  for (const uint32_t frames : {10U, 14U}) {
    SCOPED_TRACE(frames);
    MuxRig rig({.timing = PlanStart(StartRule::kStillVob, {}, {}).timing});
    rig.mux.SetAudioSourceCount(1);
    rig.OpenAudio(0, Ac3(2));
    OneStill still(frames);
    ASSERT_OK(rig.mux.BuildStillSequence(still, rig.sink));
    const VobSet vob = rig.Finish();
    EXPECT_EQ(vob.Faults(), "");
    ASSERT_EQ(vob.Vobus().size(), 1U);
    const size_t audio = vob.Payload(kAc3Key).size();
    EXPECT_GT(audio, 0U);
    EXPECT_EQ(audio % kAc3FrameBytes, 0U);
  }
}

}  // namespace
}  // namespace orvalt::test
