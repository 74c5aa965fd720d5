/*
 * Buffers coded audio from a source and hands it out chunk by chunk, noting where frames begin in
 * each. Start has to succeed first; after that Refill books the current chunk as sent, drops its
 * bytes and looks at the next, while EndChunksAt and SkipTo adjust the chunk in hand. Positions in
 * m_frameStarts count from m_begin, so CountFrames must run again whenever m_begin moves or the
 * chunk's length changes.
 */
#include "disc/vcd/audio_chunks.h"

#include <cstring>

#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

/// The one sampling rate at which a frame is not a whole number of bytes, so that some are padded.
constexpr uint32_t kPaddedSampleRate = 44100;

}  // namespace

HRESULT AudioChunks::Start(size_t chunkBytes) {
  m_chunkBytes = chunkBytes;
  m_buffer.resize(kReadOffset + kReadBytes);
  m_begin = m_end = kReadOffset;
  m_sourceEnded = false;
  m_frameLeft = 0;
  m_skippedPadding = false;
  m_sourceBytes = 0;
  m_chunksEnd.reset();
  RETURN_IF_FAILED(Advance(0));

  size_t start = 0;
  while (start + kLookAheadBytes < Filled() && !MpegAudioHeader::HasSync(WordAt(start))) ++start;
  // Filled stops at one chunk and its look-ahead, so a source whose first sync lies beyond the
  // first chunk is refused.
  if (start + kLookAheadBytes >= Filled()) return ORV_E_AUDIO_UNUSABLE;
  m_firstHeader = WordAt(start);
  m_format = MpegAudioHeader::Parse(m_firstHeader);
  if (m_format.layer != 2 || !m_format.IsValid()) return ORV_E_AUDIO_UNUSABLE;

  if (start > 0) RETURN_IF_FAILED(Advance(start));
  CountFrames();
  return S_OK;
}

PesHeader AudioChunks::PacketHeader(uint32_t pts) const {
  if (m_frameStarts.empty()) return {.streamId = kFirstAudioStreamId};
  return {.streamId = kFirstAudioStreamId, .pts = pts, .buffer = kCdAudioBuffer};
}

bool AudioChunks::FitsBuffer(double ticks, StdBuffer buffer) {
  while (!m_sentFrames.empty() && m_sentFrames.front().pts <= ticks) m_sentFrames.pop_front();
  // What is held runs from the oldest frame not yet played to the last byte sent: with 10000 bytes
  // sent and that frame starting at 7500, 2500 are held.
  const uint64_t held =
      m_sentBytes - (m_sentFrames.empty() ? m_sentBytes : m_sentFrames.front().start);
  return held + Chunk().size() <= buffer.Bytes();
}

double AudioChunks::FrameTicks() const {
  return double{MpegAudioHeader::kSamplesPerFrame} * kTicksPerSecond / m_format.sampleRate;
}

size_t AudioChunks::ChunkBytes() const {
  if (!m_chunksEnd || *m_chunksEnd <= ChunkOffset()) return m_chunkBytes;
  return static_cast<size_t>(std::min<uint64_t>(m_chunkBytes, *m_chunksEnd - ChunkOffset()));
}

void AudioChunks::EndChunksAt(std::optional<uint64_t> offset) {
  if (offset == m_chunksEnd) return;
  m_chunksEnd = offset;
  CountFrames();
}

HRESULT AudioChunks::SkipTo(uint64_t offset) {
  RETURN_IF_FAILED(Advance(static_cast<size_t>(offset - ChunkOffset())));
  m_frameLeft = 0;
  m_skippedPadding = false;
  CountFrames();
  return S_OK;
}

// The sent frames and the time are booked from m_frameStarts and Chunk(), so this must come before
// Advance replaces the chunk.
HRESULT AudioChunks::Refill() {
  const double frameTicks = FrameTicks();
  for (size_t frame = 0; frame < m_frameStarts.size(); ++frame) {
    m_sentFrames.push_back(
        {m_sentBytes + m_frameStarts[frame], m_exactPts + static_cast<double>(frame) * frameTicks});
  }
  m_sentBytes += Chunk().size();
  m_exactPts += static_cast<double>(m_frameStarts.size()) * frameTicks;
  m_frameLeft = m_nextFrameLeft;
  m_skippedPadding = m_nextSkippedPadding;
  if (Filled() <= ChunkBytes()) {
    m_begin = m_end;
  } else {
    RETURN_IF_FAILED(Advance(ChunkBytes()));
  }
  // A file begins with a frame of its own.
  if (m_chunksEnd == ChunkOffset()) {
    m_frameLeft = 0;
    m_skippedPadding = false;
  }
  CountFrames();
  return S_OK;
}

HRESULT AudioChunks::Advance(size_t count) {
  m_begin += count;
  const size_t held = m_end - m_begin;
  if (m_sourceEnded || held >= m_chunkBytes + kLookAheadBytes) return S_OK;
  // The held bytes, fewer than a chunk and its look-ahead, move to just before kReadOffset, so
  // that the new ones join on without a gap.
  std::memmove(m_buffer.data() + kReadOffset - held, m_buffer.data() + m_begin, held);
  m_begin = kReadOffset - held;
  const auto room = std::span(m_buffer).subspan(kReadOffset);
  size_t read = 0;
  RETURN_IF_FAILED(ReadSource(room, &read));
  m_sourceBytes += read;
  m_end = kReadOffset + read;
  m_sourceEnded = read < room.size();
  return S_OK;
}

uint32_t AudioChunks::WordAt(size_t offset) const {
  return ReadBigEndian(&m_buffer[m_begin + offset], MpegAudioHeader::kBytes);
}

// Steps from frame to frame, starting after the rest of an earlier one. With chunks of 2000 bytes
// and frames of 800, frames begin at 0, 800 and 1600, and 400 bytes are left for the next chunk.
// Only the m_next fields carry the outcome, so a chunk can be counted again.
void AudioChunks::CountFrames() {
  m_frameStarts.clear();
  const size_t end = std::min(Filled() - std::min(Filled(), kLookAheadBytes), ChunkBytes());
  size_t position = m_frameLeft;
  bool skippedPadding = m_skippedPadding;
  while (position < end) {
    if (!MpegAudioHeader::SameStream(WordAt(position), m_firstHeader)) {
      // One byte at most is passed over as padding. The flag goes along to the next chunk, because
      // that byte may be the last of this one.
      if (m_format.sampleRate == kPaddedSampleRate && !skippedPadding) {
        skippedPadding = true;
        ++position;
        continue;
      }
      g_authLog.PrintfTimed("%s: audio frame error", m_logName);
    }
    skippedPadding = false;
    m_frameStarts.push_back(position);
    position += m_format.FrameBytes();
  }
  m_nextFrameLeft = position - end;
  m_nextSkippedPadding = skippedPadding;
}

}  // namespace orvalt
