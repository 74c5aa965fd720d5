// What the projects derive, for cases that would each need media of their own or an HD DVD reader.
#include <gmock/gmock.h>

#include "dvd/project/check/project_check.h"
#include "support/engine.h"
#include "support/fake_host.h"

namespace orvalt::test {
namespace {

using testing::ElementsAre;
using Attribute = std::array<uint8_t, 4>;

// A request for no stream in one of the four places of a subpicture request.
constexpr uint8_t kNone = ZDVD_NO_STREAM;

MpegFileInfo Video(ZMPEG_VIDEO_TYPE type, uint32_t width, uint32_t height, uint32_t rate,
                   uint32_t aspect = ZASPECT_4_3, uint8_t display = 0) {
  return {.nVideoType = type,
          .nWidth = width,
          .nHeight = height,
          .nFrameRate = rate,
          .nAspect = aspect,
          .nDisplayFlags = display};
}

// The same source is coded once for each format, while its kind must not depend on the format. The
// attributes are compared as four bytes, so those a row leaves out must be zero. In the kind, the
// lowest bits tell MPEG, H.264 and VC-1 apart as 1, 2 and 3, 0x80 marks the high definition rows
// and 0x40 the one of 720 lines; MPEG-1 and MPEG-2 share 1.
TEST(VobAttributes, VideoIsCodedForEitherFormat) {
  const struct {
    MpegFileInfo info;
    Attribute dvd;
    Attribute hdDvd;
    uint8_t kind;
  } kCases[] = {
      {Video(ZVIDEO_MPEG2, 720, 576, 25000, ZASPECT_16_9), {0x5E, 0x00}, {0x27, 0x08, 0x50}, 0x01},
      {Video(ZVIDEO_MPEG2, 704, 480, 29970, ZASPECT_16_9, 1),
       {0x4C, 0x08},
       {0x23, 0x00, 0x40},
       0x01},
      {Video(ZVIDEO_MPEG2, 352, 480, 29970), {0x43, 0x10}, {0x20, 0x0C, 0x10}, 0x01},
      {Video(ZVIDEO_MPEG1, 352, 288, 25000), {0x13, 0x18}, {0x04, 0x0C, 0x00}, 0x01},
      {Video(ZVIDEO_MPEG2, 1440, 1080, 29970), {0x63, 0x30}, {0x2B, 0x08, 0xB0}, 0x81},
      {Video(ZVIDEO_H264, 1920, 1088, 25000), {0xBE, 0x38}, {0x4F, 0x08, 0xC0}, 0x82},
      {Video(ZVIDEO_VC1, 1280, 720, 59940), {0x2E, 0x20}, {0x6B, 0x08, 0x80}, 0xC3},
  };
  for (const auto& [info, dvd, hdDvd, kind] : kCases) {
    SCOPED_TRACE(info.nWidth);
    for (const DiscMode mode : {DiscMode::kDvd, DiscMode::kHdDvd}) {
      // A new block for each mode keeps the attributes of one from reaching the other.
      VobAttributeBlock block = {.mode = mode};
      block.SetVideo(info);
      EXPECT_EQ(block.WriteVideoAttr(), mode == DiscMode::kDvd ? dvd : hdDvd);
      EXPECT_EQ(block.videoKind, kind);
    }
  }
}

// A photo has no stream to inspect, so flags and coding stand in for it. In DVD mode the first
// row's high definition flags and H.264 coding have no effect: it gives 0x43 and kind 0x01, as
// standard definition MPEG-2 does. The wide 625-line rows give the same bytes as the 720 x 576
// wide video of the test above.
TEST(VobAttributes, PhotosAreCodedAsTheirFlagsSay) {
  constexpr uint8_t kPalWide = ZDVDEX_PICTURE_625_50 | ZDVDEX_PICTURE_WIDE;
  constexpr uint8_t kHd720 = ZDVDEX_PICTURE_HD | ZDVDEX_PICTURE_720_LINES;
  const struct {
    DiscMode mode;
    uint8_t flags;
    uint8_t coding;
    Attribute attribute;
    uint8_t kind;
  } kCases[] = {
      {DiscMode::kDvd, kHd720, ZDVDEX_CODING_H264, {0x43}, 0x01},
      {DiscMode::kDvd, kPalWide, 0, {0x5E}, 0x01},
      {DiscMode::kHdDvd, kPalWide, 0, {0x27, 0x08, 0x50}, 0x01},
      {DiscMode::kHdDvd, ZDVDEX_PICTURE_HD, ZDVDEX_CODING_H264, {0x4B, 0x08, 0xC0}, 0x82},
      {DiscMode::kHdDvd, kHd720, ZDVDEX_CODING_VC1, {0x6B, 0x08, 0x80}, 0xC3},
  };
  for (const auto& row : kCases) {
    // The row's index, which needs the loop variable to be a reference into the array and not a
    // copy.
    SCOPED_TRACE(&row - kCases);
    VobAttributeBlock block = {.mode = row.mode};
    block.SetPhotoVideo(row.flags, row.coding);
    EXPECT_EQ(block.WriteVideoAttr(), row.attribute);
    EXPECT_EQ(block.videoKind, row.kind);
  }
}

// The low three bits of the second DVD byte are the channels less one: 6 gives 5, 2 gives 1 and 1
// gives 0. The language and the 3 and 9 of the request appear in both formats, except that HD DVD
// keeps the 9 only for WAV and has 0x1F in its place for the other three.
TEST(VobAttributes, AudioIsCodedForEitherFormat) {
  using Bytes8 = std::array<uint8_t, 8>;
  const struct {
    MpegAudioInfo audio;
    Bytes8 dvd;
    Bytes8 hdDvd;
  } kCases[] = {
      {{ZAUDIO_AC3, 6, 16, 48000},
       {0x04, 0xC5, 'e', 'n', 0, 3, 0, 9},
       {0x1C, 0x04, 0xD4, 0, 'e', 'n', 3, 0x1F}},
      {{ZAUDIO_MPEG, 1, 16, 48000},
       {0x44, 0x00, 'e', 'n', 0, 3, 0, 9},
       {0x08, 0x04, 0x00, 0, 'e', 'n', 3, 0x1F}},
      {{ZAUDIO_DTS, 2, 24, 48000},
       {0xC4, 0xC1, 'e', 'n', 0, 3, 0, 9},
       {0x18, 0x04, 0xC4, 0, 'e', 'n', 3, 0x1F}},
      {{ZAUDIO_WAV, 2, 24, 96000},
       {0x84, 0x91, 'e', 'n', 0, 3, 0, 9},
       {0x14, 0x24, 0x84, 0, 'e', 'n', 3, 9}},
  };
  for (const auto& [audio, dvd, hdDvd] : kCases) {
    SCOPED_TRACE(audio.nType);
    // The tested track is the second, and it alone is flagged as fit for a DVD, so the entry has
    // to pass over the first and select track 1.
    MpegFileInfo info = {.nNumAudio = 2, .audio = {{ZAUDIO_SDDS}, audio}};
    info.audio[1].nFlags = ZFIT_DVD;
    for (const DiscMode mode : {DiscMode::kDvd, DiscMode::kHdDvd}) {
      AudioEntry entry;
      ASSERT_OK(entry.Set(info, {LetterCode("en"), 3, ZDVD_HAS_LANGUAGE, 9}, false, 0, mode));
      EXPECT_EQ(entry.selector, ZSELECT_AUDIO_0 + 1);
      EXPECT_EQ(VobAttributeBlock{.mode = mode}.WriteAudioAttr(entry),
                mode == DiscMode::kDvd ? dvd : hdDvd);
    }
  }
}

/// One title set whose first title is the first program of PGC 1.
class ProjectCheck : public testing::Test {
 protected:
  ProjectCheck() { Reset(); }

  // Puts the project back to one title set without VOBs or PGCs. The title already names PGC 1, so
  // a test must add a PGC before it checks the project.
  void Reset() {
    m_project = {};
    m_project.vtsList.resize(1);
    m_project.vtsList[0].titles = {{.ptts = {{1, 1}}}};
    m_project.titles = {{1, 1}};
  }

  DomainData& Titles() { return m_project.vtsList[0].titleDomain; }

  // The domain merges its video attributes from the VOB, so the VOB's own must be set first. The
  // reference points into a vector and is good only until the next VOB is added.
  CVobData& AddVob(const MpegFileInfo& info = Video(ZVIDEO_MPEG2, 720, 480, 29970)) {
    CVobData& vob = Titles().vobs.emplace_back();
    vob.valid = true;
    vob.sourceKind = VobSourceKind::kVideo;
    vob.SetVideo(info);
    vob.cells.resize(1);
    vob.subpictureSources.resize(4);
    Titles().attributes.MergeVideo(vob);
    return vob;
  }

  // The PGC plays cell 1 of the VOB with the given number, counted from 1. As with VOBs, adding
  // another PGC can invalidate the reference.
  CPgcData& AddPgc(uint16_t vob = 1) {
    return Titles().pgcs.emplace_back(CPgcData{.programs = {1}, .cells = {{vob, 1}}});
  }

  CBuildDvdExBase m_project;
};

// The four places of a request and of the control stand for 4:3, wide, letterbox and pan-scan, and
// 0x80 in the first marks the stream as available. Stream 1 on 4:3 video gives 0x81. Stream 9 is
// beyond the four sources of the VOB and stays 9, without the mark. Wide video asked for a 4:3
// stream alone offers nothing, and where the attribute becomes 0x4D, the letterbox stream 2 is
// cleared.
TEST_F(ProjectCheck, SubpictureControlFollowsAspectAndDisplay) {
  const MpegFileInfo narrow = Video(ZVIDEO_MPEG2, 720, 480, 29970);
  const MpegFileInfo wide = Video(ZVIDEO_MPEG2, 720, 480, 29970, ZASPECT_16_9);
  const MpegFileInfo panScan = Video(ZVIDEO_MPEG2, 720, 480, 29970, ZASPECT_16_9, 1);
  const struct {
    MpegFileInfo video;
    uint8_t display;
    ZDVD_DECODE_STREAMS request;
    Attribute control;
    uint8_t videoAttribute;
  } kCases[] = {
      {narrow, ZDVD_DISPLAY_BOTH, {1, kNone, kNone, kNone}, {0x81, 0, 0, 0}, 0x43},
      {narrow, ZDVD_DISPLAY_BOTH, {9, kNone, kNone, kNone}, {9, 0, 0, 0}, 0x43},
      {narrow, ZDVD_DISPLAY_FORCE_WIDE | ZDVD_DISPLAY_BOTH, {0, 1, 2, 3}, {0x80, 1, 2, 3}, 0x4C},
      {wide, ZDVD_DISPLAY_PAN_SCAN, {3, 1, 2, 3}, {0x80, 1, 2, 0}, 0x4E},
      {wide, ZDVD_DISPLAY_BOTH, {1, kNone, kNone, kNone}, {}, 0x4E},
      {wide, ZDVD_DISPLAY_BOTH, {0x41, 0x41, 0x82, 3}, {0xC1, 0, 2, 3}, 0x4E},
      {panScan, ZDVD_DISPLAY_PAN_SCAN, {0, 1, 2, 3}, {0x80, 1, 0, 3}, 0x4D},
      {panScan, ZDVD_DISPLAY_LETTERBOX, {0, 1, 2, 3}, {0x80, 1, 2, 3}, 0x4C},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(&row - kCases);
    // VOBs and PGCs are appended, so without this the checks of PGC 0 would read the first row's
    // result again.
    Reset();
    AddVob(row.video);
    AddPgc().subpictureRequests = {row.request};
    ASSERT_OK(Titles().settings.Set({.nDisplay = row.display}, DiscMode::kDvd));
    ASSERT_OK(CheckProject(m_project));
    EXPECT_EQ(Titles().pgcs[0].subpictureControl[0], row.control);
    EXPECT_EQ(Titles().settings.WriteVideoAttr()[0], row.videoAttribute);
  }
}

// The chain under test is VOB 2, 4, 6. VOBs 2 and 3 end at picture 100, 4 and 5 at 200, and 6 at
// 300. A continuing VOB of an angle block follows the VOB of the same angle, two before it, and
// VOB 6 follows the first angle.
TEST_F(ProjectCheck, ChainsRunThroughAngleBlocksAndCarryTheirStreams) {
  AddVob();  // 1; then 2 and 3 are angles, 4 and 5 continue them, and 6 continues the block
  for (uint32_t i = 0; i < 5; ++i) {
    CVobData& vob = AddVob();
    vob.angleCount = i < 4 ? 2 : 0;
    vob.angleIndex = i % 2;
    vob.m_nMarkOutVideoFrameNo = 100 * (i / 2 + 1);
    if (i < 2) continue;
    vob.continuing = Continuing::kAllStreams;
    // A continuing VOB has no subpictures of its own, so the PGC that plays VOB 6 can find its
    // stream only through the chain, at VOB 2.
    vob.subpictureSources.clear();
  }
  AddPgc(6).subpictureRequests = {{}};
  ASSERT_OK(CheckProject(m_project));

  const std::vector<CVobData>& vobs = Titles().vobs;
  // The vector counts from 0 and parentVob from 1: vobs[3] is VOB 4, whose parent is VOB 2.
  EXPECT_THAT((std::array{vobs[3].parentVob, vobs[4].parentVob, vobs[5].parentVob}),
              ElementsAre(2, 3, 4));
  EXPECT_EQ(vobs[5].chainIndex, 2);
  // VOB 6 begins where its parent VOB 4 ends, and the first VOB of the chain carries the end of
  // the last, 300.
  EXPECT_EQ(vobs[5].m_nMarkInVideoFrameNo, 200U);
  EXPECT_EQ(vobs[1].carriedMarkOut, 300U);
  EXPECT_EQ(Titles().pgcs[0].subpictureControl[0][0], CPgcData::kAvailable);
}

// Only PGC 1 is named by a chapter of title 1. PGC 2 closes the parental block that PGC 1 opens
// and so falls to the same title, while PGC 3, outside the block, starts title 2.
TEST_F(ProjectCheck, TitleOwnsItsParentalBlock) {
  AddVob();
  for (const uint8_t mode : {ZDVDEX_BLOCK_FIRST, ZDVDEX_BLOCK_LAST, ZDVDEX_BLOCK_NONE}) {
    CPgcData& pgc = AddPgc();
    pgc.parentalBlockMode = mode;
    pgc.parentalMask = 1 << mode;
  }
  m_project.vtsList[0].titles.push_back({.ptts = {{3, 1}}});
  m_project.titles.push_back({1, 2});
  ASSERT_OK(CheckProject(m_project));

  EXPECT_EQ(Titles().pgcs[1].titleNumber, 1U);
  // The masks of both PGCs of the block are joined; that of PGC 3, which is bit 0, stays out.
  EXPECT_EQ(m_project.titles[0].parentalMask, 0b1010);
  EXPECT_EQ(m_project.titles[0].playbackType, 0x41);  // not one sequential PGC
  EXPECT_EQ(m_project.titles[1].playbackType, 0);
}

TEST_F(ProjectCheck, PgcsOfATitleThatOfferOtherStreamsAreReportedOrUnified) {
  AddVob();
  AddPgc().audioRequests = {{1}, {2}};
  Titles().pgcs[0].subpictureRequests = {{}};
  AddPgc().audioRequests = {{0}};
  Titles().pgcs[1].subpictureRequests = {{kNone, kNone, kNone, kNone}};
  // No chapter leads to PGC 2, so the test itself makes it part of title 1; otherwise the two
  // would not be compared.
  Titles().pgcs[1].titleNumber = 1;

  LogCapture log;
  // The check writes what it derives into the project, so the first run works on a copy and leaves
  // the original unchecked for the second.
  CBuildDvdExBase warned = m_project;
  // Differing streams are logged but do not fail the check.
  ASSERT_OK(CheckProject(warned));
  EXPECT_EQ(log.Text(),
            "*Error: PGC check for VTS#1 VTS_TTN#1 PGC#2\n"
            "*Warning: nNumAudioStreams is 1, prevous value is 2\n"
            "*Error: PGC check for VTS#1 VTS_TTN#1 PGC#2\n"
            "*Warning: Subpicture stream 1 SD_avail is 0x00, previous value is 0x80\n");

  m_project.disc.unifyStreams = true;
  ASSERT_OK(CheckProject(m_project));
  // PGC 2 asked for one audio stream and no subpictures, but now offers what PGC 1 does: audio 0
  // and 1, each with 0x80 for available, and subpicture stream 0.
  EXPECT_THAT(Titles().pgcs[1].audioControl, ElementsAre(AudioControl{0x80, ZDVDEX_NO_DOWNMIX},
                                                         AudioControl{0x81, ZDVDEX_NO_DOWNMIX}));
  EXPECT_EQ(Titles().pgcs[1].subpictureControl[0][0], CPgcData::kAvailable);
}

}  // namespace
}  // namespace orvalt::test
