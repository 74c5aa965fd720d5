/*
 * Builds the two sector tables of a finished VOB file: one locates its cells, the other lists
 * where its VOBUs start. WriteAddressTables writes the cell table first and returns at its
 * failure, so the second buffer is then not filled. Entries keep the order of the file's own
 * lists.
 */
#include "dvd/ifo/address_tables.h"

#include "dvd/ifo/table_writer.h"

namespace orvalt {
namespace {

/// A plain VOB has an entry for each cell, an angle one for each cell in each interleaved unit.
void WriteCellPieces(TableWriter& table, const VobRecord& vob, size_t vobId, bool hd) {
  const auto write = [&](size_t cell, uint32_t firstSector, uint32_t lastSector) {
    table.Checked16(vobId).CheckedNumber(cell + 1, hd).Zeros(hd ? 0 : 1);
    table.Be32(firstSector).Be32(lastSector);
  };
  if (vob.angleRuns.empty()) {
    for (size_t i = 0; i < vob.cells.size(); ++i) {
      write(i, vob.cells[i].firstSector, vob.cells[i].lastSector);
    }
    return;
  }
  // The cell index lives across the runs, so cells and runs must both ascend by sector. Suppose
  // cells end at sectors 120 and 349. The run 100-149 is written for cell 1 and again for cell 2,
  // both times with the sectors of the whole run; the run 200-249 is then written for cell 2
  // alone.
  size_t cell = 0;
  const auto endsBefore = [&](uint32_t sector) {
    return cell + 1 < vob.cells.size() && vob.cells[cell].lastSector < sector;
  };
  for (const AngleRun& run : vob.angleRuns) {
    // One step is enough here: the loop below stops at a cell that reaches the end of its run, so
    // at most that one cell can end before the next run begins.
    if (endsBefore(run.firstSector)) ++cell;
    for (; endsBefore(run.lastSector); ++cell) write(cell, run.firstSector, run.lastSector);
    write(cell, run.firstSector, run.lastSector);
  }
}

HRESULT WriteCellAdt(const CVobFile& file, CBlockMemStream& out) {
  TableWriter table("C_ADT");
  table.Header(file.Vobs().size());
  size_t vobId = 0;
  for (const VobRecord& vob : file.Vobs()) {
    WriteCellPieces(table, vob, ++vobId, file.Options().hdDvd);
  }
  return table.Finish(out);
}

HRESULT WriteVobuAdmap(const CVobFile& file, CBlockMemStream& out) {
  TableWriter table("VOBU_ADMAP");
  table.EndAddress();
  for (const VobuEntry& vobu : file.Vobus()) table.Be32(vobu.startSector);
  return table.Finish(out);
}

}  // namespace

HRESULT WriteAddressTables(const CVobFile& file, AddressTableBuffers& out) {
  RETURN_IF_FAILED(WriteCellAdt(file, out.cellAddresses));
  return WriteVobuAdmap(file, out.vobuAddresses);
}

}  // namespace orvalt
