/*
 * Recognises audio streams and records their format, rates and first time stamp. Opening resets
 * the object, then either lets the media stream fill it during a survey or probes the chosen
 * stream as stream 0. The probe uses an LPCM header if there is one, then looks for a WAV or AIFF
 * file, and last searches the first bytes for DTS, MLP, MPEG audio and AC-3. The results of these
 * paths meet in Store, which keeps the time stamp already set and raises the count.
 */
#include "streams/analysis/aud_check.h"

#include <algorithm>
#include <optional>

#include "engine/io/field_reader.h"
#include "engine/log/auth_log.h"
#include "streams/audio/ac3.h"
#include "streams/audio/dts.h"
#include "streams/audio/mlp.h"
#include "streams/audio/mpeg_audio.h"
#include "streams/audio/pcm.h"
#include "streams/container/media_stream.h"

namespace orvalt {
namespace {

/// The search for a frame stops where fewer bytes are left.
constexpr size_t kMinFrameBytes = 8;

// The channel code is the channel count less one; a count of 0 is raised to 1 first, so that the
// subtraction cannot wrap. Callers with an exact bit rate overwrite the one made here, as eight
// times a rounded byte rate can fall short of it.
AudioDescription Describe(ZMPEG_AUDIO_TYPE type, const PcmFormat& format, uint32_t byteRate) {
  return {.type = type,
          .channelCode = static_cast<uint8_t>(std::max(format.channels, 1U) - 1),
          .bits = static_cast<uint8_t>(format.bitsPerSample),
          .sampleRate = format.sampleRate,
          .byteRate = byteRate,
          .bitRate = 8 * byteRate};
}

AudioDescription DescribePcm(ZMPEG_AUDIO_TYPE type, const PcmFormat& format) {
  // Two channels of 16 bits at 48000 Hz give 1,536,000 bit/s, or 192,000 bytes/s.
  const uint32_t bitRate = format.channels * format.sampleRate * format.bitsPerSample;
  AudioDescription description = Describe(type, format, bitRate / 8);
  description.bitRate = bitRate;
  return description;
}

AudioDescription DescribeMlp(const MlpMajorSync& sync) {
  AudioDescription description =
      Describe(ZAUDIO_MLP, {sync.channels, sync.sampleRate1, sync.bits1}, sync.peakRate / 8);
  description.bitRate = sync.peakRate;
  // The second group's fields stay 0 unless channels remain beyond the first group.
  if (sync.channels > sync.channelsFirstGroup) {
    description.bits2 = sync.bits2;
    description.sampleRate2 = sync.sampleRate2;
  }
  return description;
}

/// Twelve sync bits turn up by chance, so a header counts only when a second one like it follows,
/// or when the bytes end before that could be seen.
bool IsConfirmed(std::span<const uint8_t> bytes, size_t at, size_t frameBytes) {
  const auto word = [&](size_t offset) {
    return ReadBigEndian(&bytes[offset], MpegAudioHeader::kBytes);
  };
  // First offset with fewer than kMinFrameBytes left: 4393 for 4400 bytes. The search in
  // DetectAudio calls this only with at least 8 bytes left, so the subtraction cannot wrap.
  const size_t searchEnd = bytes.size() - (kMinFrameBytes - 1);
  if (at + frameBytes >= searchEnd) return true;
  const size_t end = std::min(2 * frameBytes - (MpegAudioHeader::kBytes - 1), searchEnd);
  for (size_t next = at + frameBytes; next < end; ++next) {
    if (MpegAudioHeader::SameStream(word(next), word(at))) return true;
  }
  return false;
}

std::optional<AudioDescription> MatchMpegAudio(std::span<const uint8_t> bytes, size_t at) {
  constexpr uint32_t kSyncBits = 0xFFF00000;
  const uint32_t word = ReadBigEndian(&bytes[at], MpegAudioHeader::kBytes);
  if ((word & kSyncBits) != kSyncBits) return std::nullopt;
  const MpegAudioHeader header = MpegAudioHeader::Parse(word);
  if (!header.IsValid() || !IsConfirmed(bytes, at, header.FrameBytes())) return std::nullopt;
  AudioDescription description =
      Describe(ZAUDIO_MPEG, {header.channels, header.sampleRate, 16}, header.bitRate / 8);
  description.layer = header.layer;
  return description;
}

std::optional<AudioDescription> MatchAc3(std::span<const uint8_t> bytes, size_t at) {
  const uint32_t sync = ReadBigEndian(&bytes[at], 2);
  // The byte-swapped form counts only at offset 0; further in, just the normal sync word is taken.
  const bool swapped = at == 0 && sync == kAc3SwappedSyncWord;
  if (sync != kAc3SyncWord && !swapped) return std::nullopt;
  std::array<uint8_t, kAc3HeaderBytes> frame = {};
  std::copy_n(&bytes[at], frame.size(), frame.begin());
  if (swapped) SwapBytePairs(frame);

  AudioDescription description;
  const uint8_t bsid = Ac3Bsid(frame);
  // The bsid picks the syntax: 1 to 8 is AC-3 and 11 to 16 is E-AC-3. Other values leave the
  // description empty, and the zero sample rate below then rejects the match.
  if (bsid >= 1 && bsid <= 8) {
    const Ac3Header header = Ac3Header::Parse(frame);
    description =
        Describe(ZAUDIO_AC3, {header.channels, header.sampleRate, 16}, header.bitRate / 8);
  } else if (bsid >= 11 && bsid <= 16) {
    const Eac3Header header = Eac3Header::Parse(frame);
    // The rate of E-AC-3 follows from its frame size: 768 bytes for 1536 samples at 48000 Hz make
    // 24,000 bytes/s, or 192,000 bit/s.
    const uint32_t samples = header.blocks * Eac3Header::kSamplesPerBlock;
    description = Describe(ZAUDIO_EAC3, {header.channels, header.sampleRate, 16},
                           header.frameBytes * header.sampleRate / samples);
  }
  if (description.sampleRate == 0 || description.byteRate == 0) return std::nullopt;
  description.ac3Bsid = bsid;
  return description;
}

}  // namespace

HRESULT CAud_Check::OpenFile(const char* name, int selector) {
  return Open(name, nullptr, selector);
}

HRESULT CAud_Check::OpenStream(IByteStream* stream, int selector) {
  return Open(nullptr, stream, selector);
}

HRESULT CAud_Check::Open(const char* name, IByteStream* stream, int selector) {
  Reset();
  CMediaStream media;
  // This must come before Open: a survey returns right after it, so the descriptions have to
  // arrive while the stream is being opened.
  if (selector == ZSELECT_AUDIO_SURVEY) media.AttachAudioCheck(this);
  if (const HRESULT result = media.Open(name, stream, selector, 1); FAILED(result)) {
    // The message needs a file name; a caller's stream or a null name gets just the result code.
    if (stream || !name) return result;
    return Fail(result, "*Error: CAud_Check cannot open media stream from file %s\n", name);
  }
  if (selector == ZSELECT_AUDIO_SURVEY) return S_OK;
  // Set before Check, because Store carries the time stamp over into the new description.
  streams[0].firstPts = media.Summary().pts;
  return Check(media);
}

HRESULT CAud_Check::Check(IMediaStream& stream) {
  constexpr size_t kProbeBytes = 4200;
  constexpr size_t kZeroTailBytes = 200;
  RETURN_IF_FAILED(stream.Rewind());
  LpcmHeaderInfo* lpcm = nullptr;
  RETURN_IF_FAILED(stream.GetLpcmHeader(&lpcm));
  // These two forms are described by their header alone, and the samples are not searched for sync
  // words.
  if (lpcm && (lpcm->nForm == ZLPCM_FORM_DVD || lpcm->nForm == ZLPCM_FORM_HDDVD)) {
    DescribeLpcm(*lpcm, 0);
  } else {
    // The array starts as zeros and at most 4200 bytes are read into it, so a parser that starts
    // near the end of the data runs on into 200 zero bytes.
    std::array<uint8_t, kProbeBytes + kZeroTailBytes> head = {};
    size_t read = 0;
    RETURN_IF_FAILED(ReadMedia(stream, std::span(head).first(kProbeBytes), &read));
    if (IsChunkFile(head)) {
      RETURN_IF_FAILED(ParseWavAiff(stream, 0));
    } else {
      DetectAudio(head, 0, ZAUDIO_NONE);
    }
  }
  count = streams[0].type != ZAUDIO_NONE ? 1 : 0;
  return S_OK;
}

HRESULT CAud_Check::ParseWavAiff(IMediaStream& stream, size_t index) {
  PcmFileHeader header;
  RETURN_IF_FAILED(ReadPcmFileHeader(stream, &header));
  // A defective header is not an error: the stream stays undescribed and the caller still gets
  // S_OK.
  if (header.defect != PcmFileHeader::Defect::kNone) return S_OK;
  AudioDescription description = DescribePcm(header.aiff ? ZAUDIO_AIFF : ZAUDIO_WAV, header.format);
  description.dataSize = header.dataBytes;
  Store(description, index);
  return S_OK;
}

bool CAud_Check::DetectAudio(std::span<const uint8_t> bytes, size_t index, ZMPEG_AUDIO_TYPE kind) {
  const auto allows = [&](ZMPEG_AUDIO_TYPE type) { return kind == ZAUDIO_NONE || kind == type; };
  // DTS goes first, and a match ends the search. MLP is tried next, before the scan by offset, so
  // that chance sync bits in its data cannot win over it.
  if (allows(ZAUDIO_DTS) && DetectDts(bytes, index)) return true;
  std::optional<AudioDescription> found;
  if (MlpMajorSync sync; SUCCEEDED(sync.Parse(bytes))) found = DescribeMlp(sync);
  // The lowest offset with a match wins, and at the same offset MPEG audio goes before AC-3. The
  // bound leaves at least 8 bytes for each try.
  for (size_t at = 0; !found && at + kMinFrameBytes <= bytes.size(); ++at) {
    if (allows(ZAUDIO_MPEG)) found = MatchMpegAudio(bytes, at);
    if (!found && allows(ZAUDIO_AC3)) found = MatchAc3(bytes, at);
  }
  if (found) Store(*found, index);
  return found.has_value();
}

bool CAud_Check::DetectDts(std::span<const uint8_t> bytes, size_t index) {
  if (IsDtsCptlFile(bytes)) {
    // The clamp turns a file shorter than its header into an empty span, as subspan must not start
    // past the end.
    return DetectDtsFrame(bytes.subspan(std::min(kDtsCptlHeaderBytes, bytes.size())), index);
  }
  if (!IsDtsBurst(bytes)) return DetectDtsFrame(bytes, index);
  const uint32_t frameBytes = DtsBurstFrameBytes(bytes);
  // A burst is described from its frame size alone: the full-rate size selects the full rate,
  // another nonzero size the half rate, and 0 means not recognised.
  if (frameBytes != 0) DescribeDvdDts(frameBytes == kDtsFullRateFrameBytes, index);
  return frameBytes != 0;
}

bool CAud_Check::DetectDtsFrame(std::span<const uint8_t> frame, size_t index) {
  constexpr size_t kMinSubstreamBytes = 33;
  const uint32_t sync = FieldReader(frame).Be32();
  DtsHeader header;
  if (sync == kDtsCoreSync) header.ParseCore(frame);
  if (sync == kDtsHdSync) header.ParseHdSubstream(frame);
  // Without either sync word no parser runs, so the rate is still 0 here, as it is when a parser
  // finds none.
  if (header.sampleRate == 0) return false;

  dtsKind = header.hd ? DtsKind::kHdAlone : DtsKind::kCore;
  // An HD substream is looked for directly behind the core frame. A frame size beyond the
  // available bytes leaves an empty rest, and the stream counts as core only.
  const auto rest = frame.subspan(std::min<size_t>(header.frameSize, frame.size()));
  if (!header.hd && rest.size() >= kMinSubstreamBytes && FieldReader(rest).Be32() == kDtsHdSync) {
    DtsHeader extension;
    extension.ParseHdSubstream(rest);
    // Both parts are played from one stream, so their rates add up; channels, sample rate and bits
    // stay those of the core.
    header.byteRate += extension.byteRate;
    header.bitRate += extension.bitRate;
    dtsKind = DtsKind::kCoreAndHd;
  }
  AudioDescription description = Describe(
      ZAUDIO_DTS, {header.channels, header.sampleRate, header.bitsPerSample}, header.byteRate);
  description.bitRate = header.bitRate;
  Store(description, index);
  return true;
}

void CAud_Check::DescribeLpcm(const LpcmHeaderInfo& lpcm, size_t index) {
  Store(DescribePcm(ZAUDIO_LPCM, DecodeLpcmHeader(lpcm)), index);
}

void CAud_Check::DescribeDvdDts(bool fullRate, size_t index) {
  AudioDescription description = Describe(ZAUDIO_DTS, {6, 48000, 16}, fullRate ? 188719 : 94312);
  // Set apart from the byte rate, whose eightfold differs: 8 x 188719 is 1,509,752 and 8 x 94312
  // is 754,496.
  description.bitRate = fullRate ? 1509750 : 754500;
  Store(description, index);
}

void CAud_Check::Store(AudioDescription description, size_t index) {
  // The new description replaces the whole entry, so the time stamp must be copied in first or it
  // would be lost.
  description.firstPts = streams[index].firstPts;
  streams[index] = description;
  count = std::max(count, static_cast<uint32_t>(index + 1));
}

}  // namespace orvalt
