#pragma once

#include <string>
#include <vector>

#include "dvd/project/disc_format.h"
#include "engine/io/block_mem_stream.h"
#include "engine/io/field_writer.h"
#include "engine/io/path.h"

namespace orvalt {

/// Where the files of a build go, and in which form.
struct DiscOutput {
  FolderPath folder;  // that holds the disc folder
  bool hd = false;
  DiscProperties disc;

  /// The VIDEO_TS or HVDVD_TS folder.
  FolderPath DiscFolder() const { return folder.Subfolder(hd ? "HVDVD_TS" : "VIDEO_TS"); }
};

/// Lays out a VMGI or a VTSI: the management table, then the other tables, each on a sector of its
/// own. The file is written twice, as the IFO and as its backup.
class IfoFile {
 public:
  /// `headBytes` are the management table and whatever shares its sectors.
  IfoFile(const DiscOutput& output, size_t headBytes);

  /// Gives the table's sector, or 0 for an empty table. The table must outlive this object.
  uint32_t Add(const CBlockMemStream& table);
  /// The size on the disc, with the padding.
  uint32_t Sectors() const;

  /// The fields with which both management tables begin, up to the category. The set is this file,
  /// `vobSectors` of VOB files and the backup.
  FieldWriter BeginHead(std::string_view identifier, uint32_t vobSectors);
  std::span<const uint8_t> Head() const { return m_head; }

  /// `vtsNumber` is 0 for the VMG.
  [[nodiscard]] HRESULT WriteIfoAndBup(uint32_t vtsNumber) const;

 private:
  [[nodiscard]] HRESULT WriteCopy(const std::string& path) const;

  const DiscOutput& m_output;
  std::vector<uint8_t> m_head;
  std::vector<const CBlockMemStream*> m_tables;
  uint32_t m_usedSectors;
};

}  // namespace orvalt
