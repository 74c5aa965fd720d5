// The records of ISO 9660 (ECMA-119, section 9) and the tables that are made of them. Joliet uses
// the same with UCS-2 names. The directories must already be in the order of `tree`'s names.
#pragma once

#include <vector>

#include "disc/tree/disc_directory.h"
#include "engine/io/field_writer.h"

namespace orvalt {

enum class IsoTree { kIso, kJoliet };

enum class IsoMedium {
  kCdXa,  // directory records end with the CD-ROM XA field
  kDvd,   // they end with six bytes for copy management, all zero
};

enum class ByteOrder { kLittleEndian, kBigEndian };

inline SectorRun& ExtentOf(CDiscDirectory& directory, IsoTree tree) {
  return tree == IsoTree::kIso ? directory.isoExtent : directory.jolietExtent;
}

/// Whether a DVD's directory record has room for the name of `file`. Only the names that a folder
/// scan takes from a VTI can be too long, since they are used as they stand.
bool FitsDvdDirRecord(const CDiscEntry& file, IsoTree tree);

/// Whole sectors; no record crosses from one into the next.
std::vector<uint8_t> MakeDirExtent(const CDiscDirectory& directory, IsoTree tree, IsoMedium medium);
/// The records alone, of all directories in breadth-first order, which also numbers them.
std::vector<uint8_t> MakePathTable(std::span<CDiscDirectory* const> directories, IsoTree tree,
                                   ByteOrder order);

/// The 34 bytes in a volume descriptor.
void WriteRootRecord(FieldWriter& out, const CDiscEntry& root, IsoTree tree);
/// The form of a volume descriptor; an empty date is "not specified".
void MakeIsoDate17(FieldWriter& out, const DiscFileTime& date);
void CopyBigEndianUcs2(FieldWriter& out, WideStringView text);

}  // namespace orvalt
