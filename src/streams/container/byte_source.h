#pragma once

#include <span>

#include "engine/com/progress.h"
#include "engine/com/result.h"
#include "orvalt/byte_stream.h"

namespace orvalt {

/// Delivers the payload of a container in order, whatever its outer form.
class CByteSource {
 public:
  CByteSource() = default;
  CByteSource(const CByteSource&) = delete;
  CByteSource& operator=(const CByteSource&) = delete;
  virtual ~CByteSource() = default;

  /// Reads less than `buffer` holds only at the end of the data or on failure.
  [[nodiscard]] virtual HRESULT Read(std::span<uint8_t> buffer, size_t* read) = 0;
  [[nodiscard]] virtual HRESULT Rewind() = 0;
  /// The percentage delivered, leaving out `unused` bytes that the caller has only read ahead.
  virtual uint32_t GetProgress(size_t unused) const = 0;
  virtual bool IsCdxa() const { return false; }
};

/// The bytes of a stream as they are. It keeps its own position, so the stream may be shared.
class StreamSource : public CByteSource {
 public:
  [[nodiscard]] HRESULT Attach(IByteStream& stream);
  void Close();

  HRESULT Read(std::span<uint8_t> buffer, size_t* read) override;
  HRESULT Rewind() override;
  uint32_t GetProgress(size_t unused) const override;

 protected:
  ComPtr<IByteStream> m_stream;
  uint64_t m_offset = 0;
  uint64_t m_size = 0;
};

/// Several files read as one.
class CFileListSource final : public StreamSource {
 public:
  /// `count` names, each ended by its NUL.
  [[nodiscard]] HRESULT Open(const char* names, int count);
};

}  // namespace orvalt
