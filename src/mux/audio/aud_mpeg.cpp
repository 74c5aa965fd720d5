/*
 * Finds the first Layer II frame of a source and then delivers frames of the size that its header
 * gives. Prepare keeps that header, and ReadFrame holds every later one against it, so a source
 * has to keep to one format throughout.
 */
#include "mux/audio/aud_mpeg.h"

#include "engine/log/auth_log.h"
#include "streams/audio/mpeg_audio.h"

namespace orvalt {
namespace {

constexpr size_t kScanBytes = size_t{64} * 1024;
constexpr size_t kSyncSearchBytes = 2020;
constexpr uint32_t kSampleRate = 48000;

/// A sync pattern may be chance, as in a tag; a second header like it a frame later is not.
bool BeginsTwoFrames(std::span<const uint8_t> bytes, size_t start) {
  const uint32_t word = WordAt(bytes, start);
  if (!MpegAudioHeader::HasSync(word)) return false;
  const size_t frameBytes = MpegAudioHeader::Parse(word).FrameBytes();
  // The second header may come up to a frame late: for frames of 576 bytes it is looked for 576 to
  // 1151 bytes after the first.
  for (size_t next = start + frameBytes; next < start + 2 * frameBytes; ++next) {
    if (MpegAudioHeader::SameStream(word, WordAt(bytes, next))) return true;
  }
  return false;
}

// All the bytes are searched for a confirmed frame before a lone sync pattern near the start is
// accepted, so a chance pattern does not win over a real frame further on.
std::optional<size_t> FindFirstFrame(std::span<const uint8_t> bytes) {
  for (size_t start = 0; start < bytes.size(); ++start) {
    if (BeginsTwoFrames(bytes, start)) return start;
  }
  for (size_t start = 0; start < kSyncSearchBytes; ++start) {
    if (MpegAudioHeader::HasSync(WordAt(bytes, start))) return start;
  }
  return std::nullopt;
}

}  // namespace

HRESULT CAudMPEG::Prepare(Packing* packing) {
  std::span<const uint8_t> bytes;
  RETURN_IF_FAILED(m_input.Peek(kScanBytes, &bytes));
  const std::optional<size_t> start = FindFirstFrame(bytes);
  if (!start) {
    return Fail(ORV_E_AUDIO_UNUSABLE,
                "*Error: CAudMPEG::Init not able to find MPEG audio sync word\n");
  }
  m_firstHeader = WordAt(bytes, *start);
  IgnoreSourcePtsForRepeats();
  const MpegAudioHeader header = MpegAudioHeader::Parse(m_firstHeader);
  if (header.layer != 2) {
    return Fail(ORV_E_AUDIO_UNUSABLE,
                "*Error: CAudMPEG::Init MPEG audio layer %d is not supported\n", header.layerCode);
  }
  if (header.bitRate == 0) {
    return Fail(ORV_E_AUDIO_UNUSABLE, "*Error: CAudMPEG::Init invalide audio bit rate\n");
  }
  if (header.sampleRate != kSampleRate) {
    return Fail(ORV_E_AUDIO_UNUSABLE, "*Error: CAudMPEG::Init sample rate of %u is not supported\n",
                header.sampleRate);
  }
  // Init calls Restart after Prepare, and so the reading begins at this frame and not at the bytes
  // before it.
  m_input.SetPrefix(*start);
  // One size does for the whole source: at 48 kHz a Layer II frame has 3 bytes for each kbit/s,
  // 576 at 192 kbit/s, and needs no padding.
  m_frameBytes = header.FrameBytes();
  *packing = {.frameTicks = MpegAudioHeader::kSamplesPerFrame * kTicksPerSecond / kSampleRate,
              .streamId = static_cast<uint8_t>(kFirstAudioStreamId + m_options.streamNumber),
              .syncBeginsPack = true};
  return S_OK;
}

HRESULT CAudMPEG::ReadFrame(std::vector<uint8_t>& frame) {
  return ReadSyncedFrame(frame, m_frameBytes, [this](uint32_t word) {
    return MpegAudioHeader::SameStream(word, m_firstHeader);
  });
}

}  // namespace orvalt
