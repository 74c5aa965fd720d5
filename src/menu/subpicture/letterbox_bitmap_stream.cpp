/*
 * Squeezes a full-frame true-colour BMP into the middle band of a frame of the same size and
 * serves the result from memory. Load has to succeed first: it fills m_data with the header and
 * the moved rows and sets the position to 0. Seek and Read then use that copy alone.
 */
#include "menu/subpicture/letterbox_bitmap_stream.h"

#include <algorithm>

#include "engine/io/byte_stream.h"
#include "menu/image/bmp_header.h"
#include "menu/still/picture_format.h"

namespace orvalt {

HRESULT CLetterboxBitmapStream::Load(const char* path, bool ntsc) {
  ComPtr<IByteStream> file;
  RETURN_IF_FAILED(CreateFileStream(path, file.Put()));
  BmpHeader header;
  RETURN_IF_FAILED(ReadBmpHeader(*file, &header));
  const PixelSize frame = PixelsOf(FrameSize::kStandard, !ntsc);
  if (!header.IsTrueColour() || PixelSize{header.width, header.height} != frame) {
    return ORV_E_BITMAP_FORMAT;
  }

  const size_t rowBytes = frame.width * header.bitsPerPixel / 8;
  CHeapBlock source;
  RETURN_IF_FAILED(source.Alloc(BmpHeader::kBytes + frame.height * rowBytes));
  RETURN_IF_FAILED(ReadExactAt(*file, 0, source));
  RETURN_IF_FAILED(m_data.Alloc(source.size()));
  std::copy_n(source.data(), BmpHeader::kBytes, m_data.data());

  const auto rowOffset = [&](size_t row) { return BmpHeader::kBytes + row * rowBytes; };
  const int32_t band = BandLines(ntsc);
  const int32_t bar = (frame.height - band) / 2;
  for (int32_t i = 0; i < band; ++i) {
    const auto from = static_cast<size_t>(i * (1.0 / band) * frame.height);
    std::copy_n(&source[rowOffset(from)], rowBytes, &m_data[rowOffset(bar + i)]);
  }
  m_position = 0;
  return S_OK;
}

HRESULT CLetterboxBitmapStream::GetSize(uint64_t* size) {
  *size = m_data.size();
  return S_OK;
}

HRESULT CLetterboxBitmapStream::Seek(uint64_t position) {
  // The end itself is refused too. m_position thus never passes the size, and the subtraction in
  // Read cannot wrap.
  if (position >= m_data.size()) return ORV_E_READ;
  m_position = static_cast<size_t>(position);
  return S_OK;
}

HRESULT CLetterboxBitmapStream::Read(void* buffer, uint32_t count, uint32_t* read) {
  *read = static_cast<uint32_t>(std::min<size_t>(count, m_data.size() - m_position));
  std::copy_n(m_data.data() + m_position, *read, static_cast<uint8_t*>(buffer));
  m_position += *read;
  return S_OK;
}

}  // namespace orvalt
