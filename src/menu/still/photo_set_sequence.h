#pragma once

#include "menu/still/mpeg2_enc.h"
#include "menu/still/still_picture_sequence.h"
#include "orvalt/com_ptr.h"
#include "orvalt/photo_set.h"

namespace orvalt {

/// How the photos of a set become stills.
struct PhotoFormat {
  /// That of a photo-set VOB. In `videoKind`, 0x80 means high definition and 0xC0 720 lines.
  static PhotoFormat OfVob(uint8_t videoKind, VideoStandard standard, bool wide);

  FrameSize frameSize = FrameSize::kStandard;
  VideoStandard codedStandard = {};  // gives the frame rate in the stills' headers
  uint32_t framesPerSecond = 0;      // in which their durations are counted
  bool widePixels = false;           // photos are fitted to a 16:9 screen
  bool wideHeader = false;           // the stills' headers say 16:9
};

/// Has the host draw its photos one by one, each fitted to the frame, and codes them.
class CPhotoSetSequence final : public CStillPictureSequence {
 public:
  /// Without a photo set, the methods give ORV_E_NOT_READY.
  CPhotoSetSequence(IPhotoSet* photoSet, const PhotoFormat& format)
      : m_photoSet(photoSet), m_format(format) {}

  /// Goes to the first photo and asks the host how many there are. `mpegFlags` are the
  /// ZSTILL_MPEG_FLAGS of photos that are ready stills.
  [[nodiscard]] HRESULT Reset(uint8_t mpegFlags);
  /// Goes to the first photo of another set. The time codes always run on.
  void SetSource(IPhotoSet* photoSet, const PhotoFormat& format, uint8_t mpegFlags);
  void Rewind() { m_index = 0; }

  uint32_t GetPictureCount() const override { return m_count; }
  [[nodiscard]] HRESULT GetNextPicture(std::span<uint8_t> buffer, uint32_t* usedBytes,
                                       uint32_t* durationFrames) override;

 private:
  struct Display {
    PixelSize size;  // 0 x 0 for a ready still
    int32_t filter = 0;
    int32_t seconds = 0;
  };

  [[nodiscard]] HRESULT FitDisplaySize(Display* display);
  [[nodiscard]] HRESULT RenderPhoto(const Display& display);
  [[nodiscard]] HRESULT LoadReadyStill();
  [[nodiscard]] HRESULT GetDurationFrames(int32_t seconds, uint32_t* frames);

  ComPtr<IPhotoSet> m_photoSet;
  PhotoFormat m_format;
  CZMpeg2Enc m_encoder;
  uint32_t m_index = 0;
  uint32_t m_count = 0;
  uint32_t m_frameTotal = 0;  // of the photos delivered so far
  uint8_t m_mpegFlags = 0;
};

}  // namespace orvalt
