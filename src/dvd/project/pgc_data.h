#pragma once

#include <array>

#include "dvd/project/pgc_commands.h"
#include "menu/image/colour.h"

namespace orvalt {

/// A cell in the playing order of a PGC; see ZDVDEX_PGC_CELL.
struct PgcCell {
  /// The other angles of a block play in place of its first, not after it.
  bool IsFurtherAngle() const { return blockMode >= ZDVDEX_BLOCK_MIDDLE; }

  uint16_t vobNumber = 0;
  uint16_t vobCellNumber = 0;
  uint8_t flags = 0;  // ZDVDEX_PGC_CELL_FLAGS
  uint8_t blockMode = 0;
  uint8_t cellType = 0;
  uint8_t stillSeconds = 0;
  uint16_t commandNumber = 0;
  uint8_t commandCount = 0;
  uint32_t angleNumber = 0;  // from 1 within a block, else 0
};

/// A program chain of the VOB model; see ZDVDEX_PGC.
struct CPgcData {
  /// The bits of an audio or a sub-picture control entry that offer the stream to the viewer.
  static constexpr uint8_t kAvailable = 0x80;

  [[nodiscard]] HRESULT Set(const ZDVDEX_PGC& record, DiscMode mode);
  [[nodiscard]] HRESULT SetMenuPgc(const ZDVDEX_PGC& record, DiscMode mode);
  [[nodiscard]] HRESULT SetTitlePgc(const ZDVDEX_PGC& record, DiscMode mode);

  std::vector<uint16_t> programs;  // the first cell of each, from 1
  std::vector<PgcCell> cells;
  uint32_t userOps = 0;
  std::vector<ZDVDEX_AUDIO_CONTROL> audioRequests;
  std::vector<ZDVD_DECODE_STREAMS> subpictureRequests;
  uint32_t nextPgc = 0;
  uint32_t previousPgc = 0;
  uint32_t goUpPgc = 0;
  uint16_t playbackMode = 0;
  uint8_t stillSeconds = 0;
  std::vector<YCbCr> colours;
  std::vector<YCbCr> hdColours;
  PgcCommands commands;
  uint8_t menuId = 0;
  uint8_t parentalBlockMode = 0;
  uint16_t parentalMask = 0;

  // The project check completes these.
  uint32_t titleNumber = 0;
  bool isEntry = false;
  uint8_t flags = 0;  // ZDVDEX_PGC_FLAGS

  // The project check derives these. The control entries are as the disc records them.
  std::vector<std::array<uint8_t, 2>> audioControl;       // the second byte is HD DVD's
  std::vector<std::array<uint8_t, 4>> subpictureControl;  // 4:3, wide, letterbox, pan-scan
  uint32_t maxAngleRun = 0;
};

}  // namespace orvalt
