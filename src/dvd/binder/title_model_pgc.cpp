#include "dvd/binder/title_model_pgc.h"

#include "mux/vob/bcd_time.h"

namespace orvalt {
namespace {

// In the first byte of an audio or a sub-picture control entry.
constexpr uint8_t kAvailable = 0x80;
constexpr uint8_t kAvailableInHd = 0x40;

/// A program of one cell, which plays on from the one before if that precedes it in the VOB.
void AddProgram(PgcInfo& pgc, uint16_t vobId, uint32_t cellId) {
  pgc.cells.push_back(
      {.vobId = vobId, .cellId = cellId, .seamless = cellId > 1, .stcDiscontinuity = cellId == 1});
  pgc.programs.push_back(pgc.cells.size());
}

std::array<uint8_t, 4> SubpictureControlOf(const VobDesc& vob, const ZDVD_DECODE_STREAMS& streams) {
  std::array<uint8_t, 4> control = {};
  const uint8_t sources[] = {streams.nStandard, streams.nWide, streams.nLetterbox,
                             streams.nPanScan};
  for (size_t display = 0; display < control.size(); ++display) {
    if (sources[display] >= vob.subpictureSources.size()) continue;
    control[display] = vob.subpictureSources[sources[display]].number;
    control[0] |= kAvailable;
  }
  return control;
}

}  // namespace

PgcInfo DescribeFirstPlayPgc(const CPgcVob& firstPlay, VideoStandard standard) {
  PgcInfo pgc;
  pgc.playbackTime = EncodeBcdTime(standard, 0, false);
  pgc.hasCommandTable = true;
  pgc.commands = firstPlay.commands;
  return pgc;
}

PgcInfo DescribeBarePgc(const CPgcVob& chain, VideoStandard standard) {
  PgcInfo pgc = DescribeFirstPlayPgc(chain, standard);
  pgc.prohibitedOperations = chain.userOps;
  pgc.colours.assign(chain.colours.begin(), chain.colours.end());
  return pgc;
}

PgcInfo DescribeTitlePgc(const CPgcVob& title, uint16_t number) {
  const VobDesc& vob = title.desc;
  PgcInfo pgc = DescribeBarePgc(title, vob.standard);
  pgc.isEntry = true;
  pgc.titleNumber = number;
  for (const AudioEntry& audio : vob.audio) {
    if (audio.IsPresent()) pgc.audioControl.at(audio.number.value())[0] = kAvailable | audio.index;
  }
  for (const SubpictureAttr& subtitle : vob.subpictures) {
    if (!subtitle.present) continue;
    pgc.subpictureControl.at(subtitle.number.value()) = SubpictureControlOf(vob, subtitle.streams);
  }
  for (size_t i = 0; i < vob.cells.size(); ++i) AddProgram(pgc, number, i + 1);
  return pgc;
}

void AddMenuVob(PgcInfo& pgc, const CPgcVob& menu, uint16_t vobId, size_t vobCells) {
  const VobDesc& vob = menu.desc;
  if (!vob.audio.empty()) pgc.audioControl[0][0] = kAvailable;
  pgc.subpictureControl[0] = {vob.IsHighDefinition() ? kAvailableInHd : kAvailable, 0,
                              HasLetterboxStream(menu), 0};

  // A loop from within the first VOBU leaves the VOB one cell, which the PGC then plays twice.
  AddProgram(pgc, vobId, 1);
  if (menu.loopFrame != 0) AddProgram(pgc, vobId, vobCells);
  // A still that ends is already as long as its picture is shown.
  if (menu.stillSeconds == ZDVD_STILL_FOREVER) pgc.cells.back().stillSeconds = menu.stillSeconds;
  pgc.cells.back().commandNumber = menu.cellCommand;
}

}  // namespace orvalt
