#pragma once

#include "mux/vob/nav_pack_layout.h"
#include "mux/vob/search_pointers.h"
#include "mux/vob/vob_file.h"
#include "streams/container/pack_writer.h"

namespace orvalt {

/// Walks the VOBUs of one VOB and fills the fields of their navigation packs that depend on other
/// VOBUs: addresses, ids, elapsed times, angle jumps and search pointers. It reads only the tables.
class NavPackFinaliser {
 public:
  NavPackFinaliser(const CVobFile& file, size_t vobIndex, bool advancedContent);
  NavPackFinaliser(const NavPackFinaliser&) = delete;
  NavPackFinaliser& operator=(const NavPackFinaliser&) = delete;

  /// Moves to the first VOBU, then to each further one; false after the last.
  bool Next();
  uint32_t Sector() const { return m_vobu->startSector; }
  /// Of the VOBU in the file's table.
  size_t Index() const { return IndexOf(m_vobu); }
  void Complete(PackSpan pack) const;

 private:
  using VobuList = std::vector<const VobuEntry*>;

  void EnterCell(size_t position);
  size_t IndexOf(const VobuEntry* vobu) const;
  bool InBlock(size_t index) const;
  size_t RunEnd(size_t index) const;
  size_t FindInBlock(size_t from, uint32_t angleId) const;
  /// In start time; of two that are as near, the later.
  const VobuEntry& NearestOf(const VobuList& angle) const;

  void WritePresentationControl(FieldWriter& pci) const;
  void WriteHighlightEnd(std::span<uint8_t> pci) const;
  void RenumberButtonLinks(std::span<uint8_t> pci) const;
  void WriteAngleJumps(FieldWriter& pci) const;
  void WriteGeneralInformation(FieldWriter& dsi) const;
  void WriteInterleaving(FieldWriter& dsi) const;
  void WriteVobTimes(FieldWriter& dsi) const;
  void WriteSeamlessAngleJumps(FieldWriter& dsi) const;
  void WriteUnitAddress(FieldWriter& dsi, size_t firstIndex) const;
  void WriteAudioSync(FieldWriter& dsi) const;

  const CVobFile& m_file;
  const std::vector<VobuEntry>& m_table;
  const VobRecord& m_vob;
  const nav::Layout& m_layout;
  uint32_t m_vobId;
  bool m_hdDvd;
  bool m_advancedContent;
  uint32_t m_firstAngleId;
  VobuList m_own;
  std::vector<VobuList> m_angles;  // of the whole block

  size_t m_next = 0;  // in m_own
  const VobuEntry* m_vobu = nullptr;

  uint32_t m_cellId = 0;
  size_t m_cellBegin = 0;  // in m_own
  size_t m_cellEnd = 0;
  uint32_t m_cellStartFrame = 0;
  CellSearchIndex m_search;
  CellControl m_control;
  bool m_hasCellCode = false;
  std::span<const CellChange> m_changes;  // still to come
};

}  // namespace orvalt
