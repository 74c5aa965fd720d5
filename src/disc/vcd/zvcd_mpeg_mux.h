#pragma once

#include <deque>
#include <vector>

#include "disc/vcd/audio_chunks.h"
#include "disc/vcd/picture_reader.h"
#include "disc/vcd/sector_source.h"

namespace orvalt {

/// The audio of a track, from an elementary or a multiplexed source.
class TrackAudio final : public AudioChunks {
 public:
  /// Where the source's clock starts anew, as where a file of several begins.
  struct Join {
    uint64_t offset;  // in the bytes read from the source
    uint32_t pts;     // of the frame there, on the source's new clock
  };

  TrackAudio() : AudioChunks("CZvcdMpegMux") {}

  [[nodiscard]] HRESULT Open(const TrackFiles& files, size_t chunkBytes);
  std::optional<uint32_t> FirstPts() const { return m_firstPts; }

  void SetPts(double pts) { m_exactPts = pts; }
  int64_t Pts() const { return static_cast<int64_t>(m_exactPts); }

  /// The first of those read so far that the track has not passed yet.
  const Join* NextJoin() const { return m_joins.empty() ? nullptr : &m_joins.front(); }
  void PassJoin() { m_joins.pop_front(); }

 private:
  HRESULT ReadSource(std::span<uint8_t> buffer, size_t* read) override;

  CMediaStream m_stream;
  std::optional<uint32_t> m_firstPts;
  uint32_t m_lastPts = ZPTS_NONE;  // of the packet read last
  uint64_t m_bytesRead = 0;
  std::deque<Join> m_joins;
};

/// Multiplexes MPEG video and Layer II audio into the packs of a track. Audio is sent a fixed lead
/// ahead of its time, and video whenever it is no more than the start delay ahead and the decoder's
/// buffer has room for it.
class CZvcdMpegMux : public CVcdSectorSource {
 public:
  /// What differs between the two multiplexers, beside their VcdFormat.
  struct Rules;

  HRESULT Open(const TrackFiles& files) final;
  HRESULT GetNextSector(CdPackSpan pack, PackKind* kind) final;

 protected:
  CZvcdMpegMux(const VcdFormat& format, const Rules& rules) : m_format(format), m_rules(rules) {}

 private:
  [[nodiscard]] HRESULT CheckVideo(const MpegSequenceHeader& sequence);
  void SetRates(const MpegSequenceHeader& sequence);
  void SetStartTimes(bool audioIsInVideo);

  [[nodiscard]] HRESULT WriteDataPack(CdPackSpan pack, PackKind* kind);
  /// Where the audio reaches the next file of the source, gives that file's audio the distance to
  /// its own video that it has in the file: leaves out the frames of the file before that run into
  /// it, or leaves a gap. Says whether audio may be sent now; it waits at the join until the
  /// video's clock for that file is known.
  [[nodiscard]] HRESULT FollowAudioJoin(bool* ready);
  struct VideoClock;
  /// That of the video's next files which the audio's `join` begins; none while the video has not
  /// reached it.
  const VideoClock* VideoClockOf(const TrackAudio::Join& join) const;
  /// Before `join`, of a file whose audio is due from `start` on the track's clock: ends the chunks
  /// at the first frame that runs into that file, and skips it and those after it when the chunk
  /// begins with it. Says whether the audio has `reached` the join.
  [[nodiscard]] HRESULT LeaveOutFramesPast(const TrackAudio::Join& join, double start,
                                           bool* reached);
  /// Warns of the frames left out before the join and of a gap after it, and moves the audio's time
  /// on to `start`, where the file's video of `clock` has its audio.
  void EnterAudioFile(const VideoClock& clock, double start);
  /// The audio goes on in the next file of the source.
  void PassAudioJoin();
  /// Takes the pictures out of the decoder's buffer that it decodes by `ticks`. Fails when one of
  /// them has not arrived whole.
  [[nodiscard]] HRESULT DecodeVideoUntil(double ticks);
  [[nodiscard]] HRESULT FailLate() const;
  bool HasVideoRoom() const;
  /// Also moves the clock on to the next pack.
  PackWriter BeginPack(std::span<uint8_t> bytes);
  void WriteStartPack(CdPackSpan pack, bool withVideo, bool withAudio);
  [[nodiscard]] HRESULT WriteAudioPack(CdPackSpan pack);
  [[nodiscard]] HRESULT WriteVideoPack(CdPackSpan pack);

  bool PackBeginsPicture() const;
  /// Reads and times the next picture, and gives the header of a packet in which it is the first.
  [[nodiscard]] HRESULT NextPicture(PesHeader* header);
  void FollowSourceStamp(const TrackPicture& picture, int64_t reorderTicks);

  /// A picture in the decoder's video buffer.
  struct BufferedPicture {
    int64_t decodingTicks;
    uint64_t endByte;  // of the track's video
  };

  const VcdFormat& m_format;
  const Rules& m_rules;
  PictureReader m_pictures;
  TrackAudio m_audio;

  std::deque<BufferedPicture> m_buffered;  // read and not yet decoded
  size_t m_arrivedPictures = 0;            // of those, the first ones, which are sent whole
  uint64_t m_videoBytesRead = 0;
  uint64_t m_videoBytesSent = 0;
  uint64_t m_videoBytesDecoded = 0;

  uint32_t m_packRate = 0;  // a second
  uint32_t m_muxRate = 0;
  uint32_t m_videoBufferKilobytes = 0;

  // In ticks.
  double m_scr = 0;
  double m_scrStep = 0;
  int64_t m_pictureTicks = 0;
  int64_t m_startDelay = 0;
  int64_t m_vbvFillTicks = 0;
  double m_videoDts = 0;  // of the next picture; a field may end halfway in a tick
  std::optional<int64_t> m_firstAnchorPts;  // until the first I or P picture has taken it
  std::optional<double> m_sourceDts;        // what m_videoDts is on the source's clock, unwrapped
  /// Where the video's source clock started anew.
  struct VideoClock {
    uint32_t sourceDts;  // of the picture there
    double offset;       // the track's time less the source's
    int64_t pauseTicks;  // by which the track waits there for the buffer to fill
  };
  std::vector<VideoClock> m_videoClocks;
  size_t m_nextVideoClock = 0;   // that no audio has followed yet
  uint32_t m_droppedFrames = 0;  // before the join that the audio comes to next
  int32_t m_audioFile = 1;       // that the audio is in, counted from 1
  uint32_t m_anchorFields = 2;   // of the I or P picture read last
};

class CZvcdMpeg1Mux final : public CZvcdMpegMux {
 public:
  CZvcdMpeg1Mux();
};

class CZsvdMpeg2Mux final : public CZvcdMpegMux {
 public:
  CZsvdMpeg2Mux();
};

}  // namespace orvalt
