#pragma once

#include "mux/video/video_packetiser.h"
#include "orvalt/mpeg_info.h"
#include "streams/container/media_stream.h"

namespace orvalt {

/// Turns the secondary video of an EVOB, a chain of segments of one format, into packs with their
/// time stamps. It works a chunk at a time: from one sequence header to the next.
class CVideoMuxSource {
 public:
  void SetParams(uint32_t startPts, bool secondary, bool hdDvd);
  /// `startFrame` counts from the start PTS. The names must outlive the source.
  void AddFileSegment(const char* names, int count, int32_t startFrame);
  void AddStreamSegment(IByteStream* stream, int32_t startFrame);
  /// Opens the first segment, once all have been added.
  [[nodiscard]] HRESULT Init();

  /// Is subtracted from the time stamps written from now on.
  void SetPtsOrigin(uint32_t origin) { m_ptsOrigin = origin; }
  /// Chunks from this time on belong to the VOBU being built.
  void SetStartTime(uint32_t pts) { m_vobuStartPts = pts; }

  bool IsAtEnd() const { return m_cut || m_nextPack >= m_chunk.packs.size(); }
  bool IsDue(double time) const { return !IsAtEnd() && m_dwNextDts <= time; }
  /// Of the picture being sent.
  uint32_t NextDts() const { return m_dwNextDts; }
  /// How long a pack may precede its decoding.
  uint32_t StartDelay() const { return m_dwStartDelay; }

  /// Fills a pack but for its SCR; S_FALSE at the end. `startsPicture` tells whether a picture of
  /// the VOBU being built begins in it.
  [[nodiscard]] HRESULT GetNextPack(PackSpan pack, bool* startsPicture);
  /// Logs the video that no pack has carried: once the main video has ended, nothing more is sent.
  void LogUnsent() const;
  /// When the main video ends: the rest of the picture being sent, and no byte of the next, which
  /// the last pack leaves out. S_FALSE once that picture is whole.
  [[nodiscard]] HRESULT GetPictureTail(PackSpan pack);

 private:
  struct VideoSegment {
    ComPtr<IByteStream> stream;
    const char* names = nullptr;
    int count = 0;
    int32_t startFrame = 0;
  };

  [[nodiscard]] HRESULT Examine(const VideoSegment& segment, MpegFileInfo* info);
  [[nodiscard]] HRESULT OpenSegment();
  [[nodiscard]] HRESULT ReadChunk();
  uint32_t DtsAfter(uint32_t fields) const;

  std::vector<VideoSegment> m_segments;
  size_t m_nextSegment = 0;
  uint32_t m_startPts = 0;
  uint32_t m_ptsOrigin = 0;
  uint32_t m_vobuStartPts = 0;
  uint32_t m_dwStartDelay = 0;
  VideoFormat m_format = {.hdDvd = true};
  FrameDuration m_frame;
  MpegFileInfo m_info = {};  // of the first segment

  CMediaStream m_media;
  std::unique_ptr<GopReader> m_reader;
  std::unique_ptr<VideoPacketiser> m_packetiser;
  bool m_segmentEnded = true;
  bool m_bufferStated = false;

  PackedGop m_chunk;        // of the GOP reader's bytes
  uint32_t m_chunkPts = 0;  // when it starts to be shown
  TimeStamps m_chunkStamps;
  size_t m_nextPack = 0;
  uint32_t m_fieldsSent = 0;     // of the chunk's pictures that have begun
  uint64_t m_chunkPosition = 0;  // in the segment's stream
  size_t m_payloadSent = 0;      // of the chunk's bytes
  bool m_cut = false;            // after the last whole picture, once the main video has ended
  uint32_t m_dwNextDts = 0;
};

}  // namespace orvalt
