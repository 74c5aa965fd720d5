#pragma once

#include <vector>

#include "engine/io/field_reader.h"
#include "engine/io/file_handle.h"

namespace orvalt {

/// A navigation file whose tables point at each other and cannot be trusted. A table that lies past
/// the end of the file fails its reader; only a fault of the system is a failure code.
class TableFile {
 public:
  [[nodiscard]] HRESULT Open(PathRef path) { return m_file.Open(path); }

  /// `fields` is valid until the next read.
  [[nodiscard]] HRESULT Read(uint64_t offset, size_t bytes, FieldReader* fields) {
    m_bytes.resize(bytes);
    size_t read = 0;
    RETURN_IF_FAILED(m_file.Seek(offset));
    RETURN_IF_FAILED(m_file.Read(m_bytes, &read));
    *fields = FieldReader(std::span(m_bytes).first(read == bytes ? bytes : 0));
    return S_OK;
  }

 private:
  CFileHandle m_file;
  std::vector<uint8_t> m_bytes;
};

}  // namespace orvalt
