#pragma once

#include <memory>

#include "disc/vcd/disc_contents.h"
#include "disc/vcd/project_items.h"

namespace orvalt {

enum class PackKind { kOther, kVideo, kAudio };

/// Delivers the packs of one track, and notes on the way where its video can be entered.
class CVcdSectorSource {
 public:
  virtual ~CVcdSectorSource() = default;

  /// Called once.
  [[nodiscard]] virtual HRESULT Open(const TrackFiles& files) = 0;
  /// Fills all of `pack`; S_FALSE after the last one.
  [[nodiscard]] virtual HRESULT GetNextSector(CdPackSpan pack, PackKind* kind) = 0;

  const TrackVideo& Video() const { return m_video; }

 protected:
  TrackVideo m_video;
  uint32_t m_packs = 0;  // delivered so far
};

/// The multiplexer of `format` or, without `remux`, the source that copies a finished stream.
std::unique_ptr<CVcdSectorSource> CreateVcdSectorSource(const VcdFormat& format, bool remux);

/// Estimates a track's sectors from the size of its video files. Without `remux` it also sees that
/// the first one begins with packs of the right size.
[[nodiscard]] HRESULT ProbeVcdSourceFile(const TrackFiles& files, bool remux, uint64_t* sectors);

}  // namespace orvalt
