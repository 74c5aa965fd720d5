#pragma once

#include <algorithm>
#include <deque>
#include <optional>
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
  std::span<const uint8_t> Chunk() const { return Held().first(std::min(Filled(), ChunkBytes())); }
  bool HasData() const { return m_end > m_begin; }
  /// For the chunk, which has a time stamp only if a frame begins in it.
  PesHeader PacketHeader(uint32_t pts) const;
  uint32_t BitRate() const { return m_format.bitRate; }
  /// Whether the decoder's buffer has room for the chunk when it is sent at `ticks`. A frame leaves
  /// the buffer whole at its time; what left it before `ticks` is forgotten.
  bool FitsBuffer(double ticks, StdBuffer buffer);

  /// Moves on to the next chunk and its time.
  [[nodiscard]] HRESULT Refill();

  /// Where the chunk begins in the bytes read from the source.
  uint64_t ChunkOffset() const { return m_sourceBytes - (m_end - m_begin); }
  /// No chunk reaches past `offset`, where the next file of a source begins; none when nullopt.
  void EndChunksAt(std::optional<uint64_t> offset);
  std::optional<uint64_t> ChunksEnd() const { return m_chunksEnd; }
  /// Leaves out the bytes up to `offset`, at or before the end that EndChunksAt set, which begins a
  /// frame. The time stays as it is.
  [[nodiscard]] HRESULT SkipTo(uint64_t offset);
  /// The frames that begin in the chunk: where, and the time of the first.
  std::span<const size_t> FrameStarts() const { return m_frameStarts; }
  double ExactPts() const { return m_exactPts; }
  double FrameTicks() const;
  size_t FrameBytes() const { return m_format.FrameBytes(); }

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
  /// Those of the chunk, which may end early at the next file.
  size_t ChunkBytes() const;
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
  uint64_t m_sourceBytes = 0;  // read since the start
  std::optional<uint64_t> m_chunksEnd;

  uint32_t m_firstHeader = 0;
  MpegAudioHeader m_format;
  std::vector<size_t> m_frameStarts;  // of the frames that begin in the chunk
  size_t m_frameLeft = 0;             // bytes of a frame before them that begin the chunk
  size_t m_nextFrameLeft = 0;         // bytes of the chunk's last frame beyond it
  bool m_skippedPadding = false;      // before the chunk, of the frame that ended there
  bool m_nextSkippedPadding = false;

  /// A frame that has been sent and that the decoder still holds.
  struct SentFrame {
    uint64_t start;  // in the bytes sent
    double pts;
  };
  std::deque<SentFrame> m_sentFrames;
  uint64_t m_sentBytes = 0;
};

}  // namespace orvalt
