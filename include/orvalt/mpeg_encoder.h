// Coding pictures into MPEG stills without building a disc (class QVXMpegEncoder).
#pragma once

#include "orvalt/photo_set.h"

enum ZSTILL_FLAGS : uint32_t {
  ZSTILL_625_50 = 0x01,     // 625 lines, or the 50 Hz family of high definition
  ZSTILL_WIDE = 0x02,       // 16:9
  ZSTILL_HD = 0x04,         // photos are coded at 1920 x 1080
  ZSTILL_720_LINES = 0x08,  // with ZSTILL_HD: at 1280 x 720
};

/// What a ready still is coded in, and how large it may be.
enum ZSTILL_MPEG_FLAGS : uint32_t {
  ZSTILL_CODING_MPEG = 0x01,  // MPEG-1 or MPEG-2, as is any coding not named here
  ZSTILL_CODING_H264 = 0x02,  // H.264
  ZSTILL_CODING_VC1 = 0x03,   // VC-1
  ZSTILL_CODING_MASK = 0x0F,  // the bits of the coding
  ZSTILL_HD_CAPACITY = 0x80,  // up to ZSTILL_MAX_HD_BYTES in place of ZSTILL_MAX_BYTES
};

/// A buffer of this size holds any still that the engine codes, and any ready one of standard
/// definition.
inline constexpr uint32_t ZSTILL_MAX_BYTES = 229376;
/// A buffer of this size holds any still.
inline constexpr uint32_t ZSTILL_MAX_HD_BYTES = 1222656;

inline constexpr IID IID_IQVXMpegEncoderApi =
    orvalt::ParseGuid("8c399d47-292b-4eca-add1-a83c846e9c7b");

struct IQVXMpegEncoderApi : IUnknown {
  static constexpr IID kIids[] = {IID_IQVXMpegEncoderApi};

  /// Takes the first of `photos`, `path` (copied, up to 259 bytes) and `pictureStream` that is not
  /// null. The last two name a 24-bit BMP or a ready still; `filter` (a ZIMAGE_FILTER) and
  /// `durationSeconds` apply to them alone. Sources of the other kinds stay set.
  virtual HRESULT ORVALT_CALL SetSource(IPhotoSet* photos, const char* path,
                                        IByteStream* pictureStream, uint32_t flags,
                                        uint32_t reserved, uint32_t mpegFlags, uint32_t filter,
                                        uint32_t durationSeconds) = 0;
  virtual HRESULT ORVALT_CALL GetPictureCount(uint32_t* count) = 0;
  /// Gives the picture of the stream or file when one is set, else the next photo, as a video
  /// sequence of one picture. `used` and `durationFrames` may be null.
  virtual HRESULT ORVALT_CALL Encode(uint8_t* out, uint32_t size, uint32_t* used,
                                     uint32_t* durationFrames) = 0;
  /// Goes back to the first photo. The time codes run on.
  virtual HRESULT ORVALT_CALL Reset() = 0;
};
