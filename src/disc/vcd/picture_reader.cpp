/*
 * Reads a video stream through one sliding buffer and cuts it into pictures, each with the headers
 * that precede it. The bytes from m_taken to m_pictureEnd are the current picture, those up to
 * m_filled are read ahead, and m_nextCode is the start code that follows the picture. Open comes
 * first, then NextVideoFrame finds a picture and Take copies it out piece by piece. Reading and
 * splicing may move the held bytes, and then the positions, time stamps and remembered start codes
 * must move with them.
 */
#include "disc/vcd/picture_reader.h"

#include <algorithm>
#include <cstring>

#include "engine/io/bytes.h"
#include "engine/log/auth_log.h"
#include "streams/start_code.h"

namespace orvalt {
namespace {

constexpr size_t kSequenceSearchBytes = 1024;
constexpr size_t kMaxSequenceHeadersBytes = 256;

/// The most that may be read and not yet taken, and so the limit of a picture's size.
constexpr size_t kMaxHeldBytes = 0x7FFFC;
/// Room for taken bytes beside the held ones, so that the held ones are seldom moved.
constexpr size_t kBufferBytes = 64 * 1024 + kMaxHeldBytes;
/// Free bytes that moving the held ones leaves before them, for the sequence headers of a GOP.
constexpr size_t kFrontRoomBytes = kMaxSequenceHeadersBytes;
/// A whole number of pages: read to a page boundary, an elementary source goes from the system
/// straight into the buffer, and the system copies quickly only to such a boundary.
constexpr size_t kElementaryReadBytes = 256 * 1024;

constexpr std::array<uint8_t, kStartCodeBytes> kEndCode = {0, 0, 1, start_code::kSequenceEnd};

/// With more B pictures before it, the first picture would have to be decoded too early.
constexpr uint32_t kMaxFirstTemporalReference = 4;

bool BeginsGop(uint8_t code) {
  return code == start_code::kSequenceHeader || code == start_code::kGop;
}

}  // namespace

HRESULT PictureReader::Open(const std::string& names, int count) {
  RETURN_IF_FAILED(m_stream.OpenFile(names.c_str(), ZSELECT_VIDEO, count));
  m_buffer.resize(kBufferBytes);
  // Enough is read that a sequence header found just inside the search range still has its full
  // allowance of header bytes behind it.
  while (m_filled < kSequenceSearchBytes + kMaxSequenceHeadersBytes && !m_sourceEnded) {
    RETURN_IF_FAILED(MoreData());
  }
  const size_t start = FindStartCodeOf(start_code::kSequenceHeader, Data());
  if (BeginsWithStartCode(Data(), kPackHeaderId) || start >= kSequenceSearchBytes) {
    return ORV_E_FORMAT;
  }
  const auto bytes = Data().subspan(start);
  const size_t length =
      std::min({SequenceHeadersLength(bytes), bytes.size(), kMaxSequenceHeadersBytes});
  m_sequenceHeaders.assign(bytes.data(), bytes.data() + length);
  const auto headers = std::span(m_sequenceHeaders);
  for (size_t at = 0;
       (at = FindStartCodeOf(start_code::kExtension, headers, at)) != kNoStartCode;) {
    at += kStartCodeBytes;
    // Only a stream with a sequence extension tells how many fields each picture lasts; without
    // one, FieldsAhead counts two for each.
    if (ExtensionIdOf(headers.subspan(at)) != MpegExtensionId::kSequence) continue;
    const uint32_t height = MpegSequenceHeader::Parse(headers.subspan(kStartCodeBytes)).height;
    m_hasFieldCounts = true;
    m_repeatsFrames = MpegSequenceExtension::Parse(headers.subspan(at)).CannotBeInterlaced(height);
  }

  if (!m_stamps.empty() && m_stamps.front().offset == 0) m_firstPts = m_stamps.front().stamp.pts;
  // What comes before the sequence header is dropped. Setting m_nextCode to that header makes the
  // first picture an entry point.
  m_taken = m_pictureEnd = start;
  m_nextCode = start_code::kSequenceHeader;
  return S_OK;
}

// The end code is the next code only at the end of the source, because NextVideoFrame cuts out
// those it meets earlier.
bool PictureReader::IsLastPicture() const { return m_nextCode == start_code::kSequenceEnd; }

bool PictureReader::IsLastOfGop() const { return m_nextCode != start_code::kPicture; }

// `payload` must be no longer than the bytes still held, which is not checked here.
void PictureReader::Take(std::span<uint8_t> payload) {
  CopyBytes(std::span(m_buffer).subspan(m_taken, payload.size()), payload);
  m_taken += payload.size();
}

HRESULT PictureReader::NextVideoFrame(TrackPicture* picture) {
  // A GOP without a sequence header of its own gets a copy of the first ones, so that a player can
  // begin there. Splice leaves m_pictureEnd before the copy, which makes it part of the coming
  // picture.
  if (m_nextCode == start_code::kGop) Splice(m_pictureEnd, 0, m_sequenceHeaders);
  *picture = {};
  int headers = 0;
  int headersWanted = 1;  // two for a pair of fields
  size_t at = 0;
  for (size_t from = m_pictureEnd;;) {
    RETURN_IF_FAILED(SeekStartCode(from, &at));
    if (at == kNoStartCode) break;
    const uint8_t code = m_buffer[at + kStartCodePrefixBytes];
    // A picture ends at the next picture header, or at a GOP once a header has been seen. The
    // headers in front of the first picture header therefore stay with the picture, and a second
    // field does not end it.
    if (code == start_code::kPicture ? headers == headersWanted : headers > 0 && BeginsGop(code)) {
      m_pictureEnd = at;
      m_nextCode = code;
      return S_OK;
    }
    from = at + kStartCodeBytes;
    if (code == start_code::kSequenceEnd) {
      // Cutting the code out moves only the bytes before it, so `from` still points just behind
      // it.
      Splice(at, kStartCodeBytes, {});
    } else if (code == start_code::kPicture) {
      // The stamp is taken for a second field too, though not used, so that it does not pass to
      // the next picture.
      const auto stamp = TakeStamp(at);
      if (++headers == 1) *picture = ReadPictureHeader(Data().subspan(from), stamp);
    } else if (code == start_code::kExtension && headers == 1 &&
               ExtensionIdOf(Data().subspan(from)) == MpegExtensionId::kPictureCoding) {
      const auto extension = MpegPictureCodingExtension::Parse(Data().subspan(from));
      if (extension.IsField()) headersWanted = 2;
      if (!extension.IsField()) picture->fields = extension.FrameFields(m_repeatsFrames);
    }
  }
  // The end code is joined to the last picture, which then reaches to the end of the buffer.
  Splice(m_filled, 0, kEndCode);
  m_pictureEnd = m_filled;
  m_nextCode = start_code::kSequenceEnd;
  return S_OK;
}

// Starts from two fields for each picture and corrects that for the frames it can see: four
// pictures, two of which last 3 fields, give 8 + 1 + 1 = 10. Pictures beyond the current GOP keep
// the two.
HRESULT PictureReader::FieldsAhead(int32_t pictures, uint32_t* fields) {
  *fields = 2 * static_cast<uint32_t>(pictures);
  if (!m_hasFieldCounts || IsLastPicture()) return S_OK;
  int32_t seen = 0;
  bool inFrame = false;  // before the coding extension of a frame picture that is counted
  bool inSecondField = false;
  if (m_aheadTo != m_pictureEnd) ForgetCodesAhead(m_pictureEnd);
  size_t at = 0;
  for (size_t from = m_pictureEnd;; from = at + kStartCodeBytes) {
    RETURN_IF_FAILED(SeekStartCode(from, &at));
    if (at == kNoStartCode) return S_OK;
    // Codes found here are remembered, so that NextVideoFrame need not search the same bytes
    // again.
    if (at >= m_aheadTo) {
      m_aheadCodes.push_back(at);
      m_aheadTo = at + 1;
    }
    const uint8_t code = m_buffer[at + kStartCodePrefixBytes];
    const auto body = Data().subspan(at + kStartCodeBytes);
    if (code == start_code::kPicture) {
      // The second field belongs to a picture already counted.
      if (std::exchange(inSecondField, false)) continue;
      if (seen++ == pictures) return S_OK;
      inFrame = true;
    } else if (BeginsGop(code) || code == start_code::kSequenceEnd) {
      return S_OK;
    } else if (code == start_code::kExtension && inFrame &&
               ExtensionIdOf(body) == MpegExtensionId::kPictureCoding) {
      const auto extension = MpegPictureCodingExtension::Parse(body);
      inFrame = false;
      inSecondField = extension.IsField();
      if (!extension.IsField()) *fields += extension.FrameFields(m_repeatsFrames) - 2;
    }
  }
}

TrackPicture PictureReader::ReadPictureHeader(std::span<const uint8_t> body,
                                              std::optional<SourceStamp> stamp) {
  const auto header = MpegPictureHeader::Parse(body);
  if (header.type == PictureType::kNone) g_authLog.PrintfTimed("CZvcdMpegMux: m_nFrameType is 0");
  // m_indexInGop is still empty only for the very first picture, so later GOPs are not checked.
  if (!m_indexInGop && header.temporalReference > kMaxFirstTemporalReference) {
    g_authLog.PrintfTimed("CZvcdMpegMux: m_nGopTempRef out of range, value = %u",
                          header.temporalReference);
  }
  const bool isEntryPoint = BeginsGop(m_nextCode);
  m_indexInGop = isEntryPoint ? 0 : m_indexInGop.value_or(0) + 1;
  // reorderPictures is how many pictures pass between decoding and display. In the coded order I2
  // B0 B1 P5 the indexes are 0 to 3, which gives 3, 0, 0 and 3.
  return {.hasHeader = true,
          .isEntryPoint = isEntryPoint,
          .type = header.type,
          .reorderPictures = static_cast<int32_t>(header.temporalReference) - *m_indexInGop + 1,
          .vbvDelay = header.vbvDelay,
          .stamp = stamp};
}

std::optional<SourceStamp> PictureReader::TakeStamp(size_t pictureStart) {
  std::optional<SourceStamp> taken;
  // A stamp belongs to the first picture that begins at or after its payload. With stamps at 100
  // and 900 and a picture at 1000, the one at 100 is used and the other only logged.
  for (; !m_stamps.empty() && m_stamps.front().offset <= pictureStart; m_stamps.pop_front()) {
    const SourceStamp& stamp = m_stamps.front().stamp;
    if (taken) {
      g_authLog.Printf("CZvcdMpegMux: source PTS skipped %d\n", static_cast<int32_t>(stamp.pts));
    } else {
      taken = stamp;
    }
  }
  return taken;
}

// Finds the next start code that is not a slice, and reads on until the header behind it is held
// as well. kNoStartCode comes back only when the source has ended.
HRESULT PictureReader::SeekStartCode(size_t from, size_t* at) {
  constexpr size_t kHeaderBytes = kStartCodeBytes + MpegPictureCodingExtension::kBytes;
  // Within the remembered range no search is needed. Codes before `from` are dropped for good, so
  // a seek must not go back unless ForgetCodesAhead was called.
  if (from >= m_aheadFrom && from < m_aheadTo) {
    while (!m_aheadCodes.empty() && m_aheadCodes.front() < from) m_aheadCodes.pop_front();
    if (!m_aheadCodes.empty()) {
      *at = m_aheadCodes.front();
      return S_OK;
    }
    from = m_aheadTo;
  }
  for (;;) {
    *at = FindStartCodeButSlices(Data(), from);
    const bool found = *at != kNoStartCode;
    if (m_sourceEnded || (found && *at + kHeaderBytes <= m_filled)) return S_OK;
    // Reading may move the held bytes.
    const size_t resume =
        (found ? *at : std::max(from + kStartCodePrefixBytes, m_filled) - kStartCodePrefixBytes) -
        m_taken;
    RETURN_IF_FAILED(MoreData());
    from = m_taken + resume;
  }
}

HRESULT PictureReader::MoreData() {
  const size_t held = m_filled - m_taken;
  if (held >= kMaxHeldBytes) {
    g_authLog.PrintfTimed("CZvcdMpegMux::MoreData: source video buffer overflow, value = %zu",
                          held);
    return ORV_E_VIDEO_UNUSABLE;
  }
  // A multiplexed source is read packet by packet, to see which bytes each time stamp came with.
  uint32_t wanted = kElementaryReadBytes;
  if (m_stream.StreamKind() != ZKIND_ELEMENTARY) {
    RETURN_IF_FAILED(m_stream.GetPayloadSize(&wanted));
    // Must come before the read, while m_filled is still where the payload will begin.
    RETURN_IF_FAILED(PollSourcePts());
  }
  // At least one byte is asked for, since a read of nothing is taken for the end of the source.
  const size_t count = std::clamp<size_t>(wanted, 1, kMaxHeldBytes - held);
  if (m_filled + count > m_buffer.size()) MoveHeldBytes();
  const auto room = std::span(m_buffer).subspan(m_filled);
  size_t read = 0;
  RETURN_IF_FAILED(ReadMedia(m_stream, room.first(std::min(count, room.size())), &read));
  m_filled += read;
  m_sourceEnded = read == 0;
  return S_OK;
}

HRESULT PictureReader::PollSourcePts() {
  uint32_t pts = ZPTS_NONE;
  uint32_t dts = ZPTS_NONE;
  RETURN_IF_FAILED(m_stream.GetPts(&pts, &dts));
  // Only a change of time stamp is noted, so packets that repeat the last one add nothing.
  if (pts != std::exchange(m_lastPts, pts)) m_stamps.push_back({m_filled, {pts, pts != dts}});
  return S_OK;
}

void PictureReader::ForgetCodesAhead(size_t from) {
  m_aheadCodes.clear();
  m_aheadFrom = m_aheadTo = from;
}

// Replaces `count` bytes at `at` by `bytes`, moving the held bytes in front and never those
// behind. Putting 100 bytes in at 1500 with m_taken at 1000 moves the front part to 900, and the
// new bytes fill 1400 to 1500.
void PictureReader::Splice(size_t at, size_t count, std::span<const uint8_t> bytes) {
  ForgetCodesAhead(0);
  // Without room in front, `start` would fall below zero. MoveHeldBytes leaves kFrontRoomBytes
  // there, as much as the longest sequence headers.
  if (m_taken + count < bytes.size()) {
    const size_t held = at - m_taken;
    MoveHeldBytes();
    at = m_taken + held;
  }
  const size_t start = m_taken + count - bytes.size();
  std::memmove(m_buffer.data() + start, m_buffer.data() + m_taken, at - m_taken);
  CopyBytes(bytes, std::span(m_buffer).subspan(at + count - bytes.size()));
  for (PendingStamp& pending : m_stamps) {
    if (pending.offset <= at) {
      pending.offset = std::max(pending.offset, m_taken) - m_taken + start;
    } else if (pending.offset < at + count) {
      // A stamp inside the replaced bytes passes to the first byte after them.
      pending.offset = at + count;
    }
  }
  m_pictureEnd = m_pictureEnd - m_taken + start;
  m_taken = start;
}

void PictureReader::MoveHeldBytes() {
  const size_t held = m_filled - m_taken;
  // The held bytes are placed to end on a page boundary, where the next read begins. With pages of
  // 4096 bytes, 10000 held bytes start at 12288 - 10000 = 2288.
  const size_t start = RoundUp(kFrontRoomBytes + held, kPageBytes) - held;
  if (start + held > m_buffer.size()) m_buffer.resize(start + held);
  std::memmove(m_buffer.data() + start, m_buffer.data() + m_taken, held);
  for (PendingStamp& pending : m_stamps) {
    // Stamps of bytes already taken are kept at the first held byte, so that the subtraction
    // cannot wrap.
    pending.offset = std::max(pending.offset, m_taken) - m_taken + start;
  }
  for (size_t& code : m_aheadCodes) code = code - m_taken + start;
  if (m_aheadTo > m_aheadFrom) {
    m_aheadFrom = m_aheadFrom - m_taken + start;
    m_aheadTo = m_aheadTo - m_taken + start;
  }
  m_pictureEnd = m_pictureEnd - m_taken + start;
  m_filled = start + held;
  m_taken = start;
}

}  // namespace orvalt
