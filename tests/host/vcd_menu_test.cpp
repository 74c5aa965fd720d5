// The menus of Video CDs and Super Video CDs: their stills, audio and timing.
#include <gmock/gmock.h>

#include <numeric>

#include "support/cd_packs.h"
#include "support/vcd_host.h"

namespace orvalt::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::Pair;
using Subheader = CdImage::Subheader;

constexpr uint8_t kStill = 0xE1;
// Video CD menus carry the same picture a second time in this stream, at twice the width and
// height.
constexpr uint8_t kSharpStill = 0xE2;
constexpr uint8_t kAudio = 0xC0;
/// The first whole second after the system files.
constexpr uint32_t kFirstSegment = 225;

/// The number of segment items in INFO, then their content bytes.
Bytes SegmentContents(const CdImage& image) {
  // The first byte read is the count, which then sets how much to read: a count of 2 gives three
  // bytes.
  return BytesAt(image, 150, 55, 1 + BytesAt(image, 150, 55, 1)[0]);
}

/// The luminance that ffmpeg decodes from a stream of the segment, picture after picture.
Bytes Decode(const VcdHost& host, const CdPacks& segment, uint8_t streamId) {
  // The demuxer's stream ids are 0x100 above the ids in the packets, so 0xE1 is asked for as 481.
  // One byte a pixel makes the result's size the width times the height times the number of
  // pictures, and the strict error options stop the decoder at damage.
  const std::string path = host.folder.Write("segment.mpg", segment.Stream());
  return Extract(
      path, "-map i:" + std::to_string(0x100 + streamId) + " -vsync 0 -pix_fmt gray -f rawvideo",
      "-xerror -err_detect explode -f mpeg");
}

std::vector<uint64_t> DecodingTimes(const CdPacks& segment, uint8_t streamId) {
  std::vector<uint64_t> times;
  for (const CdPacket& packet : segment.Packets(streamId)) {
    if (packet.dts) times.push_back(*packet.dts);
    // Holds for the packets without a time stamp too: each has to arrive before the picture that
    // it belongs to is decoded. The first packet must carry a DTS, or there is nothing to compare
    // with.
    EXPECT_LT(packet.scr, times.back()) << "sector " << packet.sector;
  }
  return times;
}

TEST(VcdMenu, HoldsABitmapInTwoResolutionsWithItsAudio) {
  const LogCapture log;
  const VcdHost host(CdKind::kVcd);
  const std::string picture = SmoothBmp(720, 576);
  const std::string audio = CdAudio();
  ZVCD_MENU menu = MenuOf(picture);
  menu.pszAudioFile = audio.c_str();
  ASSERT_OK(host->AddMenu(&menu));
  const CdImage image = host.Build();
  EXPECT_TRUE(image.CheckSectors());
  EXPECT_THAT(log.Text(), Not(HasSubstr("audio frame error")));
  EXPECT_EQ(SegmentContents(image), (Bytes{1, 0x1A}));

  const CdPacks segment(image, kFirstSegment);
  EXPECT_EQ(Decode(host, segment, kStill).size(), 352U * 288);
  EXPECT_EQ(Decode(host, segment, kSharpStill).size(), 704U * 576);
  EXPECT_TRUE(SameBytes(segment.Elementary(kAudio), LoadBytes(audio)));
  EXPECT_TRUE(segment.CheckDecoding());

  const auto plain = segment.Packets(kStill);
  const auto sharp = segment.Packets(kSharpStill);
  // A Video CD reads 75 sectors a second, so a sector takes 90000 / 75 = 1200 ticks. Both stills
  // are decoded at the same time, once the packs of both have arrived, with three sectors more.
  const uint64_t dts = (plain.size() + sharp.size() + 3) * 1200;
  EXPECT_THAT(DecodingTimes(segment, kStill), ElementsAre(dts));
  EXPECT_THAT(DecodingTimes(segment, kSharpStill), ElementsAre(dts));
  // The audio begins one PAL picture, 90000 / 25 = 3600 ticks, after the decoding time.
  EXPECT_EQ(segment.Packets(kAudio)[0].pts, dts + 3600);
  EXPECT_GT(plain.back().sector, sharp.back().sector);

  const uint32_t lastAudio = segment.Packets(kAudio).back().sector;
  EXPECT_EQ(image.SubheaderOf(kFirstSegment), (Subheader{1, 2, 0x62, 0x1F}));
  EXPECT_EQ(image.SubheaderOf(kFirstSegment + 1), (Subheader{1, 1, 0x64, 0x7F}));
  // The last sector of each stream has the bit 0x01 added to its submode, which marks the end of a
  // record: 0x62 becomes 0x63, and 0x64 becomes 0x65.
  EXPECT_EQ(image.SubheaderOf(plain.back().sector), (Subheader{1, 2, 0x63, 0x1F}));
  EXPECT_EQ(image.SubheaderOf(sharp.back().sector), (Subheader{1, 3, 0x63, 0x3F}));
  EXPECT_EQ(image.SubheaderOf(lastAudio), (Subheader{1, 1, 0x65, 0x7F}));
  EXPECT_EQ(image.SubheaderOf(lastAudio + 1), (Subheader{1, 0, 0x64, 0x7F}));
  // The segment closes with an empty audio sector and an empty video sector. The bit 0x80 in the
  // last one marks the end of the file.
  EXPECT_EQ(image.SubheaderOf(lastAudio + 2), (Subheader{1, 0, 0xE2, 0x1F}));
  // The end code takes the last four bytes that each kind of sector uses: 2304 - 4 for audio, 2324
  // - 4 for video.
  EXPECT_THAT(StartCodesIn(image.UserData(lastAudio + 1), 0xB9), ElementsAre(2300));
  EXPECT_THAT(StartCodesIn(image.UserData(lastAudio + 2), 0xB9), ElementsAre(2320));

  // At a constant rate each slot has its sector, and the menu spills into a second item.
  const CdImage constant = host.Build(ZVCD_BUILD_STRICT_CBR);
  EXPECT_THAT(log.Text(), HasSubstr("Create VCD for strict CBR Reader"));
  // The second item differs from the first by the bit 0x20, which marks it as a continuation.
  EXPECT_EQ(SegmentContents(constant), (Bytes{2, 0x1A, 0x3A}));
  for (const CdPacket& packet : CdPacks(constant, kFirstSegment).Packets(kAudio)) {
    EXPECT_EQ(packet.scr, (packet.sector - kFirstSegment) * 1200);
  }
}

TEST(VcdMenu, AppliesTheCropFlagAndTheFilter) {
  const VcdHost host(CdKind::kSvcd);
  // Black, with a white strip at the left edge and one white row.
  const std::string picture =
      MakeMedia("lines.bmp",
                "-f lavfi -i color=s=720x480 -vf \"format=gray,geq=lum='255*(lt(X,8)+eq(Y,100))'\" "
                "-frames:v 1 -pix_fmt bgr24");
  // The frame is 704 wide and the picture 720, so cropping takes (720 - 704) / 2 = 8 columns from
  // each side, just the white strip. Without cropping the strip stays in view.
  const ZVCD_MENU menu = MenuOf(picture);
  ASSERT_OK(host->AddMenu(&menu));
  const Bytes plain = Decode(host, CdPacks(host.Build(), kFirstSegment), kStill);
  ASSERT_OK(host->SetMenuImageFilter(ZIMAGE_FILTER_STRONG, 0));
  const Bytes treated =
      Decode(host, CdPacks(host.Build(ZVCD_BUILD_CROP_MENUS), kFirstSegment), kStill);
  ASSERT_EQ(treated.size(), 704U * 480);
  EXPECT_NEAR(plain[2], 255, 10);
  EXPECT_NEAR(treated[2], 0, 10);
  EXPECT_NEAR(plain[100 * 704 + 300], 255, 10);
  // The filter spreads the single white row over its neighbours and leaves it about half of its
  // 255.
  EXPECT_NEAR(treated[100 * 704 + 300], 127, 10);
}

TEST(VcdMenu, ShowsEachHostPageFittedToTheFrame) {
  FakeMenuSource source({{.grey = 200, .audioFile = CdAudio()}, {.grey = 90, .borderPercent = 10}});
  const VcdHost host(CdKind::kSvcd);
  ASSERT_OK(host->AddMenuPages(ZVCD_NTSC, &source, nullptr, nullptr, nullptr));
  const CdImage image = host.Build();
  // A border of 10 percent shrinks the drawn page to nine tenths each way: 648 by 432. That leaves
  // 24 black rows above the page, where row 10 is looked up, while row 240 lies within it.
  EXPECT_THAT(source.drawnSizes, ElementsAre(Pair(720, 480), Pair(648, 432)));
  EXPECT_EQ(SegmentContents(image), (Bytes{2, 0x06, 0x04}));

  const CdPacks first(image, kFirstSegment);
  // A segment item of a Super Video CD is 150 sectors long, so the second menu starts one item
  // later.
  const CdPacks second(image, kFirstSegment + 150);
  EXPECT_TRUE(SameBytes(first.Elementary(kAudio), LoadBytes(CdAudio())));
  // At 150 sectors a second a sector takes 600 ticks, half as many as on a Video CD.
  EXPECT_THAT(DecodingTimes(second, kStill),
              ElementsAre((second.Packets(kStill).size() + 1) * 600));
  EXPECT_EQ(second.Stream().size() / kCdPackBytes, second.Packets(kStill).size() + 2);
  const Bytes luminance = Decode(host, second, kStill);
  EXPECT_NEAR(luminance.at(10 * 704 + 352), 0, 3);
  EXPECT_NEAR(luminance.at(240 * 704 + 352), 90, 3);
}

TEST(VcdMenu, PlaysASlideShowOverRepeatingAudio) {
  for (const CdKind kind : {CdKind::kVcd, CdKind::kSvcd}) {
    FakeMenuSource source({{.seconds = 2, .grey = 60, .detailed = true},
                           {.seconds = 0, .grey = 120, .detailed = true},
                           {.seconds = -1, .grey = 180, .detailed = true},
                           {.seconds = 1, .grey = 220, .detailed = true}});
    const LogCapture log;
    const VcdHost host(kind);
    const std::string audio = CdAudio();
    ASSERT_OK(host->AddMenuWithLinks(ZVCD_PAL, &source, audio.c_str(), nullptr, nullptr, nullptr));
    ASSERT_OK(host->AddMenuWithLinks(ZVCD_PAL, &source, nullptr, nullptr, nullptr, nullptr));
    FakeProgress progress;
    const CdImage image = host.Build(0, &progress);
    // Two menus of four pages make eight steps of 12.5 percent, rounded down.
    EXPECT_THAT(progress.percents, ElementsAre(12, 25, 37, 50, 50, 62, 75, 87, 100, 100, 100));
    EXPECT_THAT(log.Text(), Not(HasSubstr("audio frame error")));

    const std::vector<CdPacks> menus = CdPacks::OfMenus(image);
    ASSERT_EQ(menus.size(), 2U);
    for (const CdPacks& segment : menus) {
      EXPECT_TRUE(segment.CheckDecoding());
      const auto times = DecodingTimes(segment, kStill);
      // In a slide show, pages of 0 and of -1 seconds are both shown for 3 seconds, since the next
      // page has to come. The slides therefore start at 0, 2, 5 and 8 seconds.
      EXPECT_THAT(times, ElementsAre(times[0], times[0] + 2 * 90000, times[0] + 5 * 90000,
                                     times[0] + 8 * 90000));
    }
    const Bytes luminance = Decode(host, menus[0], kStill);
    for (size_t page = 0; page < 4; ++page) {
      // The four pictures lie one after the other, so the middle of picture n is at (2n + 1) / 8
      // of the bytes: 3 / 8 for the second. Averaging 1024 pixels evens out the detail drawn on
      // the page.
      const auto middle = luminance.begin() + ptrdiff_t(luminance.size() * (2 * page + 1) / 8);
      const double mean = std::accumulate(middle, middle + 1024, 0.0) / 1024;
      EXPECT_NEAR(mean, source.pages[page].grey, 4);
    }
    // The show lasts 2 + 3 + 3 + 1 = 9 seconds, and 224 kbit/s are 28000 bytes a second. The
    // tolerance is about two packs.
    EXPECT_NEAR(double(menus[0].Elementary(kAudio).size()), 9 * 28000, 2 * 2300);
  }
}

TEST(VcdMenu, KeepsAudioOfTheHighestRatesWithinItsBuffer) {
  for (const CdKind kind : {CdKind::kVcd, CdKind::kSvcd}) {
    for (const char* rate : {"-b:a 320k", "-b:a 384k"}) {
      const std::string audio = Tone("mp2", 3, rate);
      const std::string picture = SmoothBmp(720, 480);
      ZVCD_MENU menu = MenuOf(picture);
      menu.pszAudioFile = audio.c_str();
      FakeMenuSource source({{.seconds = 2}, {.seconds = 2}});
      const VcdHost host(kind);
      ASSERT_OK(host->AddMenu(&menu));
      ASSERT_OK(
          host->AddMenuWithLinks(ZVCD_NTSC, &source, audio.c_str(), nullptr, nullptr, nullptr));
      for (const CdPacks& segment : CdPacks::OfMenus(host.Build())) {  // by the decoder model
        // At 384 kbit/s these 4096 bytes last only 85 ms, so audio may not be sent far ahead of
        // its time, neither beside one still nor beside a slide show.
        EXPECT_LE(segment.PeakFill(kAudio), 4096U) << rate;
      }
    }
  }
}

TEST(VcdMenu, ShowsASlideNoSoonerThanItCanArrive) {
  // Each page takes longer to send beside its audio than it is shown.
  FakeMenuSource source(std::vector<FakeMenuSource::Page>(10, {.seconds = 1, .detailed = true}));
  const LogCapture log;
  const VcdHost host(CdKind::kVcd);
  const std::string audio = CdAudio();
  ASSERT_OK(host->AddMenuWithLinks(ZVCD_NTSC, &source, audio.c_str(), nullptr, nullptr, nullptr));
  const CdImage image = host.Build();  // where the decoder model finds no still late
  const auto times = DecodingTimes(CdPacks::OfMenus(image).at(0), kStill);
  ASSERT_EQ(times.size(), 10U);
  for (size_t page = 1; page < times.size(); ++page) {
    // A late slide pushes back those after it, so that each page still gets its full second.
    EXPECT_GE(times[page], times[page - 1] + 90000) << page;
  }
  EXPECT_THAT(log.Text(), HasSubstr("*Warning: EncodeMenuSegments: page 1 of menu 0 is shown "));
  EXPECT_THAT(log.Text(), HasSubstr(" s later than asked, when its pictures have arrived"));
}

TEST(VcdMenu, RefusesWhatItCannotShow) {
  FakeMenuSource source({{.seconds = 1}, {.borderPercent = 51}});
  const VcdHost host(CdKind::kVcd);
  const std::string picture = SmoothBmp(720, 480);
  const std::string empty = host.folder.Write("empty.mp2", "");
  // The first bytes are the header of an MPEG-1 Layer III frame, which is neither a picture nor
  // audio that a menu can take.
  const std::string layer3 = host.folder.Write("layer3.mp3", Bytes{0xFF, 0xFB, 0x90, 0, 0});
  const struct {
    const char* image;
    const char* audio;
    HRESULT result;
  } cases[] = {{nullptr, nullptr, ORV_E_NOT_READY},
               {layer3.c_str(), nullptr, ORV_E_BAD_HEADER},
               {picture.c_str(), empty.c_str(), ORV_E_OPEN},
               {picture.c_str(), layer3.c_str(), ORV_E_AUDIO_UNUSABLE}};
  for (const auto& [image, audio, result] : cases) {
    const ZVCD_MENU menu = {.pszImageFile = image, .pszAudioFile = audio};
    // Clears the menu of the case before, which would otherwise fail the build first.
    ASSERT_OK(host->NewProject());
    ASSERT_OK(host->AddMenu(&menu));
    EXPECT_RESULT(host.TryBuild(), result);
    EXPECT_FALSE(Exists(host.imagePath));
  }

  ASSERT_OK(host->NewProject());
  ASSERT_OK(host->AddMenuWithLinks(ZVCD_NTSC, &source, nullptr, nullptr, nullptr, nullptr));
  EXPECT_RESULT(host.TryBuild(), E_INVALIDARG);
  // The menu stays in the project while its source changes: each build asks the source anew, so
  // every change shows in the next result.
  source.pages = {{.seconds = INT32_MAX}};
  EXPECT_RESULT(host.TryBuild(), E_INVALIDARG);
  source.failingPage = 0;
  EXPECT_RESULT(host.TryBuild(), kHostFailure);
  source.pages.clear();
  // A source without pages is refused when it is added, before there is anything to build.
  EXPECT_RESULT(host->AddMenuPages(ZVCD_NTSC, &source, nullptr, nullptr, nullptr), E_INVALIDARG);
}

}  // namespace
}  // namespace orvalt::test
