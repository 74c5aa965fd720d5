/*
 * Presents the MPEG video inside an AVI file as one continuous stream. Open checks the headers,
 * then records the offset and size of one video chunk from the first "movi" list and one from each
 * "AVIX" segment that begins with such a list. Read joins these chunks end to end, with m_chunk
 * and m_chunkPosition as its cursor. The stream is kept by pointer and must outlive its use here.
 */
#include "streams/container/avi_source.h"

#include <array>

#include "engine/io/byte_stream.h"
#include "engine/io/field_reader.h"

namespace orvalt {
namespace {

constexpr size_t kChunkHeaderBytes = 8;  // identifier and size
constexpr size_t kListHeaderBytes = 12;  // and the type of the list
constexpr size_t kProbeBytes = 1024;

/// Whether the first stream of the file is video with the handler of bare MPEG.
bool DeclaresMpegVideo(std::span<const uint8_t> head) {
  FieldReader in(head);
  // The header lists must come in exactly this order. Each eight-character text covers two
  // neighbouring identifiers, such as a form type and the "LIST" after it.
  if (in.Text(4) != "RIFF" || in.Skip(4).Text(8) != "AVI LIST") return false;
  if (in.Skip(4).Text(8) != "hdrlavih") return false;
  in.Skip(in.Le32());
  if (in.Text(4) != "LIST" || in.Skip(4).Text(8) != "strlstrh") return false;
  if (in.Skip(4).Text(4) != "vids") return false;
  const std::string_view handler = in.Text(4);
  return handler == "MMES" || (handler == "mmes" && in.Le32() == 0);
}

}  // namespace

HRESULT CAviSource::Open(IByteStream& stream) {
  m_stream = &stream;
  m_chunks.clear();
  m_total = 0;
  uint64_t size = 0;
  RETURN_IF_FAILED(stream.GetSize(&size));
  if (size == 0) return ORV_E_READ;

  std::array<uint8_t, kProbeBytes> head = {};
  RETURN_IF_FAILED(ReadHeader(0, head));
  if (!DeclaresMpegVideo(head)) return ORV_E_FORMAT;
  const uint64_t firstSegmentEnd = kChunkHeaderBytes + uint64_t{FieldReader(head).Skip(4).Le32()};

  uint64_t movi = 0;
  RETURN_IF_FAILED(FindMoviList(&movi));
  RETURN_IF_FAILED(AddVideoChunk(movi + kListHeaderBytes, size));
  RETURN_IF_FAILED(AddExtensionSegments(firstSegmentEnd, size));
  return m_total > 0 ? Rewind() : ORV_E_FORMAT;
}

HRESULT CAviSource::ReadHeader(uint64_t offset, std::span<uint8_t> header) {
  size_t read = 0;
  RETURN_IF_FAILED(ReadAt(*m_stream, offset, header, &read));
  // A short read counts as a format error, so a file smaller than the 1024-byte probe is refused.
  return read == header.size() ? S_OK : ORV_E_FORMAT;
}

HRESULT CAviSource::FindMoviList(uint64_t* offset) {
  for (*offset = kListHeaderBytes;;) {
    std::array<uint8_t, kListHeaderBytes> header = {};
    RETURN_IF_FAILED(ReadHeader(*offset, header));
    FieldReader in(header);
    const std::string_view id = in.Text(4);
    const uint64_t size = in.Le32();
    // The list type is read only for a "LIST". Anything else is stepped over by its header and
    // size, until a match or a failed read ends the search.
    if (id == "LIST" && in.Text(4) == "movi") return S_OK;
    *offset += kChunkHeaderBytes + size;
  }
}

HRESULT CAviSource::AddVideoChunk(uint64_t offset, uint64_t end) {
  while (offset + kChunkHeaderBytes <= end) {
    std::array<uint8_t, kChunkHeaderBytes> header = {};
    RETURN_IF_FAILED(ReadHeader(offset, header));
    offset += kChunkHeaderBytes;
    FieldReader in(header);
    const std::string_view id = in.Text(4);
    // A declared size that runs past the end is cut to what remains: 5000 with 1000 bytes left
    // becomes 1000. The loop condition keeps the subtraction from wrapping.
    const uint64_t size = std::min<uint64_t>(in.Le32(), end - offset);
    if (id == "00dc") {
      m_chunks.push_back({offset, size});
      m_total += size;
      // Only the first "00dc" chunk of the range is taken; later ones are not looked at.
      return S_OK;
    }
    offset += size;
  }
  return ORV_E_FORMAT;
}

HRESULT CAviSource::AddExtensionSegments(uint64_t offset, uint64_t end) {
  std::array<uint8_t, 2 * kListHeaderBytes> header = {};
  while (offset + header.size() <= end) {
    const HRESULT result = ReadHeader(offset, header);
    // Too few bytes for another segment header end the search normally, while other errors are
    // passed on.
    if (result == ORV_E_FORMAT) break;
    RETURN_IF_FAILED(result);
    FieldReader in(header);
    const std::string_view id = in.Text(4);
    const uint64_t segmentEnd = offset + kChunkHeaderBytes + in.Le32();
    if (id == "RIFF" && in.Text(8) == "AVIXLIST" && in.Skip(4).Text(4) == "movi") {
      RETURN_IF_FAILED(AddVideoChunk(offset + header.size(), std::min(segmentEnd, end)));
    }
    offset = segmentEnd;
  }
  return S_OK;
}

HRESULT CAviSource::Read(std::span<uint8_t> buffer, size_t* read) {
  for (*read = 0; *read < buffer.size() && m_chunk < m_chunks.size();) {
    const Chunk& chunk = m_chunks[m_chunk];
    // A request may span chunks: with 10 bytes left in this one, a read of 4096 takes those 10 and
    // then up to 4086 from the next. After the last chunk, read falls short of the buffer, down to
    // 0.
    const auto count = static_cast<size_t>(
        std::min<uint64_t>(buffer.size() - *read, chunk.size - m_chunkPosition));
    RETURN_IF_FAILED(
        ReadExactAt(*m_stream, chunk.offset + m_chunkPosition, buffer.subspan(*read, count)));
    *read += count;
    m_position += count;
    m_chunkPosition += count;
    if (m_chunkPosition == chunk.size) {
      ++m_chunk;
      m_chunkPosition = 0;
    }
  }
  return S_OK;
}

HRESULT CAviSource::Rewind() {
  m_position = m_chunkPosition = 0;
  m_chunk = 0;
  return S_OK;
}

uint32_t CAviSource::GetProgress(size_t unused) const {
  // Bytes fetched but not yet used do not count as progress; the minimum keeps the difference from
  // going below 0.
  return Percent(m_position - std::min<uint64_t>(unused, m_position), m_total);
}

}  // namespace orvalt
