/*
 * Turns directories of the disc tree into the bytes of directory extents and path tables, for ISO
 * and Joliet names alike. Both kinds of record take their names from WriteIdentifier and their
 * sectors from the tree, so the bytes are final only once directories and files have been placed.
 * Their lengths do not depend on those sectors, which lets a caller measure a structure before it
 * is placed. MakePathTable also writes to the tree: it numbers the directories.
 */
#include "disc/iso9660/iso_records.h"

#include <array>

#include "engine/io/format.h"

namespace orvalt {
namespace {

constexpr size_t kMaxRecordBytes = 255;
constexpr size_t kBytesBeforeIdentifier = 33;
constexpr size_t kCopyManagementBytes = 6;
constexpr uint8_t kDirectoryFlag = 0x02;
constexpr uint8_t kMultiExtentFlag = 0x80;

/// ECMA-119 (9.1.4, 9.1.6) records a file of 4 GiB or more in several directory records of the
/// same name, one for each extent; all but the last are of whole sectors and have the flag above.
constexpr uint64_t kMaxExtentBytes = UINT32_MAX / kSectorBytes * kSectorBytes;

// CD-ROM XA attributes: the kind of the item and who may read or execute it.
constexpr uint16_t kXaDirectory = 0x8D55;
constexpr uint16_t kXaForm2File = 0x1111;
constexpr uint16_t kXaForm1File = 0x0911;

/// How a record names its item.
enum class Identifier { kSelf, kParent, kName };

// ISO 9660 counts the offset from UTC in steps of 15 minutes: 60 gives 4, and -300 gives -20,
// which is the byte 0xEC.
int QuarterHours(const DiscFileTime& date) { return date.utcOffsetMinutes / 15; }

void MakeIsoDate7(FieldWriter& out, const DiscFileTime& date) {
  // The year has one byte, counted from 1900: 2024 is stored as 124, and 2155 is the last that
  // fits.
  out.U8(date.year - 1900).U8(date.month).U8(date.day);
  out.U8(date.hour).U8(date.minute).U8(date.second).U8(QuarterHours(date));
}

/// Gives the length, to which a zero byte is added when the identifier ends at an odd position.
size_t WriteIdentifier(FieldWriter& out, const CDiscEntry& entry, IsoTree tree, Identifier kind) {
  const size_t start = out.Position();
  if (kind != Identifier::kName) {
    out.U8(kind == Identifier::kSelf ? 0 : 1);
  } else if (tree == IsoTree::kIso) {
    out.Text(entry.IsoName());
    if (!entry.Directory()) out.Text(";1");
  } else {
    CopyBigEndianUcs2(out, entry.JolietName());
    if (!entry.Directory()) CopyBigEndianUcs2(out, ORVALT_WIDE(";1"));
  }
  const size_t length = out.Position() - start;
  // The padding depends on the position in the whole output, so a record must start at an even
  // one. In a directory record the identifier starts at 33: 7 bytes end at 40 and need no padding,
  // 8 end at 41 and get one byte. The length above leaves the padding out, as the record's length
  // field requires.
  out.Zeros(out.Position() % 2);
  return length;
}

void WriteXaField(FieldWriter& out, const CDiscEntry& entry) {
  const uint16_t fileAttributes = entry.isForm2 ? kXaForm2File : kXaForm1File;
  out.Be16(0)   // owner group
      .Be16(0)  // owner user
      .Be16(entry.Directory() ? kXaDirectory : fileAttributes)
      .Text("XA")
      .U8(entry.xaFileNumber)
      .Zeros(5);  // reserved
}

/// One extent of an item's data.
struct Extent {
  uint64_t firstSector = 0;
  uint64_t bytes = 0;
  bool isLast = true;
};

std::vector<Extent> ExtentsOf(const CDiscEntry& entry, IsoTree tree) {
  if (entry.Directory()) {
    const SectorRun extent = ExtentOf(*entry.Directory(), tree);
    return {{extent.first, uint64_t{extent.count} * kSectorBytes}};
  }
  std::vector<Extent> extents;
  uint64_t firstSector = entry.startSector;
  uint64_t left = entry.size;
  // The body runs once even for an empty file, which thus still gets a record. With sectors of
  // 2048 bytes, a file of 5 GiB gives an extent of 4294965248 bytes and, 2097151 sectors later,
  // the last one of 1073743872.
  do {
    const uint64_t bytes = std::min(left, kMaxExtentBytes);
    left -= bytes;
    extents.push_back({firstSector, bytes, left == 0});
    firstSector += bytes / kSectorBytes;
  } while (left > 0);
  return extents;
}

class DirRecord {
 public:
  /// Without a medium the record ends after its identifier.
  DirRecord(const CDiscEntry& entry, const Extent& extent, IsoTree tree, Identifier kind,
            std::optional<IsoMedium> medium) {
    FieldWriter out(m_bytes);
    // Reserved here and filled in at the end, when the length is known. The reference stays good
    // because m_bytes is a fixed array; Bytes() reads the same byte to find the record's end.
    uint8_t& recordLength = out.Take(1)[0];
    out.U8(0);  // length of the extended attribute record
    out.Both32(extent.firstSector).Both32(extent.bytes);
    MakeIsoDate7(out, entry.date);
    out.U8((entry.Directory() ? kDirectoryFlag : 0) | (extent.isLast ? 0 : kMultiExtentFlag))
        .U8(0)       // file unit size
        .U8(0)       // interleave gap
        .Both16(1);  // volume sequence number
    uint8_t& identifierLength = out.Take(1)[0];
    identifierLength = static_cast<uint8_t>(WriteIdentifier(out, entry, tree, kind));
    // An empty medium equals neither value, so the root record of a volume descriptor gets no
    // suffix.
    if (medium == IsoMedium::kCdXa) WriteXaField(out, entry);
    if (medium == IsoMedium::kDvd) out.Zeros(kCopyManagementBytes);
    recordLength = static_cast<uint8_t>(out.Position());
  }

  std::span<const uint8_t> Bytes() const { return std::span(m_bytes).first(m_bytes[0]); }

 private:
  std::array<uint8_t, kMaxRecordBytes> m_bytes = {};
};

}  // namespace

bool FitsDvdDirRecord(const CDiscEntry& file, IsoTree tree) {
  // A growing buffer, since the name to be measured may be longer than a record can hold.
  std::vector<uint8_t> identifier;
  FieldWriter out = FieldWriter::Appending(identifier);
  const size_t identifierBytes = WriteIdentifier(out, file, tree, Identifier::kName);
  // The identifier starts at 0 here and not at 33, so its own padding is not the record's; the
  // length is rounded anew. The limit is 215 bytes: 33 + 215 + 6 = 254, while 216 bytes give 250 +
  // 6 = 256. The ";1" of a file counts towards it.
  return RoundUp(kBytesBeforeIdentifier + identifierBytes, 2) + kCopyManagementBytes <=
         kMaxRecordBytes;
}

std::vector<uint8_t> MakeDirExtent(const CDiscDirectory& directory, IsoTree tree,
                                   IsoMedium medium) {
  std::vector<uint8_t> extent;
  FieldWriter out = FieldWriter::Appending(extent);
  const auto restOfSector = [&] { return RoundUp(extent.size(), kSectorBytes) - extent.size(); };
  const auto add = [&](const CDiscEntry& entry, Identifier kind) {
    for (const Extent& part : ExtentsOf(entry, tree)) {
      const DirRecord record(entry, part, tree, kind, medium);
      // With sectors of 2048 bytes, a record of 60 bytes at position 2000 finds 48 left, so zeros
      // fill them and it starts at 2048. At a sector boundary the rest is 0, and nothing is added
      // before the record.
      if (record.Bytes().size() > restOfSector()) out.Zeros(restOfSector());
      out.Bytes(record.Bytes());
    }
  };
  add(directory.Owner(), Identifier::kSelf);
  add(directory.Owner().ParentEntry(), Identifier::kParent);
  for (const auto& entry : directory.Entries()) add(*entry, Identifier::kName);
  out.Zeros(restOfSector());
  return extent;
}

std::vector<uint8_t> MakePathTable(std::span<CDiscDirectory* const> directories, IsoTree tree,
                                   ByteOrder order) {
  std::vector<uint8_t> table;
  FieldWriter out = FieldWriter::Appending(table);
  uint32_t count = 0;
  for (CDiscDirectory* directory : directories) {
    // A parent's number is read below when its children are written, so parents must come earlier
    // in the span. The numbers last until the next call, which may give others for another order.
    directory->number = ++count;
    const CDiscEntry& entry = directory->Owner();
    const uint32_t firstSector = ExtentOf(*directory, tree).first;
    const uint32_t parentNumber = entry.ParentEntry().Directory()->number;

    // A position and not a reference, because the vector may move its bytes as it grows.
    const size_t identifierLengthAt = out.Position();
    out.Skip(1).U8(0);  // length of the extended attribute record
    if (order == ByteOrder::kLittleEndian) {
      out.Le32(firstSector).Le16(parentNumber);
    } else {
      out.Be32(firstSector).Be16(parentNumber);
    }
    const size_t length =
        WriteIdentifier(out, entry, tree, entry.Parent() ? Identifier::kName : Identifier::kSelf);
    table[identifierLengthAt] = static_cast<uint8_t>(length);
  }
  return table;
}

void WriteRootRecord(FieldWriter& out, const CDiscEntry& root, IsoTree tree) {
  // A directory has exactly one extent. With the one-byte identifier the record has 33 + 1 bytes.
  out.Bytes(DirRecord(root, ExtentsOf(root, tree).front(), tree, Identifier::kSelf, std::nullopt)
                .Bytes());
}

void MakeIsoDate17(FieldWriter& out, const DiscFileTime& date) {
  // The last two digits are hundredths of a second: 5 March 2024, 06:07:08 gives 2024030506070800.
  const std::string digits = Format("%04d%02d%02d%02d%02d%02d00", date.year, date.month, date.day,
                                    date.hour, date.minute, date.second);
  out.Text(digits, 16).U8(QuarterHours(date));
}

void CopyBigEndianUcs2(FieldWriter& out, WideStringView text) {
  for (const WCHAR unit : text) out.Be16(unit);
}

}  // namespace orvalt
