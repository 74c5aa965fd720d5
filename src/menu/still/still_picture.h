#pragma once

#include "menu/still/mpeg2_enc.h"
#include "menu/still/still_picture_sequence.h"

namespace orvalt {

/// One still, coded from a BMP or taken ready from a stream, and handed out any number of times.
class CStillPicture final : public CStillPictureSequence {
 public:
  /// Reads `stream` or, when that is null, the file. `filter` is a ZIMAGE_FILTER; `mpegFlags` are
  /// ZSTILL_MPEG_FLAGS, which a VOB's video kind also is.
  [[nodiscard]] HRESULT Build(const char* path, IByteStream* stream, int32_t filter,
                              uint32_t durationSeconds, VideoStandard standard, bool wide,
                              uint8_t mpegFlags);

  uint32_t GetPictureCount() const override { return 1; }
  [[nodiscard]] HRESULT GetNextPicture(std::span<uint8_t> buffer, uint32_t* usedBytes,
                                       uint32_t* durationFrames) override;

 private:
  CZMpeg2Enc m_encoder;
  uint32_t m_durationFrames = 0;
};

}  // namespace orvalt
