// The state of a VOB-model project, as plain data that can be copied. Numbers that the disc
// records count from 1, indices from 0.
#pragma once

#include "dvd/project/domain_settings_block.h"
#include "dvd/project/pgc_data.h"
#include "dvd/project/vob_data.h"

namespace orvalt {

/// The menus of a domain in one language.
struct CLangUnit {
  uint16_t language = 0;
  std::vector<CPgcData> pgcs;
  uint8_t menuExistence = 0;  // set by the project check
};

struct DomainData {
  std::vector<CVobData> vobs;
  VobAttributeBlock attributes;  // what the VOBs share
  DomainSettingsBlock settings;
  std::vector<CLangUnit> units;  // of the two menu domains
  std::vector<CPgcData> pgcs;    // of the other two; first play has one at most
};

struct VtsTitle {
  std::vector<ZDVDEX_PTT> ptts;

  // Set by the project check.
  bool oneSequential = false;
  uint8_t angleCount = 0;
  uint16_t parentalMask = 0;
};

struct CVtsData {
  DomainData menuDomain;
  DomainData titleDomain;
  std::vector<VtsTitle> titles;
};

/// A title of the disc.
struct TtSrptEntry {
  uint16_t vtsNumber = 0;
  uint16_t vtsTitleNumber = 0;
  uint8_t playbackType = 0;  // the project check completes it and sets the rest
  uint8_t angleCount = 0;
  uint16_t pttCount = 0;
  uint16_t parentalMask = 0;
};

struct ParentalUnit {
  uint16_t country = 0;
  std::vector<ZDVDEX_PARENTAL_ROW> rows;  // of the VMG, then of each title set
};

/// One domain of the disc.
struct DomainId {
  friend bool operator==(DomainId, DomainId) = default;

  Domain kind = Domain::kFirstPlay;
  size_t vts = 0;  // an index; 0 for the two domains of the VMG
};

/// The cell with which layer 1 is to begin, by indices.
struct LayerBreakRequest {
  DomainId domain;
  size_t vob = 0;
  size_t cell = 0;
};

struct CBuildDvdExBase {
  /// The title set must exist.
  const DomainData& GetDomain(DomainId id) const;
  DomainData& GetDomain(DomainId id);
  /// First play, the VMGM, each VTSM, then each title domain.
  std::vector<DomainId> ListDomains() const;

  DiscMode mode = DiscMode::kDvd;
  DiscProperties disc;
  uint32_t imageFilter = 0;
  DomainData firstPlay;
  DomainData vmgm;
  std::vector<CVtsData> vtsList;
  std::vector<TtSrptEntry> titles;
  std::vector<ParentalUnit> parentalUnits;
  std::optional<LayerBreakRequest> layerBreak;  // found by the project check
};

}  // namespace orvalt
