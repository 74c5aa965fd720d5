#pragma once

#include <vector>

#include "engine/io/block_mem_stream.h"
#include "engine/io/field_writer.h"

namespace orvalt {

/// Builds one IFO table. Counts, numbers and offsets go through the checked fields, so that a value
/// too large for the disc fails the table instead of being cut to its low bits.
class TableWriter : public FieldWriter {
 public:
  /// A count, two zero bytes and the end address: how most tables begin.
  static constexpr size_t kHeaderBytes = 8;

  /// `name` is the table's, for the log.
  explicit TableWriter(const char* name);
  TableWriter(const TableWriter&) = delete;
  TableWriter& operator=(const TableWriter&) = delete;

  /// `secondField` is zero in all tables but PTL_MAIT.
  void Header(size_t count, size_t secondField = 0);
  /// The address of the table's last byte, which Finish fills in.
  void EndAddress();
  /// The 32-bit offset of each part, for parts that follow this list in their order.
  template <class Part, class BytesOf>
  void Offsets(std::span<const Part> parts, BytesOf bytesOf) {
    size_t offset = Position() + parts.size() * sizeof(uint32_t);
    for (const Part& part : parts) {
      Be32(offset);
      offset += bytesOf(part);
    }
  }

  TableWriter& Checked8(size_t value) { return CheckedBits(value, 8).Put(value, 1); }
  TableWriter& Checked16(size_t value) { return CheckedBits(value, 16).Put(value, 2); }
  /// A number of one byte on DVD-Video and of two on HD DVD.
  TableWriter& CheckedNumber(size_t value, bool hd) {
    return hd ? Checked16(value) : Checked8(value);
  }
  /// Checks a value that shares its field with others; writes nothing.
  TableWriter& CheckedBits(size_t value, int bits);

  /// Both append the table to `out`; ORV_E_INCONSISTENT when a checked value did not fit.
  [[nodiscard]] HRESULT FinishUnpadded(CBlockMemStream& out);
  [[nodiscard]] HRESULT Finish(CBlockMemStream& out);

 private:
  TableWriter& Put(size_t value, int bytes);

  const char* m_name;
  std::vector<uint8_t> m_bytes;
  size_t m_endAddressAt = SIZE_MAX;
  HRESULT m_result = S_OK;
};

}  // namespace orvalt
