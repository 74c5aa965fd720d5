#pragma once

#include <functional>

#include "engine/io/buffers.h"
#include "mux/video/picture_cutter.h"
#include "orvalt/media_stream.h"

namespace orvalt {

/// More pictures than this in one GOP make the video unusable.
inline constexpr size_t kMaxGopPictures = 127;

/// A stretch of video that can be decoded from its start. It borrows from whoever cut it.
struct Gop {
  size_t OffsetOf(uint64_t streamPosition) const {
    return static_cast<size_t>(streamPosition - position);
  }

  std::span<const uint8_t> bytes;
  uint64_t position = 0;  // of the bytes in the stream
  std::span<const CodedPicture> pictures;
  std::span<const CodedPicture> following = {};  // as far as they have been read
  bool last = false;
};

/// Reads an elementary stream GOP by GOP, each beginning with a sequence header.
class GopReader {
 public:
  struct Rules {
    VideoCodec codec = VideoCodec::kMpeg2;
    uint32_t minFields = 2;  // shorter GOPs are joined
    /// Also cut at an MPEG-2 GOP header, and repeat the sequence header before it.
    bool cutAtGopHeader = false;
    size_t initialBytes = 0;
    size_t maxBytes = 0;
    /// Is called for more room than there is, and makes it or fails. Above `maxBytes` it must fail.
    std::function<HRESULT(CHeapBlock& buffer, size_t neededBytes)> grow;
  };

  explicit GopReader(Rules rules) : m_rules(std::move(rules)) {}

  /// Starts on `stream`, which is not owned. With `withSourcePts`, pictures get the time stamps of
  /// their packets, and where the stream has packets, `following` reaches far enough to tell when
  /// the next GOP starts.
  [[nodiscard]] HRESULT Open(IMediaStream& stream, bool withSourcePts);
  /// Drops what precedes the first MPEG sequence header.
  [[nodiscard]] HRESULT SkipToSequenceHeader();

  /// `gop` is valid until the next call. After the last one come empty ones.
  [[nodiscard]] HRESULT Next(Gop* gop);
  /// Has the last GOP end with the codec's sequence end code, or without.
  void SetSequenceEnd(bool wanted, Gop* gop);
  /// What has been read beyond the GOP.
  size_t CarryOverBytes() const { return m_size - m_gopBytes; }

 private:
  struct SourceStamp {
    uint64_t position = 0;  // of the packet's payload
    uint32_t pts = 0;
  };

  /// How far the search for the end of the GOP has gone through the pictures.
  struct EndSearch {
    size_t next = 0;      // the picture to look at next
    uint32_t fields = 0;  // of the pictures before it
    std::optional<size_t> candidate;
    bool reorderingKnown = false;  // a picture that is not bidirectional follows the candidate
  };

  std::span<const uint8_t> Bytes() const { return {m_buffer.data(), m_size}; }
  [[nodiscard]] HRESULT ReadMore();
  [[nodiscard]] HRESULT NoteSourceStamp();
  [[nodiscard]] HRESULT CutPictures();
  std::optional<size_t> FindGopEnd();
  void DropGop();
  void KeepSequenceHeader();
  void DropBytes(size_t count);

  Rules m_rules;
  IMediaStream* m_stream = nullptr;
  std::unique_ptr<PictureCutter> m_cutter;
  bool m_withSourcePts = false;
  bool m_atEnd = false;
  /// Source time stamps are followed, and the stream has packets that carry them: it is read packet
  /// by packet. One known to have no packets has no stamps beyond that of its start, and is read in
  /// blocks like any other.
  bool m_stampsByPacket = false;

  CHeapBlock m_buffer;
  size_t m_size = 0;
  uint64_t m_position = 0;  // of the buffer in the stream
  std::vector<CodedPicture> m_pictures;
  size_t m_gopBytes = 0;  // the GOP last handed out still lies at the front of both
  size_t m_gopPictures = 0;
  size_t m_lastGopBytes = 0;  // how long the GOP before was, to read most of the next in one call
  EndSearch m_endSearch;

  std::vector<uint8_t> m_sequenceHeader;    // the latest, with its extensions
  std::vector<SourceStamp> m_sourceStamps;  // that no picture has taken yet
  uint32_t m_lastSourcePts = ZPTS_NONE;
};

}  // namespace orvalt
