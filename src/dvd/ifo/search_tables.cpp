/*
 * Writes the lookup tables for titles, chapters, times and parental levels. Each function emits a
 * header, then its entries, and hands the result to `out` at the end. Where entries vary in
 * length, a list of offsets comes first, computed from sizes that must agree with the loops that
 * write the entries.
 */
#include "dvd/ifo/search_tables.h"

#include "dvd/ifo/table_writer.h"

namespace orvalt {
namespace {

constexpr size_t kPartBytes = 4;

}  // namespace

HRESULT WriteTtSrpt(std::span<const TitleInfo> titles, std::span<const uint32_t> vtsStartSectors,
                    bool hd, CBlockMemStream& out) {
  TableWriter table("TT_SRPT");
  table.Header(titles.size());
  for (const TitleInfo& title : titles) {
    table.U8(title.playbackType).U8(title.angleCount).Zeros(hd ? 2 : 0);
    table.Checked16(title.partCount).Be16(title.parentalMask);
    // Title sets count from 1 and the start sectors from index 0. A title's vtsNumber must
    // therefore lie between 1 and the number of start sectors.
    table.CheckedNumber(title.vtsNumber, hd)
        .CheckedNumber(title.vtsTitleNumber, hd)
        .Be32(vtsStartSectors[title.vtsNumber - 1]);
  }
  return table.Finish(out);
}

HRESULT WritePttSrpt(std::span<const std::vector<PartOfTitle>> titles, CBlockMemStream& out) {
  TableWriter table("VTS_PTT_SRPT");
  table.Header(titles.size());
  // kPartBytes is the two 16-bit numbers written for each part below.
  table.Offsets(titles, [](const auto& parts) { return parts.size() * kPartBytes; });
  for (const auto& parts : titles) {
    for (const PartOfTitle& part : parts) table.Be16(part.pgcNumber).Be16(part.programNumber);
  }
  return table.Finish(out);
}

HRESULT WriteTmapti(std::span<const TimeMap> maps, CBlockMemStream& out) {
  constexpr size_t kMapHeaderBytes = 4;
  constexpr size_t kEntryBytes = 4;
  TableWriter table("VTS_TMAPTI");
  table.Header(maps.size());
  table.Offsets(
      maps, [](const TimeMap& map) { return kMapHeaderBytes + map.entries.size() * kEntryBytes; });
  for (const TimeMap& map : maps) {
    // A map without entries gets a time unit of 0, whatever its unitSeconds says.
    table.U8(map.entries.empty() ? 0 : map.unitSeconds).U8(0);
    table.Checked16(map.entries.size());
    for (const TimeMap::Entry& entry : map.entries) {
      // Bit 31 marks the last entry of a cell, which leaves 31 bits for the sector: 0x1000 with
      // the mark becomes 0x80001000.
      table.Be32(uint32_t{entry.lastOfCell} << 31 | entry.sector);
    }
  }
  return table.Finish(out);
}

HRESULT WritePtlMait(std::span<const ParentalCountry> countries, size_t vtsCount,
                     CBlockMemStream& out) {
  constexpr size_t kPointerBytes = 8;
  TableWriter table("PTL_MAIT");
  table.Header(countries.size(), vtsCount);
  size_t offset = TableWriter::kHeaderBytes + countries.size() * kPointerBytes;
  for (const ParentalCountry& country : countries) {
    table.Be16(country.code).Zeros(2);
    table.Checked16(offset).Zeros(2);
    // A country's masks take 16 bytes for the VMG and for each title set. With three title sets
    // that makes 4 * 16 = 64 bytes between one country's offset and the next.
    offset += country.masks.size() * ParentalCountry::kLevels * sizeof(uint16_t);
  }
  for (const ParentalCountry& country : countries) {
    // The masks are stored per title set but written per level: those of the VMG and all title
    // sets for the first level, then for the second, and so on.
    for (size_t level = 0; level < ParentalCountry::kLevels; ++level) {
      for (const auto& masks : country.masks) table.Be16(masks[level]);
    }
  }
  return table.Finish(out);
}

}  // namespace orvalt
