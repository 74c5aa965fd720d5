#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/buffers.h"
#include "streams/container/media_stream.h"
#include "streams/video/mpeg_video.h"

namespace orvalt {

/// The PTS that a source's packet gave a picture.
struct SourceStamp {
  uint32_t pts = 0;
  bool hasOwnDts = false;  // as I and P pictures do, which are shown later than they are decoded
};

struct TrackPicture {
  bool hasHeader = false;  // false for headers at the end of the data that no picture follows
  bool isEntryPoint = false;
  PictureType type = PictureType::kNone;
  int32_t reorderPictures = 1;  // from the decoding of an I or P picture to its display
  uint32_t fields = 2;          // for which it is shown
  /// Ticks from the arrival of its start code to its decoding, as its encoder planned them.
  uint16_t vbvDelay = MpegPictureHeader::kVariableVbvDelay;
  std::optional<SourceStamp> stamp;
};

/// Reads the video of a track picture by picture, a pair of fields as one, and holds the bytes for
/// the packs. Every GOP gets a sequence header, and the only end code is the one at the end.
class PictureReader {
 public:
  /// Reads up to the first sequence header.
  [[nodiscard]] HRESULT Open(const std::string& names, int count);
  /// That header with its matrices and extensions.
  std::span<const uint8_t> SequenceHeaders() const { return m_sequenceHeaders; }
  std::optional<uint32_t> FirstPts() const { return m_firstPts; }

  /// Adds the next picture to the pending bytes. Not to be called after the last one.
  [[nodiscard]] HRESULT NextVideoFrame(TrackPicture* picture);
  /// The fields for which the next `pictures` of the GOP are shown, which are not read yet.
  [[nodiscard]] HRESULT FieldsAhead(int32_t pictures, uint32_t* fields);
  /// Of the picture read last.
  bool IsLastPicture() const;
  bool IsLastOfGop() const;

  size_t PendingBytes() const { return m_pictureEnd - m_taken; }
  bool IsUsedUp() const { return IsLastPicture() && PendingBytes() == 0; }
  void Take(std::span<uint8_t> payload);

 private:
  struct PendingStamp {
    size_t offset;  // in m_buffer, of the payload that came with it
    SourceStamp stamp;
  };

  std::span<const uint8_t> Data() const { return {m_buffer.data(), m_filled}; }
  [[nodiscard]] HRESULT MoreData();
  [[nodiscard]] HRESULT PollSourcePts();
  /// The next start code but a slice's, with its header in the buffer; kNoStartCode at the end of
  /// the data.
  [[nodiscard]] HRESULT SeekStartCode(size_t from, size_t* at);
  /// Replaces `count` bytes of the buffer by `bytes`. The held bytes before them move, not those
  /// after: they are the few that packs have yet to take, and the end of the buffer stays where
  /// the next read wants it.
  void Splice(size_t at, size_t count, std::span<const uint8_t> bytes);
  /// Moves the held bytes to leave room before them, and to end them on a page boundary.
  void MoveHeldBytes();
  TrackPicture ReadPictureHeader(std::span<const uint8_t> body, std::optional<SourceStamp> stamp);
  std::optional<SourceStamp> TakeStamp(size_t pictureStart);

  CMediaStream m_stream;
  bool m_sourceEnded = false;
  std::vector<uint8_t> m_sequenceHeaders;

  IoVector<uint8_t> m_buffer;
  size_t m_taken = 0;
  size_t m_pictureEnd = 0;
  size_t m_filled = 0;
  uint8_t m_nextCode = 0;  // the start code that ended the picture read last

  /// Only MPEG-2 pictures repeat fields; where the sequence CannotBeInterlaced, whole frames.
  bool m_hasFieldCounts = false;
  bool m_repeatsFrames = false;
  std::optional<int32_t> m_indexInGop;  // of that picture, in coding order
  std::optional<uint32_t> m_firstPts;
  uint32_t m_lastPts = ZPTS_NONE;
  std::deque<PendingStamp> m_stamps;

  /// The start codes but those of slices from m_aheadFrom up to m_aheadTo that FieldsAhead has
  /// found, so that the pictures that it looked at are not searched again.
  void ForgetCodesAhead(size_t from);
  std::deque<size_t> m_aheadCodes;
  size_t m_aheadFrom = 0;
  size_t m_aheadTo = 0;
};

}  // namespace orvalt
