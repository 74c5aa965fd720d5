#pragma once

#include <array>

#include "mux/mux_state.h"
#include "mux/vob/nav_pack_layout.h"

namespace orvalt {

/// The last packs of a VOBU's first three reference pictures; 0 where it has fewer.
using ReferenceEnds = std::array<uint32_t, 3>;

/// What a navigation pack says of its own VOBU. Packs count from the navigation pack as 0.
struct VobuFacts {
  uint32_t scr = 0;  // as written in the pack header
  uint32_t startPts = 0;
  uint32_t endPts = 0;
  std::optional<uint32_t> sequenceEndPts = std::nullopt;
  uint32_t packs = 0;
  ReferenceEnds referenceEnds = {};
  uint32_t firstSubVideoPack = 0;
  bool endsPreUnit = false;
};

/// Writes what is known of a navigation pack while its VOBU is multiplexed: the head before the
/// other packs, the body after them. CVobFile::Finalise adds the rest.
class NavPackWriter {
 public:
  NavPackWriter(MuxState& state, PackSpan pack) : m_state(state), m_pack(pack) {}

  /// The pack header, but for its SCR, and the system header.
  void WriteHead();
  void WriteBody(const VobuFacts& vobu);
  void WriteAudioOnlyBody(uint32_t startPts);

 private:
  void MakeDvdNavPackBody(const VobuFacts& vobu);
  void MakeHdNavPackBody(const VobuFacts& vobu);
  void ClearFrom(const nav::Packet& packet);
  FieldWriter BeginPacket(const nav::Packet& packet);
  void WriteGci(uint32_t startPts, bool advancedContent);
  FieldWriter WritePci(const nav::Layout& layout, const VobuFacts& vobu);
  void WriteHighlight(FieldWriter& pci, const VobuFacts& vobu);
  void WriteDsiFields(FieldWriter& dsi, const nav::Layout& layout, const VobuFacts& vobu);
  uint8_t NextSeamlessCategory(bool endsPreUnit);
  uint32_t Ptm(uint32_t pts) const { return pts - m_state.ptsOrigin.value_or(0); }

  MuxState& m_state;
  PackSpan m_pack;
};

}  // namespace orvalt
