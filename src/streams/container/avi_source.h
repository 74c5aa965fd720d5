#pragma once

#include <vector>

#include "streams/container/byte_source.h"

namespace orvalt {

/// The video of an AVI file that holds one MPEG elementary stream in a single "00dc" chunk for each
/// RIFF segment, as editing systems with the handler "MMES" write it.
class CAviSource final : public CByteSource {
 public:
  /// ORV_E_FORMAT for any other kind of file, ORV_E_READ for an empty one.
  [[nodiscard]] HRESULT Open(IByteStream& stream);

  HRESULT Read(std::span<uint8_t> buffer, size_t* read) override;
  HRESULT Rewind() override;
  uint32_t GetProgress(size_t unused) const override;

 private:
  struct Chunk {
    uint64_t offset;  // of its data in the stream
    uint64_t size;
  };

  /// ORV_E_FORMAT when the stream ends first.
  [[nodiscard]] HRESULT ReadHeader(uint64_t offset, std::span<uint8_t> header);
  [[nodiscard]] HRESULT FindMoviList(uint64_t* offset);
  /// Adds the first video chunk between the two offsets.
  [[nodiscard]] HRESULT AddVideoChunk(uint64_t offset, uint64_t end);
  [[nodiscard]] HRESULT AddExtensionSegments(uint64_t offset, uint64_t end);

  ComPtr<IByteStream> m_stream;
  std::vector<Chunk> m_chunks;
  uint64_t m_total = 0;     // bytes in all chunks
  uint64_t m_position = 0;  // bytes delivered
  size_t m_chunk = 0;
  uint64_t m_chunkPosition = 0;
};

}  // namespace orvalt
