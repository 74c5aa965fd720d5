#pragma once

#include <algorithm>
#include <deque>
#include <vector>

#include "disc/vcd/vcd_format.h"
#include "engine/io/buffers.h"
#include "streams/audio/mpeg_audio.h"

namespace orvalt {

/// Cuts MPEG-1 Layer II audio into the payloads of packs, and keeps the time of the first frame
/// that begins in each. Tracks and menus supply the bytes in their own ways.
class AudioChunks {
 public:
  virtual ~AudioChunks() = default;

  /// Empty before the start and after the end.
  std::span<const uint8_t> Chunk() const { return Held().first(std::min(Filled(), m_chunkBytes)); }
  bool HasData() const { return m_end > m_begin; }
  /// For the chunk, which has a time stamp only if a frame begins in it.
  PesHeader PacketHeader(uint32_t pts) const;
  uint32_t BitRate() const { return m_format.bitRate; }
  /// Whether the decoder's buffer has room for the chunk when it is sent at `ticks`. A frame leaves
  /// the buffer whole at its time; what left it before `ticks` is forgotten.
  bool FitsBuffer(double ticks, StdBuffer buffer);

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
  /// The source is read in large pieces, each to this offset, a page boundary, where the system
  /// copies quickly; what is still held goes just before it.
  static constexpr size_t kReadOffset = kPageBytes;
  static constexpr size_t kReadBytes = 256 * 1024;

  std::span<const uint8_t> Held() const { return {m_buffer.data() + m_begin, m_end - m_begin}; }
  /// The chunk and the bytes that it looks ahead to.
  size_t Filled() const { return std::min(m_end - m_begin, m_chunkBytes + kLookAheadBytes); }
  /// Drops `count` bytes, and reads more unless a chunk and its look-ahead are still held.
  [[nodiscard]] HRESULT Advance(size_t count);
  uint32_t WordAt(size_t offset) const;
  void CountFrames();

  const char* m_logName;
  IoVector<uint8_t> m_buffer;
  size_t m_begin = 0;  // of the bytes held, from the chunk on
  size_t m_end = 0;
  bool m_sourceEnded = false;
  size_t m_chunkBytes = 0;

  uint32_t m_firstHeader = 0;
  MpegAudioHeader m_format;
  std::vector<size_t> m_frameStarts;  // of the frames that begin in the chunk
  size_t m_frameLeft = 0;             // bytes of the current frame beyond the chunk
  bool m_skippedPadding = false;

  /// A frame that has been sent and that the decoder still holds.
  struct SentFrame {
    uint64_t start;  // in the bytes sent
    double pts;
  };
  std::deque<SentFrame> m_sentFrames;
  uint64_t m_sentBytes = 0;
};

}  // namespace orvalt
