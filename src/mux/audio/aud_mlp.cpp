/*
 * Reads access units one at a time and works out how long before its presentation each is to be
 * decoded. Prepare takes the sample rate and the first lead from the first unit. ReadFrame then
 * sums units and input samples, and DecodeLeadTicks turns those sums into the lead from which the
 * base class derives a pack's DTS.
 */
#include "mux/audio/aud_mlp.h"

#include "engine/log/auth_log.h"
#include "streams/audio/mlp.h"

namespace orvalt {
namespace {

constexpr size_t kProbeBytes = 32;
constexpr size_t kUnitHeaderBytes = 4;
constexpr size_t kUsualMaxUnitBytes = 1536;
constexpr size_t kSubStreamHeaderBytes = 5;
constexpr uint32_t kUnitsPerSecond = 1200;
constexpr uint32_t kUnitTicks = kTicksPerSecond / kUnitsPerSecond;

size_t UnitBytes(std::span<const uint8_t> unit) { return size_t{WordAt(unit, 0, 2) & 0xFFF} * 2; }

/// When the unit enters the decoder, in samples modulo 65536. The first is presented at 0.
uint16_t InputTiming(std::span<const uint8_t> unit) {
  return static_cast<uint16_t>(WordAt(unit, 2, 2));
}

}  // namespace

HRESULT CAudMLP::Prepare(Packing* packing) {
  std::span<const uint8_t> first;
  RETURN_IF_FAILED(m_input.Peek(kProbeBytes, &first));
  MlpMajorSync sync;
  RETURN_IF_FAILED(sync.Parse(first));
  IgnoreSourcePtsForRepeats();
  m_sampleRate = sync.sampleRate1;
  if (m_sampleRate == 0) {
    return Fail(ORV_E_AUDIO_UNUSABLE, "*Error: CAudMLP::Init sample rate of 0 is not supported\n");
  }
  // Timing runs up to 0 modulo 65536, so its negative is the lead: 65336 gives 200 samples, which
  // at 48 kHz is 5 units of 40.
  const auto leadSamples = static_cast<uint16_t>(-InputTiming(first));
  m_firstLeadTicks = int64_t{leadSamples / (m_sampleRate / kUnitsPerSecond)} * kUnitTicks;
  m_units = m_inputSamples = m_totalInputSamples = 0;
  *packing = {.frameTicks = kUnitTicks, .subStreamHeaderBytes = kSubStreamHeaderBytes};
  return S_OK;
}

HRESULT CAudMLP::ReadFrame(std::vector<uint8_t>& frame) {
  RETURN_IF_FAILED(m_input.Read(frame, kUnitHeaderBytes));
  // With fewer than 4 bytes the size cannot be read; taking it as 4 leads to the end-of-data
  // branch below.
  const size_t unitBytes = frame.size() < kUnitHeaderBytes ? kUnitHeaderBytes : UnitBytes(frame);
  if (unitBytes < kUnitHeaderBytes) {
    return Fail(ORV_E_AUDIO_UNUSABLE,
                "*Error: CAudMLP::ReadFrame Access Unit size of %zu bytes is not supported\n",
                unitBytes);
  }
  if (unitBytes > kUsualMaxUnitBytes) {
    g_authLog.Printf("AudMLP: Access Unit size exceeds 1536 bytes, it is %zu bytes now\n",
                     unitBytes);
  }
  RETURN_IF_FAILED(m_input.Append(frame, unitBytes - kUnitHeaderBytes));
  if (frame.size() < unitBytes) {
    const HRESULT end = DropLastFrame(frame.size());
    g_authLog.PrintfTimed("CAudMLP: End of data, total frame timing %lld",
                          static_cast<long long>(m_totalInputSamples));
    // Prepare does not run again for a repeat, so the lead has to start over here.
    m_units = m_inputSamples = 0;
    return end;
  }

  // A pack's header is laid out before its first unit is read, so that unit's time is needed now.
  std::span<const uint8_t> next;
  RETURN_IF_FAILED(m_input.Peek(kUnitHeaderBytes, &next));
  if (next.size() < kUnitHeaderBytes) {
    m_units = m_inputSamples = 0;
    return S_OK;
  }
  // The subtraction wraps as the counter does: from 65516 to 20 is 40 samples.
  const auto samples = static_cast<uint16_t>(InputTiming(next) - InputTiming(frame));
  ++m_units;
  m_inputSamples += samples;
  m_totalInputSamples += samples;
  return S_OK;
}

// Presentation moves on by a fixed time per unit, input by the samples between timings. At 48 kHz
// with 90 kHz ticks, a lead of 375 becomes 375 + 75 - 150 = 300 after a unit of 80 samples.
int64_t CAudMLP::DecodeLeadTicks() const {
  return m_firstLeadTicks + m_units * kUnitTicks - m_inputSamples * kTicksPerSecond / m_sampleRate;
}

void CAudMLP::WriteSubStreamHeader(FieldWriter& out, const Payload& payload) {
  constexpr size_t kReservedBytes = 2;
  out.U8(kMlpSubStreamId + m_options.streamNumber)
      .Be16(payload.frames == 0 ? 0 : kReservedBytes + payload.firstFrameOffset + 1)  // pointer
      .Zeros(kReservedBytes);
}

}  // namespace orvalt
