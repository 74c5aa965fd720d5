/*
 * Collects a table's fields in a byte vector of its own and hands them to the stream at the end,
 * unless a checked value did not fit.
 */
#include "dvd/ifo/table_writer.h"

#include "engine/log/auth_log.h"

namespace orvalt {

TableWriter::TableWriter(const char* name) : FieldWriter({}), m_name(name) {
  // The base starts empty because m_bytes, a member, does not exist yet while the base is built.
  FieldWriter::operator=(Appending(m_bytes));
}

void TableWriter::Header(size_t count, size_t secondField) {
  Checked16(count).Checked16(secondField).EndAddress();
}

void TableWriter::EndAddress() {
  m_endAddressAt = Position();
  Be32(0);
}

TableWriter& TableWriter::CheckedBits(size_t value, int bits) {
  if (value >> bits != 0 && SUCCEEDED(m_result)) {
    m_result = Fail(ORV_E_INCONSISTENT, "*Error: %s value %u does not fit its field of %d bits\n",
                    m_name, static_cast<unsigned>(value), bits);
  }
  return *this;
}

TableWriter& TableWriter::Put(size_t value, int bytes) {
  WriteBigEndian(static_cast<uint32_t>(value), Take(bytes).data(), bytes);
  return *this;
}

HRESULT TableWriter::FinishUnpadded(CBlockMemStream& out) {
  RETURN_IF_FAILED(m_result);
  // Filled in only now that the size is known: 20 bytes give 19. SIZE_MAX means that no field was
  // reserved.
  if (m_endAddressAt != SIZE_MAX) At(m_endAddressAt).Be32(m_bytes.size() - 1);
  return out.Write(m_bytes);
}

HRESULT TableWriter::Finish(CBlockMemStream& out) {
  RETURN_IF_FAILED(FinishUnpadded(out));
  return out.PadToBlock();
}

}  // namespace orvalt
