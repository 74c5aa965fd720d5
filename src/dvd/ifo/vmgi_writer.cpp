/*
 * Makes the tables that depend on the title sets, adds them to the file together with those of the
 * binders, and then fills the head with the sectors that this gave. The summaries of the title
 * sets must be complete by then: their sizes give the start sector of each set, and their
 * attributes are copied into VTS_ATRT.
 */
#include "dvd/ifo/vmgi_writer.h"

#include "dvd/ifo/table_writer.h"

namespace orvalt {
namespace {

constexpr size_t kDvdMatBytes = 1024;
constexpr size_t kHdMatBytes = 1158;

// Places in the VMGI_MAT.
constexpr size_t kDiscPropertyAt = 0x2E;
constexpr size_t kVtsCountAt = 0x3E;
constexpr size_t kLastByteAt = 0x80;
constexpr size_t kAddressesAt = 0xBC;
constexpr size_t kHdMenuAnglesAt = 0xFC;
constexpr size_t kHdTrailerAt = 0x47E;
constexpr AttributeArea kHdMenuArea = {0xFE, 4, 8, 0x154, 32};
constexpr AttributeArea kHdFirstPlayArea = {0x252, 4, 8, 0x298, 32};

HRESULT WriteVtsAtrt(std::span<const VtsSummary> titleSets, CBlockMemStream& out) {
  constexpr size_t kEntryHeaderBytes = 8;
  TableWriter table("VTS_ATRT");
  table.Header(titleSets.size());
  const auto bytesOf = [](const VtsSummary& vts) {
    return kEntryHeaderBytes + vts.attributes.size();
  };
  table.Offsets(titleSets, bytesOf);
  for (const VtsSummary& vts : titleSets) {
    table
        .Be32(bytesOf(vts) - 1)  // end address
        .Be32(vts.category)
        .Bytes(vts.attributes);
  }
  return table.Finish(out);
}

/// Writes TT_SRPT anew for a video manager of `vmgSectors`, behind which the title sets follow.
HRESULT WriteTitles(CVmgiWriter& vmg, uint32_t vmgSectors, bool hd) {
  // For 100 sectors of video manager and title sets of 500 and 300 sectors, the starts are 100 and
  // 600.
  std::vector<uint32_t> startSectors;
  uint32_t sector = vmgSectors;
  for (const VtsSummary& vts : vmg.titleSets) {
    startSectors.push_back(sector);
    sector += vts.sectors;
  }
  // This runs twice on the same buffer, so what the first pass left has to go.
  vmg.tables.titles.Reset();
  return WriteTtSrpt(vmg.titles, startSectors, hd, vmg.tables.titles);
}

/// The sectors of the tables, in the order of the file and of the VMGI_MAT.
std::vector<uint32_t> AddTables(IfoFile& file, const VmgTableBuffers& tables, bool hd) {
  constexpr uint32_t kNoTextData = 0;
  // A braced list is evaluated from left to right, so the tables are added in the order written
  // here. The zero for the text data keeps the later addresses in their fields.
  std::vector<uint32_t> sectors = {file.Add(tables.titles), file.Add(tables.menuPgcs),
                                   file.Add(tables.parentalLevels), file.Add(tables.vtsAttributes),
                                   kNoTextData};
  const auto addAddresses = [&](const AddressTableBuffers& vob) {
    sectors.push_back(file.Add(vob.cellAddresses));
    sectors.push_back(file.Add(vob.vobuAddresses));
  };
  // On HD DVD these two come first and move the menu's cell addresses from 0xD8 to 0xE0 in the
  // VMGI_MAT.
  if (hd) addAddresses(tables.firstPlayVob);
  addAddresses(tables.menuVob);
  return sectors;
}

void WriteVolume(FieldWriter& mat, const DiscProperties& disc, size_t vtsCount) {
  constexpr size_t kProviderBytes = 32;
  // The category goes where BeginHead left the writer, so this must be the first thing written to
  // the head.
  mat.U8(0).U8(disc.regionMask).Zeros(2);  // category
  mat.Be16(disc.volumeCount).Be16(disc.volumeNumber).U8(disc.side);
  mat.At(kDiscPropertyAt).Be16(disc.adaptationId);
  mat.At(kVtsCountAt).Be16(vtsCount).Text(disc.providerId, kProviderBytes);
}

void WriteHdAttributes(FieldWriter& mat, const DomainSettingsBlock& menu,
                       const DomainSettingsBlock& firstPlay) {
  constexpr uint8_t kTrailer = 0x80;
  mat.At(kHdMenuAnglesAt).Be16(menu.maxAngleRun);
  WriteStreamAttributes(mat, kHdMenuArea, menu);
  WriteStreamAttributes(mat, kHdFirstPlayArea, firstPlay);
  // There is one place for these tables, and the menu's go there; those of the first-play domain
  // are not written.
  WriteDownmixTables(mat, menu);
  mat.At(kHdTrailerAt).U8(kTrailer);
}

}  // namespace

HRESULT CVmgiWriter::Write(const DiscOutput& output) {
  const bool hd = output.hd;
  RETURN_IF_FAILED(WriteVtsAtrt(titleSets, tables.vtsAttributes));
  if (!parentalCountries.empty()) {
    RETURN_IF_FAILED(WritePtlMait(parentalCountries, titleSets.size(), tables.parentalLevels));
  }

  // TT_SRPT counts from the start of this file, so it is written once for its size and once more
  // when the size of the file is known.
  const size_t matBytes = hd ? kHdMatBytes : kDvdMatBytes;
  const auto firstPlayPgc = tables.firstPlayPgc.Bytes();
  const uint32_t vobSectors = firstPlayVobSectors + menuVobSectors;
  // The first-play PGC shares the head with the VMGI_MAT and lies right behind it, so the head
  // needs room for both.
  IfoFile file(output, matBytes + firstPlayPgc.size());
  RETURN_IF_FAILED(WriteTitles(*this, 0, hd));
  const std::vector<uint32_t> tableSectors = AddTables(file, tables, hd);
  // The title sets start behind the IFO, the VOB files and the backup: with 10 sectors of IFO and
  // 200 of VOB, at 2 * 10 + 200 = 220.
  RETURN_IF_FAILED(WriteTitles(*this, 2 * file.Sectors() + vobSectors, hd));

  FieldWriter mat = file.BeginHead(hd ? "HVDVD-VMG100" : "DVDVIDEO-VMG", vobSectors);
  WriteVolume(mat, output.disc, titleSets.size());
  mat.At(kLastByteAt)
      .Be32(matBytes + firstPlayPgc.size() - 1)
      .Be32(firstPlayPgc.empty() ? 0 : matBytes);  // FP_PGC
  // Sectors from the start of the IFO, zero for a VOB that does not exist. With 10 sectors of IFO
  // and 50 of first-play EVOB, they are 10 and 60.
  mat.At(kAddressesAt)
      .Be32(firstPlayVobSectors == 0 ? 0 : file.Sectors())                    // first-play EVOB
      .Be32(menuVobSectors == 0 ? 0 : file.Sectors() + firstPlayVobSectors);  // menu VOB
  for (const uint32_t sector : tableSectors) mat.Be32(sector);
  if (hd) {
    WriteHdAttributes(mat, menuAttributes, firstPlayAttributes);
  } else {
    WriteStreamAttributes(mat, kDvdMenuArea, menuAttributes);
  }
  mat.At(matBytes).Bytes(firstPlayPgc);
  return file.WriteIfoAndBup(0);
}

}  // namespace orvalt
