#pragma once

#include <string>

#include "engine/com/progress.h"
#include "mux/mux_state.h"
#include "mux/video/main_video.h"
#include "mux/video_timeline.h"

namespace orvalt {

class CStillPictureSequence;

/// The multiplexer of VOBs and EVOBs. A driver gives it its sources and then either builds a whole
/// VOB in one call, or steps it: InitVideoBuild, BuildNextVobu until S_FALSE, Flush. For a VOB that
/// continues the last one, SetSink or AttachNextStream and SetPtsOrigin replace InitVideoBuild.
class CSuperMux {
 public:
  explicit CSuperMux(const MuxSettings& settings);
  CSuperMux(const CSuperMux&) = delete;
  CSuperMux& operator=(const CSuperMux&) = delete;

  const MuxSettings& Settings() const { return m_state.settings; }
  VobControl& Control() { return m_state.control; }

  /// Each replaces the sources of its kind by new ones, which the driver then opens.
  void SetAudioSourceCount(size_t count);
  void SetSubpictureSourceCount(size_t count);
  void SetHliSourceCount(size_t count);
  CVideoMuxSource& CreateSubVideoSource();
  CAdvPackMuxSource& CreateAdvPackSource();
  CAudioMuxSource& Audio(size_t index) { return m_state.sources.audio.at(index).source; }
  CSubpicMuxSource& Subpicture(size_t index) { return m_state.sources.subpictures.at(index); }
  CHliMuxSource& Hli(size_t index) { return m_state.sources.highlights.at(index); }

  /// The VOB reports from `base` to `base` + `range` percent.
  void SetProgress(const Progress& progress, uint32_t base = 0, uint32_t range = 100);
  bool HasProgress() const { return m_progress.HasSink(); }
  /// In kbit/s; 0 is the full rate of the disc.
  void SetMuxRate(uint32_t rate) { m_state.clock.SetMuxRate(rate); }
  /// Lends the buffer in which a still picture is kept while it is packed, so that the angles of a
  /// block need only one. Null returns to the multiplexer's own.
  void SetVobuBuffer(CHeapBlock* buffer) { m_video.SetStillBuffer(buffer); }

  // Whole VOBs in one call.

  /// From `stream`, or else from `count` files; with neither, of the audio alone.
  [[nodiscard]] HRESULT Build(const char* names, IByteStream* stream, int count, IMuxSink& sink);
  [[nodiscard]] HRESULT BuildWithVideo(IMediaStream& video, IMuxSink& sink);
  [[nodiscard]] HRESULT BuildStillSequence(CStillPictureSequence& pictures, IMuxSink& sink);
  [[nodiscard]] HRESULT BuildWithAudioStream(IMuxSink& sink);

  // A VOB, VOBU by VOBU. The stream and the sink are not owned.

  [[nodiscard]] HRESULT InitVideoBuild(IMediaStream& video, IMuxSink& sink);
  /// Goes on with the same video, and begins `sink`.
  [[nodiscard]] HRESULT SetSink(IMuxSink& sink);
  /// Goes on with other video, the other sources running on, and begins `sink`.
  [[nodiscard]] HRESULT AttachNextStream(IMediaStream& video, IMuxSink& sink);
  /// Begins a new VOB where the video stands: its clock, time stamps and pack total start anew.
  void SetPtsOrigin();
  /// S_FALSE after the VOB's last VOBU.
  [[nodiscard]] HRESULT BuildNextVobu(UnitPosition position = {});
  [[nodiscard]] HRESULT Flush(bool noPadding = false);
  /// For a VOB whose sources end with it: logs the secondary video and advanced-stream files that
  /// were due after its main video, and so are left out.
  void LogUnsentSources() const;

  // The angles of an interleaved block.

  /// Counts packs together with `owner`, which must outlive that; null counts alone again.
  void SharePackCount(CSuperMux* owner);
  /// Before each round of units: all that are still running start it at the latest clock of any.
  static void AlignSeamlessClocks(std::span<CSuperMux* const> unfinished);
  /// Before each unit of another angle: keeps its audio from running ahead of the first angle's.
  void LimitAudioTo(const CSuperMux& firstAngle);

  // Results.

  /// Since the multiplexer began, which is what frame limits and marks count.
  uint32_t Frames() const { return m_nFrames; }
  /// The times of the VOB's video, from its PTS origin.
  uint32_t VobStartPts() const { return m_nCellStartPts - m_state.ptsOrigin.value_or(0); }
  uint32_t VobEndPts() const { return m_nVideoEndPts - m_state.ptsOrigin.value_or(0); }
  /// The VOB's packs with its closing padding.
  uint32_t VobPacks() const { return m_vobPacks; }
  /// Empty unless VobControl::computeAudioGaps was set.
  AudioGapRecord GetAudioGaps() const;
  /// The record of the finished VOB. `frames` is the sink's count for its angle.
  VobSummary Summary(uint32_t frames, uint32_t describedCells) const;
  /// Logs a warning when the VOB's video, which `name` names, comes after its decoding times at
  /// the rate at which it was multiplexed.
  void WarnIfVideoLate(const std::string& name) const;
  /// After BuildStillSequence: the frames that every picture asked for, if they all agree.
  std::optional<uint32_t> CommonStillFrames() const { return m_commonStillFrames; }

 private:
  [[nodiscard]] HRESULT InitAudio();
  [[nodiscard]] HRESULT BuildStill(CStillPictureSequence& pictures, uint32_t index,
                                   HalfSecondSteps& steps);
  [[nodiscard]] HRESULT WriteStillVobu(const PackedGop& picture, uint32_t frames, bool last);
  [[nodiscard]] HRESULT WriteVobu(MuxedVobu vobu);
  std::vector<AudioSyncMark> CollectAudioSyncMarks() const;
  /// Writes the padding packs that the sink asks for, and counts them in `packs`.
  [[nodiscard]] HRESULT WritePadding(bool stillEnded, uint32_t* packs = nullptr);
  [[nodiscard]] HRESULT ReportVideoProgress();
  [[nodiscard]] HRESULT Report(uint32_t percent) const;

  MuxState m_state;
  VideoTimeline m_timeline;
  MainVideo m_video;
  IMuxSink* m_sink = nullptr;

  Progress m_progress;
  uint32_t m_nProgressBase = 0;
  uint32_t m_nProgressRange = 100;

  bool m_ended = false;                // the VOB has had its last VOBU
  bool m_audioAwaitsFirstGop = false;  // whose reordering may delay the audio
  uint32_t m_nFrames = 0;
  uint32_t m_nCellStartPts = 0;
  uint32_t m_nVideoEndPts = 0;
  uint32_t m_vobPacks = 0;
  std::optional<uint32_t> m_commonStillFrames;
};

}  // namespace orvalt
