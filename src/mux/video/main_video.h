#pragma once

#include "mux/file_join.h"
#include "mux/mux_state.h"
#include "mux/video/video_packetiser.h"
#include "mux/video_timeline.h"

namespace orvalt {

/// The main video of a VOB: reads it one VOBU's worth at a time, checks each GOP against the rules
/// of the disc, and packs it with the time stamps of its I pictures.
class MainVideo {
 public:
  MainVideo(const MuxState& state, VideoTimeline& timeline);

  /// The stream is not owned.
  [[nodiscard]] HRESULT Open(IMediaStream& stream);
  /// Goes on with another stream, whose time stamps are ignored.
  [[nodiscard]] HRESULT Attach(IMediaStream& stream);
  /// Where a still picture is kept while its packs are placed; by default a buffer of its own.
  void SetStillBuffer(CHeapBlock* buffer) { m_lentBuffer = buffer; }
  [[nodiscard]] HRESULT GetProgress(uint32_t* percent) { return m_stream->GetProgress(percent); }

  /// Both give packs that are valid until the next call. A still's `bytes` are copied, since
  /// they may lie where its VOBU is to be built.
  [[nodiscard]] HRESULT PackNextGop(PackedGop* packed, VobuVideo* video);
  [[nodiscard]] HRESULT PackStill(std::span<const uint8_t> bytes, uint32_t startPts,
                                  PackedGop* packed);
  /// Once the first GOP of a stream is packed: how much later than a frame after its first
  /// decoding its first picture is shown, in ticks. H.264 whose pictures wait two frames or more
  /// to be output, as with a pyramid of B pictures, delays it so.
  uint32_t FirstPictureDelay() const { return m_firstPictureDelay; }
  /// The joins of a source of several files that the GOPs packed so far have reached.
  std::vector<FileJoin> TakeJoins() { return std::exchange(m_joins, {}); }

 private:
  [[nodiscard]] HRESULT GrowGopBuffer(CHeapBlock& buffer, size_t neededBytes) const;
  void AnchorSourceClock(const Gop& gop);
  /// Before the timeline moves past the GOP.
  void NoteJoins(const Gop& gop);
  std::optional<uint32_t> NextSourcePts(const Gop& gop) const;
  int32_t OrderOf(std::span<const CodedPicture> pictures) const;
  [[nodiscard]] HRESULT CheckGop(const Gop& gop);
  /// `timed`: the GOP is the next of the timeline, whose exact start counts.
  [[nodiscard]] HRESULT Pack(const Gop& gop, uint32_t startPts, PackedGop* packed,
                             bool timed = false);

  const MuxState& m_state;
  VideoTimeline& m_timeline;
  const VideoCodec m_codec;
  const FrameDuration m_frame;

  IMediaStream* m_stream = nullptr;
  bool m_atStreamStart = false;
  uint32_t m_firstPictureDelay = 0;
  GopReader m_reader;
  std::vector<CodedPicture> m_stillPictures;
  size_t m_picturesExpected = 36;  // a longer GOP is traced

  VideoPacketiser m_packetiser;
  std::vector<StampedPicture> m_stamped;
  CHeapBlock m_ownBuffer;
  CHeapBlock* m_lentBuffer = nullptr;
  size_t m_nextPart = 0;  // of the stream's parts, the next to be joined
  std::vector<FileJoin> m_joins;
};

}  // namespace orvalt
