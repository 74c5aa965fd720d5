/*
 * Generates media with ffmpeg options that suit Video CD or Super Video CD, and drives the
 * authoring interface the way a host would. A VcdHost creates the author and a new project, takes
 * titles through AddTitle and writes the image to its temporary folder; Build then reads that
 * image back and checks its streams. FakeMenuSource answers the engine's questions about menu
 * pages from its public list, which a test may change beforehand.
 */
#include "support/vcd_host.h"

namespace orvalt::test {
namespace {

std::string Picture(CdKind kind, Tv tv, int seconds) {
  const bool pal = tv == Tv::kPal;
  const char* size = kind == CdKind::kVcd ? (pal ? "352x288" : "352x240")  //
                                          : (pal ? "480x576" : "480x480");
  return std::string("-f lavfi -i testsrc2=s=") + size + (pal ? ":r=25" : ":r=30000/1001") +
         ":d=" + std::to_string(seconds) + " ";
}

}  // namespace

// `options` follow the defaults on the command line, where ffmpeg lets the later of two equal
// options win. The Video CD rate is held constant by equal minimum and maximum, while Super Video
// CD may vary up to its maximum.
std::string CdVideo(CdKind kind, Tv tv, int seconds, const std::string& options) {
  const std::string common = Picture(kind, tv, seconds) + "-threads 1 -g 15 -bf 2 ";
  if (kind == CdKind::kVcd) {
    return MakeMedia("vcd.m1v", common +
                                    "-c:v mpeg1video -b:v 1150k -minrate 1150k -maxrate 1150k "
                                    "-bufsize 327680 " +
                                    options);
  }
  return MakeMedia("svcd.m2v", common +
                                   "-c:v mpeg2video -aspect 4:3 -b:v 2200k -maxrate 2400k "
                                   "-bufsize 1835008 -rc_init_occupancy 500000 " +
                                   options);
}

std::string CdAudio(int seconds) { return Tone("mp2", seconds, "-ar 44100 -b:a 224k"); }

std::string CdStream(CdKind kind, int seconds) {
  return MakeMedia("cd.mpg",
                   Picture(kind, Tv::kNtsc, seconds) +
                       "-f lavfi -i sine=d=" + std::to_string(seconds) + " -target " +
                       (kind == CdKind::kVcd ? "ntsc-vcd" : "ntsc-svcd -muxrate 2788800") +
                       " -threads 1 -g 15 -bf 2");
}

ZVCD_ENTRY EntryAt(int32_t position) {
  return {position, ZVCD_NO_TARGET, ZVCD_NO_TARGET, ZVCD_NO_TARGET};
}

// The menu keeps a pointer into `imageFile`, so the string must outlive it; a temporary would be
// gone by the next statement.
ZVCD_MENU MenuOf(const std::string& imageFile) {
  return {.pszImageFile = imageFile.c_str(),
          .prevTarget = ZVCD_NO_TARGET,
          .nextTarget = ZVCD_NO_TARGET,
          .returnTarget = ZVCD_NO_TARGET,
          .defaultTarget = ZVCD_NO_TARGET,
          .timeoutTarget = ZVCD_NO_TARGET};
}

HRESULT FakeMenuSource::GetPageCount(ULONG* count) {
  *count = static_cast<ULONG>(pages.size());
  return S_OK;
}

HRESULT FakeMenuSource::GetPageTiming(int32_t /*page*/, uint8_t* waitTime, uint8_t* loopCount,
                                      uint8_t* jumpAfterPlay) {
  *waitTime = kWaitTime;
  *loopCount = kLoopCount;
  *jumpAfterPlay = 0;
  return S_OK;
}

// The outputs are filled in even for the failing page. The default `failingPage` of -1 matches no
// page in the list.
HRESULT FakeMenuSource::GetPageLayout(int32_t page, int32_t* borderPercent, int32_t* filterMode,
                                      int32_t* seconds) {
  *borderPercent = pages.at(page).borderPercent;
  *filterMode = ZIMAGE_FILTER_LIGHT;
  *seconds = pages.at(page).seconds;
  return page == failingPage ? kHostFailure : S_OK;
}

HRESULT FakeMenuSource::GetPageAspect(int32_t /*page*/, int32_t* width, int32_t* height,
                                      int32_t* aspectX, int32_t* aspectY) {
  *width = 640;
  *height = 480;
  *aspectX = *aspectY = 1;
  return S_OK;
}

HRESULT FakeMenuSource::DrawPage(int32_t page, int32_t width, int32_t height, uint8_t* frame) {
  drawnSizes.emplace_back(width, height);
  const Page& drawn = pages.at(page);
  // Rows are padded to a multiple of four bytes: a width of 350 needs 1050 bytes and takes 1052.
  const size_t bytes = size_t(width * 3 + 3) / 4 * 4 * size_t(height);
  std::fill_n(frame, bytes, drawn.grey);
  if (drawn.detailed) {
    const Bytes noise = RandomBytes(bytes, uint32_t(page) + 1);
    for (size_t i = 0; i < bytes; ++i) {
      // The noise adds -32 to 31, so a grey of 200 spreads over 168 to 231. The clamp keeps very
      // dark or bright pages from wrapping round.
      frame[i] = uint8_t(std::clamp(drawn.grey + noise[i] / 4 - 32, 0, 255));
    }
  }
  return S_OK;
}

// The name stays owned by `pages`, so the list must not change while the caller uses it. A page
// without audio gives S_FALSE, which still counts as success.
HRESULT FakeMenuSource::GetPageAudio(int32_t page, const char** audioFile, uint32_t /*reserved*/) {
  *audioFile = pages.at(page).audioFile.c_str();
  return pages.at(page).audioFile.empty() ? S_FALSE : S_OK;
}

VcdHost::VcdHost(CdKind kind)
    : author(Create<IZvcdAuthor>(kind == CdKind::kVcd ? CLSID_ZvcdVideo : CLSID_ZsvdVideo)) {
  Must(author->NewProject());
}

HRESULT VcdHost::AddTitle(const std::vector<std::string>& videos, const std::string& audio,
                          const std::vector<ZVCD_ENTRY>& entries, uint8_t flags) const {
  // Held in a local because `title` only points at the names, as it does at the entries and the
  // audio name, until the call returns.
  const std::string names = NameList(videos);
  const ZVCD_TITLE title = {.pszVideoFiles = names.c_str(),
                            .nNumEntries = static_cast<uint16_t>(entries.size()),
                            .nNumVideoFiles = static_cast<uint16_t>(videos.size()),
                            .pEntries = entries.data(),
                            .pszAudioFile = audio.empty() ? nullptr : audio.c_str(),
                            .nFlags = flags};
  return author->AddTitle(&title);
}

// Returns the result unchecked, for tests that expect a build to fail. Each build of one host
// writes to the same path.
HRESULT VcdHost::TryBuild(uint32_t flags, IZprogressSink* progress) const {
  return author->BuildImage(flags, imagePath.c_str(), "VOLUME", progress);
}

CdImage VcdHost::Build(uint32_t flags, IZprogressSink* progress) const {
  Must(TryBuild(flags, progress));
  CdImage image(imagePath);
  // A failed expectation does not stop the test, so the image is returned all the same. Set
  // `untimedTitles` and `videoPauses` before building, as they are read here.
  EXPECT_TRUE(CheckEveryStream(image, untimedTitles, videoPauses));
  return image;
}

}  // namespace orvalt::test
