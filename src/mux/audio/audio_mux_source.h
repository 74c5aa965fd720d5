#pragma once

#include <memory>
#include <vector>

#include "mux/audio/aud_pack_stream.h"
#include "mux/vob/vob_tables.h"
#include "orvalt/byte_stream.h"

namespace orvalt {

/// Which audio stream a source is, and when it starts.
struct AudioTrack {
  uint32_t type = 0;         // a ZAUDIO_ code
  uint32_t startOffset = 0;  // ticks; added to the source's PTS base
  uint32_t streamNumber = 0;
  bool secondary = false;
  bool fixedSecondaryId = false;  // a secondary stream's id leaves out its number
};

/// Where its bytes come from: the host's stream if there is one, else the list of files.
struct AudioLocation {
  const char* paths = nullptr;
  IByteStream* stream = nullptr;
  int selector = ZSELECT_RAW;
  int fileCount = 0;
};

/// One audio stream as the multiplexer sees it: packs in order of time, the place of the audio that
/// starts with each VOBU, and the gap that the stream leaves at the end of the VOB.
class CAudioMuxSource {
 public:
  CAudioMuxSource(bool useSourcePts, bool hdDvd) : m_useSourcePts(useSourcePts), m_hdDvd(hdDvd) {}

  /// `gapBase` is taken off the video's end when the gap is measured; with 0 none is reported.
  [[nodiscard]] HRESULT Open(const AudioTrack& track, const AudioLocation& location,
                             uint32_t gapBase = 0);
  [[nodiscard]] HRESULT OpenOnStream(const AudioTrack& track, IMediaStream* stream);

  /// These three give S_FALSE when the source is not open. Its end, or a failure, closes it.
  [[nodiscard]] HRESULT Init();
  /// The SCR is left to the caller.
  [[nodiscard]] HRESULT NextPack(PackSpan pack);
  [[nodiscard]] HRESULT SkipFrame();

  bool IsOpen() const { return m_open; }
  uint8_t StreamNumber() const { return m_streamNumber; }
  bool IsSecondary() const { return m_secondary; }
  /// Of the next frame to begin in a pack; kClosedPts once the source is closed.
  uint32_t CurrentPts() const { return m_open ? m_reader->CurrentPts() : kClosedPts; }
  /// Until the first pack is built, a frame that is already late may be dropped.
  bool MaySkipLeadingFrames() const { return m_open && m_reader->MaySkipLeadingFrames(); }

  /// How much of the stream has been read.
  [[nodiscard]] HRESULT GetProgress(uint32_t* percent);

  /// For a picture that stays until the audio ends: an endless source ends with its current play.
  void DropEndlessRepeats() {
    if (m_open) m_reader->DropEndlessRepeats();
  }
  void SetPtsOrigin(uint32_t origin);
  /// Before its first pack: the first picture of the video is shown so much later than its start
  /// says. A source that follows it starts that much later too.
  void FollowFirstPicture(uint32_t delayTicks) {
    if (m_open && m_followsFirstPicture) m_reader->DelayStart(delayTicks);
  }
  /// For a source that is read from the files of the main video.
  void AddJoin(const FileJoin& join) {
    if (m_open && m_followsVideoFiles) m_reader->AddJoin(join);
  }
  /// Has the next pack state the size of the decoder's buffer again.
  void MarkFirstPack();
  /// The audio of `startPts` is the one that the new VOBU's A_SYNCA is to point to. Includes
  /// MarkFirstPack.
  void BeginVobu(uint32_t startPts);
  /// Has a pack end with the frame that reaches `stopPts`; HasStopped tells when that pack is out.
  void StopAt(uint32_t stopPts);
  bool HasStopped() const { return m_flags.stop; }

  /// The last pack was placed at this byte of the VOBU.
  void ResolveSyncMarks(size_t bytePosition);
  /// A_SYNCA of the VOBU being built; 0 while none of its packs has reached its start time.
  uint32_t CurrentSyncOffset() const { return m_syncOffset; }
  /// Appends the marks of earlier VOBUs whose audio lies in the one being built.
  void CollectSyncMarks(std::vector<AudioSyncMark>* marks) const;
  /// Ends the VOBU, once its marks are collected.
  void NextSyncMark();

  void ComputeAudioGap(uint32_t videoEndPts);
  /// The stop time counts from the PTS origin.
  const AudioGap& Gap() const { return m_gap; }

  static constexpr uint32_t kClosedPts = 0xFFFFFFFF;

  // Set by the driver before Open.
  int32_t m_ptsBase = 0;
  uint32_t m_repeatCount = 0;          // plays after the first
  uint32_t m_leadTicks = 0;            // by which a pack may come before its time stamp
  bool m_followsFirstPicture = false;  // see AudioTiming
  bool m_followsVideoFiles = false;    // is read from the files of the main video, as one

 private:
  /// The start time of an earlier VOBU, whose audio had not come when that VOBU ended.
  struct PendingMark {
    uint32_t vobuNumber = 0;
    uint32_t pts = 0;
    uint32_t sectorOffset = 0;
  };

  [[nodiscard]] HRESULT CloseUnlessOk(HRESULT result);

  bool m_useSourcePts;
  bool m_hdDvd;
  std::unique_ptr<CAudPackStream> m_reader;  // outlives the stream's end
  bool m_open = false;
  uint8_t m_streamNumber = 0;
  bool m_secondary = false;
  AudioPackFlags m_flags;

  uint32_t m_syncPts = 0;  // of the VOBU being built
  uint32_t m_syncOffset = 0;
  uint32_t m_resolvedPts = 0;
  uint32_t m_vobuNumber = 0;
  std::vector<PendingMark> m_pendingMarks;  // oldest first

  uint32_t m_gapBase = 0;
  AudioGap m_gap;
};

}  // namespace orvalt
