// Multiplexing one DVD-Video VOB file, without a project (class ZdvdVideo).
#pragma once

#include "orvalt/byte_stream.h"
#include "orvalt/progress.h"

inline constexpr IID IID_IZdvdVobMux = orvalt::ParseGuid("97d41f32-674a-4f54-b606-3d71dec3d4f3");

/// One video and at most one audio source, each a file or a host stream. Setting a source replaces
/// the one before, null removes it. A stream is held with a reference; a name is copied.
struct IZdvdVobMux : IUnknown {
  static constexpr IID kIids[] = {IID_IZdvdVobMux};

  virtual HRESULT ORVALT_CALL SetVideoStream(IByteStream* stream) = 0;
  virtual HRESULT ORVALT_CALL SetVideoFile(const char* path) = 0;
  virtual HRESULT ORVALT_CALL SetAudioStream(IByteStream* stream) = 0;
  virtual HRESULT ORVALT_CALL SetAudioFile(const char* path) = 0;
  /// Writes the VOB, or on failure leaves no new file. ORV_E_NOT_READY without video.
  virtual HRESULT ORVALT_CALL BuildVob(const char* outputPath, IZprogressSink* progress) = 0;
};
