/*
 * Decodes the little-endian headers of a BMP, taking whatever number of bytes the stream gives and
 * leaving the judgement of the values to the caller.
 */
#include "menu/image/bmp_header.h"

#include <array>

#include "engine/io/byte_stream.h"
#include "engine/io/field_reader.h"

namespace orvalt {

BmpHeader BmpHeader::Parse(std::span<const uint8_t> bytes) {
  BmpHeader header;
  FieldReader reader(bytes);
  header.hasSignature = reader.Text(2) == "BM";
  // A file cut off within the 54 bytes keeps its signature but has `infoBytes` 0, so IsBitmap is
  // false.
  if (!header.hasSignature || bytes.size() < kBytes) return header;

  reader.Skip(8);  // bfSize, bfReserved1, bfReserved2
  header.pixelOffset = reader.Le32();
  header.infoBytes = reader.Le32();
  header.width = static_cast<int32_t>(reader.Le32());
  // The cast keeps the sign: 0xFFFFFFF0 becomes -16.
  header.height = static_cast<int32_t>(reader.Le32());
  header.planes = reader.Le16();
  header.bitsPerPixel = reader.Le16();
  reader.Skip(16);  // biCompression, biSizeImage, biXPelsPerMeter, biYPelsPerMeter
  header.coloursUsed = reader.Le32();
  return header;
}

HRESULT ReadBmpHeader(IByteStream& stream, BmpHeader* header) {
  std::array<uint8_t, BmpHeader::kBytes> bytes = {};
  size_t read = 0;
  RETURN_IF_FAILED(ReadAt(stream, 0, bytes, &read));
  *header = BmpHeader::Parse(std::span(bytes).first(read));
  return S_OK;
}

}  // namespace orvalt
