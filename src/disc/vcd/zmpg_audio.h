#pragma once

#include "disc/vcd/audio_chunks.h"
#include "engine/io/file_handle.h"

namespace orvalt {

/// The audio file of a menu, as the payloads of its segment's audio packs.
class CZmpgAudio final : public AudioChunks {
 public:
  CZmpgAudio() : AudioChunks("CZmpgAudio") {}

  [[nodiscard]] HRESULT Open(const char* path, size_t chunkBytes, uint32_t startPts);
  /// Starts the file again; the time runs on.
  [[nodiscard]] HRESULT Rewind();

  uint64_t ChunkCount() const { return m_chunkCount; }
  int64_t Pts() const;
  /// Whether the chunk should be sent at this time, and fits the decoder's buffer.
  bool IsDue(int64_t scr);

 private:
  HRESULT ReadSource(std::span<uint8_t> buffer, size_t* read) override {
    return m_file.Read(buffer, read);
  }

  CFileHandle m_file;
  size_t m_chunkSize = 0;
  uint64_t m_chunkCount = 0;
};

}  // namespace orvalt
