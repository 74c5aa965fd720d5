#pragma once

#include <string>

#include "engine/com/com_object.h"
#include "menu/still/photo_set_sequence.h"
#include "menu/still/still_picture.h"
#include "orvalt/mpeg_encoder.h"

namespace orvalt {

/// The class QVXMpegEncoder: codes a picture, or the photos of a set one by one, for the host. It
/// may be called from any thread.
class CQVXMpegEncoder final : public ComObject<IQVXMpegEncoderApi> {
 public:
  HRESULT FinalConstruct() override;

  HRESULT ORVALT_CALL SetSource(IPhotoSet* photos, const char* path, IByteStream* pictureStream,
                                uint32_t flags, uint32_t reserved, uint32_t mpegFlags,
                                uint32_t filter, uint32_t durationSeconds) override;
  HRESULT ORVALT_CALL GetPictureCount(uint32_t* count) override;
  HRESULT ORVALT_CALL Encode(uint8_t* out, uint32_t size, uint32_t* used,
                             uint32_t* durationFrames) override;
  HRESULT ORVALT_CALL Reset() override;

 private:
  HRESULT QueryOther(REFIID iid, void** out) override;

  bool HasPicture() const { return m_pictureStream || !m_path.empty(); }
  [[nodiscard]] HRESULT EncodePicture(std::span<uint8_t> out, uint32_t* used, uint32_t* frames);

  ComPtr<IUnknown> m_marshaler;
  ComPtr<IPhotoSet> m_photos;
  std::string m_path;
  ComPtr<IByteStream> m_pictureStream;
  uint32_t m_flags = 0;
  uint8_t m_mpegFlags = 0;
  int32_t m_filter = 0;
  uint32_t m_durationSeconds = 0;
  CStillPicture m_picture;
  CPhotoSetSequence m_sequence{nullptr, {}};
};

}  // namespace orvalt
