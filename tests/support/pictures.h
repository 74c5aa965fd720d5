// Pictures, and the host objects that hand them to the engine.
#pragma once

#include <functional>

#include "support/fake_host.h"

namespace orvalt::test {

struct Rgb {
  uint8_t red, green, blue;
};

/// A bottom-up 24-bit BMP. `colourAt` counts rows from the top.
Bytes MakeBmp(int width, int height, const std::function<Rgb(int x, int y)>& colourAt);

/// Of two pictures of one size, in decibels.
double Psnr(std::span<const uint8_t> first, std::span<const uint8_t> second);

/// Photos of one colour each, or ready stills.
class FakePhotoSet : public FakeObject<IPhotoSetMpeg> {
 public:
  struct Photo {
    int32_t width = 1600;  // 0 for a ready still
    int32_t height = 1200;
    int32_t overscanPercent = 0;
    int32_t filter = ZIMAGE_FILTER_NONE;
    int32_t seconds = 1;
    Rgb colour = {255, 255, 255};
    IByteStream* still = nullptr;
    uint64_t stillOffset = 0;
  };
  /// What GetDuration gives.
  static constexpr uint8_t kFallbackSeconds = 7;

  explicit FakePhotoSet(std::vector<Photo> photos) : m_photos(std::move(photos)) {}

  HRESULT ORVALT_CALL GetCount(uint32_t* count) override;
  HRESULT ORVALT_CALL GetDuration(uint32_t index, uint8_t* seconds, uint8_t*, uint8_t*) override;
  HRESULT ORVALT_CALL GetDisplayOptions(uint32_t index, int32_t* overscanPercent, int32_t* filter,
                                        int32_t* durationSeconds) override;
  HRESULT ORVALT_CALL GetImageSize(uint32_t index, int32_t* width, int32_t* height,
                                   int32_t* aspectX, int32_t* aspectY) override;
  HRESULT ORVALT_CALL Render(uint32_t index, int32_t width, int32_t height, uint8_t* rgb) override;
  HRESULT ORVALT_CALL Reserved() override { return E_NOTIMPL; }
  HRESULT ORVALT_CALL GetMpegStill(uint32_t index, IByteStream** stream, uint64_t* offset) override;

  std::pair<int32_t, int32_t> renderedSize;  // of the latest photo

 private:
  std::vector<Photo> m_photos;
};

class FakeSubPicStream : public FakeObject<ISubPicStreamRle> {
 public:
  struct Bitmap {
    uint32_t width = 0;
    uint32_t height = 0;
    Bytes pixels;
    SubPicInfo info = {};
  };

  explicit FakeSubPicStream(std::vector<Bitmap> bitmaps) : m_bitmaps(std::move(bitmaps)) {}

  HRESULT ORVALT_CALL Reset() override;
  HRESULT ORVALT_CALL GetBitmap(uint32_t* width, uint32_t* height, uint8_t* pixels,
                                SubPicInfo* info) override;
  HRESULT ORVALT_CALL GetControlTable(uint32_t linesPerField, const uint32_t* topFieldLineEnds,
                                      const uint32_t* bottomFieldLineEnds, uint32_t* size,
                                      uint8_t** data) override;

  Bytes controlTable;
  std::vector<uint32_t> lineEnds;  // as GetControlTable was given them: top field, then bottom

 private:
  std::vector<Bitmap> m_bitmaps;
  size_t m_next = 0;
};

}  // namespace orvalt::test
