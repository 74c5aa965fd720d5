/*
 * Reads and writes descriptions of linear PCM: packed LPCM packet headers, and the chunks before
 * the samples of WAV and AIFF files. ReadPcmFileHeader rewinds the stream, checks the first 12
 * bytes and hands a ChunkReader to the parser of that file type. The reader only moves forward and
 * remembers its first failure, so a parser can make several calls before it checks the outcome.
 * Each parser stops just before the first sample, where the reader's position becomes dataOffset.
 */
#include "streams/audio/pcm.h"

#include <algorithm>
#include <array>

#include "engine/io/field_reader.h"
#include "streams/bit_reader.h"
#include "streams/container/media_stream.h"

namespace orvalt {
namespace {

using Defect = PcmFileHeader::Defect;

constexpr uint32_t kLpcmSampleBits[4] = {16, 20, 24};
constexpr uint32_t kLpcmSampleRates[8] = {48000, 96000, 192000};

constexpr size_t kFormHeaderBytes = 12;  // "RIFF" or "FORM", a size and the form's type
constexpr size_t kChunkHeaderBytes = 8;
constexpr uint32_t kMaxFormatChunkBytes = 48;
constexpr uint32_t kMaxChannels = 8;

/// A RIFF chunk of odd size is followed by a pad byte, which its size leaves out.
constexpr uint32_t RiffPadBytes(uint32_t size) { return size & 1; }

bool IsForm(std::span<const uint8_t> head, std::string_view container, std::string_view type) {
  FieldReader in(head);
  return in.Text(4) == container && in.Skip(4).Text(4) == type;
}

/// Reads a file's chunks in order. After the end of the data or a failure it gives nothing.
class ChunkReader {
 public:
  explicit ChunkReader(IMediaStream& stream) : m_stream(stream) {}

  /// Valid until the next call; empty unless all `count` bytes came.
  std::span<const uint8_t> Take(size_t count) {
    // The count must not exceed the 1024 bytes of the buffer, which every call reuses. Callers
    // therefore check a chunk's size first, or go through Skip.
    const std::span bytes = std::span(m_buffer).first(count);
    size_t read = 0;
    // Once a read has failed or come up short, the stream is left alone and the result is kept. A
    // short read clears m_ok but is no failure of the stream, so Result may still be a success.
    if (m_ok) m_result = ReadMedia(m_stream, bytes, &read);
    m_ok = m_ok && SUCCEEDED(m_result) && read == count;
    m_position += read;
    return m_ok ? bytes : std::span<uint8_t>();
  }

  void Skip(size_t count) {
    // Skips by reading, in pieces that fit the buffer: 2500 bytes take reads of 1024, 1024 and
    // 452.
    for (; m_ok && count > m_buffer.size(); count -= m_buffer.size()) Take(m_buffer.size());
    if (m_ok) Take(count);
  }

  /// Reads the next chunk's header and tells whether the chunk is `id`.
  bool Next(std::string_view id, bool bigEndian, uint32_t* size) {
    // Cleared first so that a failed read cannot match the previous chunk's identifier.
    m_id = {};
    FieldReader in(Take(kChunkHeaderBytes));
    in.Text(m_id.size()).copy(m_id.data(), m_id.size());
    *size = bigEndian ? in.Be32() : in.Le32();
    return Is(id);
  }
  bool Is(std::string_view id) const { return std::string_view(m_id.data(), m_id.size()) == id; }

  bool Ok() const { return m_ok; }
  HRESULT Result() const { return m_result; }
  uint64_t Position() const { return m_position; }

 private:
  IMediaStream& m_stream;
  std::array<uint8_t, 1024> m_buffer = {};
  std::array<char, 4> m_id = {};
  uint64_t m_position = 0;
  bool m_ok = true;
  HRESULT m_result = S_OK;
};

Defect ReadWavChunks(ChunkReader& chunks, PcmFileHeader& header) {
  constexpr uint32_t kMaxBextBytes = 1024 - kChunkHeaderBytes;
  constexpr uint32_t kMinFormatBytes = 16;
  constexpr uint32_t kMaxSkippedBytes = 1024 * 1024;
  constexpr uint16_t kIntegerPcm = 1;
  uint32_t& size = header.chunkBytes;

  // If the first chunk is not "bext", its identifier stays in the reader and the test for "fmt "
  // below applies to it. A "bext" above 1016 bytes is not skipped and so ends in kNoFormatChunk.
  if (chunks.Next("bext", false, &size) && size <= kMaxBextBytes) {
    chunks.Skip(size + RiffPadBytes(size));
    chunks.Next("fmt ", false, &size);
  }
  if (!chunks.Is("fmt ")) return Defect::kNoFormatChunk;
  if (size < kMinFormatBytes || size > kMaxFormatChunkBytes) return Defect::kUnsupportedWav;
  FieldReader in(chunks.Take(size));
  if (in.Le16() != kIntegerPcm) return Defect::kUnsupportedWav;
  header.format.channels = in.Le16();
  header.format.sampleRate = in.Le32();
  header.format.bitsPerSample = in.Skip(6).Le16();  // after nAvgBytesPerSec and nBlockAlign
  chunks.Skip(RiffPadBytes(size));
  if (header.format.channels < 1 || header.format.channels > kMaxChannels) {
    return Defect::kChannelCount;
  }

  while (!chunks.Next("data", false, &size)) {
    if (!chunks.Ok()) return Defect::kNoDataChunk;
    // Checked before the skip, which would read the whole chunk. The limit also keeps the sum with
    // the pad byte from wrapping to 0 at a size of 0xFFFFFFFF.
    if (size > kMaxSkippedBytes) return Defect::kChunkTooLarge;
    chunks.Skip(size + RiffPadBytes(size));
  }
  header.dataBytes = size;
  return Defect::kNone;
}

/// The whole part of an 80-bit floating-point number; 0 when it does not fit.
uint32_t ReadExtended(FieldReader& in) {
  constexpr uint32_t kExponentOfBit31 = 16383 + 31;
  // For 44100 the exponent is 16398 and the mantissa 0xAC440000, so a shift by 16 leaves 0xAC44.
  // Exponents too large, or with the sign bit set, wrap to a huge shift and give 0, as do values
  // below 1.
  const uint32_t shift = kExponentOfBit31 - in.Be16();
  const uint32_t mantissa = in.Be32();
  return shift < 32 ? mantissa >> shift : 0;
}

Defect ReadAiffChunks(ChunkReader& chunks, PcmFileHeader& header) {
  constexpr uint32_t kMinCommonBytes = 18;
  constexpr uint32_t kSoundHeaderBytes = 8;  // offset and blockSize
  uint32_t& size = header.chunkBytes;

  if (!chunks.Next("COMM", true, &size)) return Defect::kUnknownFormat;
  if (size < kMinCommonBytes || size > kMaxFormatChunkBytes) return Defect::kUnsupportedAiff;
  FieldReader in(chunks.Take(size));
  if (!chunks.Ok()) return Defect::kUnsupportedAiff;
  header.format.channels = in.Be16();
  header.format.bitsPerSample = in.Skip(5).U8();  // after numSampleFrames; sampleSize's low byte
  header.format.sampleRate = ReadExtended(in);
  if (header.format.channels < 1 || header.format.channels > kMaxChannels) {
    return Defect::kChannelCount;
  }

  // The size check also keeps the subtraction below from wrapping.
  if (!chunks.Next("SSND", true, &size) || size < kSoundHeaderBytes) return Defect::kNoSoundChunk;
  chunks.Skip(kSoundHeaderBytes);
  header.dataBytes = size - kSoundHeaderBytes;
  return chunks.Ok() ? Defect::kNone : Defect::kNoSoundChunk;
}

}  // namespace

PcmFormat DecodeLpcmHeader(const LpcmHeaderInfo& lpcm) {
  if (lpcm.nForm != ZLPCM_FORM_DVD && lpcm.nForm != ZLPCM_FORM_HDDVD) return {};
  const bool dvd = lpcm.nForm == ZLPCM_FORM_DVD;
  AudioBitReader bits(lpcm.header);
  PcmFormat format;
  // Both forms put these fields in the first two bytes, at different widths. In the DVD form a
  // second byte of 0x91 means 24 bits, 96 kHz and 2 channels.
  bits.Skip(dvd ? 8 : 7);  // emphasis, mute, frame number
  format.bitsPerSample = kLpcmSampleBits[bits.GetBits(2)];
  format.sampleRate = kLpcmSampleRates[bits.GetBits(dvd ? 2 : 3)];
  if (dvd) bits.Skip(1);  // reserved
  format.channels = bits.GetBits(dvd ? 3 : 4) + 1;
  return format;
}

LpcmHeaderInfo PackLpcmHeader(const ZLPCM_ATTRIBUTES& attributes) {
  const ZLPCM_ATTRIBUTES& a = attributes;
  const auto byte = [](int bits) { return static_cast<uint8_t>(bits); };
  return {ZLPCM_FORM_HDDVD,
          {byte(a.bEmphasis << 7 | a.bMute << 6 | a.nFrameNumber << 1 | a.nQuantisation >> 1),
           byte((a.nQuantisation & 1) << 7 | a.nFrequency << 4 | a.nChannelCode), a.nDynamicRange,
           byte(a.nDownMixValidity << 4 | a.nDownMixCode), a.nChannelAssignment}};
}

bool IsChunkFile(std::span<const uint8_t> head) {
  const std::string_view id = FieldReader(head).Text(4);
  return id == "RIFF" || id == "FORM";
}

bool IsPcmFile(std::span<const uint8_t> head) {
  return IsForm(head, "RIFF", "WAVE") || IsForm(head, "FORM", "AIFF");
}

HRESULT ReadPcmFileHeader(IMediaStream& stream, PcmFileHeader* header) {
  *header = {};
  RETURN_IF_FAILED(stream.Rewind());
  ChunkReader chunks(stream);
  if (const auto head = chunks.Take(kFormHeaderBytes); IsPcmFile(head)) {
    // Settled before a parser runs, because head points into the buffer that the next read
    // overwrites.
    header->aiff = IsForm(head, "FORM", "AIFF");
    header->defect =
        header->aiff ? ReadAiffChunks(chunks, *header) : ReadWavChunks(chunks, *header);
    header->dataOffset = chunks.Position();
  }
  return chunks.Result();
}

}  // namespace orvalt
