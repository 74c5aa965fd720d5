/*
 * Copies a host's PGC record into the project's own vectors and values. The menu and title entry
 * points first take the fields whose meaning depends on the kind of PGC, then pass the record to
 * Set for the rest. Set tests its counts and arrays before it assigns, and leaves the commands to
 * PgcCommands.
 */
#include "dvd/project/pgc_data.h"

#include <algorithm>

#include "dvd/project/host_records.h"
#include "engine/com/result.h"

namespace orvalt {
namespace {

std::vector<PgcCell> ReadCells(std::span<const ZDVDEX_PGC_CELL> records) {
  std::vector<PgcCell> cells;
  uint32_t angle = 0;
  for (const ZDVDEX_PGC_CELL& record : records) {
    // Modes up to ZDVDEX_BLOCK_FIRST are themselves the angle number: 0 outside a block, 1 for its
    // first cell. A later cell of the block counts on from the cell before, so first, middle,
    // middle, last gives 1, 2, 3, 4.
    angle = record.nBlockMode <= ZDVDEX_BLOCK_FIRST ? record.nBlockMode : angle + 1;
    cells.push_back({.vobNumber = record.nVobId,
                     .vobCellNumber = record.nVobCellId,
                     .flags = record.nFlags,
                     .blockMode = record.nBlockMode,
                     .cellType = record.nCellType,
                     .stillSeconds = record.nStillTime,
                     .commandNumber = record.nCommand,
                     .commandCount = record.nNumCommands,
                     .angleNumber = angle});
  }
  return cells;
}

}  // namespace

HRESULT CPgcData::Set(const ZDVDEX_PGC& record, DiscMode mode) {
  if (record.nNumAudioStreams > kMaxAudioStreams) return ORV_E_AUDIO_COUNT;
  if (record.nNumSubPicStreams > kMaxSubpictureStreams) return ORV_E_SUBPICTURE_COUNT;
  // Outside HD DVD the HD colours count as none, even if the record states some, so they are
  // neither tested nor read.
  const uint16_t numHdColours = mode == DiscMode::kHdDvd ? record.nNumHdColors : 0;
  if (std::max(record.nNumColors, numHdColours) > FormatLimits::Of(mode).colours ||
      !IsReadableArray(record.pProgramCells, record.nNumPrograms) ||
      !IsReadableArray(record.pCells, record.nNumCells) ||
      !IsReadableArray(record.pAudioControls, record.nNumAudioStreams) ||
      !IsReadableArray(record.pSubPicControls, record.nNumSubPicStreams) ||
      !IsReadableArray(record.pColors, record.nNumColors + numHdColours)) {
    return E_INVALIDARG;
  }

  programs = CopyArray(record.pProgramCells, record.nNumPrograms);
  cells = ReadCells({record.pCells, record.nNumCells});
  userOps = record.nUserOps;
  audioRequests = CopyArray(record.pAudioControls, record.nNumAudioStreams);
  subpictureRequests.clear();
  for (const auto& control : std::span(record.pSubPicControls, record.nNumSubPicStreams)) {
    subpictureRequests.push_back(control.streams);
  }
  nextPgc = record.nNextPgc;
  previousPgc = record.nPreviousPgc;
  goUpPgc = record.nGoUpPgc;
  playbackMode = record.nPlaybackMode;
  stillSeconds = record.nStillTime;
  colours = ReadColours({record.pColors, record.nNumColors}, record.nColorFlags);
  // Both palettes share one array, the HD colours right after the others, which is why the test
  // above covers the sum of the counts.
  hdColours = ReadColours({record.pColors + record.nNumColors, numHdColours}, record.nColorFlags);
  // The commands are tested here, so an error from this call comes after the other fields have
  // been filled.
  return commands.Set(record.nNumPreCommands, record.nNumPostCommands, record.nNumCellCommands,
                      record.nNumResumeCommands, record.pCommands);
}

HRESULT CPgcData::SetMenuPgc(const ZDVDEX_PGC& record, DiscMode mode) {
  isEntry = record.menu.nFlags & ZDVDEX_PGC_ENTRY;
  // The menu ID counts only for an entry PGC; otherwise it is cleared, whatever the record holds.
  menuId = isEntry ? record.menu.nMenuId : 0;
  flags = record.menu.nFlags;
  parentalBlockMode = record.nParentalBlockMode;
  parentalMask = record.nParentalMask;
  return Set(record, mode);
}

HRESULT CPgcData::SetTitlePgc(const ZDVDEX_PGC& record, DiscMode mode) {
  titleNumber = record.nVtsTitle;
  flags = record.nTitleFlags;
  parentalBlockMode = record.nParentalBlockMode;
  parentalMask = record.nParentalMask;
  return Set(record, mode);
}

}  // namespace orvalt
