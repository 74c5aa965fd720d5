/*
 * Builds the VTI in memory as one header sector, the attribute table and the EVOB table, and
 * writes it with its backup. EVOB entries refer to their attributes by number, so the distinct
 * records are gathered first and only looked up again when the entries are written. The header
 * comes last because it holds the file's size and the sector of the EVOB table.
 */
#include "dvd/ifo/vti_writer.h"

#include <algorithm>

#include "dvd/ifo/hd_files.h"
#include "engine/io/field_writer.h"

namespace orvalt {
namespace {

constexpr size_t kTableHeadBytes = 8;
constexpr size_t kEvobEntryBytes = 320;

// The kind of an EVOB, and the flag beside it.
constexpr uint16_t kStandardEvob = 0x1000;
constexpr uint16_t kAdvancedEvob = 0x2000;
constexpr uint16_t kSeamless = 0x0080;

/// The distinct attribute records, in the order of their first use.
class AttributeTable {
 public:
  /// From 1.
  size_t NumberOf(const EvobAttributeRecord& record) {
    // A record that is not found gives the index one past the end, which is where it is then
    // added. Records A, B, A get the numbers 1, 2, 1.
    const size_t index = std::ranges::find(m_records, record) - m_records.begin();
    if (index == m_records.size()) m_records.push_back(record);
    return index + 1;
  }
  const std::vector<EvobAttributeRecord>& Records() const { return m_records; }

 private:
  std::vector<EvobAttributeRecord> m_records;
};

/// What follows the count in both tables: the offset of the last byte, and that of each entry.
void WriteOffsets(FieldWriter& out, size_t count, size_t entryBytes) {
  // Offsets count from the start of the table, whose first 4 bytes the caller has written. Three
  // entries of 320 bytes start at 8 + 12 = 20, and the last byte is 20 + 960 - 1 = 979.
  const size_t firstEntry = kTableHeadBytes + 4 * count;
  out.Be32(firstEntry + count * entryBytes - 1);
  for (size_t i = 0; i < count; ++i) out.Be32(firstEntry + i * entryBytes);
}

void WriteEvobEntry(FieldWriter& table, const VtiEntry& evob, uint16_t kind, size_t number,
                    size_t attributeNumber) {
  // Take moves the table on by a whole entry, so the next one starts 320 bytes later although the
  // fields here use fewer.
  FieldWriter(table.Take(kEvobEntryBytes))
      .Be16(kind | (evob.seamless ? kSeamless : 0))
      .Text(evob.fileName, kMaxEvobFileNameBytes + 1)
      .Be32(evob.firstSector)
      .Be32(attributeNumber)
      .Be32(evob.startPts)
      .Be32(evob.endPts)
      .Be32(evob.sectorCount)
      .Be16(number)
      .Zeros(10)
      .Fill(12, 0xFF);  // not used
}

void WriteHeader(std::span<uint8_t> file, size_t evobTableSector) {
  constexpr size_t kLastSectorOffset = 28;
  constexpr size_t kHeaderEndOffset = 128;
  constexpr size_t kTableSectorsOffset = 184;
  FieldWriter out(file);
  out.Text("ADVANCED-VTS");
  out.At(kLastSectorOffset)
      .Be32(file.size() / kSectorBytes - 1)
      .Be16(kHdDvdVersion)
      .Be32(2);  // category: advanced content
  out.At(kHeaderEndOffset).Be32(1023);
  out.At(kTableSectorsOffset).Be32(1).Be32(evobTableSector);
}

}  // namespace

HRESULT WriteVti(const FolderPath& root, std::span<const VtiEntry> standardContent,
                 std::span<const VtiEntry> advancedContent) {
  const size_t evobCount = standardContent.size() + advancedContent.size();
  // The numbers run on through both lists and have 16 bits in an entry, so the limit is on the
  // sum.
  if (evobCount > UINT16_MAX) return ORV_E_INCONSISTENT;
  AttributeTable attributes;
  // Advanced content gets the lowest attribute numbers, although its EVOBs come second in the EVOB
  // table.
  for (const VtiEntry& evob : advancedContent) attributes.NumberOf(evob.attributes);
  for (const VtiEntry& evob : standardContent) attributes.NumberOf(evob.attributes);

  // Sector 0 stays zero until WriteHeader fills it, so the attribute table starts at sector 1, as
  // the header says.
  std::vector<uint8_t> file(kSectorBytes);
  FieldWriter attributeTable = FieldWriter::Appending(file);
  attributeTable.Be16(attributes.Records().size()).Zeros(2);
  WriteOffsets(attributeTable, attributes.Records().size(), sizeof(EvobAttributeRecord));
  for (const EvobAttributeRecord& record : attributes.Records()) attributeTable.Bytes(record);
  const size_t evobTableSector = PadToSector(file);

  FieldWriter evobTable = FieldWriter::Appending(file);
  WriteOffsets(evobTable.Be32(evobCount), evobCount, kEvobEntryBytes);
  size_t number = 0;
  for (const VtiEntry& evob : standardContent) {
    WriteEvobEntry(evobTable, evob, kStandardEvob, ++number, attributes.NumberOf(evob.attributes));
  }
  for (const VtiEntry& evob : advancedContent) {
    WriteEvobEntry(evobTable, evob, kAdvancedEvob, ++number, attributes.NumberOf(evob.attributes));
  }
  PadToSector(file);

  // The span that this takes is good only while the vector does not grow, and the size must be a
  // whole number of sectors by now.
  WriteHeader(file, evobTableSector);
  return WriteWithBackup(root, kVtiBaseName, ".VTI", file);
}

}  // namespace orvalt
