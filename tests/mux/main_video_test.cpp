// How the main video is cut into VOBUs and packs, and what times they get.
#include "mux/mux_rig.h"
#include "support/synthetic_video.h"

namespace orvalt::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

// Twelve pictures last 12 x 3003 = 36036 ticks, just over 0.4 s, so one such GOP is enough for a
// VOBU.
const std::string kOpenGop = "IBBPBBPBBPBB";

// Each case pairs a source with the bytes that must come out and the frames of each VOBU. GOPs of
// six pictures are too short alone, so two of them make a VOBU of 12. Five repeated fields turn
// ten pictures into 25 fields, or 12.5 frames; the half is carried over, so the two VOBUs get 12
// and 13. The last case ends with only two pictures, yet its final VOBU still lasts 12 frames.
TEST(MainVideo, CutsVobusAtTheFirstGopAfterFourTenthsOfASecond) {
  const struct {
    const char* name;
    std::string source;
    std::string written;
    std::vector<uint32_t> frames;
  } cases[] = {
      {"short GOPs are joined", Repeat("SGIPPPPP", 4), Repeat("SGIPPPPP", 4) + "E", {12, 12}},
      {"the sequence header is repeated",
       "S" + Repeat("G" + kOpenGop, 3) + "E",
       Repeat("SG" + kOpenGop, 3) + "E",
       {12, 12, 12}},
      {"what precedes the sequence header goes", "PBSG" + kOpenGop, "SG" + kOpenGop + "E", {12}},
      {"repeated fields count, half frames too",
       Repeat("SGI+PP+PP+PP+PP+P", 2),
       Repeat("SGI+PP+PP+PP+PP+P", 2) + "E",
       {12, 13}},
      {"two field pictures are one frame",
       Repeat("SGI/P/" + Repeat("P/P/", 13), 2),
       Repeat("SGI/P/" + Repeat("P/P/", 13), 2) + "E",
       {14, 14}},
      {"a short end is prolonged", "SG" + kOpenGop + "SGIP", "SG" + kOpenGop + "SGIPE", {12, 12}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    MuxRig rig;
    ASSERT_OK(rig.Build(Mpeg2Stream(test.source)));
    const VobSet vob = rig.Finish();
    EXPECT_THAT(rig.VobuFrames(), ElementsAreArray(test.frames));
    // The expected stream is built from its own picture letters, so the payload has to match byte
    // for byte, repeated sequence headers and closing end code included.
    EXPECT_TRUE(SameBytes(vob.Payload(kMpegVideoKey), Mpeg2Stream(test.written)));
    EXPECT_EQ(vob.Faults(), "");
  }
}

TEST(MainVideo, StampsEachIPictureAndFindsTheReferenceEnds) {
  MuxRig rig(MuxSettings{});
  ASSERT_OK(rig.Build(Mpeg2Stream("SGIBB+PBBGIBPBBP", 5000)));
  const VobSet vob = rig.Finish();
  // Five fields are shown before the first I picture; thirteen are decoded before the second.
  EXPECT_THAT(StampsOf(vob, kMpegVideoKey),
              ElementsAre(std::pair(8003 + 7507, 5000), std::pair(27522 + 3003, 24519)));
  const auto packs = vob.PacksOf(kMpegVideoKey);
  // Together with the two stamps, the buffer size costs the first packet 13 bytes of payload: 2012
  // instead of 2025.
  EXPECT_EQ(std::ranges::count(packs, true, &VobPack::hasBufferSize), 1);
  EXPECT_EQ(packs[0].payload.size(), 2012U);
  EXPECT_EQ(packs[1].payload.size(), 2025U);

  // The reference pictures end at bytes 5030, 20030 and 35038.
  const ByteView dsi = vob.Vobus().at(0).dsi;
  // Addresses count packs from the navigation pack, which is 0. Byte 5030 lies in the third video
  // pack, since two packs hold 2012 + 2025 = 4037 bytes and three hold 6062.
  EXPECT_EQ(NumberAt(dsi, 12), 3U);
  EXPECT_EQ(NumberAt(dsi, 16), 10U);
  EXPECT_EQ(NumberAt(dsi, 20), 18U);
  EXPECT_EQ(vob.Packs().front().scr, 0);
}

TEST(MainVideo, NeverGivesATimeStampToTheWrongPicture) {
  MuxRig rig;
  ASSERT_OK(rig.Build(Mpeg2Stream("SGIPPPPPGIPPPPP", 100)));
  const VobSet vob = rig.Finish();
  const auto packs = vob.PacksOf(kMpegVideoKey);
  ASSERT_EQ(packs.size(), 2U);
  EXPECT_EQ(packs[0].pts, kStartPts);
  EXPECT_EQ(packs[1].pts, kStartPts + 6 * kFrame);
  EXPECT_TRUE(SameBytes(packs[1].payload, Mpeg2Stream("GIPPPPPE", 100)));
}

TEST(MainVideo, APackWithOnlyTheEndCodeIsNoPartOfThePicture) {
  MuxRig rig;
  // With this size the headers and the picture take 4037 bytes, which fills the first two video
  // packs exactly and leaves the end code to a third.
  ASSERT_OK(rig.Build(Mpeg2Stream("SGI", 2012 + 2025 - kSyntheticSequenceHeaderBytes - 8)));
  const VobSet vob = rig.Finish();
  const Vobu& vobu = vob.Vobus().at(0);
  EXPECT_EQ(vobu.packs.size(), 4U);
  // The picture ends in pack 2. Pack 3 has the end code alone and must not count as the end of the
  // reference picture.
  EXPECT_EQ(NumberAt(vobu.dsi, 12), 2U);
  EXPECT_EQ(NumberAt(vobu.pci, 20), kStartPts + kFrame);  // the sequence ends before the VOBU does
  // The single picture is held until the VOBU has 12 frames.
  EXPECT_EQ(vobu.endPts, kStartPts + 12 * kFrame);
}

// The source brings its own end code here, and noSequenceEnd takes that out too, as a decoder
// would otherwise see the sequence end before the next VOB continues it. The PCI then has 0 where
// it would give the time of the sequence end.
TEST(MainVideo, AVobThatIsContinuedLosesItsEndCode) {
  MuxRig rig;
  rig.mux.Control().noSequenceEnd = true;
  ASSERT_OK(rig.Build(Mpeg2Stream("SGIPPE")));
  const VobSet vob = rig.Finish();
  EXPECT_TRUE(SameBytes(vob.Payload(kMpegVideoKey), Mpeg2Stream("SGIPP")));
  EXPECT_EQ(NumberAt(vob.Vobus().at(0).pci, 20), 0U);
  EXPECT_THAT(rig.log.Text(), HasSubstr("CSuperMux agl 0 vobu 0: frames out of range [12, 36] "
                                        "(nFrameCount = 3)\n"));
}

// Each GOP has 1.2 MB for 0.4 s of video, about 24 Mbit/s, so buffers have to grow and packs come
// late. Neither stops the build: lateness is only logged, and the payload must survive every
// reallocation.
TEST(MainVideo, GrowsItsBuffersForALargeGopAndLogsThatItComesLate) {
  MuxRig rig;
  rig.folder.LeaveOutOfDecoderModel();  // beyond the bit rate of the format
  const std::string elements = Repeat("SG" + kOpenGop, 2) + "E";
  ASSERT_OK(rig.Build(Mpeg2Stream(elements, 100000)));
  EXPECT_TRUE(SameBytes(rig.Finish().Payload(kMpegVideoKey), Mpeg2Stream(elements, 100000)));
  for (const char* line : {"vobu 0: source video buffer reallocate, size = ",
                           "CSuperMux: packet buffer reallocate, size = 919552",
                           "CSuperMux: vobu buffer reallocate, size = 919552",
                           "vobu 0: buffer underflow, video vdts=", "vobu 1: vobu scr lagged"}) {
    EXPECT_THAT(rig.log.Text(), HasSubstr(line));
  }
}

/// A GOP of 40 large pictures grows the packet buffer while it is packed, and the VOBU buffer while
/// it is scheduled; each length is noted after that.
TEST(MainVideo, NotesAVobuThatIsTooLongAfterPackingAndSchedulingIt) {
  MuxRig rig;
  ASSERT_OK(rig.Build(Mpeg2Stream("SGI" + std::string(39, 'P'), 30000)));
  const std::string log = rig.log.Text();
  // A missing line gives npos, the largest position, which would pass as the right side of
  // EXPECT_LT. The check in here makes such a test fail all the same.
  const auto at = [&](const std::string& line) {
    const size_t position = log.find(line);
    EXPECT_NE(position, std::string::npos) << line;
    return position;
  };
  EXPECT_LT(at("CSuperMux: packet buffer reallocate"),
            at("vobu 0: number of frames in a GOP exceeds 18 (nFrameCount = 40)\n"));
  EXPECT_LT(at("CSuperMux: vobu buffer reallocate"),
            at("vobu 0: frames out of range [12, 36] (nFrameCount = 40)\n"));
}

TEST(MainVideo, RefusesWhatCannotBeCutIntoVobus) {
  // The sequence header follows 1 MiB of filler, too far in for the build to accept, although the
  // video behind it is valid.
  Bytes lateHeader(0x100000, 0x55);
  const Bytes video = Mpeg2Stream("SGI");
  lateHeader.insert(lateHeader.end(), video.begin(), video.end());
  // The two limits are tried apart: three pictures of 800000 bytes overflow the buffer, while 1 +
  // 127 = 128 pictures of 50 bytes stay small and are refused for their number.
  const struct {
    VideoCodec codec;
    Bytes source;
    HRESULT result;
    const char* line;
  } cases[] = {
      {VideoCodec::kMpeg2, Mpeg2Stream("GIPP"), ORV_E_FORMAT, ""},
      {VideoCodec::kMpeg2, lateHeader, ORV_E_FORMAT, ""},
      {VideoCodec::kMpeg2, Mpeg2Stream("SGI", 100), ORV_E_READ, ""},
      {VideoCodec::kMpeg2, Mpeg2Stream("SGIPP", 800000), ORV_E_FORMAT, "video buffer overflow"},
      {VideoCodec::kMpeg2, Mpeg2Stream("SGI" + Repeat("P", 127), 50), ORV_E_VIDEO_UNUSABLE,
       "frames per GOP exceeds"},
      {VideoCodec::kVc1, Vc1Stream("SGIPSSGI"), ORV_E_VIDEO_UNUSABLE, ""},
  };
  for (const auto& test : cases) {
    // The loop variable must stay a reference: its address less the start of the array is the
    // index of the case.
    SCOPED_TRACE(&test - cases);
    MuxRig rig(NtscSettings({.codec = test.codec}));
    EXPECT_RESULT(rig.Build(test.source), test.result);
    EXPECT_THAT(rig.log.Text(), HasSubstr(test.line));
  }
}

// The extension is added to the frames of the last GOP and the sum is shared out: 12 + 40 = 52
// becomes 12, 15 and 25; 3 + 20 = 23 stays in one VOBU; 3 + 30 = 33 becomes 15 and 18. Only one
// VOBU carries video.
TEST(MainVideo, ShowsTheLastPictureLongerInVobusWithoutVideo) {
  const struct {
    std::string lastGop;
    uint32_t extension;
    std::vector<uint32_t> frames;
  } cases[] = {{kOpenGop, 40, {12, 15, 25}}, {"IPP", 20, {23}}, {"IPP", 30, {15, 18}}};
  for (const auto& test : cases) {
    MuxRig rig;
    rig.mux.Control().extendFrames = test.extension;
    ASSERT_OK(rig.Build(Mpeg2Stream("SG" + test.lastGop)));
    const VobSet vob = rig.Finish();
    EXPECT_THAT(rig.VobuFrames(), ElementsAreArray(test.frames));
    EXPECT_EQ(std::ranges::count(vob.Vobus(), true, &Vobu::hasVideo), 1);
    EXPECT_EQ(vob.Faults(), "");
  }
}

/// A program stream with a GOP in each packet, whose I pictures have the given time stamps, if any.
Bytes StampedGops(const std::vector<std::optional<uint32_t>>& stamps) {
  // At 30 + 12 x 100 = 1230 bytes, the GOP fits in the one packet of its sector.
  const Bytes gop = Mpeg2Stream("SG" + kOpenGop, 100);
  Bytes stream(stamps.size() * kSectorBytes);
  for (size_t i = 0; i < stamps.size(); ++i) {
    PesHeader header = {.streamId = kFirstVideoStreamId};
    if (stamps[i]) {
      header.pts = *stamps[i];
      header.dts = *stamps[i] - 3 * kFrame;
    }
    std::ranges::copy(gop, PackWriter(std::span(stream).subspan(i * kSectorBytes, kSectorBytes))
                               .WritePackHeader(kDvdMuxRate)
                               .WriteLastPacket(header, gop.size())
                               .begin());
  }
  return stream;
}

// The third stamp comes 15 frames after the second, so VOBU 1 grows from 12 frames to 15. The
// jumps back to 50000 and on to kWild count as new clocks, and the VOBUs before them keep their
// 12. The last stamp comes after only 11 frames, so VOBU 4 loses one.
TEST(MainVideo, FollowsGapsInTheSourcesTimeButNotANewClock) {
  MuxSettings settings = NtscSettings();
  settings.useSourcePts = true;
  MuxRig rig(settings);
  constexpr uint32_t kFirst = 900000;
  constexpr uint32_t kWild = 0x70000000;
  ASSERT_OK(rig.Build(StampedGops(
      {kFirst, kFirst + 12 * kFrame, kFirst + 27 * kFrame, 50000, kWild, kWild + 11 * kFrame})));
  const VobSet vob = rig.Finish();
  EXPECT_THAT(rig.VobuFrames(), ElementsAre(12, 15, 12, 12, 11, 12));
  EXPECT_EQ(vob.Faults(), "");
  EXPECT_THAT(rig.log.Text(), HasSubstr("vobu 0: first pts is 26209, source pts is 900000\n"));
  EXPECT_THAT(rig.log.Text(), HasSubstr("*CSuperMux agl 0 vobu 1: PTS 101284 discrepancy 9009 "
                                        "(3 frames) compensated\n"));
}

// The unstamped VOBU keeps its 12 counted frames. The second stamp only sets the reference, and
// the third, 15 frames on, is the first that can show a gap.
TEST(MainVideo, FollowsTheSourcesTimeFromItsFirstStampWhereTheFirstPictureHasNone) {
  MuxSettings settings = NtscSettings();
  settings.useSourcePts = true;
  MuxRig rig(settings);
  constexpr uint32_t kFirst = 900000;
  ASSERT_OK(rig.Build(StampedGops({std::nullopt, kFirst, kFirst + 15 * kFrame})));
  const VobSet vob = rig.Finish();
  EXPECT_THAT(rig.VobuFrames(), ElementsAre(12, 15, 12));
  EXPECT_EQ(vob.Faults(), "");
  EXPECT_THAT(rig.log.Text(), HasSubstr("discrepancy 9009 (3 frames) compensated\n"));
}

TEST(MainVideo, KeepsToTheFieldCountWhereTheSourcesClockIsLessThanAFrameOff) {
  MuxSettings settings = NtscSettings();
  settings.useSourcePts = true;
  MuxRig rig(settings);
  // As film's 23.976 Hz clock meets its 3:2 cadence: half a field early at every other GOP.
  constexpr uint32_t kFirst = 900000;
  // A frame has two fields, so this is 3003 / 4 = 750 ticks, well under the frame that a
  // correction would take.
  constexpr uint32_t kHalfField = kFrame / 4;
  ASSERT_OK(rig.Build(StampedGops({kFirst, kFirst + 12 * kFrame - kHalfField, kFirst + 24 * kFrame,
                                   kFirst + 36 * kFrame - kHalfField})));
  const VobSet vob = rig.Finish();
  EXPECT_THAT(rig.VobuFrames(), ElementsAre(12, 12, 12, 12));
  EXPECT_EQ(vob.Faults(), "");
  EXPECT_THAT(rig.log.Text(), Not(HasSubstr("discrepancy")));
}

// VOBU lengths are in frames of 25 or 29.97 Hz, whatever the picture rate. At 50 Hz, 25 pictures
// of 1800 ticks make 12.5 frames of 3600, so two GOPs give 12 and 13. At 59.94 Hz, 30 pictures
// make 15 frames. At film rate, 14 pictures of 3753.75 ticks make 17.5 frames, hence 17 and 18.
TEST(MainVideo, CountsOtherPictureRatesInTheFramesOfTheTables) {
  const struct {
    VideoStandard standard;
    FrameDuration frame;
    int gopFrames;
    std::vector<uint32_t> frames;
  } cases[] = {{VideoStandard::k50, {1800, 1}, 25, {12, 13}},
               {VideoStandard::k5994, {3003, 2}, 30, {15, 15}},
               {VideoStandard::k2997, {15015, 4}, 14, {17, 18}}};
  for (const auto& test : cases) {
    MuxSettings settings = NtscSettings({.hdDvd = true});
    settings.standard = test.standard;
    settings.timing.frame = test.frame;
    MuxRig rig(settings);
    rig.folder.LeaveOutOfDecoderModel();  // the stream says 29.97 Hz, whatever it is muxed at
    ASSERT_OK(rig.Build(Mpeg2Stream(Repeat("SGI" + Repeat("P", test.gopFrames - 1), 2))));
    EXPECT_THAT(rig.VobuFrames(), ElementsAreArray(test.frames));
  }
}

}  // namespace
}  // namespace orvalt::test
