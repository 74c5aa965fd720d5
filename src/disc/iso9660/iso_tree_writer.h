#pragma once

#include <functional>

#include "disc/iso9660/iso_records.h"
#include "disc/iso9660/volume_names.h"

namespace orvalt {

/// The sectors before the first volume descriptor.
inline constexpr uint32_t kSystemAreaSectors = 16;

/// Lays out and builds the ISO 9660 (ECMA-119) and Joliet structures of a tree. It knows nothing
/// of the output. Each operation first sorts the tree into the order of the names that it writes.
class CIsoTreeWriter {
 public:
  /// Gives the first sector of the next structure.
  using Place = std::function<uint32_t(uint32_t sectors)>;
  /// Takes one structure, in whole sectors.
  using Emit = std::function<HRESULT(uint32_t firstSector, std::span<const uint8_t> bytes)>;

  CIsoTreeWriter(CDiscEntry& root, IsoMedium medium, bool joliet)
      : m_root(root), m_medium(medium), m_joliet(joliet) {}

  /// Places the L and M path tables of each tree, then the directories of each tree.
  void Layout(const Place& place);

  /// `applicationUse` starts the descriptor's field of that name.
  Sector MakePvd(const VolumeNames& names, uint32_t volumeSectors,
                 std::span<const uint8_t> applicationUse = {}) const {
    return MakeDescriptor(IsoTree::kIso, names, volumeSectors, applicationUse);
  }
  Sector MakeJolietSvd(const VolumeNames& names, uint32_t volumeSectors) const {
    return MakeDescriptor(IsoTree::kJoliet, names, volumeSectors, {});
  }
  /// Both emit in the order of Layout, and nothing of a tree that the volume does not have.
  [[nodiscard]] HRESULT WritePathTables(const Emit& emit);
  [[nodiscard]] HRESULT WriteDirectories(IsoTree tree, const Emit& emit);

  bool HasJoliet() const { return m_joliet; }

 private:
  struct PathTables {
    uint32_t bytes = 0;
    uint32_t lSector = 0;
    uint32_t mSector = 0;
  };

  std::span<const IsoTree> Trees() const;
  /// The directories breadth-first, sorted by their names in `tree`.
  std::vector<CDiscDirectory*> Sorted(IsoTree tree);
  Sector MakeDescriptor(IsoTree tree, const VolumeNames& names, uint32_t volumeSectors,
                        std::span<const uint8_t> applicationUse) const;

  CDiscEntry& m_root;
  IsoMedium m_medium;
  bool m_joliet;
  std::array<PathTables, 2> m_pathTables;  // by IsoTree
};

Sector MakeVolumeDescriptorTerminator();

}  // namespace orvalt
