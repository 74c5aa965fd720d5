/*
 * Tells by its header whether a source is a bitmap to code or a ready still to take over, and
 * keeps the result in m_encoder, from which GetNextPicture copies it.
 */
#include "menu/still/still_picture.h"

#include "engine/io/byte_stream.h"
#include "menu/image/bmp_header.h"

namespace orvalt {

HRESULT CStillPicture::Build(const char* path, IByteStream* stream, int32_t filter,
                             uint32_t durationSeconds, VideoStandard standard, bool wide,
                             uint8_t mpegFlags) {
  ComPtr<IByteStream> source = stream;
  if (!source) RETURN_IF_FAILED(CreateFileStream(path, source.Put()));

  BmpHeader header;
  RETURN_IF_FAILED(ReadBmpHeader(*source, &header));
  if (header.IsBitmap()) {
    RETURN_IF_FAILED(m_encoder.LoadBitmap(*source, filter, standard));
    RETURN_IF_FAILED(m_encoder.EncodeDvdStill(0, wide));
  } else {
    // Not being a bitmap is no error yet; LoadMpeg decides whether the source holds a usable
    // still.
    RETURN_IF_FAILED(m_encoder.LoadMpeg(*source, mpegFlags));
  }
  m_durationFrames = durationSeconds * TableFrameRate(standard);
  return S_OK;
}

HRESULT CStillPicture::GetNextPicture(std::span<uint8_t> buffer, uint32_t* usedBytes,
                                      uint32_t* durationFrames) {
  // There is no output before the first successful Build, nor after a failure in the encoder.
  if (m_encoder.Output().empty()) return ORV_E_INCONSISTENT;
  RETURN_IF_FAILED(CopyPicture(m_encoder.Output(), buffer, usedBytes));
  *durationFrames = m_durationFrames;
  return S_OK;
}

}  // namespace orvalt
