/*
 * Recognises how a DTS source is stored, finds its frame size and then hands out one frame per
 * call. `Prepare` probes the start of the source and sends it to `ExamineBursts` or
 * `ExamineFrames`, which fill in the header and `m_frameBytes`; the latter also decides whether
 * the rate varies. `ReadFrame` follows those findings: it reads a fixed number of bytes, or lets
 * `ReadVariableFrame` look for the next core sync word. Both ways end in a check that the frame
 * begins with a sync word.
 */
#include "mux/audio/aud_dts.h"

#include <algorithm>

#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

constexpr size_t kProbeBytes = 8192;
constexpr size_t kSyncBytes = 4;
constexpr size_t kSearchStepBytes = 2048;
/// Twice the largest frame of 512 samples at the highest rate of DTS-HD.
constexpr size_t kMaxFrameBytes = size_t{64} * 1024;
constexpr uint32_t kBurstSamples = 512;
constexpr uint32_t kBurstSampleRate = 48000;

/// The sizes of which a whole number nearly fill a pack.
bool PacksAsWholeFrames(size_t frameBytes) {
  // Multiples of these sizes come to between 2008 and 2013 bytes: two frames of 1006 make 2012,
  // three of 671 make 2013, eight of 251 make 2008.
  constexpr std::pair<size_t, size_t> kRanges[] = {{2008, 2013}, {1004, 1006}, {670, 671},
                                                   {503, 503},   {335, 335},   {251, 251}};
  return std::ranges::any_of(kRanges, [&](const auto& range) {
    return frameBytes >= range.first && frameBytes <= range.second;
  });
}

/// 0 when there is none.
size_t FindSync(std::span<const uint8_t> bytes, uint32_t sync, size_t from, size_t step) {
  for (size_t offset = from; offset + kSyncBytes <= bytes.size(); offset += step) {
    if (WordAt(bytes, offset) == sync) return offset;
  }
  // 0 can stand for "none" because the callers start at offset 4 or later, past the sync word of
  // the frame at hand.
  return 0;
}

HRESULT FailUnrecognised() {
  return Fail(ORV_E_AUDIO_UNUSABLE, "*Error: CAudDTS::Init cannot recognize DTS file\n");
}

}  // namespace

HRESULT CAudDTS::Prepare(Packing* packing) {
  std::span<const uint8_t> start;
  RETURN_IF_FAILED(m_input.Peek(kProbeBytes, &start));
  m_bursts = IsDtsBurst(start);
  // The size is tested first, so a source shorter than the header is not taken for such a file.
  const bool cptl = start.size() >= kDtsCptlHeaderBytes && IsDtsCptlFile(start);
  const size_t prefix = cptl ? kDtsCptlHeaderBytes : 0;
  m_input.SetPrefix(prefix);
  DtsHeader header;
  RETURN_IF_FAILED(m_bursts ? ExamineBursts(start, &header)
                            : ExamineFrames(start.subspan(prefix), cptl, &header));
  if (header.sampleRate == 0 || header.samplesPerFrame == 0) return FailUnrecognised();
  IgnoreSourcePtsForRepeats();

  // Multiplied in 64 bits and divided last, so that neither an overflow nor an early rounding
  // spoils the duration.
  const uint64_t frameTicks =
      uint64_t{header.samplesPerFrame} * kTicksPerSecond / header.sampleRate;
  *packing = {.frameTicks = static_cast<uint32_t>(frameTicks),
              .subStreamHeaderBytes = kFramePointerBytes,
              .maxPayloadBytes = kDtsFullRateFrameBytes};
  // Whole-frame packing needs a constant size. A frame of 1006 bytes gets it; one of 1007 is
  // logged and may be split between packs.
  if (m_variableRate) {
    g_authLog.Printf("CAudDTS: vbr %zu bytes in the first frame\n", m_frameBytes);
  } else if (PacksAsWholeFrames(m_frameBytes)) {
    packing->wholeFrameBytes = m_frameBytes;
  } else {
    g_authLog.Printf("CAudDTS: cbr at %zu bytes per frame\n", m_frameBytes);
  }
  if (m_bursts || cptl) IgnoreSourcePts("because source is not in MPEG stream");
  if (m_variableRate) IgnoreSourcePts("for VBR mode");
  return S_OK;
}

HRESULT CAudDTS::ExamineBursts(std::span<const uint8_t> start, DtsHeader* header) {
  m_frameBytes = DtsBurstFrameBytes(start);
  if (m_frameBytes == 0) {
    return Fail(ORV_E_AUDIO_UNUSABLE,
                "*Error: CAudDTS::Init DTS file non-standard block size is not supported\n");
  }
  header->samplesPerFrame = kBurstSamples;
  header->sampleRate = kBurstSampleRate;
  return S_OK;
}

HRESULT CAudDTS::ExamineFrames(std::span<const uint8_t> start, bool cptl, DtsHeader* header) {
  const uint32_t sync = WordAt(start, 0);
  // Starts behind the first sync word, so a hit marks the second frame. CPTL files are searched in
  // steps of four bytes, others byte by byte.
  const size_t nextSync = FindSync(start, sync, kSyncBytes, cptl ? kSyncBytes : 1);
  if (sync == kDtsCoreSync) {
    header->ParseCore(start);
    // The distance between two core sync words, which takes in an extension that follows the core.
    // The size stated in the core header covers the core alone and serves below to find that
    // extension.
    m_frameBytes = nextSync;
    // A lossless extension varies in size, whatever rate its core states.
    const bool secondDiffers = WordAt(start, header->frameSize) == kDtsHdSync &&
                               2 * nextSync + kSyncBytes <= start.size() &&
                               WordAt(start, 2 * nextSync) != kDtsCoreSync;
    // With frames starting at 0 and 3000 and an extension behind the first core, a missing core
    // sync at 6000 marks the rate as variable. If 6000 lay beyond the probed bytes, that test
    // would decide nothing and the stated bit rate would count.
    m_variableRate = cptl || secondDiffers || header->bitRate == DtsHeader::kVariableRate ||
                     header->bitRate == DtsHeader::kLosslessRate;
  } else if (sync == kDtsHdSync) {
    header->ParseHdSubstream(start);
    // A stated size too small to hold even the sync word is replaced by the measured distance.
    m_frameBytes = header->frameSize >= kSyncBytes ? header->frameSize : nextSync;
  } else {
    return FailUnrecognised();
  }
  // For a core stream this demands a second sync word within the probed bytes.
  if (m_frameBytes != 0) return S_OK;
  return Fail(ORV_E_AUDIO_UNUSABLE, "*Error: CAudDTS::Init not able to find %s sync word\n",
              cptl ? "CPTL file" : "DTS");
}

HRESULT CAudDTS::ReadFrame(std::vector<uint8_t>& frame) {
  if (m_variableRate) {
    // Passes on S_FALSE as well as errors, since neither leaves a frame to check.
    if (const HRESULT result = ReadVariableFrame(frame); result != S_OK) return result;
  } else {
    // A burst is read at its full stored size; its leading bytes are then cut off and the resize
    // removes what follows the frame. For bare frames the resize changes nothing.
    const size_t stored = m_bursts ? kDtsBurstBytes : m_frameBytes;
    RETURN_IF_FAILED(m_input.Read(frame, stored));
    if (frame.size() < stored) return DropLastFrame(frame.size(), m_bursts ? "(dts) " : "(cpt) ");
    if (m_bursts) frame.erase(frame.begin(), frame.begin() + kDtsBurstFrameOffset);
    frame.resize(m_frameBytes);
  }
  const uint32_t sync = WordAt(frame, 0);
  if (sync == kDtsCoreSync || sync == kDtsHdSync) return S_OK;
  return Fail(ORV_E_AUDIO_UNUSABLE,
              "*Error: CAudDTS::ReadFrame audio frame error (not able to find correct sync word\n");
}

HRESULT CAudDTS::ReadVariableFrame(std::vector<uint8_t>& frame) {
  for (size_t searched = 0; searched < kMaxFrameBytes; searched += kSearchStepBytes) {
    std::span<const uint8_t> bytes;
    RETURN_IF_FAILED(m_input.Peek(searched + kSearchStepBytes, &bytes));
    // The window grows by 2048 bytes a round, and nothing is consumed until the end of the frame
    // is known. A sync word at 3000 is missed in the first round, found in the second, and 3000
    // bytes are read. Window and step are both multiples of four, so no tested position falls
    // between two rounds.
    const size_t next = FindSync(bytes, kDtsCoreSync, std::max(searched, kSyncBytes), kSyncBytes);
    if (next != 0) return m_input.Read(frame, next);
    // A short peek means the end of the input, where no further sync word can mark the frame's
    // end. The frame is then complete if the bytes left reach the size in its header, and it takes
    // them all.
    if (bytes.size() < searched + kSearchStepBytes) {
      DtsHeader last;
      last.ParseCore(bytes);
      if (bytes.size() < std::max<size_t>(last.frameSize, kSyncBytes)) {
        return DropLastFrame(bytes.size(), "(cpt) ");
      }
      return m_input.Read(frame, bytes.size());
    }
  }
  return Fail(ORV_E_AUDIO_UNUSABLE, "*Error: CAudDTS::ReadFrame cannot read from DTS stream\n");
}

void CAudDTS::WriteSubStreamHeader(FieldWriter& out, const Payload& payload) {
  WriteFramePointer(out, SubStreamId(kDtsSubStreamId, kSecondaryDtsSubStreamId), payload);
}

}  // namespace orvalt
