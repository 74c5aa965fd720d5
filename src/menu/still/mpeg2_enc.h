#pragma once

#include <optional>
#include <span>

#include "engine/io/buffers.h"
#include "menu/still/transformed_picture.h"
#include "orvalt/byte_stream.h"

namespace orvalt {

/// Turns a 24-bit frame into an MPEG video sequence of one intra picture, or takes a ready still
/// out of a stream. Fill the frame, call one of the Encode methods and read Output.
/// A `filter` is a ZIMAGE_FILTER. Keep the object for the next picture: mapping its memory anew
/// takes longer than the coding.
class CZMpeg2Enc {
 public:
  /// Gives the buffer that the caller draws into (see IPhotoSet::Render) before it calls PutImage.
  [[nodiscard]] HRESULT GetImageBuffer(VideoStandard standard, FrameSize size, uint8_t** rgb);
  /// Centres what was drawn on a black frame.
  [[nodiscard]] HRESULT PutImage(PixelSize drawn, int32_t filter);
  /// Reads a 24-bit BMP of a frame's size. `standard` counts only for high definition.
  [[nodiscard]] HRESULT LoadBitmap(IByteStream& stream, int32_t filter, VideoStandard standard);
  [[nodiscard]] HRESULT LoadBitmapFile(const char* path, int32_t filter);

  /// Each codes the frame with the finest quantiser step at which it fits the player's buffer;
  /// ORV_E_TOO_LARGE when none does. `startFrame` gives the time code. With `crop` the 704 coded
  /// columns are those in the middle of the frame, else those at its left.
  [[nodiscard]] HRESULT EncodeVcdStill(bool highResolution, uint32_t startFrame, bool crop);
  [[nodiscard]] HRESULT EncodeSvcdStill(uint32_t startFrame, bool crop);
  [[nodiscard]] HRESULT EncodeDvdStill(uint32_t startFrame, bool wide);

  /// The presets, for Encode. ORV_E_NO_PICTURE without a frame.
  [[nodiscard]] HRESULT InitVcd(bool highResolution, int qstep, uint32_t startFrame,
                                bool noSequenceEnd, bool crop);
  [[nodiscard]] HRESULT InitSvcd(int qstep, uint32_t startFrame, bool noSequenceEnd, bool crop);
  [[nodiscard]] HRESULT InitDvd(int qstep, uint32_t startFrame, bool noSequenceEnd, bool wide);
  /// Codes the frame with the first quantiser step, from the preset's on, that needs at most
  /// `limitBytes`.
  [[nodiscard]] HRESULT Encode(size_t limitBytes);

  /// Takes the first picture of a stream in place of coding one. `flags` are ZSTILL_MPEG_FLAGS.
  [[nodiscard]] HRESULT LoadMpeg(IByteStream& stream, uint8_t flags);

  /// The latest still; empty after a failure.
  std::span<const uint8_t> Output() const { return {m_output.data(), m_produced}; }
  /// That of the frame, which for a BMP of standard definition follows from its height.
  VideoStandard Standard() const { return m_standard; }

 private:
  [[nodiscard]] HRESULT SetFrameSize(PixelSize size, VideoStandard standard);
  [[nodiscard]] HRESULT ApplyFilter(int32_t filter);
  [[nodiscard]] HRESULT SetPreset(StillPreset preset, int qstep, uint32_t startFrame,
                                  bool noSequenceEnd);

  PixelSize m_size;
  VideoStandard m_standard = {};
  CHeapBlock m_frame;    // as a BMP holds it: bottom row first, pixels as blue, green, red
  CHeapBlock m_drawing;  // the caller's drawing surface, and the filter's second frame
  std::optional<StillPreset> m_preset;
  TransformedPicture m_picture;
  CHeapBlock m_output;
  size_t m_produced = 0;
};

}  // namespace orvalt
