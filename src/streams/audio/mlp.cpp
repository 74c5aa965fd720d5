/*
 * Finds the major sync behind the access unit header and decodes it into MlpMajorSync. Parse
 * resets the fields, lets one of two format parsers consume exactly 32 bits according to the sync
 * word, then reads the peak rate and derives the status. Both parsers count on that reset, since
 * they add to or leave alone fields that must start at 0.
 */
#include "streams/audio/mlp.h"

#include <iterator>

#include "engine/io/field_reader.h"
#include "streams/bit_reader.h"

namespace orvalt {
namespace {

constexpr size_t kAccessUnitHeaderBytes = 4;
constexpr uint32_t kTrueHdSync = 0xF8726FBA;
constexpr uint32_t kMlpSync = 0xF8726FBB;

constexpr uint32_t kSampleRates[16] = {48000, 96000, 192000, 0, 0, 0, 0, 0, 44100, 88200, 176400};
constexpr uint8_t kSampleBits[16] = {16, 20, 24};

struct ChannelCounts {
  uint8_t all;
  uint8_t firstGroup;
};
constexpr ChannelCounts kAssignments[] = {{1, 1}, {2, 2}, {3, 2}, {4, 2}, {3, 2}, {4, 2}, {5, 2},
                                          {3, 2}, {4, 2}, {5, 2}, {4, 2}, {5, 2}, {6, 2}, {4, 3},
                                          {5, 3}, {4, 3}, {5, 3}, {6, 3}, {5, 4}, {5, 4}, {6, 4}};

// Both read the 32 bits of format_info.

void ParseTrueHdFormat(AudioBitReader& bits, MlpMajorSync& sync) {
  // L/R, C, LFE, Ls/Rs and Lvh/Rvh, from the lowest bit of the assignment.
  constexpr uint8_t kSpeakers[] = {2, 1, 1, 2, 2};
  sync.sampleRate1 = sync.sampleRate2 = kSampleRates[bits.GetBits(4)];
  sync.bits1 = sync.bits2 = 24;
  bits.Skip(8);  // multichannel types and channel modifiers
  sync.channelAssignment = bits.GetByte(5);
  bits.Skip(15);  // the 8-channel presentation
  for (size_t i = 0; i < std::size(kSpeakers); ++i) {
    // Each set bit adds its speakers: assignment 15 gives 2 + 1 + 1 + 2 = 6 channels.
    if (sync.channelAssignment >> i & 1) sync.channels += kSpeakers[i];
  }
  sync.channelsFirstGroup = sync.channels;
}

void ParseMlpFormat(AudioBitReader& bits, MlpMajorSync& sync) {
  const uint8_t bits1 = kSampleBits[bits.GetBits(4)];
  const uint8_t bits2 = kSampleBits[bits.GetBits(4)];
  const uint32_t rate1 = kSampleRates[bits.GetBits(4)];
  const uint32_t rate2 = kSampleRates[bits.GetBits(4)];
  bits.Skip(11);  // reserved, multichannel type
  sync.channelAssignment = bits.GetByte(5);
  // All 32 bits are consumed by now, so an early return leaves the reader where Parse expects it.
  // For an assignment above 20 the channels, depths and rates stay 0.
  if (sync.channelAssignment >= std::size(kAssignments)) return;
  sync.channels = kAssignments[sync.channelAssignment].all;
  sync.channelsFirstGroup = kAssignments[sync.channelAssignment].firstGroup;
  sync.bits1 = bits1;
  sync.sampleRate1 = rate1;
  if (sync.channels == sync.channelsFirstGroup) return;
  sync.bits2 = bits2;
  sync.sampleRate2 = rate2;
}

}  // namespace

bool MlpMajorSync::IsPresent(std::span<const uint8_t> accessUnit) {
  const uint32_t sync = FieldReader(accessUnit).Skip(kAccessUnitHeaderBytes).Be32();
  return sync == kTrueHdSync || sync == kMlpSync;
}

HRESULT MlpMajorSync::Parse(std::span<const uint8_t> accessUnit) {
  Reset();
  if (!IsPresent(accessUnit)) return E_FAIL;
  AudioBitReader bits(accessUnit.subspan(kAccessUnitHeaderBytes));
  trueHd = bits.GetBits(32) == kTrueHdSync;
  (trueHd ? ParseTrueHdFormat : ParseMlpFormat)(bits, *this);
  bits.Skip(48);  // signature, flags, reserved
  vbr = bits.PeekBits(4) == 0xF;
  bits.Skip(1);  // variable_rate
  // Dividing before multiplying keeps the product within 32 bits and drops the fraction: 6000 at
  // 48 kHz gives 375 * 48000 = 18000000 bit/s.
  peakRate = bits.GetBits(15) / 16 * sampleRate1;

  // With a single group, MLP leaves bits2 and sampleRate2 at 0, so they are compared only if a
  // second group exists.
  const bool groupsDiffer =
      channels > channelsFirstGroup && (bits1 != bits2 || sampleRate1 != sampleRate2);
  const bool discRate = sampleRate1 == 48000 || sampleRate1 == 96000 || sampleRate1 == 192000;
  status = discRate && !groupsDiffer ? Status::kDiscRate : Status::kParsed;
  return S_OK;
}

}  // namespace orvalt
