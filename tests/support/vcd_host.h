// Video CD and Super Video CD projects as a host describes them, and media that fit them.
#pragma once

#include "support/cd_packs.h"
#include "support/engine.h"
#include "support/fake_host.h"
#include "support/media.h"

namespace orvalt::test {

enum class CdKind { kVcd, kSvcd };

/// An elementary stream with GOPs of 15 pictures. `options` override the encoder's.
std::string CdVideo(CdKind kind, Tv tv, int seconds = 2, const std::string& options = "");
/// Layer II at 44.1 kHz and 224 kbit/s.
std::string CdAudio(int seconds = 2);
/// An NTSC program stream with audio that is ready for the disc.
std::string CdStream(CdKind kind, int seconds = 2);

constexpr VcdLinkTarget ToEntry(int32_t title, uint16_t entry = 0) { return {title, entry, 0}; }
constexpr VcdLinkTarget ToItem(ZVCD_ITEM_KIND kind, uint16_t index = 0) {
  return {ZVCD_LINK_ITEM, index, kind};
}

/// Both are without links.
ZVCD_ENTRY EntryAt(int32_t position);
ZVCD_MENU MenuOf(const std::string& imageFile);

/// Pages of 640 x 480 square pixels, each of one grey, or of fine detail around it that makes a
/// large still. Records the sizes that it is asked to draw.
class FakeMenuSource : public FakeObject<IZvcdMenuSource> {
 public:
  struct Page {
    int32_t seconds = 0;
    uint8_t grey = 200;
    int32_t borderPercent = 0;
    std::string audioFile;
    bool detailed = false;
  };
  /// What GetPageTiming gives for every page.
  static constexpr uint8_t kWaitTime = 3;
  static constexpr uint8_t kLoopCount = 5;

  explicit FakeMenuSource(std::vector<Page> list) : pages(std::move(list)) {}

  HRESULT ORVALT_CALL GetPageCount(ULONG* count) override;
  HRESULT ORVALT_CALL GetPageTiming(int32_t page, uint8_t* waitTime, uint8_t* loopCount,
                                    uint8_t* jumpAfterPlay) override;
  HRESULT ORVALT_CALL GetPageLayout(int32_t page, int32_t* borderPercent, int32_t* filterMode,
                                    int32_t* seconds) override;
  HRESULT ORVALT_CALL GetPageAspect(int32_t page, int32_t* width, int32_t* height, int32_t* aspectX,
                                    int32_t* aspectY) override;
  HRESULT ORVALT_CALL DrawPage(int32_t page, int32_t width, int32_t height,
                               uint8_t* frame) override;
  HRESULT ORVALT_CALL GetPageAudio(int32_t page, const char** audioFile,
                                   uint32_t reserved) override;

  std::vector<Page> pages;
  int32_t failingPage = -1;  // whose layout is kHostFailure
  std::vector<std::pair<int32_t, int32_t>> drawnSizes;
};

/// A new project and a folder for its image.
class VcdHost {
 public:
  explicit VcdHost(CdKind kind);

  IZvcdAuthor* operator->() const { return author.Get(); }

  /// An empty `audio` stands for none.
  HRESULT AddTitle(const std::vector<std::string>& videos, const std::string& audio = "",
                   const std::vector<ZVCD_ENTRY>& entries = {EntryAt(0)}, uint8_t flags = 0) const;
  HRESULT TryBuild(uint32_t flags = 0, IZprogressSink* progress = nullptr) const;
  /// Throws, and so fails the test, unless the build succeeds; fails it too unless every track and
  /// segment passes the decoder model (CheckEveryStream).
  CdImage Build(uint32_t flags = 0, IZprogressSink* progress = nullptr) const;

  TempFolder folder;
  /// Titles whose sources have broken time on purpose, which the decoder model does not judge.
  std::vector<size_t> untimedTitles;
  /// How often the video of a title pauses where its joined files meet, by title; else never.
  std::map<size_t, size_t> videoPauses;
  const std::string imagePath = folder / "disc.img";
  ComPtr<IZvcdAuthor> author;
};

}  // namespace orvalt::test
