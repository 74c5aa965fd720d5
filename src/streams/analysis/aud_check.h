#pragma once

#include <array>
#include <span>

#include "orvalt/mpeg_info.h"

namespace orvalt {

/// What is known of one audio stream; the rest is 0.
struct AudioDescription {
  ZMPEG_AUDIO_TYPE type = ZAUDIO_NONE;
  uint8_t channelCode = 0;  // channels - 1
  uint8_t bits = 0;
  uint8_t layer = 0;  // of MPEG audio
  uint32_t sampleRate = 0;
  uint32_t byteRate = 0;
  uint32_t bitRate = 0;
  uint32_t dataSize = 0;  // bytes of samples in a WAV or AIFF file
  uint32_t firstPts = ZPTS_NONE;
  uint8_t bits2 = 0;  // of the second channel group of MLP
  uint32_t sampleRate2 = 0;
  uint8_t ac3Bsid = 0;
};

enum class DtsKind : uint8_t { kCore, kHdAlone, kCoreAndHd };

/// Describes up to eight audio streams. Content that is not recognised is no failure: it leaves
/// the stream's type at ZAUDIO_NONE.
class CAud_Check {
 public:
  void Reset() { *this = {}; }

  /// ZSELECT_AUDIO_SURVEY describes every stream of a multiplex; another selector describes the
  /// chosen one as stream 0.
  [[nodiscard]] HRESULT OpenFile(const char* name, int selector);
  [[nodiscard]] HRESULT OpenStream(IByteStream* stream, int selector);
  /// Rewinds `stream` and describes it as stream 0.
  [[nodiscard]] HRESULT Check(IMediaStream& stream);
  [[nodiscard]] HRESULT ParseWavAiff(IMediaStream& stream, size_t index);

  /// Recognises stream `index` from its first bytes. `kind` narrows the search to MPEG audio, the
  /// AC-3 family or DTS; ZAUDIO_NONE allows all. MLP is always recognised.
  bool DetectAudio(std::span<const uint8_t> bytes, size_t index, ZMPEG_AUDIO_TYPE kind);
  /// For streams that a packet header describes.
  void DescribeLpcm(const LpcmHeaderInfo& lpcm, size_t index);
  /// 5.1 DTS at 48 kHz, at the full or the half rate of DVD-Video.
  void DescribeDvdDts(bool fullRate, size_t index);

  uint32_t count = 0;  // one more than the highest index described
  std::array<AudioDescription, ZMPEG_MAX_AUDIO> streams;
  DtsKind dtsKind = DtsKind::kCore;

 private:
  [[nodiscard]] HRESULT Open(const char* name, IByteStream* stream, int selector);
  bool DetectDts(std::span<const uint8_t> bytes, size_t index);
  bool DetectDtsFrame(std::span<const uint8_t> frame, size_t index);
  /// Keeps the stream's first time stamp.
  void Store(AudioDescription description, size_t index);
};

}  // namespace orvalt
