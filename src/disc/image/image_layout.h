#pragma once

#include "disc/udf/udf_writer.h"

namespace orvalt {

/// The order and the blocks of the UDF file set of a DVD or HD DVD image: the descriptor, its
/// terminator if any, the File Entries with fixed places, then all other File Entries and the
/// directories' streams, breadth-first.
struct FileSetLayout {
  /// Sorts the tree by Joliet names, fills in its UDF fields, and counts its items in `volume`.
  FileSetLayout(CDiscEntry& root, UdfVolume& volume);

  bool hasTerminator;
  /// One for each fixed place that the image keeps; null where the tree has no such item.
  std::vector<const CDiscEntry*> fixedEntries;
  std::vector<CDiscEntry*> entries;  // all of them
  uint32_t blocks = 0;
};

/// The order and the sectors of the files: those of the scanned folders, then the others.
struct FileAreaLayout {
  /// Takes the other files in the tree's present order.
  explicit FileAreaLayout(CDiscDirectory& root);

  /// Sets the start sectors. ORV_E_INCONSISTENT when the scanned files no longer follow each other,
  /// so that their addresses would be wrong, or when UDF cannot record a size or a name.
  [[nodiscard]] HRESULT Place(uint32_t firstSector);

  std::vector<CDiscEntry*> scannedFiles;
  std::vector<CDiscEntry*> otherFiles;
  uint32_t first = 0;
  uint32_t end = 0;  // the sector after the last file
};

}  // namespace orvalt
