/*
 * Lays out an information file in whole sectors and writes it twice under two extensions. First
 * add the tables, which settles their sectors and the total size; then fill in the head, which
 * records that size; then write. The tables are held by pointer and read at write time, so they
 * must stay alive and unchanged from Add to the last write.
 */
#include "dvd/ifo/ifo_file.h"

#include "engine/io/file_handle.h"
#include "engine/io/format.h"
#include "engine/io/path.h"
#include "mux/vob/vob_mux_sink.h"

namespace orvalt {
namespace {

// Title set 3 gives "VTS_03_0" on DVD. On HD DVD it gives "HVI00301" with serial names and
// "HV003I01" without.
std::string StemOf(const DiscOutput& output, uint32_t vtsNumber) {
  if (!output.hd) return vtsNumber == 0 ? "VIDEO_TS" : Format("VTS_%02u_0", vtsNumber);
  return Format(output.disc.serialNames ? "HVI%03u01" : "HV%03uI01", vtsNumber);
}

}  // namespace

// Keeps a reference to `output`, which must outlive this object. The sector count is derived from
// m_head, so m_head must stay declared before m_usedSectors.
IfoFile::IfoFile(const DiscOutput& output, size_t headBytes)
    : m_output(output),
      m_head(RoundUp(headBytes, kSectorBytes)),
      m_usedSectors(m_head.size() / kSectorBytes) {}

// The order of the calls is the order in the file. After a head of two sectors, a table of three
// blocks gets sector 2 and the next one sector 5.
uint32_t IfoFile::Add(const CBlockMemStream& table) {
  if (table.Length() == 0) return 0;
  m_tables.push_back(&table);
  const uint32_t sector = m_usedSectors;
  m_usedSectors += table.BlockCount();
  return sector;
}

// With a layer split the size is rounded up to whole ECC blocks: for blocks of 16 sectors, 20 used
// sectors become 32.
uint32_t IfoFile::Sectors() const {
  return m_output.disc.splitMode != SplitMode::kNone
             ? RoundUp(m_usedSectors, EccBlockSectors(m_output.hd))
             : m_usedSectors;
}

// Call it after the last Add, because the sizes written here depend on the tables. With 20 sectors
// in this file and 1000 in the VOB files, the last sector of the set is 2 * 20 + 1000 - 1 = 1039.
FieldWriter IfoFile::BeginHead(std::string_view identifier, uint32_t vobSectors) {
  FieldWriter mat(m_head);
  mat.Text(identifier)
      .Be32(2 * Sectors() + vobSectors - 1)  // last sector of the set
      .Zeros(12)
      .Be32(Sectors() - 1)               // last sector of the information, the padding included
      .Be16(m_output.hd ? 0x10 : 0x11);  // version
  return mat;
}

HRESULT IfoFile::WriteIfoAndBup(uint32_t vtsNumber) const {
  const std::string stem = m_output.DiscFolder().Join(StemOf(m_output, vtsNumber));
  RETURN_IF_FAILED(WriteCopy(stem + ".IFO"));
  return WriteCopy(stem + ".BUP");
}

HRESULT IfoFile::WriteCopy(const std::string& path) const {
  CFileHandle file;
  RETURN_IF_FAILED(file.Create(path));
  RETURN_IF_FAILED(file.Write(m_head));
  for (const CBlockMemStream* table : m_tables) RETURN_IF_FAILED(file.Write(table->Bytes()));
  // Fills the gap between the tables and the size promised in the head; without a split this is
  // zero bytes.
  RETURN_IF_FAILED(file.WriteZeros(uint64_t{Sectors() - m_usedSectors} * kSectorBytes));
  return file.Close();
}

}  // namespace orvalt
