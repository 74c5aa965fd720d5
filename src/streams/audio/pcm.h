// The three ways in which linear PCM is described: the LPCM header of a packet, WAV and AIFF.
#pragma once

#include <span>

#include "orvalt/media_stream.h"

namespace orvalt {

/// A value whose code is reserved is 0.
struct PcmFormat {
  uint32_t channels = 0;
  uint32_t sampleRate = 0;  // Hz
  uint32_t bitsPerSample = 0;
};

/// All zeros for ZLPCM_FORM_NONE.
PcmFormat DecodeLpcmHeader(const LpcmHeaderInfo& lpcm);
/// The HD DVD header that a host's description stands for.
LpcmHeaderInfo PackLpcmHeader(const ZLPCM_ATTRIBUTES& attributes);

/// Whether the data begins as a RIFF or IFF file of any type does.
bool IsChunkFile(std::span<const uint8_t> head);
/// Whether the first 12 bytes are those of a WAV or AIFF file.
bool IsPcmFile(std::span<const uint8_t> head);

struct PcmFileHeader {
  /// The first thing found wrong, in the order of the file. From kChannelCount on, `format` is set.
  enum class Defect : uint8_t {
    kNone,
    kUnknownFormat,    // neither WAV nor AIFF with its COMM chunk first
    kNoFormatChunk,    // WAV: "fmt " is not first, or second after a small "bext"
    kUnsupportedWav,   // the "fmt " chunk has a wrong size or does not describe integer PCM
    kUnsupportedAiff,  // the COMM chunk has a wrong size
    kChannelCount,     // not 1 to 8
    kChunkTooLarge,    // WAV: a chunk before the samples exceeds 1 MiB; see chunkBytes
    kNoDataChunk,      // WAV: the file ends before its samples
    kNoSoundChunk,     // AIFF: "SSND" does not follow
  };

  Defect defect = Defect::kUnknownFormat;
  bool aiff = false;
  PcmFormat format;
  uint32_t chunkBytes = 0;  // the size of the last chunk looked at
  uint64_t dataOffset = 0;  // of the first sample
  uint32_t dataBytes = 0;   // as declared
};

/// Rewinds and reads up to the first sample. Fails only when the stream does.
[[nodiscard]] HRESULT ReadPcmFileHeader(IMediaStream& stream, PcmFileHeader* header);

}  // namespace orvalt
