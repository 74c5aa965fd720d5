#pragma once

#include "engine/com/com_object.h"
#include "engine/io/buffers.h"
#include "orvalt/byte_stream.h"

namespace orvalt {

/// A BMP in memory: the full-frame highlight bitmap of a 16:9 menu, squeezed into the band that the
/// picture fills on a 4:3 screen. It has one reader.
class CLetterboxBitmapStream final : public ComObject<IByteStream> {
 public:
  /// The height of the band, which lies in the middle of the frame.
  static constexpr int32_t BandLines(bool ntsc) { return ntsc ? 360 : 430; }

  [[nodiscard]] HRESULT Load(const char* path, bool ntsc);

  HRESULT ORVALT_CALL GetSize(uint64_t* size) override;
  HRESULT ORVALT_CALL Seek(uint64_t position) override;
  HRESULT ORVALT_CALL Read(void* buffer, uint32_t count, uint32_t* read) override;
  HRESULT ORVALT_CALL Lock() override { return S_OK; }
  HRESULT ORVALT_CALL Unlock() override { return S_OK; }

 private:
  CHeapBlock m_data;
  size_t m_position = 0;
};

}  // namespace orvalt
