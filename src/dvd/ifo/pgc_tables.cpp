/*
 * Serialises program chains, alone or in lists behind search pointers, for DVD or HD DVD. WritePgc
 * emits one chain: general information, commands, program map, cell playback entries, cell
 * positions. The size helpers predict these parts, because their offsets are written before the
 * parts themselves; a change to a part's layout must therefore be made in both places. Lists
 * collect the finished chains in a separate buffer, since the pointers that precede them need
 * their positions.
 */
#include "dvd/ifo/pgc_tables.h"

#include "dvd/ifo/table_writer.h"

namespace orvalt {
namespace {

constexpr size_t kPaletteColours = 16;
constexpr size_t kUnitPointerBytes = 8;
constexpr uint8_t kMostCellCommands = 15;

size_t CommandTableBytes(const PgcInfo& pgc, bool hd) {
  if (!pgc.hasCommandTable) return 0;
  return PgcLayout::Of(hd).commandHeaderBytes + pgc.commands.all.size() * sizeof(ZDVD_COMMAND);
}

// Counts the padding byte that WritePgc adds after an odd program map, so the offsets of the cell
// parts agree with what is written.
size_t ProgramMapBytes(const PgcInfo& pgc, bool hd) {
  return RoundUp(pgc.programs.size() * PgcLayout::Of(hd).programBytes, 2);
}

void WritePalette(TableWriter& table, std::span<const YCbCr> colours, YCbCr unused) {
  // The palette has a fixed size: extra colours are dropped and missing ones take `unused`.
  for (size_t i = 0; i < kPaletteColours; ++i) {
    const YCbCr colour = i < colours.size() ? colours[i] : unused;
    table.U8(0).U8(colour.y).U8(colour.cr).U8(colour.cb);
  }
}

void WriteHdPalette(TableWriter& table, std::span<const YCbCr> colours) {
  constexpr YCbCr kUnused = {0x10, 0x10, 0x10};
  // An empty HD palette becomes all zeros, while a partly filled one is completed with 0x10 in
  // each component.
  WritePalette(table, colours, colours.empty() ? YCbCr{} : kUnused);
}

/// Where the commands, the program map, C_PBI and C_POSIT begin; 0 for a part that is absent.
void WritePartOffsets(TableWriter& table, const PgcInfo& pgc, bool hd) {
  constexpr size_t kPositionBytes = 4;
  size_t offset = PgcLayout::Of(hd).fixedBytes;
  // The order must match WritePgc. If the fixed part takes 236 bytes, a chain without commands but
  // with 5 one-byte programs and 2 cells of 24 bytes gets the offsets 0, 236, 242 and 290: the map
  // is rounded up to 6 bytes.
  for (const size_t bytes :
       {CommandTableBytes(pgc, hd), ProgramMapBytes(pgc, hd),
        pgc.cells.size() * PgcLayout::Of(hd).cellBytes, pgc.cells.size() * kPositionBytes}) {
    table.Checked16(bytes == 0 ? 0 : offset);
    offset += bytes;
  }
}

void WriteGeneralInfo(TableWriter& table, const PgcInfo& pgc, bool hd) {
  if (!hd) table.Zeros(2);
  table.CheckedNumber(pgc.programs.size(), hd).CheckedNumber(pgc.cells.size(), hd);
  table.Bytes(pgc.playbackTime).Be32(pgc.prohibitedOperations);
  for (const auto& control : pgc.audioControl) table.Bytes(control);
  for (const auto& control : pgc.subpictureControl) table.Bytes(control);
  table.Be16(pgc.nextPgc).Be16(pgc.previousPgc).Be16(pgc.goUpPgc);

  const uint32_t shuffle = pgc.playbackMode >> 15;
  if (hd) {
    table
        .Be16(shuffle << 9 | (pgc.playbackMode & 0x1FFF))  // PG playback mode
        .U8(pgc.stillSeconds)
        .Zeros(3);
    // Here the offsets stand before the palettes; on DVD they come after the palette.
    WritePartOffsets(table, pgc, hd);
    WriteHdPalette(table, pgc.colours);
    WriteHdPalette(table, pgc.hdColours.empty() ? pgc.colours : pgc.hdColours);
  } else {
    // Shuffle moves from bit 15 to bit 7, so 0x8003 becomes 0x83.
    table
        .U8(shuffle << 7 | (pgc.playbackMode & 0x7F))  // PG playback mode
        .U8(pgc.stillSeconds);
    WritePalette(table, pgc.colours, {});
    WritePartOffsets(table, pgc, hd);
  }
}

void WriteCommands(TableWriter& table, const PgcInfo& pgc, bool hd) {
  // A DVD player reads at most 255 commands in all, of the three kinds together.
  constexpr int kDvdCommandCountBits = 8;
  const PgcCommands& commands = pgc.commands;
  if (!hd) table.CheckedBits(commands.all.size(), kDvdCommandCountBits);
  table.Be16(commands.preCount).Be16(commands.postCount).Be16(commands.cellCount);
  if (hd) table.Be16(commands.resumeCount);
  // The end address is that of the last byte, counted from the start of the command table, hence
  // the minus one.
  table.Checked16(CommandTableBytes(pgc, hd) - 1);  // end address
  for (const auto& command : commands.all) table.Bytes(command.bytes);
}

void WriteCellPlaybackInfo(TableWriter& table, const PgcCellInfo& cell, bool hd) {
  // The mode gives the place within the block, and a separate bit says that there is a block. The
  // first cell of an angle block gives 0x50, or 0x58 if it is seamless.
  const bool inBlock = cell.blockMode != 0;
  table
      .U8(cell.blockMode << 6 | inBlock << 4 | cell.seamless << 3 | cell.interleaved << 2 |
          cell.stcDiscontinuity << 1 | cell.seamlessAngleChange << 0)
      .U8(cell.vobuStill << 6 | cell.restricted << 5 | (cell.cellType & 0x1F))
      .U8(cell.stillSeconds);
  // On HD DVD this byte stays 0, and the command number goes into the word at the end of the
  // entry.
  table.Checked8(hd ? 0 : cell.commandNumber)
      .Bytes(cell.playbackTime)
      .Be32(cell.firstSector)
      .Be32(cell.firstIlvuEndSector)
      .Be32(cell.lastVobuSector)
      .Be32(cell.lastSector);
  if (!hd) return;
  // The count shares a word with the number and has four bits, so it is held between 1 and 15.
  // Three commands from number 20 on give 0x3014. Without a command number the whole word is 0,
  // whatever the count.
  const uint32_t count = std::clamp<uint8_t>(cell.commandCount, 1, kMostCellCommands);
  table.CheckedBits(cell.commandNumber, 12)
      .Be16(cell.commandNumber == 0 ? 0 : count << 12 | cell.commandNumber)
      .Zeros(2);
}

void WriteTitleCategory(TableWriter& table, const PgcInfo& pgc, bool hd) {
  const bool inBlock = pgc.blockMode != 0;
  // Both values are checked before they are packed, since one that is too wide would spill into
  // its neighbour's bits.
  table.CheckedBits(pgc.blockMode, 2).CheckedBits(pgc.titleNumber, hd ? 9 : 7);
  if (hd) {
    // The entry PGC of title 2 that opens a parental block gives 0x9402 here and 0x8250 on DVD.
    table.Be16(pgc.isEntry << 15 | pgc.resumeProhibited << 14 | pgc.blockMode << 12 |
               inBlock << 10 | pgc.withoutHighlights << 9 | pgc.titleNumber);
  } else {
    table.Be16(pgc.isEntry << 15 | pgc.titleNumber << 8 | pgc.blockMode << 6 | inBlock << 4);
  }
}

void WriteMenuCategory(TableWriter& table, const PgcInfo& pgc, bool hd) {
  const bool inBlock = pgc.blockMode != 0;
  table.CheckedBits(pgc.blockMode, 2).CheckedBits(pgc.menuId, 4);
  // The entry PGC of menu 3, outside a block, gives 0x8030 here and 0x8300 on DVD.
  if (hd) {
    table.Be16(pgc.isEntry << 15 | pgc.blockMode << 12 | inBlock << 10 |
               pgc.withoutHighlights << 9 | pgc.menuId << 4);
  } else {
    table.Be16(pgc.isEntry << 15 | pgc.menuId << 8 | pgc.blockMode << 6 | inBlock << 4);
  }
}

/// A header, a search pointer for each PGC, then the PGCs.
HRESULT WritePgcList(TableWriter& table, std::span<const PgcInfo> pgcs, bool hd,
                     void (*writeCategory)(TableWriter&, const PgcInfo&, bool)) {
  // Offsets count from the start of this list, so the first chain comes right after the pointers.
  // With a header and pointers of 8 bytes each, two PGCs put it at 24.
  const size_t firstPgc =
      TableWriter::kHeaderBytes + pgcs.size() * PgcLayout::Of(hd).searchPointerBytes;
  CBlockMemStream bodies;
  table.Header(pgcs.size());
  for (const PgcInfo& pgc : pgcs) {
    writeCategory(table, pgc, hd);
    // The buffer's length is this chain's position only until WritePgc appends the chain, so the
    // pointer has to be written first.
    table.Be16(pgc.parentalMask).Zeros(hd ? 4 : 0).Be32(firstPgc + bodies.Length());
    RETURN_IF_FAILED(WritePgc(pgc, hd, bodies));
  }
  table.Bytes(bodies.Bytes());
  return S_OK;
}

}  // namespace

HRESULT WritePgc(const PgcInfo& pgc, bool hd, CBlockMemStream& out) {
  TableWriter table("PGC");
  WriteGeneralInfo(table, pgc, hd);
  if (pgc.hasCommandTable) WriteCommands(table, pgc, hd);
  for (const uint32_t firstCell : pgc.programs) table.CheckedNumber(firstCell, hd);
  table.Zeros(table.Position() % 2);
  for (const PgcCellInfo& cell : pgc.cells) WriteCellPlaybackInfo(table, cell, hd);
  for (const PgcCellInfo& cell : pgc.cells) {
    // A position takes 4 bytes in both forms, as WritePartOffsets assumes: DVD has a zero byte
    // where HD DVD has a wider cell number.
    table.Be16(cell.vobId).Zeros(hd ? 0 : 1);
    table.CheckedNumber(cell.cellId, hd);
  }
  return table.FinishUnpadded(out);
}

HRESULT WritePgcit(std::span<const PgcInfo> pgcs, bool hd, CBlockMemStream& out) {
  TableWriter table("VTS_PGCIT");
  RETURN_IF_FAILED(WritePgcList(table, pgcs, hd, WriteTitleCategory));
  return table.Finish(out);
}

HRESULT WritePgciUt(std::span<const MenuUnitInfo> units, bool hd, CBlockMemStream& out) {
  const size_t firstUnit = TableWriter::kHeaderBytes + units.size() * kUnitPointerBytes;
  CBlockMemStream bodies;
  TableWriter table("PGCI_UT");
  table.Header(units.size());
  for (const MenuUnitInfo& unit : units) {
    table.Be16(unit.language).U8(0).U8(unit.menuExistence).Be32(firstUnit + bodies.Length());
    // Each unit gets a writer of its own, so its PGC offsets count from the unit, while the
    // pointer above counts from the whole table.
    TableWriter body("language unit");
    RETURN_IF_FAILED(WritePgcList(body, unit.pgcs, hd, WriteMenuCategory));
    RETURN_IF_FAILED(body.Finish(bodies));
  }
  table.Bytes(bodies.Bytes());
  return table.Finish(out);
}

}  // namespace orvalt
