/*
 * Delivers the photos of a host's set as coded stills, one per call of GetNextPicture. The host
 * first tells how a photo is to be shown and how large it is. One with a size is drawn into the
 * encoder's buffer and coded; one without is fetched as a ready still. Both ways leave the result
 * in m_encoder, from which it is copied out. The index and the frame total move on only after all
 * steps have succeeded, so a failed call can be repeated for the same photo.
 */
#include "menu/still/photo_set_sequence.h"

#include "engine/io/byte_stream.h"
#include "menu/still/photo_fit.h"

namespace orvalt {
namespace {

constexpr uint8_t kHighDefinitionKind = 0x80;
constexpr uint8_t k720LineKind = 0x40;
/// What a negative duration stands for.
constexpr int32_t kEndlessSeconds = 2000;

}  // namespace

PhotoFormat PhotoFormat::OfVob(uint8_t videoKind, VideoStandard standard, bool wide) {
  // Stills are multiplexed at the single rate, also those of 720 lines.
  PhotoFormat format = {.codedStandard = standard,
                        .framesPerSecond = TableFrameRate(standard),
                        .widePixels = wide,
                        .wideHeader = wide};
  // The 720-line bit alone changes nothing: without 0x80 the frame stays at standard definition.
  if (videoKind & kHighDefinitionKind) {
    format.frameSize = videoKind & k720LineKind ? FrameSize::k1280x720 : FrameSize::k1920x1080;
  }
  return format;
}

HRESULT CPhotoSetSequence::Reset(uint8_t mpegFlags) {
  SetSource(m_photoSet.Get(), m_format, mpegFlags);
  m_count = 0;
  return m_photoSet ? m_photoSet->GetCount(&m_count) : ORV_E_NOT_READY;
}

void CPhotoSetSequence::SetSource(IPhotoSet* photoSet, const PhotoFormat& format,
                                  uint8_t mpegFlags) {
  m_photoSet = photoSet;
  m_format = format;
  m_mpegFlags = mpegFlags;
  Rewind();
}

HRESULT CPhotoSetSequence::GetNextPicture(std::span<uint8_t> buffer, uint32_t* usedBytes,
                                          uint32_t* durationFrames) {
  if (!m_photoSet) return ORV_E_NOT_READY;
  Display display;
  RETURN_IF_FAILED(FitDisplaySize(&display));
  RETURN_IF_FAILED(display.size == PixelSize{} ? LoadReadyStill() : RenderPhoto(display));
  RETURN_IF_FAILED(CopyPicture(m_encoder.Output(), buffer, usedBytes));
  RETURN_IF_FAILED(GetDurationFrames(display.seconds, durationFrames));
  ++m_index;
  // The total is the start frame of the next photo: after two photos of 5 seconds at 25 frames a
  // second, the third starts at frame 250.
  m_frameTotal += *durationFrames;
  return S_OK;
}

HRESULT CPhotoSetSequence::FitDisplaySize(Display* display) {
  int32_t overscanPercent = 0;
  RETURN_IF_FAILED(m_photoSet->GetDisplayOptions(m_index, &overscanPercent, &display->filter,
                                                 &display->seconds));
  if (overscanPercent < 0 || overscanPercent > kMaxOverscanPercent) return E_INVALIDARG;

  PictureShape photo;
  RETURN_IF_FAILED(m_photoSet->GetImageSize(m_index, &photo.width, &photo.height, &photo.aspectX,
                                            &photo.aspectY));
  // A single zero is enough to leave the size at 0 x 0, which FitPicture never returns, so
  // GetNextPicture can tell a ready still by it. The seconds are already set and count for ready
  // stills too.
  if (photo.width == 0 || photo.height == 0 || photo.aspectX == 0 || photo.aspectY == 0) {
    return S_OK;
  }

  const bool pal = m_format.codedStandard != VideoStandard::k2997;
  display->size = FitPicture(
      photo, FrameFitArea(m_format.frameSize, pal, m_format.widePixels, overscanPercent));
  return S_OK;
}

HRESULT CPhotoSetSequence::RenderPhoto(const Display& display) {
  uint8_t* rgb = nullptr;
  RETURN_IF_FAILED(m_encoder.GetImageBuffer(m_format.codedStandard, m_format.frameSize, &rgb));
  RETURN_IF_FAILED(m_photoSet->Render(m_index, display.size.width, display.size.height, rgb));
  RETURN_IF_FAILED(m_encoder.PutImage(display.size, display.filter));
  return m_encoder.EncodeDvdStill(m_frameTotal, m_format.wideHeader);
}

HRESULT CPhotoSetSequence::LoadReadyStill() {
  const ComPtr<IPhotoSetMpeg> stills = m_photoSet.As<IPhotoSetMpeg>();
  if (!stills) return E_INVALIDARG;
  ComPtr<IByteStream> stream;
  uint64_t offset = 0;
  RETURN_IF_FAILED(stills->GetMpegStill(m_index, stream.Put(), &offset));
  if (!stream) return E_INVALIDARG;
  // The encoder reads from the beginning of what it is given, so a still that lies further in gets
  // a stream that starts at its offset.
  if (offset == 0) return m_encoder.LoadMpeg(*stream, m_mpegFlags);

  ComPtr<IByteStream> window;
  RETURN_IF_FAILED(CreateRangeStream(stream.Get(), offset, 0, window.Put()));
  return m_encoder.LoadMpeg(*window, m_mpegFlags);
}

HRESULT CPhotoSetSequence::GetDurationFrames(int32_t seconds, uint32_t* frames) {
  // 0 leaves the duration to the host, whose byte allows at most 255 seconds. A negative value
  // passes by this and becomes endless: at 25 frames a second, 2000 * 25 = 50000 frames.
  if (seconds == 0) {
    uint8_t hostSeconds = 0, unused1 = 0, unused2 = 0;
    RETURN_IF_FAILED(m_photoSet->GetDuration(m_index, &hostSeconds, &unused1, &unused2));
    seconds = hostSeconds;
  }
  *frames = (seconds < 0 ? kEndlessSeconds : seconds) * m_format.framesPerSecond;
  return S_OK;
}

}  // namespace orvalt
