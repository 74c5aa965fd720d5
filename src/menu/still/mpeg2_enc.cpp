/*
 * Holds one frame of blue, green and red bytes and encodes it as an MPEG still that fits a byte
 * limit. A picture comes in through GetImageBuffer and PutImage or through LoadBitmap, an Init
 * method then chooses the preset, and Encode fills m_output, of which the first m_produced bytes
 * count. SetFrameSize drops the preset, so an Init must come after it. The methods for whole
 * stills do both steps, while LoadMpeg fills the output without touching frame or preset.
 */
#include "menu/still/mpeg2_enc.h"

#include <algorithm>
#include <utility>

#include "engine/io/byte_stream.h"
#include "menu/image/bmp_header.h"
#include "menu/still/colour_rows.h"
#include "menu/still/ready_still.h"
#include "menu/still/sequence_writer.h"
#include "orvalt/photo_set.h"

namespace orvalt {
namespace {

constexpr int kFinestDvdStep = 1;
constexpr int kFinestCdStep = 2;
constexpr int kCoarsestStep = 31;

// What the players' video buffers hold.
constexpr size_t kMaxDvdStillBytes = 216 * 1024;
constexpr size_t kMaxCdStillBytes = 224 * 1024;
constexpr size_t kMaxLowResolutionStillBytes = 46 * 1024;

size_t RowBytes(PixelSize size) { return size.width * kRgbPixelBytes; }

/// Mixes every row but the first and the last with its neighbours: 1, `kTotal` - 2, 1.
template <int kTotal>
void SoftenRows(std::span<const uint8_t> in, size_t rowBytes, std::span<uint8_t> out) {
  std::ranges::copy(in.first(rowBytes), out.begin());
  std::ranges::copy(in.last(rowBytes), out.last(rowBytes).begin());
  // The weights sum to kTotal, so the result fits a byte: rows of 0, 240 and 0 give 120 for a
  // total of 4 and 180 for 8. `out` must be another buffer, as the previous row is needed
  // unfiltered.
  for (size_t i = rowBytes; i < in.size() - rowBytes; ++i) {
    out[i] =
        static_cast<uint8_t>((in[i - rowBytes] + (kTotal - 2) * in[i] + in[i + rowBytes]) / kTotal);
  }
}

}  // namespace

HRESULT CZMpeg2Enc::GetImageBuffer(VideoStandard standard, FrameSize size, uint8_t** rgb) {
  RETURN_IF_FAILED(SetFrameSize(PixelsOf(size, standard != VideoStandard::k2997), standard));
  // PutImage does not clear the frame, so this is what makes the margins around a smaller picture
  // black.
  std::ranges::fill(m_frame, 0);
  // The pointer handed out serves one picture: a filter in PutImage swaps m_drawing with m_frame.
  RETURN_IF_FAILED(m_drawing.Alloc(m_frame.size()));
  *rgb = m_drawing.data();
  return S_OK;
}

HRESULT CZMpeg2Enc::PutImage(PixelSize drawn, int32_t filter) {
  // Refuses a drawing that was never asked for, or whose size no longer matches the frame.
  if (m_drawing.empty() || m_drawing.size() != m_frame.size()) return ORV_E_NO_PICTURE;
  if (drawn.width < 0 || drawn.width > m_size.width) return E_INVALIDARG;
  if (drawn.height < 0 || drawn.height > m_size.height) return E_INVALIDARG;

  // Halved in whole pixels before the step to bytes, so that no pixel is split: 5 spare columns
  // put 2, or 6 bytes, on the left and 3 on the right.
  const size_t leftBytes = (m_size.width - drawn.width) / 2 * kRgbPixelBytes;
  const size_t bottom = (m_size.height - drawn.height) / 2;
  for (int32_t y = 0; y < drawn.height; ++y) {
    // The drawn rows are padded by their own width, not the frame's, while the frame's rows are
    // packed.
    std::copy_n(&m_drawing[y * PaddedRowBytes(RowBytes(drawn))], RowBytes(drawn),
                &m_frame[(bottom + y) * RowBytes(m_size) + leftBytes]);
  }
  return ApplyFilter(filter);
}

HRESULT CZMpeg2Enc::LoadBitmap(IByteStream& stream, int32_t filter, VideoStandard standard) {
  const StreamLock lock(stream);
  BmpHeader header;
  RETURN_IF_FAILED(ReadBmpHeader(stream, &header));
  if (!header.IsBitmap()) return ORV_E_BAD_HEADER;
  const PixelSize size = {header.width, header.height};
  const bool isFrame =
      size == kFrame525 || size == kFrame625 || size == kFrame720 || size == kFrame1080;
  if (!header.IsTrueColour() || !isFrame) return ORV_E_BITMAP_FORMAT;

  RETURN_IF_FAILED(SetFrameSize(size, standard));
  // One read takes in all the rows, so a frame width must be a multiple of 4 pixels, at which BMP
  // rows have no padding. The rows stay in file order, the bottom one first.
  RETURN_IF_FAILED(ReadExactAt(stream, BmpHeader::kBytes, m_frame));
  return ApplyFilter(filter);
}

HRESULT CZMpeg2Enc::LoadBitmapFile(const char* path, int32_t filter) {
  ComPtr<IByteStream> stream;
  RETURN_IF_FAILED(CreateFileStream(path, stream.Put()));
  return LoadBitmap(*stream, filter, VideoStandard::k2997);
}

HRESULT CZMpeg2Enc::SetFrameSize(PixelSize size, VideoStandard standard) {
  // Dropped before anything can fail, so that Encode cannot pair a new frame with a preset chosen
  // for the old one.
  m_preset.reset();
  RETURN_IF_FAILED(m_frame.Resize(size.Area() * kRgbPixelBytes));
  m_size = size;
  if (IsHighDefinition(size)) {
    m_standard = standard;
  } else {
    // Here the size decides and `standard` is ignored: LoadBitmapFile passes k2997, yet a bitmap
    // of kFrame625 becomes k25.
    m_standard = size == kFrame625 ? VideoStandard::k25 : VideoStandard::k2997;
  }
  return S_OK;
}

HRESULT CZMpeg2Enc::ApplyFilter(int32_t filter) {
  if (filter == ZIMAGE_FILTER_NONE) return S_OK;
  RETURN_IF_FAILED(m_drawing.Resize(m_frame.size()));
  (filter == ZIMAGE_FILTER_LIGHT ? SoftenRows<8> : SoftenRows<4>)(m_frame, RowBytes(m_size),
                                                                  m_drawing);
  std::swap(m_frame, m_drawing);
  return S_OK;
}

HRESULT CZMpeg2Enc::EncodeVcdStill(bool highResolution, uint32_t startFrame, bool crop) {
  RETURN_IF_FAILED(InitVcd(highResolution, kFinestCdStep, startFrame, false, crop));
  return Encode(highResolution ? kMaxCdStillBytes : kMaxLowResolutionStillBytes);
}

HRESULT CZMpeg2Enc::EncodeSvcdStill(uint32_t startFrame, bool crop) {
  RETURN_IF_FAILED(InitSvcd(kFinestCdStep, startFrame, false, crop));
  return Encode(kMaxCdStillBytes);
}

HRESULT CZMpeg2Enc::EncodeDvdStill(uint32_t startFrame, bool wide) {
  RETURN_IF_FAILED(InitDvd(kFinestDvdStep, startFrame, false, wide));
  return Encode(kMaxDvdStillBytes);
}

HRESULT CZMpeg2Enc::InitVcd(bool highResolution, int qstep, uint32_t startFrame, bool noSequenceEnd,
                            bool crop) {
  if (IsHighDefinition(m_size)) return ORV_E_BITMAP_FORMAT;
  return SetPreset(VcdPreset(IsPalFamily(m_standard), highResolution, crop), qstep, startFrame,
                   noSequenceEnd);
}

HRESULT CZMpeg2Enc::InitSvcd(int qstep, uint32_t startFrame, bool noSequenceEnd, bool crop) {
  if (IsHighDefinition(m_size)) return ORV_E_BITMAP_FORMAT;
  return SetPreset(SvcdPreset(IsPalFamily(m_standard), crop), qstep, startFrame, noSequenceEnd);
}

HRESULT CZMpeg2Enc::InitDvd(int qstep, uint32_t startFrame, bool noSequenceEnd, bool wide) {
  return SetPreset(DvdPreset(m_size, m_standard, wide), qstep, startFrame, noSequenceEnd);
}

HRESULT CZMpeg2Enc::SetPreset(StillPreset preset, int qstep, uint32_t startFrame,
                              bool noSequenceEnd) {
  // Cleared before the checks, so that a refusal does not leave the size of an earlier output
  // standing.
  m_produced = 0;
  if (m_frame.empty()) return ORV_E_NO_PICTURE;
  if (qstep < 1 || qstep > kCoarsestStep) return E_INVALIDARG;
  preset.quantiserStep = qstep;
  preset.startFrame = startFrame;
  preset.writeSequenceEnd = !noSequenceEnd;
  m_preset = preset;
  return S_OK;
}

HRESULT CZMpeg2Enc::Encode(size_t limitBytes) {
  m_produced = 0;
  if (!m_preset) return ORV_E_NO_PICTURE;
  RETURN_IF_FAILED(m_output.Resize(limitBytes));

  // Done once for all the attempts below, which differ only in the quantiser step.
  TransformFrame(m_frame, m_size, *m_preset, &m_picture);
  // Counts up in a copy, so m_preset keeps the step asked for. Each attempt that does not fit is
  // repeated one step coarser: a DVD still starting at 1 gets up to 31 attempts, a CD still
  // starting at 2 up to 30.
  for (StillPreset preset = *m_preset; preset.quantiserStep <= kCoarsestStep;
       ++preset.quantiserStep) {
    if (const std::optional<size_t> size = WriteStillSequence(m_picture, preset, m_output)) {
      m_produced = *size;
      return S_OK;
    }
  }
  return ORV_E_TOO_LARGE;
}

HRESULT CZMpeg2Enc::LoadMpeg(IByteStream& stream, uint8_t flags) {
  m_produced = 0;
  RETURN_IF_FAILED(ReadReadyStill(stream, flags, &m_output));
  m_produced = m_output.size();
  return S_OK;
}

}  // namespace orvalt
