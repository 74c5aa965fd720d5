#pragma once

#include "disc/vcd/vcd_format.h"
#include "streams/audio/mpeg_audio.h"

namespace orvalt {

/// Cuts MPEG-1 Layer II audio into the payloads of packs, and keeps the time of the first frame
/// that begins in each. Tracks and menus supply the bytes in their own ways.
class AudioChunks {
 public:
  virtual ~AudioChunks() = default;

  /// Empty before the start and after the end.
  std::span<const uint8_t> Chunk() const {
    return std::span(m_buffer).first(std::min(m_filled, m_chunkBytes));
  }
  bool HasData() const { return m_filled > 0; }
  /// For the chunk, which has a time stamp only if a frame begins in it.
  PesHeader PacketHeader(uint32_t pts) const;
  uint32_t BitRate() const { return m_format.bitRate; }

  /// Moves on to the next chunk and its time.
  [[nodiscard]] HRESULT Refill();

 protected:
  explicit AudioChunks(const char* logName) : m_logName(logName) {}

  /// Reads less than `buffer` holds only at the end.
  [[nodiscard]] virtual HRESULT ReadSource(std::span<uint8_t> buffer, size_t* read) = 0;
  /// Reads the first chunk, from the first frame header on. The time stays as it is.
  [[nodiscard]] HRESULT Start(size_t chunkBytes);

  double m_exactPts = 0;

 private:
  /// A header may begin in the last byte of a chunk.
  static constexpr size_t kLookAheadBytes = MpegAudioHeader::kBytes - 1;

  /// Drops `count` bytes and reads as many.
  [[nodiscard]] HRESULT Advance(size_t count);
  uint32_t WordAt(size_t offset) const;
  void CountFrames();

  const char* m_logName;
  std::array<uint8_t, kCdPackBytes> m_buffer = {};
  size_t m_chunkBytes = 0;
  size_t m_filled = 0;

  uint32_t m_firstHeader = 0;
  MpegAudioHeader m_format;
  uint32_t m_frames = 0;   // that begin in the chunk
  size_t m_frameLeft = 0;  // bytes of the current frame beyond the chunk
  bool m_skippedPadding = false;
};

}  // namespace orvalt
