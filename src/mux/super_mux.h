#pragma once

#include "engine/com/progress.h"
#include "mux/adv_pack_mux_source.h"
#include "mux/mux_settings.h"
#include "mux/video/video_mux_source.h"

struct IMediaStream;

namespace orvalt {

class CAudioMuxSource;
class CHliMuxSource;
class CStillPictureSequence;
class CSubpicMuxSource;

/// The multiplexer of VOBs and EVOBs. A driver gives it its sources and then either builds a whole
/// VOB in one call, or steps it: InitVideoBuild, BuildNextVobu until S_FALSE, Flush. For a VOB that
/// continues the last one, SetSink or AttachNextStream and SetPtsOrigin replace InitVideoBuild.
class CSuperMux {
 public:
  explicit CSuperMux(const MuxSettings& settings);
  CSuperMux(const CSuperMux&) = delete;
  CSuperMux& operator=(const CSuperMux&) = delete;
  ~CSuperMux();

  const MuxSettings& Settings() const;
  VobControl& Control();

  /// Each replaces the sources of its kind by new ones, which the driver then opens.
  void SetAudioSourceCount(size_t count);
  void SetSubpictureSourceCount(size_t count);
  void SetHliSourceCount(size_t count);
  CVideoMuxSource& CreateSubVideoSource();
  CAdvPackMuxSource& CreateAdvPackSource();
  CAudioMuxSource& Audio(size_t index);
  CSubpicMuxSource& Subpicture(size_t index);
  CHliMuxSource& Hli(size_t index);

  /// The VOB reports from `base` to `base` + `range` percent.
  void SetProgress(const Progress& progress, uint32_t base = 0, uint32_t range = 100);
  bool HasProgress() const;
  /// In kbit/s; 0 is the full rate of the disc.
  void SetMuxRate(uint32_t rate);
  /// Lends the buffer in which each GOP is packed, so that the angles of a block need only one.
  /// Null returns to the multiplexer's own.
  void SetVobuBuffer(CHeapBlock* buffer);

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

  // The angles of an interleaved block.

  /// Counts packs together with `owner`, which must outlive that; null counts alone again.
  void SharePackCount(CSuperMux* owner);
  /// Before each round of units: all that are still running start it at the latest clock of any.
  static void AlignSeamlessClocks(std::span<CSuperMux* const> unfinished);
  /// Before each unit of another angle: keeps its audio from running ahead of the first angle's.
  void LimitAudioTo(const CSuperMux& firstAngle);

  // Results.

  /// Since the multiplexer began, which is what frame limits and marks count.
  uint32_t Frames() const;
  /// The times of the VOB's video, from its PTS origin.
  uint32_t VobStartPts() const;
  uint32_t VobEndPts() const;
  /// The VOB's packs with its closing padding.
  uint32_t VobPacks() const;
  /// Empty unless VobControl::computeAudioGaps was set.
  AudioGapRecord GetAudioGaps() const;
  /// The record of the finished VOB. `frames` is the sink's count for its angle.
  VobSummary Summary(uint32_t frames, uint32_t describedCells) const;
  /// After BuildStillSequence: the frames that every picture asked for, if they all agree.
  std::optional<uint32_t> CommonStillFrames() const;
};

}  // namespace orvalt
