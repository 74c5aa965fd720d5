// Photos that the host draws and the engine codes into stills.
#pragma once

#include "orvalt/byte_stream.h"

/// Softens a picture vertically against interlace flicker. Any other value counts as strong.
enum ZIMAGE_FILTER : int32_t {
  ZIMAGE_FILTER_NONE = 0,    // the picture is coded as it is
  ZIMAGE_FILTER_LIGHT = 1,   // neighbouring rows are weighted 1, 6, 1
  ZIMAGE_FILTER_STRONG = 2,  // neighbouring rows are weighted 1, 2, 1
};

inline constexpr IID IID_IPhotoSet = orvalt::ParseGuid("38b0a60f-d5f8-42a6-8ff4-8c8212d4bf65");

/// Implemented by the host. Photos are counted from 0 and asked for in order.
struct IPhotoSet : IUnknown {
  static constexpr IID kIids[] = {IID_IPhotoSet};

  virtual HRESULT ORVALT_CALL GetCount(uint32_t* count) = 0;
  /// Asked only when GetDisplayOptions gives a duration of 0. The last two bytes are not used.
  virtual HRESULT ORVALT_CALL GetDuration(uint32_t index, uint8_t* seconds, uint8_t* reserved1,
                                          uint8_t* reserved2) = 0;
  /// `overscanPercent`, 0 to 50, of the frame is left black around the photo. `filter` is a
  /// ZIMAGE_FILTER. A negative duration means 2000 seconds.
  virtual HRESULT ORVALT_CALL GetDisplayOptions(uint32_t index, int32_t* overscanPercent,
                                                int32_t* filter, int32_t* durationSeconds) = 0;
  /// The photo's size and the shape of its pixels. A zero in any of the four says that the photo is
  /// a ready still, to be had through IPhotoSetMpeg.
  virtual HRESULT ORVALT_CALL GetImageSize(uint32_t index, int32_t* width, int32_t* height,
                                           int32_t* aspectX, int32_t* aspectY) = 0;
  /// Draws the photo scaled to the given size: bottom row first, pixels as blue, green, red, and
  /// each row padded to a multiple of 4 bytes.
  virtual HRESULT ORVALT_CALL Render(uint32_t index, int32_t width, int32_t height,
                                     uint8_t* rgb) = 0;
};

inline constexpr IID IID_IPhotoSetMpeg = orvalt::ParseGuid("b8da18c5-944f-499f-bcb8-523703c506c4");

/// Answered by a photo set that holds ready MPEG-2, H.264 or VC-1 stills.
struct IPhotoSetMpeg : IPhotoSet {
  static constexpr IID kIids[] = {IID_IPhotoSetMpeg};

  /// Never called.
  virtual HRESULT ORVALT_CALL Reserved() = 0;
  /// The still is what `stream` holds from byte `offset` on. The engine releases the stream.
  virtual HRESULT ORVALT_CALL GetMpegStill(uint32_t index, IByteStream** stream,
                                           uint64_t* offset) = 0;
};
