#pragma once

#include "dvd/project/vob_data.h"
#include "mux/adv_pack_mux_source.h"
#include "orvalt/hd_evob.h"

namespace orvalt {

/// An EVOB of advanced content: a VOB description of its main streams, a second one of its
/// secondary video and audio, and what only an EVOB has. It holds no pointer into the host's
/// record.
struct CEvobData : CVobData {
  struct Segment {
    MediaSource source;
    int32_t startFrame = 0;
  };

  struct AdvancedFile {
    MediaSource source;
    AdvStreamFile entry;  // without its source
  };

  CEvobData() { mode = secondary.mode = DiscMode::kHdDvd; }

  /// Checks the record and analyses its sources. Call it once.
  [[nodiscard]] HRESULT SetFromEvobDesc(const ZDVDEX_EVOB& record);

  CVobData secondary;
  std::vector<Segment> secondaryVideoSegments;
  std::vector<AdvancedFile> advancedFiles;
  CellCode gci = {};
};

/// A list of the host's record; one without its pointer counts as empty.
template <class Item>
std::span<const Item> HostList(const Item* items, size_t count) {
  return {items, items ? count : 0};
}

}  // namespace orvalt
