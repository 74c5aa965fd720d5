/*
 * Draws BMP pictures, measures how far two pictures differ, and answers the engine's callbacks for
 * photos and subpictures. MakeBmp and Render share DrawRows, so both give rows from the bottom up,
 * in the order blue, green, red. The fakes answer from lists in their members and keep what the
 * engine passed in renderedSize and lineEnds.
 */
#include "support/pictures.h"

#include <algorithm>
#include <cmath>

namespace orvalt::test {
namespace {

// Rounds up to a multiple of 4, as BMP rows need: 5 pixels take 15 bytes, and (15 + 3) / 4 * 4 =
// 16.
size_t PaddedRow(int width) { return (3 * width + 3) / 4 * 4; }

void DrawRows(int width, int height, const std::function<Rgb(int, int)>& colourAt, uint8_t* rows) {
  for (int y = 0; y < height; ++y) {
    uint8_t* out = rows + (height - 1 - y) * PaddedRow(width);
    for (int x = 0; x < width; ++x) {
      const Rgb colour = colourAt(x, y);
      *out++ = colour.blue;
      *out++ = colour.green;
      *out++ = colour.red;
    }
  }
}

}  // namespace

Bytes MakeBmp(int width, int height, const std::function<Rgb(int x, int y)>& colourAt) {
  constexpr uint32_t kHeaderBytes = 54;
  const uint32_t fileBytes = kHeaderBytes + PaddedRow(width) * height;
  // Two 16-bit fields in one number: written low byte first, it gives 01 00 18 00, one plane and
  // 24 bits.
  const uint32_t planesAndDepth = 1 | 24 << 16;
  Bytes bmp = {'B', 'M'};
  for (const uint32_t field :
       {fileBytes, 0u, kHeaderBytes, 40u, uint32_t(width), uint32_t(height), planesAndDepth}) {
    for (int shift = 0; shift < 32; shift += 8) bmp.push_back(field >> shift);
  }
  // Fills the rest of the header, 54 - 30 = 24 bytes, with zeros, which also stands for no
  // compression, and leaves the padding of the rows at zero.
  bmp.resize(fileBytes);
  DrawRows(width, height, colourAt, &bmp[kHeaderBytes]);
  return bmp;
}

// Gives decibels: 100 samples that are off by 5 sum to 2500, and 65025 * 100 / 2500 = 2601 makes
// 34.15 dB. The floor of 1 keeps equal inputs from dividing by zero.
double Psnr(std::span<const uint8_t> first, std::span<const uint8_t> second) {
  if (first.size() != second.size()) return 0;
  double squares = 0;
  const uint8_t* other = second.data();
  for (const int sample : first) {
    const int error = sample - *other++;
    squares += error * error;
  }
  return 10 * std::log10(255.0 * 255 * first.size() / std::max(squares, 1.0));
}

HRESULT FakePhotoSet::GetCount(uint32_t* count) {
  *count = m_photos.size();
  return S_OK;
}

HRESULT FakePhotoSet::GetDuration(uint32_t, uint8_t* seconds, uint8_t*, uint8_t*) {
  *seconds = kFallbackSeconds;
  return S_OK;
}

HRESULT FakePhotoSet::GetDisplayOptions(uint32_t index, int32_t* overscanPercent, int32_t* filter,
                                        int32_t* durationSeconds) {
  if (index >= m_photos.size()) return kHostFailure;
  *overscanPercent = m_photos[index].overscanPercent;
  *filter = m_photos[index].filter;
  *durationSeconds = m_photos[index].seconds;
  return S_OK;
}

HRESULT FakePhotoSet::GetImageSize(uint32_t index, int32_t* width, int32_t* height,
                                   int32_t* aspectX, int32_t* aspectY) {
  *width = m_photos[index].width;
  *height = m_photos[index].height;
  *aspectX = *aspectY = 1;
  return S_OK;
}

HRESULT FakePhotoSet::Render(uint32_t index, int32_t width, int32_t height, uint8_t* rgb) {
  renderedSize = {width, height};
  DrawRows(
      width, height, [colour = m_photos[index].colour](int, int) { return colour; }, rgb);
  return S_OK;
}

// Detach hands over the temporary's reference, which the caller has to release.
HRESULT FakePhotoSet::GetMpegStill(uint32_t index, IByteStream** stream, uint64_t* offset) {
  *stream = ComPtr<IByteStream>(m_photos[index].still).Detach();
  *offset = m_photos[index].stillOffset;
  return S_OK;
}

HRESULT FakeSubPicStream::Reset() {
  m_next = 0;
  return S_OK;
}

HRESULT FakeSubPicStream::GetBitmap(uint32_t* width, uint32_t* height, uint8_t* pixels,
                                    SubPicInfo* info) {
  // S_FALSE marks the end and leaves the outputs alone; Reset starts again from the first bitmap.
  if (m_next == m_bitmaps.size()) return S_FALSE;
  const Bitmap& bitmap = m_bitmaps[m_next++];
  *width = bitmap.width;
  *height = bitmap.height;
  *info = bitmap.info;
  std::ranges::copy(bitmap.pixels, pixels);
  return S_OK;
}

HRESULT FakeSubPicStream::GetControlTable(uint32_t linesPerField, const uint32_t* topFieldLineEnds,
                                          const uint32_t* bottomFieldLineEnds, uint32_t* size,
                                          uint8_t** data) {
  // Top field first, then bottom: 240 lines a field give 480 entries. The table handed out below
  // stays the fake's own memory.
  lineEnds.assign(topFieldLineEnds, topFieldLineEnds + linesPerField);
  lineEnds.insert(lineEnds.end(), bottomFieldLineEnds, bottomFieldLineEnds + linesPerField);
  *size = controlTable.size();
  *data = controlTable.data();
  return S_OK;
}

}  // namespace orvalt::test
