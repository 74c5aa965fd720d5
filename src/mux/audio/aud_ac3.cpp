/*
 * Finds the first AC-3 or DD+ frame of a source, derives the packing from its header and then
 * delivers the audio piece by piece. AC-3 comes in frames of the constant size found at the start;
 * DD+ comes in access units, each gathered from successive frames. `Prepare` must run first, since
 * it settles the byte order, the prefix and the gap between frames on which reading depends.
 * Headers are parsed from a corrected copy, while the frame itself is swapped after it has been
 * read.
 */
#include "mux/audio/aud_ac3.h"

#include <algorithm>

#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

using StreamType = Eac3Header::StreamType;

constexpr size_t kSyncSearchBytes = 2020;
constexpr uint32_t kSampleRate = 48000;
constexpr uint32_t kBlockTicks = Eac3Header::kSamplesPerBlock * kTicksPerSecond / kSampleRate;
constexpr uint8_t kLastPlainAc3Bsid = 8;
/// Some encoders put a time code of this size before every DD+ frame.
constexpr size_t kTimeCodeBytes = 16;

uint32_t SyncAt(std::span<const uint8_t> bytes, size_t offset) { return WordAt(bytes, offset, 2); }

}  // namespace

HRESULT CAudAC3::Prepare(Packing* packing) {
  std::span<const uint8_t> bytes;
  // The extra header bytes let a frame that starts at the last searched offset, 2019, still be
  // parsed in full.
  RETURN_IF_FAILED(m_input.Peek(kSyncSearchBytes + kAc3HeaderBytes, &bytes));
  // Swapped order is recognised at offset 0 alone; the search below looks for the normal sync
  // word.
  m_swapped = SyncAt(bytes, 0) == kAc3SwappedSyncWord;
  size_t start = 0;
  while (!m_swapped && SyncAt(bytes, start) != kAc3SyncWord) {
    if (++start == kSyncSearchBytes) {
      return Fail(ORV_E_AUDIO_UNUSABLE, "*Error: CAudAC3::Init cannot find AC3/DD+ sync word\n");
    }
  }
  m_input.SetPrefix(start);
  // A first frame at offset 16 is taken as a sign of time codes, which `ReadAccessUnit` then skips
  // after each frame. With any other offset the bytes in front are just a prefix, passed over
  // once.
  m_bytesBetweenFrames = start == kTimeCodeBytes ? kTimeCodeBytes : 0;

  const auto header = HeaderOf(bytes.subspan(start));
  ChooseSubStreamId(Ac3Bsid(header));
  IgnoreSourcePtsForRepeats();
  *packing = {.subStreamHeaderBytes = kFramePointerBytes};
  return m_ddPlus ? PrepareDdPlus(header, packing) : PrepareAc3(header, packing);
}

void CAudAC3::ChooseSubStreamId(uint8_t bsid) {
  // Changes the id and nothing else: with `m_ddPlus` still false, the stream is parsed and read as
  // AC-3. In HD DVD mode a bsid of 8 gets the DD+ id, while 9 keeps the AC-3 one.
  const bool passesAsDdPlus = !m_ddPlus && m_options.hdDvd && bsid <= kLastPlainAc3Bsid;
  if (passesAsDdPlus) {
    g_authLog.Printf("Info: CAudAC3::AC3 stream used in HD (bsid = %d), switch to DD+ stream_id\n",
                     bsid);
  }
  m_subStreamId = m_ddPlus || passesAsDdPlus
                      ? SubStreamId(kDdPlusSubStreamId, kSecondaryDdPlusSubStreamId)
                      : kAc3SubStreamId + m_options.streamNumber;
}

HRESULT CAudAC3::PrepareAc3(std::span<const uint8_t> header, Packing* packing) {
  const Ac3Header first = Ac3Header::Parse(header);
  if (first.bitRate == 0) {
    return Fail(ORV_E_AUDIO_UNUSABLE,
                "*Error: CAudAC3::Init AC3 bit rate data %d is not supported\n", first.bitRateCode);
  }
  if (first.sampleRate != kSampleRate) {
    return Fail(ORV_E_AUDIO_UNUSABLE,
                "*Error: CAudAC3::Init AC3 sample rate of %u is not supported\n", first.sampleRate);
  }
  // Taken from the first frame and used as the size of each later one.
  m_frameBytes = first.FrameBytes();
  packing->frameTicks = Ac3Header::kSamplesPerFrame * kTicksPerSecond / kSampleRate;
  return S_OK;
}

HRESULT CAudAC3::PrepareDdPlus(std::span<const uint8_t> header, Packing* packing) {
  const Eac3Header first = Eac3Header::Parse(header);
  if (first.streamType != StreamType::kIndependent && first.streamType != StreamType::kConverted) {
    return Fail(ORV_E_AUDIO_UNUSABLE, "*Error: CAudAC3::Init DD+ cStreamType %d is not supported\n",
                static_cast<int>(first.streamType));
  }
  // The duration follows the block count: six blocks of 256 samples at 48 kHz last 32 ms, a single
  // block a sixth of that.
  packing->frameTicks = first.blocks * kBlockTicks;
  IgnoreSourcePts("for DD+");
  return S_OK;
}

HRESULT CAudAC3::ReadFrame(std::vector<uint8_t>& frame) {
  // The frame is still in the source's byte order when this comparison is made, so the sync word
  // has to be in that order too.
  const uint32_t sync = m_swapped ? kAc3SwappedSyncWord : kAc3SyncWord;
  const auto isHeader = [sync](uint32_t word) { return word >> 16 == sync; };
  const HRESULT result =
      m_ddPlus ? ReadAccessUnit(frame) : ReadSyncedFrame(frame, m_frameBytes, isHeader);
  // Both syntaxes give a frame's size in words, so no byte is left over.
  if (m_swapped) SwapBytePairs(frame);
  return result;
}

HRESULT CAudAC3::ReadAccessUnit(std::vector<uint8_t>& unit) {
  for (unit.clear();;) {
    std::span<const uint8_t> next;
    RETURN_IF_FAILED(m_input.Peek(kAc3HeaderBytes, &next));
    // Too few bytes for a header means the end of the input. A unit already gathered is complete
    // and goes out; the leftover bytes are dealt with on the next call.
    if (next.size() < kAc3HeaderBytes) return unit.empty() ? DropLastFrame(next.size()) : S_OK;
    const auto header = HeaderOf(next);
    const Eac3Header frame = Eac3Header::Parse(header);
    const bool inSync = SyncAt(header, 0) == kAc3SyncWord;
    // A unit ends where the next frame is not a dependent one. That frame was only peeked at, so
    // it opens the next unit: of independent, dependent, independent, the first call takes two.
    // Lost sync also ends a unit here, and the error follows on the next call.
    if (!unit.empty() && !(inSync && frame.streamType == StreamType::kDependent)) return S_OK;
    if (!inSync) {
      return Fail(ORV_E_AUDIO_UNUSABLE, "*Error: CAudAC3::ReadFrame not able to find sync word\n");
    }
    // Worked out before `Append` makes the unit longer. A frame cut short by the end of the input
    // gives up the whole unit, including the frames already in it.
    const size_t end = unit.size() + frame.frameBytes;
    RETURN_IF_FAILED(m_input.Append(unit, frame.frameBytes));
    if (unit.size() < end) return DropLastFrame(unit.size());
    RETURN_IF_FAILED(m_input.Skip(m_bytesBetweenFrames));
  }
}

std::array<uint8_t, kAc3HeaderBytes> CAudAC3::HeaderOf(std::span<const uint8_t> frame) const {
  std::array<uint8_t, kAc3HeaderBytes> header = {};
  std::copy_n(frame.begin(), std::min(frame.size(), header.size()), header.begin());
  // The swap is done on the copy, as the peeked bytes are read again later in their stored order.
  if (m_swapped) SwapBytePairs(header);
  return header;
}

void CAudAC3::WriteSubStreamHeader(FieldWriter& out, const Payload& payload) {
  WriteFramePointer(out, m_subStreamId, payload);
}

}  // namespace orvalt
