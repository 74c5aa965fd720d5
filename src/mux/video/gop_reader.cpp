#include "mux/video/gop_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/io/bytes.h"
#include "streams/container/media_stream.h"
#include "streams/start_code.h"
#include "streams/video/vc1.h"

namespace orvalt {
namespace {

/// Large enough to go straight to the file, small enough to be searched while still in the cache.
/// The bulk of a GOP, up to a block short of the length of the one before, is read in one call: a
/// few calls a GOP instead of one a block, and no more bytes read past its end to be carried over.
constexpr size_t kReadBytes = 0x10000;
constexpr size_t kSequenceHeaderSearchBytes = 0x100000;
/// The longest sequence header with its extensions fits in this; no usable stream is shorter.
constexpr size_t kSequenceHeaderBytes = 252;

/// A GOP that has not ended by then is handed out as it is, to be refused for its length.
constexpr size_t kHopelessPictures = 8 * kMaxGopPictures;

constexpr std::array<uint8_t, 4> kMpegEndCode = {0, 0, 1, start_code::kSequenceEnd};
constexpr std::array<uint8_t, 4> kVc1EndCode = {0, 0, 1, vc1_code::kEndOfSequence};
constexpr std::array<uint8_t, 5> kAvcEndCode = {0, 0, 0, 1, 0x0A};
constexpr size_t kEndCodeRoom = kAvcEndCode.size();

std::span<const uint8_t> EndCodeOf(VideoCodec codec) {
  if (codec == VideoCodec::kAvc) return kAvcEndCode;
  return codec == VideoCodec::kVc1 ? kVc1EndCode : kMpegEndCode;
}

/// Where the end code begins that, but for zero stuffing, closes `bytes`.
std::optional<size_t> FindClosingEndCode(std::span<const uint8_t> bytes,
                                         std::span<const uint8_t> endCode) {
  while (!bytes.empty() && bytes.back() == 0) bytes = bytes.first(bytes.size() - 1);
  for (size_t size = endCode.size(); size >= kStartCodeBytes; --size) {
    if (bytes.size() >= size && std::ranges::equal(bytes.last(size), endCode.last(size))) {
      return bytes.size() - size;
    }
  }
  return std::nullopt;
}

}  // namespace

HRESULT GopReader::Open(IMediaStream& stream, bool withSourcePts) {
  m_stream = &stream;
  m_withSourcePts = withSourcePts;
  m_stampsByPacket = withSourcePts && !IsElementary(stream);
  m_cutter = PictureCutter::Create(m_rules.codec);
  m_atEnd = false;
  m_position = m_size = m_gopBytes = m_gopPictures = m_lastGopBytes = 0;
  m_pictures.clear();
  m_endSearch = {};
  m_sourceStamps.clear();
  m_lastSourcePts = ZPTS_NONE;
  if (m_buffer.empty()) RETURN_IF_FAILED(m_buffer.Alloc(m_rules.initialBytes));
  return stream.Rewind();
}

HRESULT GopReader::SkipToSequenceHeader() {
  size_t from = 0;
  while (m_position + from < kSequenceHeaderSearchBytes) {
    const size_t found = FindStartCode(Bytes(), from);
    if (found == kNoStartCode) {
      if (m_atEnd) break;
      DropBytes(m_size - std::min(m_size, kStartCodePrefixBytes));
      from = 0;
      RETURN_IF_FAILED(ReadMore());
      continue;
    }
    const uint8_t code = m_buffer[found + kStartCodePrefixBytes];
    if (code == kPackHeaderId || m_position + found >= kSequenceHeaderSearchBytes) break;
    if (code == start_code::kSequenceHeader) {
      DropBytes(found);
      while (m_size < kSequenceHeaderBytes && !m_atEnd) RETURN_IF_FAILED(ReadMore());
      return m_size < kSequenceHeaderBytes ? ORV_E_READ : S_OK;
    }
    from = found + kStartCodePrefixBytes;
  }
  return ORV_E_FORMAT;
}

HRESULT GopReader::Next(Gop* gop) {
  DropGop();
  RETURN_IF_FAILED(CutPictures());
  std::optional<size_t> end;
  while (!(end = FindGopEnd()) && !m_atEnd && m_pictures.size() < kHopelessPictures) {
    RETURN_IF_FAILED(ReadMore());
    RETURN_IF_FAILED(CutPictures());
  }
  m_gopPictures = end.value_or(m_pictures.size());
  m_gopBytes = end ? static_cast<size_t>(m_pictures[*end].position - m_position) : m_size;
  m_lastGopBytes = m_gopBytes;
  const std::span<const CodedPicture> pictures = m_pictures;
  *gop = {.bytes = Bytes().first(m_gopBytes),
          .position = m_position,
          .pictures = pictures.first(m_gopPictures),
          .following = pictures.subspan(m_gopPictures),
          .last = !end};
  return S_OK;
}

void GopReader::SetSequenceEnd(bool wanted, Gop* gop) {
  const std::span<const uint8_t> endCode = EndCodeOf(m_rules.codec);
  const std::optional<size_t> present = FindClosingEndCode(gop->bytes, endCode);
  if (present && !wanted) {
    gop->bytes = gop->bytes.first(*present);
  } else if (!present && wanted && !gop->bytes.empty()) {
    // ReadMore leaves room for it.
    std::ranges::copy(endCode, m_buffer.data() + m_size);
    gop->bytes = {m_buffer.data(), m_size + endCode.size()};
  }
}

HRESULT GopReader::ReadMore() {
  uint32_t packetBytes = 0;
  RETURN_IF_FAILED(m_stream->GetPayloadSize(&packetBytes));
  m_atEnd = packetBytes == 0;
  if (m_atEnd) return S_OK;
  if (m_withSourcePts) RETURN_IF_FAILED(NoteSourceStamp());

  const size_t needed = m_size + packetBytes + kEndCodeRoom;
  if (needed > std::min(m_buffer.size(), m_rules.maxBytes)) {
    RETURN_IF_FAILED(m_rules.grow(m_buffer, needed));
  }
  const size_t room = std::min(m_buffer.size(), m_rules.maxBytes) - m_size - kEndCodeRoom;
  // Where time stamps are followed, the stream is taken in whole packets: one at a time where they
  // carry stamps, many where it has none. The buffer then grows in the steps it would packet by
  // packet.
  const size_t bulk =
      m_lastGopBytes > m_size + kReadBytes ? m_lastGopBytes - m_size - kReadBytes : 0;
  const size_t block = std::min(room, std::max(kReadBytes, bulk));
  const size_t packets = m_stampsByPacket ? 1 : std::max<size_t>(1, block / packetBytes);
  const size_t count = m_withSourcePts ? packets * packetBytes : block;
  size_t read = 0;
  RETURN_IF_FAILED(ReadMedia(*m_stream, {m_buffer.data() + m_size, count}, &read));
  m_size += read;
  m_atEnd = read < count;
  return S_OK;
}

HRESULT GopReader::NoteSourceStamp() {
  uint32_t pts = ZPTS_NONE;
  uint32_t dts = ZPTS_NONE;
  RETURN_IF_FAILED(m_stream->GetPts(&pts, &dts));
  const bool isFirst = m_lastSourcePts == ZPTS_NONE;
  if (pts == ZPTS_NONE || pts == m_lastSourcePts || (pts == dts && !isFirst)) return S_OK;
  m_lastSourcePts = pts;
  m_sourceStamps.push_back({m_position + m_size, pts});
  return S_OK;
}

HRESULT GopReader::CutPictures() {
  const size_t known = m_pictures.size();
  RETURN_IF_FAILED(m_cutter->Cut(Bytes(), m_position, m_atEnd, m_pictures));
  // The time stamp of a packet is that of the first picture to begin in it.
  auto stamp = m_sourceStamps.begin();
  for (CodedPicture& picture : std::span(m_pictures).subspan(known)) {
    for (; stamp != m_sourceStamps.end() && stamp->position <= picture.stampPosition; ++stamp) {
      picture.sourcePts = stamp->pts;
    }
  }
  m_sourceStamps.erase(m_sourceStamps.begin(), stamp);
  return S_OK;
}

/// The index of the picture that begins the next GOP. Pictures are only added between two calls,
/// so the search goes on where it stopped.
std::optional<size_t> GopReader::FindGopEnd() {
  const EntryHeader needed = m_rules.cutAtGopHeader ? EntryHeader::kGop : EntryHeader::kSequence;
  EndSearch& search = m_endSearch;
  for (; !search.candidate && search.next < m_pictures.size(); ++search.next) {
    const CodedPicture& picture = m_pictures[search.next];
    if (search.fields >= m_rules.minFields && picture.entry >= needed) {
      search.candidate = search.next;
    }
    search.fields += picture.fields;
  }
  if (!search.candidate || !m_stampsByPacket || m_atEnd) return search.candidate;
  // The next GOP's first picture may come with a source time stamp, so its start must be known too.
  for (; !search.reorderingKnown && search.next < m_pictures.size(); ++search.next) {
    search.reorderingKnown = !m_pictures[search.next].IsBidirectional();
  }
  return search.reorderingKnown ? search.candidate : std::nullopt;
}

void GopReader::DropGop() {
  if (m_rules.cutAtGopHeader) KeepSequenceHeader();
  m_pictures.erase(m_pictures.begin(), m_pictures.begin() + static_cast<ptrdiff_t>(m_gopPictures));
  // The repeated header takes the place of the last bytes of the GOP before.
  if (!m_pictures.empty() && m_pictures.front().entry == EntryHeader::kGop &&
      m_sequenceHeader.size() <= m_gopBytes) {
    m_gopBytes -= m_sequenceHeader.size();
    m_pictures.front().position -= m_sequenceHeader.size();
    std::ranges::copy(m_sequenceHeader, m_buffer.data() + m_gopBytes);
  }
  DropBytes(m_gopBytes);
  m_gopBytes = m_gopPictures = 0;
  m_endSearch = {};
}

void GopReader::KeepSequenceHeader() {
  for (const CodedPicture& picture : std::span(m_pictures).first(m_gopPictures)) {
    const auto headers = Bytes()
                             .first(static_cast<size_t>(picture.stampPosition - m_position))
                             .subspan(static_cast<size_t>(picture.position - m_position));
    if (!BeginsWithStartCode(headers, start_code::kSequenceHeader)) continue;
    const auto header = headers.first(std::min(headers.size(), SequenceHeadersLength(headers)));
    m_sequenceHeader.assign(header.begin(), header.end());
  }
}

void GopReader::DropBytes(size_t count) {
  m_size -= count;
  m_position += count;
  std::memmove(m_buffer.data(), m_buffer.data() + count, m_size);
}

}  // namespace orvalt
