/*
 * Places and builds the path tables, directories and volume descriptors of an ISO 9660 tree and,
 * if asked, of its Joliet twin. Layout must run first: it keeps the sectors of the path tables in
 * this object and those of the directories in the tree, and the later methods copy them into their
 * records. Files need their final start sectors before the directories are written. Both name
 * orders share one tree, so a sort for one undoes the other.
 */
#include "disc/iso9660/iso_tree_writer.h"

namespace orvalt {
namespace {

enum DescriptorType : uint8_t { kPrimary = 1, kSupplementary = 2, kTerminator = 255 };

constexpr std::string_view kJolietLevel3Escape = "%/E";
constexpr size_t kXaSignatureOffset = 1024;

void WriteDescriptorHeader(FieldWriter& out, DescriptorType type) {
  out.U8(type).Text("CD001").U8(1);  // version
}

uint32_t SectorsOf(size_t bytes) {
  return static_cast<uint32_t>(DivideRoundingUp(bytes, kSectorBytes));
}

}  // namespace

std::span<const IsoTree> CIsoTreeWriter::Trees() const {
  static constexpr IsoTree kTrees[] = {IsoTree::kIso, IsoTree::kJoliet};
  return std::span(kTrees).first(m_joliet ? 2 : 1);
}

std::vector<CDiscDirectory*> CIsoTreeWriter::Sorted(IsoTree tree) {
  CDiscDirectory& root = *m_root.Directory();
  if (tree == IsoTree::kIso) {
    root.SortByIsoNameRecursive();
  } else {
    root.SortByJolietNameRecursive();
  }
  return root.AllDirectories();
}

void CIsoTreeWriter::Layout(const Place& place) {
  // The order does not matter yet: it changes the bytes of a path table but not its size. The
  // numbers given to the directories here are replaced when WritePathTables sorts them.
  const std::vector<CDiscDirectory*> unsorted = m_root.Directory()->AllDirectories();
  for (const IsoTree tree : Trees()) {
    PathTables& tables = m_pathTables[static_cast<size_t>(tree)];
    tables.bytes =
        static_cast<uint32_t>(MakePathTable(unsorted, tree, ByteOrder::kBigEndian).size());
    // The size in bytes goes into the descriptor as it is, while the place is taken in whole
    // sectors, once for each byte order.
    tables.lSector = place(SectorsOf(tables.bytes));
    tables.mSector = place(SectorsOf(tables.bytes));
  }
  for (const IsoTree tree : Trees()) {
    for (CDiscDirectory* directory : Sorted(tree)) {
      // Built just for its size. The extents inside are not all known yet, but their fields have a
      // fixed width. The order does matter here, since it decides how much padding falls at the
      // ends of sectors. File sizes must be final too, because a file of several extents takes
      // several records.
      const uint32_t sectors = SectorsOf(MakeDirExtent(*directory, tree, m_medium).size());
      ExtentOf(*directory, tree) = {place(sectors), sectors};
    }
  }
}

HRESULT CIsoTreeWriter::WritePathTables(const Emit& emit) {
  for (const IsoTree tree : Trees()) {
    const PathTables& tables = m_pathTables[static_cast<size_t>(tree)];
    const std::vector<CDiscDirectory*> directories = Sorted(tree);
    for (const ByteOrder order : {ByteOrder::kLittleEndian, ByteOrder::kBigEndian}) {
      std::vector<uint8_t> table = MakePathTable(directories, tree, order);
      // Padded for the output; the descriptor keeps the size without the padding.
      table.resize(RoundUp(table.size(), kSectorBytes));
      RETURN_IF_FAILED(
          emit(order == ByteOrder::kBigEndian ? tables.mSector : tables.lSector, table));
    }
  }
  return S_OK;
}

HRESULT CIsoTreeWriter::WriteDirectories(IsoTree tree, const Emit& emit) {
  if (tree == IsoTree::kJoliet && !m_joliet) return S_OK;
  for (CDiscDirectory* directory : Sorted(tree)) {
    const SectorRun place = ExtentOf(*directory, tree);
    const std::vector<uint8_t> extent = MakeDirExtent(*directory, tree, m_medium);
    // A name or file size changed since Layout can alter the number of sectors. A longer extent
    // would run into the next structure, so the write stops here; directories before this one have
    // already been emitted.
    if (SectorsOf(extent.size()) != place.count) return ORV_E_INCONSISTENT;
    RETURN_IF_FAILED(emit(place.first, extent));
  }
  return S_OK;
}

Sector CIsoTreeWriter::MakeDescriptor(IsoTree tree, const VolumeNames& names,
                                      uint32_t volumeSectors,
                                      std::span<const uint8_t> applicationUse) const {
  const bool isJoliet = tree == IsoTree::kJoliet;
  const bool isXa = m_medium == IsoMedium::kCdXa;
  const PathTables& tables = m_pathTables[static_cast<size_t>(tree)];
  Sector sector = {};
  FieldWriter out(sector);
  // Writes a field of fixed width. ISO text is filled up with spaces. Joliet text is cut to whole
  // UCS-2 units, and the rest stays zero from the sector's initial state: a field of 37 bytes
  // holds 18 units and one zero byte.
  const auto text = [&](TextRef value, size_t bytes) {
    if (!isJoliet) {
      out.Text(value.ToNarrow(), bytes, ' ');
      return;
    }
    FieldWriter field(out.Take(bytes));
    CopyBigEndianUcs2(field, value.ToWide().substr(0, bytes / 2));
  };

  WriteDescriptorHeader(out, isJoliet ? kSupplementary : kPrimary);
  out.U8(0);                                                          // volume flags
  out.Text(isXa ? "CD-RTOS CD-BRIDGE" : "", 32, isJoliet ? 0 : ' ');  // system identifier
  text(isJoliet ? TextRef(names.wideVolume) : TextRef(names.volume), 32);
  out.Zeros(8)  // unused
      .Both32(volumeSectors)
      .Text(isJoliet ? kJolietLevel3Escape : "", 32)
      .Both16(1)             // volume set size
      .Both16(1)             // volume sequence number
      .Both16(kSectorBytes)  // logical block size
      .Both32(tables.bytes)
      .Le32(tables.lSector)
      .Le32(0)  // optional L path table
      .Be32(tables.mSector)
      .Be32(0);  // optional M path table
  // Holds the root's extent from Layout, which is where a reader enters the directory tree.
  WriteRootRecord(out, m_root, tree);
  text(isXa ? "" : "UNDEFINED", 128);  // volume set identifier
  text("", 3 * 128);                   // publisher, data preparer and application
  text(names.copyrightFile, 37);
  text("", 2 * 37);                 // abstract and bibliographic files
  MakeIsoDate17(out, m_root.date);  // creation
  MakeIsoDate17(out, m_root.date);  // modification
  MakeIsoDate17(out, {});           // expiration
  MakeIsoDate17(out, {});           // effective
  out.U8(1)                         // file structure version
      .U8(0)                        // reserved
      .Bytes(applicationUse);
  // This lies inside the application use field, which starts at 883, so it overwrites what
  // applicationUse has there from its byte 141 on.
  if (isXa) out.At(kXaSignatureOffset).Text("CD-XA001");
  return sector;
}

// Marks the end of the volume descriptors, so it belongs after the last of them. All bytes after
// the header stay zero.
Sector MakeVolumeDescriptorTerminator() {
  Sector sector = {};
  FieldWriter out(sector);
  WriteDescriptorHeader(out, kTerminator);
  return sector;
}

}  // namespace orvalt
