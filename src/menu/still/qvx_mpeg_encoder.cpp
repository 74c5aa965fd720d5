/*
 * Takes a source and its settings from the host and hands back coded stills. SetSource stores
 * everything and prepares m_sequence; Encode then either builds the single picture of a file or
 * stream, or asks m_sequence for the next photo. Encode therefore needs a successful SetSource
 * first and gives ORV_E_NOT_READY without one.
 */
#include "menu/still/qvx_mpeg_encoder.h"

#include "platform/system.h"

namespace orvalt {
namespace {

constexpr size_t kMaxPathBytes = 259;

VideoStandard SingleRateStandard(uint32_t flags) {
  return flags & ZSTILL_625_50 ? VideoStandard::k25 : VideoStandard::k2997;
}

PhotoFormat PhotoFormatOf(uint32_t flags) {
  PhotoFormat format = {.codedStandard = SingleRateStandard(flags),
                        .framesPerSecond = TableFrameRate(SingleRateStandard(flags)),
                        .wideHeader = (flags & ZSTILL_WIDE) != 0};
  // Only the rate in which durations are counted doubles; the coded standard stays at the single
  // rate. Where that is 25, a photo of 5 seconds lasts 250 frames.
  if (flags & ZSTILL_HD) {
    format.frameSize = flags & ZSTILL_720_LINES ? FrameSize::k1280x720 : FrameSize::k1920x1080;
    format.framesPerSecond *= 2;
  }
  return format;
}

}  // namespace

HRESULT CQVXMpegEncoder::FinalConstruct() {
  return platform::CreateFreeThreadedMarshaler(ControllingUnknown(), m_marshaler.Put());
}

HRESULT CQVXMpegEncoder::QueryOther(REFIID iid, void** out) {
  // Before FinalConstruct has made the marshaler there is nothing to ask.
  return m_marshaler ? m_marshaler->QueryInterface(iid, out) : E_NOINTERFACE;
}

HRESULT CQVXMpegEncoder::SetSource(IPhotoSet* photos, const char* path, IByteStream* pictureStream,
                                   uint32_t flags, uint32_t /*reserved*/, uint32_t mpegFlags,
                                   uint32_t filter, uint32_t durationSeconds) {
  return Guard([&] {
    // Only the first source given is taken, in the order photos, path, stream.
    if (photos) {
      m_photos = photos;
    } else if (path) {
      // Checked before a member changes, so a refused path leaves the earlier source and settings
      // in place.
      if (std::string_view(path).size() > kMaxPathBytes) return E_INVALIDARG;
      m_path = path;
    } else if (pictureStream) {
      m_pictureStream = pictureStream;
    } else {
      return E_INVALIDARG;
    }
    m_flags = flags;
    m_mpegFlags = static_cast<uint8_t>(mpegFlags);
    m_filter = static_cast<int32_t>(filter);
    m_durationSeconds = durationSeconds;
    m_sequence.SetSource(m_photos.Get(), PhotoFormatOf(flags), m_mpegFlags);
    return S_OK;
  });
}

HRESULT CQVXMpegEncoder::GetPictureCount(uint32_t* count) {
  return Guard([&] {
    if (!count) return S_OK;
    *count = !m_photos && HasPicture() ? 1 : 0;
    return m_photos ? m_photos->GetCount(count) : S_OK;
  });
}

HRESULT CQVXMpegEncoder::Encode(uint8_t* out, uint32_t size, uint32_t* used,
                                uint32_t* durationFrames) {
  return Guard([&] {
    if (!HasPicture() && !m_photos) return ORV_E_NOT_READY;
    if (!out) return E_POINTER;
    uint32_t unwantedBytes = 0, unwantedFrames = 0;
    // The host may leave out either result, but the code below writes both, so a missing one goes
    // to a local.
    if (!used) used = &unwantedBytes;
    if (!durationFrames) durationFrames = &unwantedFrames;
    return HasPicture() ? EncodePicture({out, size}, used, durationFrames)
                        : m_sequence.GetNextPicture({out, size}, used, durationFrames);
  });
}

HRESULT CQVXMpegEncoder::Reset() {
  // Only the photo set has a position. A single picture is read and coded anew at each Encode.
  m_sequence.Rewind();
  return S_OK;
}

HRESULT CQVXMpegEncoder::EncodePicture(std::span<uint8_t> out, uint32_t* used, uint32_t* frames) {
  // High definition counts as wide even without ZSTILL_WIDE.
  const bool wide = m_flags & (ZSTILL_WIDE | ZSTILL_HD | ZSTILL_720_LINES);
  RETURN_IF_FAILED(m_picture.Build(m_path.c_str(), m_pictureStream.Get(), m_filter,
                                   m_durationSeconds, SingleRateStandard(m_flags), wide,
                                   m_mpegFlags));
  return m_picture.GetNextPicture(out, used, frames);
}

}  // namespace orvalt
