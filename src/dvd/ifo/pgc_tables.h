// Program chains and the tables that hold them. Each authoring model fills these descriptions, and
// the writers lay them out for DVD-Video or, with `hd`, for HD DVD.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "dvd/project/pgc_commands.h"
#include "engine/io/block_mem_stream.h"
#include "menu/image/colour.h"

namespace orvalt {

/// One cell of a program chain: its entries in C_PBI and C_POSIT.
struct PgcCellInfo {
  uint16_t vobId = 0;
  uint32_t cellId = 0;

  uint8_t blockMode = 0;  // in an angle block: 1 the first cell, 2 a middle one, 3 the last
  bool seamless = false;
  bool interleaved = false;
  bool stcDiscontinuity = false;
  bool seamlessAngleChange = false;
  bool vobuStill = false;
  bool restricted = false;
  uint8_t cellType = 0;
  uint8_t stillSeconds = 0;
  uint16_t commandNumber = 0;
  uint8_t commandCount = 0;  // HD DVD: commands run from commandNumber on

  std::array<uint8_t, 4> playbackTime = {};
  uint32_t firstSector = 0;
  uint32_t firstIlvuEndSector = 0;
  uint32_t lastVobuSector = 0;
  uint32_t lastSector = 0;
};

struct PgcInfo {
  // For the search pointer.
  bool isEntry = false;
  uint32_t titleNumber = 0;  // of a title PGC, within its title set
  uint8_t menuId = 0;        // of a menu PGC
  uint8_t blockMode = 0;     // in a parental block: 1 the first PGC, 2 a middle one, 3 the last
  bool withoutHighlights = false;  // HD DVD
  bool resumeProhibited = false;   // HD DVD, title PGCs
  uint16_t parentalMask = 0;

  std::array<uint8_t, 4> playbackTime = {};
  uint32_t prohibitedOperations = 0;
  std::array<std::array<uint8_t, 2>, 8> audioControl = {};
  std::array<std::array<uint8_t, 4>, 32> subpictureControl = {};
  uint16_t nextPgc = 0;
  uint16_t previousPgc = 0;
  uint16_t goUpPgc = 0;
  uint16_t playbackMode = 0;  // bit 15 shuffle; the low bits count the programs played at random
  uint8_t stillSeconds = 0;
  std::vector<YCbCr> colours;    // the first 16 are written
  std::vector<YCbCr> hdColours;  // HD DVD; without any, `colours` serve

  bool hasCommandTable = false;
  PgcCommands commands;
  std::vector<uint32_t> programs;  // the 1-based first cell of each
  std::vector<PgcCellInfo> cells;
};

struct MenuUnitInfo {
  uint16_t language = 0;
  uint8_t menuExistence = 0;
  std::vector<PgcInfo> pgcs;
};

/// One PGC on its own, as the first-play PGC stands.
[[nodiscard]] HRESULT WritePgc(const PgcInfo& pgc, bool hd, CBlockMemStream& out);
/// VTS_PGCIT.
[[nodiscard]] HRESULT WritePgcit(std::span<const PgcInfo> pgcs, bool hd, CBlockMemStream& out);
/// VMGM_PGCI_UT or VTSM_PGCI_UT.
[[nodiscard]] HRESULT WritePgciUt(std::span<const MenuUnitInfo> units, bool hd,
                                  CBlockMemStream& out);

}  // namespace orvalt
