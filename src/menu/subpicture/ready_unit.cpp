/*
 * Fetches a finished sub-picture unit from a media stream and walks the display control sequences
 * in it. ReadReadyUnit gets the bytes, going by the size that the unit starts with; the two Find
 * functions then need nothing but those bytes. Both enter through FirstSequence, which takes its
 * offset from the field after the size, and give nullopt when they do not find what they look for.
 */
#include "menu/subpicture/ready_unit.h"

#include "engine/io/field_reader.h"
#include "menu/subpicture/subpic_unit.h"

namespace orvalt {
namespace {

constexpr size_t kSizeFieldBytes = 2;

/// The start of a display control sequence.
struct Sequence {
  size_t offset;
  uint32_t delay;
  size_t nextOffset;
  FieldReader commands;  // at least one byte is left
};

std::optional<Sequence> SequenceAt(std::span<const uint8_t> unit, size_t offset) {
  FieldReader reader(unit);
  const uint32_t delay = reader.At(offset).Be16();
  const size_t nextOffset = reader.Be16();
  if (reader.Remaining() == 0) return std::nullopt;
  return Sequence{offset, delay, nextOffset, reader};
}

std::optional<Sequence> FirstSequence(std::span<const uint8_t> unit) {
  return SequenceAt(unit, FieldReader(unit).Skip(kSizeFieldBytes).Be16());
}

}  // namespace

HRESULT ReadReadyUnit(CMediaStream& media, std::vector<uint8_t>* unit, UnitTimes* times) {
  size_t read = 0;
  unit->resize(kSizeFieldBytes);
  RETURN_IF_FAILED(ReadMedia(media, *unit, &read));
  if (read < kSizeFieldBytes) return S_FALSE;
  *times = {media.Summary().pts, media.Summary().vobuStartPtm};

  const size_t size = FieldReader(*unit).Be16();
  if (size < kDvdUnitHeaderBytes) return ORV_E_SUBPICTURE_SOURCE;
  unit->resize(size);
  RETURN_IF_FAILED(ReadMedia(media, std::span(*unit).subspan(kSizeFieldBytes), &read));
  // The size counts its own two bytes: for a unit of 100 bytes, 98 more have to arrive.
  return kSizeFieldBytes + read == size ? S_OK : S_FALSE;
}

std::optional<uint32_t> FindStopDelay(std::span<const uint8_t> unit) {
  std::optional<Sequence> sequence = FirstSequence(unit);
  // The last sequence gives its own offset as the next one. Going on only to a higher offset also
  // keeps a unit that points backwards from looping for ever.
  while (sequence && sequence->nextOffset > sequence->offset) {
    sequence = SequenceAt(unit, sequence->nextOffset);
    if (sequence && sequence->commands.U8() == kStopDisplay) {
      return sequence->delay * kSubpicDelayTicks;
    }
  }
  return std::nullopt;
}

std::optional<UnitLayout> FindUnitLayout(std::span<const uint8_t> unit) {
  std::optional<Sequence> sequence = FirstSequence(unit);
  if (!sequence) return std::nullopt;
  FieldReader& commands = sequence->commands;
  // A sequence that points to itself is the last, so its commands may run to the end of the unit.
  const size_t end = sequence->nextOffset == sequence->offset ? unit.size() : sequence->nextOffset;

  while (commands.Ok() && commands.Position() < end) {
    const uint8_t command = commands.U8();
    if (command == kSetColour || command == kSetContrast) commands.Skip(2);
    if (command == kSetDisplayArea) commands.Skip(6);
    if (command != kSetFieldOffsets) continue;

    const size_t top = commands.Be16();
    const size_t bottom = commands.Be16();
    // The pixel data lies between the unit's header and this sequence; offsets that contradict
    // this give no layout.
    if (std::min(top, bottom) < kDvdUnitHeaderBytes || bottom > sequence->offset) break;
    return UnitLayout{bottom, sequence->offset};
  }
  return std::nullopt;
}

}  // namespace orvalt
