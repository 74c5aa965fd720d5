/*
 * Chooses the sector where a dual-layer DVD changes layers and, if needed, how far the files must
 * move for a cell to start there. PlanLayerSplit asks an installed parser component for a suitable
 * cell, turns the answer into a split sector and a shift, and then looks up the cell's playback
 * record in the title set's IFO. The files must already have start sectors, as these go into the
 * question and into the results. If the parser gives no answer, the plan stays empty and the image
 * can still be written.
 */
#include "disc/image/layer_split.h"

#include "disc/image/dvd_parser.h"
#include "disc/image/folder_scan.h"
#include "disc/image/table_file.h"
#include "engine/loader/com_server_loader.h"
#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

constexpr uint32_t kDvdEccSectors = EccBlockSectors(false);

// The way from the start of a VTS IFO to a cell playback record.
constexpr size_t kIfoHeaderBytes = 1024;
// This pointer counts sectors from the start of the IFO, whereas the offsets that follow it count
// bytes from the table or from the program chain.
constexpr size_t kPgcTableSectorOffset = 0xCC;
constexpr size_t kPgcTableHeaderBytes = 8;
constexpr size_t kSearchPointerBytes = 8;
constexpr size_t kPgcHeaderBytes = 236;
constexpr size_t kCellCountOffset = 3;
constexpr size_t kCellTableOffsetOffset = 0xE8;
constexpr size_t kCellRecordBytes = 24;

struct ParserAnswer {
  LayerSplitResult result = {};
  uint32_t suggestedSplit = 0;
};

// Each failure gives an empty answer rather than an error, so that the image is written without a
// split.
std::optional<ParserAnswer> AskParser(const std::string& folder, const CDiscEntry* vmgIfo,
                                      uint32_t imageSectors) {
  void* object = nullptr;
  if (FAILED(g_parserLib.CreateInstance(IidOf<DVDParser_2>(), &object)) || !object) {
    g_authLog.Printf("DVDParser_2 interface is not installed\n");
    return std::nullopt;
  }
  // Adopt takes over the reference that was just created, so every return below releases it.
  const auto parser = ComPtr<DVDParser_2>::Adopt(static_cast<DVDParser_2*>(object));
  const auto analyser = parser.As<DVDParser_8>();
  if (!analyser) {
    g_authLog.Printf("DVDParser_8 interface is not installed\n");
    return std::nullopt;
  }
  if (FAILED(parser->Parse(folder.c_str(), 0))) {
    g_authLog.Printf("DVDParser_2 Fail to parse dvd content [%s]\n", folder.c_str());
    return std::nullopt;
  }

  LayerSplitWorkArea work = {};
  // Without a VIDEO_TS.IFO the work area keeps sector 0.
  if (vmgIfo) {
    work.vmgSector = vmgIfo->startSector;
    g_authLog.Printf("VMG(VIDEO_TS.IFO) starting physical address = %u\n", work.vmgSector);
  }
  // The image size goes in through the same structure that receives the found cell.
  ParserAnswer answer = {.result = {.imageSectors = imageSectors}};
  const HRESULT result = analyser->FindSplitPoint(0, kDvdLayerSectors, 0, &work,
                                                  &answer.suggestedSplit, &answer.result);
  return SUCCEEDED(result) ? std::optional(answer) : std::nullopt;
}

void LogCell(const LayerSplitResult& cell) {
  g_authLog.Printf("VTSN_1B=%u, VTS_TTN_1B=%u, PGCN_1B=%u, CellN_1B=%u, cell_sa=%u, cell_ea=%u\n",
                   cell.vtsNumber, cell.vtsTitleNumber, cell.pgcNumber, cell.cellNumber,
                   cell.cellFirstSector, cell.cellLastSector);
}

/// Gives the split sector and the shift, and logs how they came about.
LayerSplit ComputeLayerSplitPoint(const ParserAnswer& answer, uint32_t videoZoneEnd) {
  const LayerSplitResult& cell = answer.result;
  // A suggestion beyond layer 0 becomes 0, which stands for no split.
  const uint32_t suggested = answer.suggestedSplit <= kDvdLayerSectors ? answer.suggestedSplit : 0;
  // The cell already starts where the layer can change, so the split needs no shift.
  if (cell.boundary != LayerSplitResult::kNoBoundary) {
    g_authLog.Printf("One cell boundary is found to be the split point\n");
    if (cell.boundary == LayerSplitResult::kTitleBoundary) {
      g_authLog.Printf("Split point is right on title boundary\n");
    }
    LogCell(cell);
    g_authLog.Printf("Suggested split point = %u\n", answer.suggestedSplit);
    return {.sector = suggested};
  }

  if (cell.canShiftCell) {
    // With ECC blocks of 16 sectors, a cell at 1,000,005 is aligned to 1,000,016. Moving all files
    // by the difference of 11 puts the cell exactly on the split.
    const uint32_t aligned = RoundUp(cell.cellFirstSector, kDvdEccSectors);
    g_authLog.Printf("One cell can be shift to be the split point\n");
    LogCell(cell);
    if (cell.cellFirstSector > kDvdLayerSectors) {
      g_authLog.Printf(
          "** Cell found by engine is not correct (cell_sa=%u, aligned_cell_sa=%u, "
          "layer_0_size=%u)! \n",
          cell.cellFirstSector, aligned, kDvdLayerSectors);
      // An empty plan: sector 0 and no shift.
      return {};
    }
    const uint32_t shift = aligned - cell.cellFirstSector;
    g_authLog.Printf("Cell shift offset = %u (sectors), suggested split point = %u\n", shift,
                     aligned);
    return {.sector = aligned, .shiftSectors = shift};
  }

  g_authLog.Printf("No cell boundary can be found for split point\n");
  // If all title sets fit on layer 0, the split goes to the first ECC block after them; otherwise
  // the parser's suggestion is used, if it was usable.
  const bool fits = videoZoneEnd <= kDvdLayerSectors;
  const uint32_t sector = RoundUp(videoZoneEnd, kDvdEccSectors);
  g_authLog.Printf("DVD content %s, suggested split point lba = %u, layer_0_size = %u\n",
                   fits ? "can be fit in one layer" : "should be written cross layer boundary",
                   fits ? sector : answer.suggestedSplit, kDvdLayerSectors);
  return {.sector = fits ? sector : suggested};
}

/// Leaves `offset` 0 when the IFO has no such cell.
HRESULT LocateCellPlaybackRecord(const CDiscEntry& ifo, uint32_t pgcIndex, uint32_t cellIndex,
                                 uint32_t* offset) {
  TableFile file;
  // Starts out empty and is set by each Read below to the bytes just read.
  FieldReader fields({});
  RETURN_IF_FAILED(file.Open(ifo.GetSourcePath()));
  RETURN_IF_FAILED(file.Read(0, kIfoHeaderBytes, &fields));
  const uint64_t table = uint64_t{fields.At(kPgcTableSectorOffset).Be32()} * kSectorBytes;
  RETURN_IF_FAILED(file.Read(table, kPgcTableHeaderBytes, &fields));
  // The table starts with its number of program chains. A pointer of 0 means that there is no
  // table, and what was read from the start of the file is then disregarded.
  if (table == 0 || pgcIndex >= fields.Be16()) return S_OK;

  // The search pointers follow the 8-byte table header, so index 2 lies 24 bytes into the table.
  const uint64_t pointer = table + kPgcTableHeaderBytes + pgcIndex * kSearchPointerBytes;
  RETURN_IF_FAILED(file.Read(pointer, kSearchPointerBytes, &fields));
  // The second half of a search pointer gives the chain's offset in bytes from the start of the
  // table.
  const uint64_t pgc = table + fields.Skip(4 /* category */).Be32();
  RETURN_IF_FAILED(file.Read(pgc, kPgcHeaderBytes, &fields));
  if (pgc == table || cellIndex >= fields.At(kCellCountOffset).U8()) return S_OK;

  const uint64_t cells = pgc + fields.At(kCellTableOffsetOffset).Be16();
  // With the table at 4096, the chain 256 bytes into it and the cell table 512 bytes into the
  // chain, cell index 2 gives 4096 + 256 + 512 + 48 = 4912.
  const uint64_t record = cells + cellIndex * kCellRecordBytes;
  // A cell table offset of 0 means that there are no cells. The whole record must lie in the file
  // and below 4 GiB, so that its position fits 32 bits.
  if (cells > pgc && record + kCellRecordBytes <= std::min<uint64_t>(ifo.size, UINT32_MAX)) {
    *offset = static_cast<uint32_t>(record);
  }
  return S_OK;
}

// A file that did not come from a scan counts as absent, even if its name matches.
const CDiscEntry* FindScanned(const CDiscDirectory& videoTs, const std::string& name) {
  const CDiscEntry* file = videoTs.FindByIsoName(name);
  return file && file->scanSector ? file : nullptr;
}

/// The sector after the last title set.
uint32_t VideoZoneEnd(const CDiscDirectory& videoTs, uint32_t imageSectors) {
  // Counts down, so the highest numbered set with a scanned BUP decides: with sets 1 and 3, it is
  // VTS_03_0.BUP. If there is none, the end of the image is used.
  for (int set = kMaxScannedTitleSets; set >= 1; --set) {
    if (const CDiscEntry* bup = FindScanned(videoTs, Format("VTS_%02d_0.BUP", set))) {
      return static_cast<uint32_t>(bup->startSector + bup->Sectors());
    }
  }
  return imageSectors;
}

}  // namespace

HRESULT PlanLayerSplit(const CDiscDirectory& videoTs, PathRef contentFolder, uint32_t imageSectors,
                       LayerSplit* split) {
  *split = {};
  const auto answer =
      AskParser(contentFolder.ToNarrow(), FindScanned(videoTs, "VIDEO_TS.IFO"), imageSectors);
  if (!answer) return S_OK;
  *split = ComputeLayerSplitPoint(*answer, VideoZoneEnd(videoTs, imageSectors));
  const LayerSplitResult& cell = answer->result;
  // Without a movable cell, the split sector is the whole plan.
  if (!cell.canShiftCell) return S_OK;

  split->hasShiftableCell = true;
  const bool isInVmg = cell.domain == LayerSplitResult::kVmgDomain;
  // Title set 3 gives VTS_03_0.IFO and VTS_03_0.BUP.
  const std::string stem = isInVmg ? "VIDEO_TS" : Format("VTS_%02u_0", cell.vtsNumber);
  split->ifo = FindScanned(videoTs, stem + ".IFO");
  split->bup = FindScanned(videoTs, stem + ".BUP");
  if (isInVmg) return S_OK;

  if (split->ifo) {
    // The parser counts from 1 and the lookup from 0. A number of 0 wraps to the largest index,
    // which the lookup treats as not found.
    RETURN_IF_FAILED(LocateCellPlaybackRecord(*split->ifo, cell.pgcNumber - 1, cell.cellNumber - 1,
                                              &split->cellRecordOffset));
  }
  if (split->cellRecordOffset == 0) {
    // Without a playback record the shift is withdrawn, and LayOut's second placement leaves the
    // files where they were.
    split->shiftSectors = 0;
  } else if (split->shiftSectors > 0 || cell.boundary != LayerSplitResult::kNoBoundary) {
    const auto positionIn = [&](const CDiscEntry* file) {
      return file ? uint64_t{file->startSector} * kSectorBytes + split->cellRecordOffset : 0;
    };
    // Also set for a cell that already lies on a boundary and so needs no shift.
    split->isCellMoved = true;
    split->ifoRecordPosition = positionIn(split->ifo);
    split->bupRecordPosition = positionIn(split->bup);
  }
  return S_OK;
}

}  // namespace orvalt
