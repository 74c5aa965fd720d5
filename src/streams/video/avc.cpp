/*
 * Decodes H.264 NAL units bit by bit into plain structs: picture parameter sets, picture timing
 * messages and the first fields of slice headers. Timing messages take their field widths from the
 * VUI of the sequence parameter set; slice headers depend on that set and on a flag of the picture
 * parameter set. The parameter sets must therefore be parsed first. ReadUe and ReadSe decode the
 * variable-length numbers, for the sequence parameter set as well.
 */
#include "streams/video/avc.h"

#include <iterator>

#include "streams/start_code.h"

namespace orvalt {
namespace {

constexpr uint32_t kPicTimingPayload = 1;

/// A payload type or size of an SEI message; none at the trailing bits of the unit.
std::optional<size_t> ReadSeiNumber(CBitReader& bits) {
  constexpr uint8_t kTrailingBits = 0x80;
  constexpr uint8_t kContinued = 0xFF;
  uint8_t byte = bits.GetByte();
  if (byte == kTrailingBits) return std::nullopt;
  size_t number = byte;
  // Each 0xFF adds 255 and announces another byte, so FF 05 gives 260. Missing bytes read as
  // zeros, which ends the loop.
  while (byte == kContinued) {
    byte = bits.GetByte();
    number += byte;
  }
  return number;
}

AvcClockTimestamp ParseClockTimestamp(CBitReader& bits, const AvcHrd* hrd) {
  AvcClockTimestamp clock;
  clock.present = bits.GetBit();
  if (!clock.present) return clock;
  clock.ctType = bits.GetByte(2);
  clock.nuitFieldBased = bits.GetBit();
  clock.countingType = bits.GetByte(5);
  clock.fullTimestamp = bits.GetBit();
  clock.discontinuity = bits.GetBit();
  clock.cntDropped = bits.GetBit();
  clock.frames = bits.GetByte();
  // A full timestamp has all three units and no flags. Otherwise a flag precedes each unit, and is
  // itself coded only if the smaller unit was there; the short-circuits keep absent flags from
  // being consumed.
  clock.hasSeconds = clock.fullTimestamp || bits.GetBit();
  if (clock.hasSeconds) clock.seconds = bits.GetByte(6);
  clock.hasMinutes = clock.hasSeconds && (clock.fullTimestamp || bits.GetBit());
  if (clock.hasMinutes) clock.minutes = bits.GetByte(6);
  clock.hasHours = clock.hasMinutes && (clock.fullTimestamp || bits.GetBit());
  if (clock.hasHours) clock.hours = bits.GetByte(5);
  if (hrd) clock.timeOffset = bits.GetBits(hrd->timeOffsetLength);
  return clock;
}

AvcPicTiming ParsePicTiming(CBitReader& bits, const AvcVui& vui) {
  // Values 9 to 15 index the zero-filled rest of the array and get no timestamps.
  constexpr uint8_t kClockTimestampCounts[16] = {1, 1, 1, 2, 2, 3, 3, 2, 3};  // by pic_struct
  AvcPicTiming timing;
  const AvcHrd* hrd = vui.Hrd();
  timing.delaysPresent = hrd != nullptr;
  if (hrd) {
    timing.cpbRemovalDelay = bits.GetBits(hrd->cpbRemovalDelayLengthMinus1 + 1);
    timing.dpbOutputDelay = bits.GetBits(hrd->dpbOutputDelayLengthMinus1 + 1);
  }
  timing.picStructPresent = vui.picStructPresent;
  if (timing.picStructPresent) {
    timing.picStruct = bits.GetByte(4);
    timing.clockTimestamps.resize(kClockTimestampCounts[timing.picStruct]);
    for (AvcClockTimestamp& clock : timing.clockTimestamps) clock = ParseClockTimestamp(bits, hrd);
  }
  bits.ByteAlign();
  return timing;
}

uint16_t ReadCounter(CBitReader& bits, uint32_t log2Minus4) {
  // Widths of 4 to 16 bits fit the result; for a wider counter nothing is consumed.
  const uint32_t width = log2Minus4 + 4;
  return width <= 16 ? bits.GetWord(width) : AvcSliceHeader::kUnreadCounter;
}

}  // namespace

bool IsAvcStream(std::span<const uint8_t> bytes) {
  constexpr uint8_t kRefIdcBits = 0x60;
  const std::optional<uint8_t> header = LeadingStartCode(bytes);
  // A delimiter must match as a whole byte, 0x09. A parameter set may have any nal_ref_idc, so
  // 0x27, 0x47 and 0x67 all reduce to 7.
  return header && (AvcNalType{*header} == AvcNalType::kAccessUnitDelimiter ||
                    static_cast<AvcNalType>(*header & ~kRefIdcBits) == AvcNalType::kSps);
}

// Counts zeros up to the first 1, then reads as many bits again: 00101 has two zeros and gives 3 +
// 1 = 4. Running off the end yields UINT32_MAX, which no complete code can produce, since 31 zeros
// reach at most UINT32_MAX - 1.
uint32_t ReadUe(CBitReader& bits) {
  uint32_t zeros = 0;
  while (zeros < 32 && !bits.GetBit()) ++zeros;
  return zeros == 32 ? UINT32_MAX : (1U << zeros) - 1 + bits.GetBits(zeros);
}

int32_t ReadSe(CBitReader& bits) {
  const uint32_t code = ReadUe(bits);
  // Codes 1, 2, 3, 4 become 1, -1, 2, -2. The negation is done unsigned and wraps to the right bit
  // pattern.
  return static_cast<int32_t>(code % 2 == 1 ? code / 2 + 1 : 0 - code / 2);
}

// Assigns just the fields of the parameter set, so `timing` survives a new one.
void AvcPicParams::ParsePps(std::span<const uint8_t> unit) {
  CBitReader bits(unit);
  picParameterSetId = static_cast<uint8_t>(ReadUe(bits));
  seqParameterSetId = static_cast<uint8_t>(ReadUe(bits));
  entropyCodingMode = bits.GetBit();
  picOrderPresent = bits.GetBit();
  numSliceGroupsMinus1 = ReadUe(bits);
}

void AvcPicParams::ParseSei(std::span<const uint8_t> unit, const AvcSps& sps) {
  CBitReader bits(unit);
  while (bits.PeekBits(16) != 0) {
    const std::optional<size_t> type = ReadSeiNumber(bits);
    const size_t size = type ? ReadSeiNumber(bits).value_or(0) : 0;
    if (size == 0) return;
    const size_t start = bits.BitsConsumed();
    if (type == kPicTimingPayload) timing = ParsePicTiming(bits, sps.vui);
    if (size > unit.size()) return;
    const size_t used = bits.BitsConsumed() - start;
    // Moves to the next message, whatever part of the payload was parsed. The test keeps the
    // unsigned difference from wrapping when the parser consumed more than `size` bytes.
    if (used < 8 * size) bits.Skip(8 * size - used);
  }
}

void AvcSliceHeader::Parse(std::span<const uint8_t> unit, const AvcSps& sps,
                           const AvcPicParams& params, AvcNalType type) {
  // Several fields below are read only under a condition, and would otherwise keep the values of
  // the previous slice.
  Reset();
  CBitReader bits(unit);
  nalUnitType = type;
  firstMbInSlice = ReadUe(bits);
  sliceType = static_cast<uint8_t>(ReadUe(bits));
  picParameterSetId = static_cast<uint8_t>(ReadUe(bits));
  frameNum = ReadCounter(bits, sps.log2MaxFrameNumMinus4);
  fieldPic = !sps.frameMbsOnly && bits.GetBit();
  bottomField = fieldPic && bits.GetBit();
  if (type == AvcNalType::kIdrSlice) idrPicId = static_cast<uint16_t>(ReadUe(bits));
  if (sps.picOrderCntType != 0) return;
  picOrderCntLsb = ReadCounter(bits, sps.log2MaxPicOrderCntLsbMinus4);
  if (params.picOrderPresent && !fieldPic) deltaPicOrderCntBottom = ReadSe(bits);
}

PictureType AvcSliceHeader::GetPictureType() const {
  using enum PictureType;
  // P, B, I, SP, SI; the next five values mean the same for all slices of the picture.
  constexpr PictureType kTypes[] = {kP, kB, kI, kP, kI};
  return sliceType < 2 * std::size(kTypes) ? kTypes[sliceType % std::size(kTypes)] : kI;
}

}  // namespace orvalt
