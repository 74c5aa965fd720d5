#pragma once

#include <span>
#include <vector>

#include "dvd/project/vob_desc.h"
#include "mux/vob/vob_file.h"

namespace orvalt {

/// Turns the described cells of a multiplexed VOB into its cell records. A cell is whole VOBUs, and
/// at least one: a cell for which none is left fails with ORV_E_BAD_REFERENCE. One of the Place
/// methods comes first and Finish last.
class CellLayout {
 public:
  /// A VOB without described cells is one cell.
  CellLayout(CVobFile& file, size_t vobIndex, std::span<const CellEntry> cells);

  bool BeginsWithVideo() const { return !m_vobus.empty() && VobuAt(0).hasVideo; }

  /// Each cell begins at the VOBU nearest to its start or, when the multiplexer was told of the
  /// cells, at the one that it aligned for it.
  [[nodiscard]] HRESULT PlaceByTime(bool splitPoints);
  /// Each cell begins at the VOBU in which its start falls.
  [[nodiscard]] HRESULT PlaceAtOrBefore();
  [[nodiscard]] HRESULT PlaceByPicture();

  /// Cuts the cells short where the VOB may cross to the second layer, so that the image writer
  /// finds a cell boundary for the layer break. `fileSector` is where the VOB file lies on the
  /// disc.
  void SplitForDualLayer(uint32_t fileSector);
  /// Whether SplitForDualLayer may cut a VOB of a file of `sectors` that lies at `fileSector`.
  static bool MayCutForDualLayer(uint32_t fileSector, uint32_t sectors);

  void Finish();

 private:
  /// The start of a cell record.
  struct Boundary {
    size_t position = 0;  // in m_vobus
    size_t cell = 0;      // in m_cells
  };

  const VobuEntry& VobuAt(size_t position) const { return m_file.Vobus()[m_vobus[position]]; }
  bool AllPlaced() const { return m_boundaries.size() == m_cells.size(); }
  void PlaceNext(size_t position) { m_boundaries.push_back({position, m_boundaries.size()}); }
  uint32_t NextStartFrame() const;
  [[nodiscard]] HRESULT CheckPlaced() const;
  void AddAngleRuns();
  void AddRecord(size_t index);

  CVobFile& m_file;
  size_t m_vobIndex;
  VobRecord& m_vob;
  std::vector<CellEntry> m_cells;
  std::vector<uint32_t> m_vobus;  // the VOB's own, which in an angle block are not consecutive
  std::vector<Boundary> m_boundaries;
};

}  // namespace orvalt
