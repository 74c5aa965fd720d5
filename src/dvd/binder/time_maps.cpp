#include "dvd/binder/time_maps.h"

#include <algorithm>

#include "dvd/binder/pgc_cells.h"

namespace orvalt {
namespace {

using VobuList = std::vector<const VobuEntry*>;

TimeMap MapOf(uint8_t unitSeconds, const VobuList& vobus) {
  TimeMap map = {unitSeconds, {}};
  for (size_t i = 0; unitSeconds != 0 && i < vobus.size(); ++i) {
    const bool lastOfCell = i + 1 == vobus.size() || vobus[i + 1]->vobCellId != vobus[i]->vobCellId;
    map.entries.push_back({vobus[i]->startSector, lastOfCell});
  }
  return map;
}

bool HasCommonDuration(std::optional<uint32_t> pictureFrames) {
  return pictureFrames.value_or(0) != 0;
}

VobuList StillEntries(const CVobFile& file, const VobRecord& vob,
                      std::optional<uint32_t> pictureFrames) {
  constexpr size_t kVobusPerSecond = 2;
  VobuList entries;
  for (size_t i = 1; i < vob.vobuCount; ++i) {
    const VobuEntry& vobu = file.Vobus()[vob.firstVobu + i];
    if (HasCommonDuration(pictureFrames) ? vobu.hasVideo : i % kVobusPerSecond == 0) {
      entries.push_back(&vobu);
    }
  }
  return entries;
}

/// The shortest unit with which a map of `seconds` stays within its limit; 0 for none.
uint8_t ShortestUnit(uint32_t seconds) {
  constexpr uint32_t kMostUnits = 2049;
  for (const uint8_t unit : {1, 2, 5, 10, 15, 30}) {
    if (seconds / unit >= 1 && seconds / unit <= kMostUnits) return unit;
  }
  return 0;
}

/// Whether the VOB shows a picture after its first, on which an entry of its own would fall.
bool HasLaterPicture(const CVobFile& file, const VobRecord& vob) {
  const auto vobus = std::span(file.Vobus()).subspan(vob.firstVobu, vob.vobuCount);
  return std::ranges::any_of(vobus.subspan(std::min<size_t>(1, vobus.size())),
                             &VobuEntry::hasVideo);
}

/// Still VOBs impose their own unit, so that an entry falls on each picture. A single picture has
/// no entry of its own to place, and leaves the unit to the rest of the PGC.
uint8_t UnitOf(const CVobFile& file, std::span<const PgcCellInfo> cells, uint32_t rate) {
  std::optional<uint32_t> stillUnit;
  for (const PgcCellInfo& cell : cells) {
    const VobRecord& vob = file.Vobs()[cell.vobId - 1];
    if (!vob.still || !CountsTowardsDuration(cell) || !HasLaterPicture(file, vob)) continue;
    if (stillUnit && *stillUnit != vob.timeMapUnitSeconds) return 0;
    stillUnit = vob.timeMapUnitSeconds;
  }
  const uint8_t needed = ShortestUnit(DurationFrames(file, cells) / rate);
  if (!stillUnit) return needed;
  return needed <= *stillUnit ? *stillUnit : 0;
}

}  // namespace

uint8_t StillTimeMapUnit(const VobRecord& vob, std::optional<uint32_t> pictureFrames) {
  if (!HasCommonDuration(pictureFrames)) return 1;
  const uint32_t seconds = *pictureFrames / TableFrameRate(vob.standard);
  return seconds > UINT8_MAX ? 0 : seconds;
}

TimeMap StillTimeMap(const CVobFile& file, const VobRecord& vob,
                     std::optional<uint32_t> pictureFrames) {
  return MapOf(vob.timeMapUnitSeconds, StillEntries(file, vob, pictureFrames));
}

TimeMap PgcTimeMap(const CVobFile& file, std::span<const PgcCellInfo> cells) {
  if (cells.empty()) return {};
  const uint32_t rate = TableFrameRate(file.Vobs()[cells.front().vobId - 1].standard);
  const uint8_t unitSeconds = UnitOf(file, cells, rate);
  if (unitSeconds == 0) return {};

  VobuList entries;
  uint64_t frames = 0;
  for (const PgcCellInfo& cell : cells) {
    if (!CountsTowardsDuration(cell)) continue;
    const VobRecord& vob = file.Vobs()[cell.vobId - 1];
    const VobCellRecord& record = vob.cells[cell.cellId - 1];
    for (uint32_t i = record.firstVobu; i <= record.lastVobu; ++i) {
      const VobuEntry& vobu = file.Vobus()[i];
      if (!vob.Owns(vobu)) continue;
      frames += vobu.frames;
      while (uint64_t{unitSeconds} * rate * (entries.size() + 1) < frames) entries.push_back(&vobu);
    }
  }
  return MapOf(unitSeconds, entries);
}

}  // namespace orvalt
