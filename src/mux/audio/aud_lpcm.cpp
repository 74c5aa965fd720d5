/*
 * Turns LPCM from a disc stream or from a WAV or AIFF file into frames in the disc's sample order,
 * and writes the LPCM header for each payload. `Prepare` takes the format from the source's own
 * header if it has a DVD or HD DVD one, and from the file header otherwise, then derives the frame
 * sizes and the payload limit. `Restart` refills the count of sample bytes that `ReadFrame` uses
 * up. The frame number runs on from one `WriteSubStreamHeader` call to the next, so headers must
 * be written in stream order.
 */
#include "mux/audio/aud_lpcm.h"

#include <algorithm>

#include "engine/io/field_reader.h"
#include "engine/log/auth_log.h"
#include "streams/audio/ac3.h"

namespace orvalt {
namespace {

using Defect = PcmFileHeader::Defect;

// At 48 kHz a frame holds 80 sample periods at this rate, and 40 at the HD DVD rate.
constexpr uint32_t kDvdFramesPerSecond = 600;
constexpr uint32_t kHdDvdFramesPerSecond = 1200;
constexpr uint32_t kMaxChannels = 8;
constexpr uint32_t kFrameNumbers = 20;
// Lies outside the running numbers 0 to 19, so it cannot be mistaken for one.
constexpr uint32_t kNoFrameNumber = 31;
/// What a packet with a PTS and the buffer size holds; every pack keeps to it.
constexpr size_t kPacketDataBytes = 2017;

// The position of a value is its code in the LPCM header.
constexpr uint32_t kWordLengths[] = {16, 20, 24};
constexpr uint32_t kSampleRates[] = {48000, 96000, 192000};

constexpr uint8_t kEmphasisAndMuteBits = 0xC0;
constexpr uint8_t kDvdFlagBits = 0xE0;  // those two and a reserved bit
constexpr uint8_t kNoCompression = 0x80;
constexpr uint8_t kNoDownMix = 0x10;

uint32_t CodeOf(uint32_t value, std::span<const uint32_t> values) {
  // An absent value yields the size of the list, which `IsOneOf` relies on; as a code it would be
  // meaningless, so values are checked before they get here.
  return static_cast<uint32_t>(std::ranges::find(values, value) - values.begin());
}

bool IsOneOf(uint32_t value, std::span<const uint32_t> values) {
  return CodeOf(value, values) < values.size();
}

/// From samples of three bytes, little-endian (WAV) or big-endian (AIFF), to the disc's groups of
/// two sample periods: the upper 16 bits of all their samples, then the 8 or 4 bits below.
void RegroupSamples(std::span<const uint8_t> file, const PcmFormat& format, bool littleEndian,
                    uint8_t* out) {
  constexpr size_t kSampleBytes = 3;
  // The middle byte is at offset 1 in either order; only the outer two change places.
  const size_t high = littleEndian ? 2 : 0;
  const size_t low = kSampleBytes - 1 - high;
  const size_t groupBytes = 2 * format.channels * kSampleBytes;
  // The input must be a whole number of groups, or `subspan` would run past its end. `ReadFrame`
  // ensures this by filling up a short frame first.
  for (; !file.empty(); file = file.subspan(groupBytes)) {
    for (size_t i = 0; i < groupBytes; i += kSampleBytes) {
      *out++ = file[i + high];
      *out++ = file[i + 1];
    }
    // A second pass over the same group, as the low parts go behind the upper 16 bits of all its
    // samples. A stereo group of 12 bytes becomes 8 + 4 bytes at 24 bits and 8 + 2 at 20 bits.
    for (size_t i = 0; i < groupBytes; i += 2 * kSampleBytes) {
      const uint8_t first = file[i + low];
      const uint8_t second = file[i + kSampleBytes + low];
      // At 20 bits two samples share a byte: low bytes of 0xA0 and 0xB0 become 0xAB.
      if (format.bitsPerSample == 24) {
        *out++ = first;
        *out++ = second;
      } else {
        *out++ = (first & 0xF0) | second >> 4;
      }
    }
  }
}

HRESULT Refuse(const std::string& reason) {
  return Fail(ORV_E_AUDIO_UNUSABLE, "*Error: CAudLPCM:Init %s\n", reason.c_str());
}

HRESULT RefuseValue(const char* field, uint32_t value) {
  return Refuse(Format("%s of %d is not supported", field, static_cast<int>(value)));
}

HRESULT CheckFormatChunk(const PcmFileHeader& file) {
  switch (file.defect) {
    case Defect::kUnknownFormat:
      return Refuse("cannot recognize the PCM file format");
    case Defect::kNoFormatChunk:
      return Refuse("not able to find WAVEFORMATEX data");
    case Defect::kUnsupportedWav:
      return Refuse("the type of WAVEFORMATEX is not supported");
    case Defect::kUnsupportedAiff:
      return Refuse("this type of AIFF file is not supported");
    case Defect::kChannelCount:
      return RefuseValue("nNumChannels", file.format.channels);
    // Defects of the sample chunk pass through here and are reported by `CheckSampleChunk`, after
    // the format has been checked.
    default:
      break;
  }
  const uint32_t bits = file.format.bitsPerSample;
  if (!IsOneOf(file.format.sampleRate, kSampleRates)) {
    return RefuseValue("nSampleRate", file.format.sampleRate);
  }
  return IsOneOf(bits, kWordLengths) ? S_OK : RefuseValue("nBitsPerSample", bits);
}

HRESULT CheckSampleChunk(const PcmFileHeader& file) {
  switch (file.defect) {
    case Defect::kChunkTooLarge:
      return Refuse(Format("AIFF nChunkSize of %u is too large", file.chunkBytes));
    case Defect::kNoDataChunk:
      return Refuse("not able to read WAV file");
    case Defect::kNoSoundChunk:
      return Refuse("not able to find audio sample in AIFF file");
    default:
      return S_OK;
  }
}

}  // namespace

HRESULT CAudLPCM::Prepare(Packing* packing) {
  LpcmHeaderInfo* source = nullptr;
  RETURN_IF_FAILED(m_input.Stream().GetLpcmHeader(&source));
  const bool hasHeader =
      source && (source->nForm == ZLPCM_FORM_DVD || source->nForm == ZLPCM_FORM_HDDVD);
  RETURN_IF_FAILED(hasHeader ? TakeSourceHeader(*source) : TakeFileHeader());
  IgnoreSourcePtsForRepeats();

  const uint32_t framesPerSecond = m_options.hdDvd ? kHdDvdFramesPerSecond : kDvdFramesPerSecond;
  const size_t frameSamples = size_t{m_format.sampleRate / framesPerSecond} * m_format.channels;
  // The size on the disc: 80 periods of 20-bit stereo take 400 bytes.
  m_frameBytes = frameSamples * m_format.bitsPerSample / 8;
  // In a file each sample fills whole bytes, so the same 20-bit frame takes 480 bytes there. Disc
  // streams are already packed, and the two sizes agree.
  m_sourceFrameBytes =
      m_pcmFile ? frameSamples * DivideRoundingUp(m_format.bitsPerSample, 8) : m_frameBytes;
  m_frameNumber = 0;

  const size_t headerBytes = kFramePointerBytes + HeaderForm();
  // Payloads are rounded down to whole groups of two sample periods, so no group is split between
  // packs. For 24-bit stereo a group has 12 bytes, and room for 2010 would be cut to 2004.
  const size_t groupBytes = 2 * m_format.channels * m_format.bitsPerSample / 8;
  *packing = {.frameTicks = kTicksPerSecond / framesPerSecond,
              .subStreamHeaderBytes = headerBytes,
              .maxPayloadBytes = (kPacketDataBytes - headerBytes) / groupBytes * groupBytes};
  return S_OK;
}

HRESULT CAudLPCM::TakeSourceHeader(const LpcmHeaderInfo& source) {
  m_format = DecodeLpcmHeader(source);
  if (m_format.channels > kMaxChannels) m_format.channels = 0;  // a reserved code
  const bool fromHdDvd = source.nForm == ZLPCM_FORM_HDDVD;
  if (m_format.bitsPerSample == 0 || m_format.sampleRate == 0 || m_format.channels == 0) {
    return Refuse(Format("incorrect data in nBitsPerSample %u, nSampleRate %u",
                         m_format.bitsPerSample, m_format.sampleRate) +
                  (fromHdDvd ? Format(", or nNumChannels %u", m_format.channels) : ""));
  }
  if (fromHdDvd && m_options.hdDvd) {
    g_authLog.Printf("CAudLPCM:: Tavro HD-DVD Multiple Channel LPCM is identified\n");
  }
  FieldReader header(source.header);
  // The reserved bit is kept only from DVD to DVD. In the HD DVD header its place belongs to the
  // frame number.
  m_flags = header.U8() & (fromHdDvd || m_options.hdDvd ? kEmphasisAndMuteBits : kDvdFlagBits);
  // The skipped byte holds format codes, which are written anew from `m_format`.
  m_dynamicRange = header.Skip(1).U8();
  // The braces guarantee that the two bytes are read from left to right.
  if (fromHdDvd) m_channelLayout = {header.U8(), header.U8()};
  return S_OK;
}

HRESULT CAudLPCM::TakeFileHeader() {
  IgnoreSourcePts("because source is not in MPEG stream");
  PcmFileHeader file;
  RETURN_IF_FAILED(ReadPcmFileHeader(m_input.Stream(), &file));
  // Both checks come before the format is stored, so a refused file leaves `m_format` unchanged.
  RETURN_IF_FAILED(CheckFormatChunk(file));
  RETURN_IF_FAILED(CheckSampleChunk(file));
  m_format = file.format;
  m_pcmFile = true;
  m_wav = !file.aiff;
  // Limits reading to the sample data, so that chunks behind it are not played as sound.
  m_dataBytes = file.dataBytes;
  m_input.SetPrefix(file.dataOffset);
  m_dynamicRange = kNoCompression;
  m_channelLayout = {kNoDownMix, static_cast<uint8_t>(m_format.channels - 1)};
  return S_OK;
}

HRESULT CAudLPCM::Restart() {
  // Without this a second pass would find the count used up and end at once.
  m_dataLeft = m_dataBytes;
  return CAudPackStream::Restart();
}

HRESULT CAudLPCM::ReadFrame(std::vector<uint8_t>& frame) {
  // Samples of 20 or 24 bits go through a buffer of their own because their order and possibly
  // their size change. Those of 16 bits are read straight into the frame and need at most a byte
  // swap.
  const bool regroups = m_pcmFile && m_format.bitsPerSample > 16;
  std::vector<uint8_t>& samples = regroups ? m_fileFrame : frame;
  const auto count = static_cast<size_t>(std::min<uint64_t>(m_sourceFrameBytes, m_dataLeft));
  RETURN_IF_FAILED(m_input.Read(samples, count));
  if (samples.empty()) return S_FALSE;
  m_dataLeft -= samples.size();
  if (samples.size() < m_sourceFrameBytes) {
    // The bytes are counted in the disc's size: if 240 of 480 file bytes were read for a 400-byte
    // frame, 200 were added.
    g_authLog.PrintfTimed("CAudLPCM: last incompleted audio frame compensated, %zu bytes added",
                          m_frameBytes - samples.size() * m_frameBytes / m_sourceFrameBytes);
    // The added zeros are silence, and they make the frame whole for `RegroupSamples`.
    samples.resize(m_sourceFrameBytes);
  }
  if (regroups) {
    frame.resize(m_frameBytes);
    RegroupSamples(samples, m_format, m_wav, frame.data());
  } else if (m_wav) {
    // The disc stores the high byte first, as AIFF does; WAV has the low byte first.
    SwapBytePairs(frame);
  }
  return S_OK;
}

void CAudLPCM::WriteSubStreamHeader(FieldWriter& out, const Payload& payload) {
  WriteFramePointer(out, kLpcmSubStreamId + m_options.streamNumber, payload, HeaderForm());
  // Taken before the count moves on. With the count at 19 and two frames in the payload, 19 is
  // written and the next number is 1; a payload with no frames leaves the count alone.
  const uint32_t frameNumber = payload.frames == 0 ? kNoFrameNumber : m_frameNumber;
  m_frameNumber = (m_frameNumber + payload.frames) % kFrameNumbers;

  const uint32_t quantisation = CodeOf(m_format.bitsPerSample, kWordLengths);
  const uint32_t rateAndChannels =
      CodeOf(m_format.sampleRate, kSampleRates) << 4 | (m_format.channels - 1);
  if (m_options.hdDvd) {
    // From the top: two flag bits, five of frame number, two of word length, then rate and
    // channels. Frame 3 of 24-bit stereo at 96 kHz without flags gives 0x0711.
    out.Be16(m_flags << 8 | frameNumber << 9 | quantisation << 7 | rateAndChannels)
        .U8(m_dynamicRange)
        .Bytes(m_channelLayout);
  } else {
    // The same values in DVD layout: the example's second byte would be 0x91.
    out.U8(m_flags | frameNumber).U8(quantisation << 6 | rateAndChannels).U8(m_dynamicRange);
  }
}

}  // namespace orvalt
