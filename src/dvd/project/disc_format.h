// The two disc formats, their domains, and what both authoring models say about a disc as a whole.
#pragma once

#include <string>

#include "mux/vob/vob_tables.h"
#include "orvalt/dvd_author_ex.h"

namespace orvalt {

enum class DiscMode { kDvd = ZDVDEX_MODE_DVD, kHdDvd = ZDVDEX_MODE_HD_DVD };

enum class Domain {
  kFirstPlay = ZDVDEX_DOMAIN_FIRST_PLAY,
  kVmgm = ZDVDEX_DOMAIN_VMGM,
  kVtsm = ZDVDEX_DOMAIN_VTSM,
  kVtsTitles = ZDVDEX_DOMAIN_VTS_TT,
};

constexpr bool IsVtsDomain(Domain domain) {
  return domain == Domain::kVtsm || domain == Domain::kVtsTitles;
}
constexpr bool IsMenuDomain(Domain domain) {
  return domain == Domain::kVmgm || domain == Domain::kVtsm;
}

inline constexpr size_t kMaxSubpictureStreams = 32;

/// The most that the fields of a format's navigation files can count.
struct FormatLimits {
  static constexpr FormatLimits Of(DiscMode mode) {
    return mode == DiscMode::kHdDvd ? FormatLimits{511, 65535, 4095, 256}
                                    : FormatLimits{99, 255, 255, 16};
  }

  size_t titles;  // of the disc or of one title set, and title sets
  size_t cells;   // of a VOB or a PGC, and programs
  size_t cellCommand;
  size_t colours;  // in one table of a PGC
};

/// What is padded to whole ECC blocks.
enum class SplitMode {
  kNone,
  kVobs,   // VOBs and IFO files
  kCells,  // those, and every cell begins a block
};

struct DiscProperties {
  /// Takes the three bytes that the records of both models have; see ZDVD_DISC_OPTIONS.
  void SetLayout(uint8_t regions, uint8_t adaptation, uint8_t options) {
    regionMask = regions;
    adaptationId = adaptation & 3;
    splitMode = options & ZDVD_DISC_NO_PADDING    ? SplitMode::kNone
                : options & ZDVD_DISC_ALIGN_CELLS ? SplitMode::kCells
                                                  : SplitMode::kVobs;
    dualLayer = options & ZDVD_DISC_DUAL_LAYER;
  }

  std::string providerId;  // at most 32 bytes
  uint8_t regionMask = 0;
  uint8_t adaptationId = 0;  // two bits, for the VMGI and every DSI
  uint16_t volumeCount = 1;
  uint16_t volumeNumber = 1;
  uint8_t side = 1;
  SplitMode splitMode = SplitMode::kVobs;
  bool dualLayer = false;
  bool serialNames = false;   // HD DVD: HVI00001.IFO in place of HV000I01.IFO
  bool unifyStreams = false;  // see ZDVDEX_DISC_UNIFY_STREAMS
};

}  // namespace orvalt
