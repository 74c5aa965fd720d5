/*
 * Checks the video and the optional audio against the rules of DVD-Video, plans how both start on
 * the common clock, and multiplexes them into one VOB file. The checks come before the output is
 * created, so a refused source costs no existing file. From the creation on, a guard object owns
 * the clean-up: a return before its Finish succeeds deletes the file.
 */
#include "mux/build_vob_job.h"

#include "engine/io/file_system.h"
#include "mux/start_timing.h"
#include "mux/super_mux.h"
#include "mux/vob/vob_mux_sink.h"
#include "streams/analysis/disc_fitness.h"
#include "streams/analysis/vid_check.h"

namespace orvalt {
namespace {

constexpr uint32_t kMaxGopLength = 18;
constexpr uint32_t kSampleRate = 48000;
constexpr uint32_t kNtscLines = 480;
constexpr uint32_t kPalLines = 576;

bool IsDvdPictureSize(const VideoDescription& video, uint32_t lines) {
  // Full height allows three widths, half height just one: for PAL, 720, 704 or 352 by 576, but
  // only 352 by 288.
  if (video.height == lines) return video.width == 720 || video.width == 704 || video.width == 352;
  return video.height == lines / 2 && video.width == 352;
}

HRESULT CheckVideo(const VobJobSource& source, CVid_Check* video) {
  RETURN_IF_FAILED(video->Open(source.Path(), source.stream.Get(), ZSELECT_VIDEO));
  // A stream of one GOP is held to the same rule, by the pictures that it has.
  const bool measured = video->gopLength != ZGOP_NOT_MEASURED;
  if ((measured ? video->gopLength : video->loneGopPictures) > kMaxGopLength) {
    return ORV_E_GOP_TOO_LONG;
  }
  if (video->chromaFormat != ZCHROMA_420) return ORV_E_CHROMA_FORMAT;
  const bool pal = video->frameRateCode == FrameRate::k25;
  if (!pal && video->frameRateCode != FrameRate::k29_97) return ORV_E_FRAME_RATE;
  // The frame rate is known to be 25 or 29.97 by now, so whatever is not PAL is measured against
  // the NTSC lines.
  if (!IsDvdPictureSize(*video, pal ? kPalLines : kNtscLines)) return ORV_E_PICTURE_SIZE;
  // The multiplexer would find out only when it has created the output.
  const bool mpeg = video->videoType == ZVIDEO_MPEG1 || video->videoType == ZVIDEO_MPEG2;
  return mpeg ? S_OK : ORV_E_FORMAT;
}

HRESULT CheckAudio(const VobJobSource& source, AudioDescription* audio) {
  CAud_Check check;
  RETURN_IF_FAILED(source.file ? check.OpenFile(source.Path(), ZSELECT_AUDIO)
                               : check.OpenStream(source.stream.Get(), ZSELECT_AUDIO));
  *audio = check.streams.front();
  if (audio->sampleRate != kSampleRate) return ORV_E_SAMPLE_RATE;
  const bool usable =
      IsDvdVideoAudio(audio->type) && (audio->type != ZAUDIO_MPEG || audio->layer == 2);
  return usable ? S_OK : ORV_E_AUDIO_UNUSABLE;
}

/// The VOB file, which is deleted again unless it is finished.
class PendingVob {
 public:
  PendingVob() = default;
  PendingVob(const PendingVob&) = delete;
  PendingVob& operator=(const PendingVob&) = delete;
  ~PendingVob() {
    // Closed before it is removed, since Windows may refuse to delete a file that is still open.
    file.Reset();
    if (m_unfinished) RemoveFile(m_unfinished);
  }

  HRESULT Create(const char* path) {
    RETURN_IF_FAILED(file.Open(path));
    // Set only after the file has opened, so a failed Open deletes nothing. Just the pointer is
    // kept, so the path must outlive this object.
    m_unfinished = path;
    return S_OK;
  }
  HRESULT Finish() {
    // If closing fails, the path stays set and the destructor removes the file, as its last data
    // may not have been written.
    RETURN_IF_FAILED(file.CloseFile());
    m_unfinished = nullptr;
    return S_OK;
  }

  CVobFile file;

 private:
  const char* m_unfinished = nullptr;
};

}  // namespace

HRESULT CBuildVobJob::Build(const char* outputPath) {
  CVid_Check video;
  RETURN_IF_FAILED(CheckVideo(m_video, &video));
  AudioDescription audio;
  if (m_audio.IsSet()) RETURN_IF_FAILED(CheckAudio(m_audio, &audio));

  const bool pal = video.frameRateCode == FrameRate::k25;
  // Also handed to the plan when there is no audio, then with default values; the plan's audio
  // part is read only if an audio source is set.
  const AudioStartFacts audioStart = {.firstPts = audio.firstPts};
  const StartPlan plan = PlanStart(
      StartRule::kSingleVob,
      {.frame = FrameDuration::OfTv(pal), .firstPts = video.firstPts, .startPts = video.startPts},
      {&audioStart, 1});
  MuxSettings settings;
  settings.standard = pal ? VideoStandard::k25 : VideoStandard::k2997;
  settings.timing = plan.timing;

  CSuperMux mux(settings);
  mux.SetProgress(m_progress);
  if (m_audio.IsSet()) {
    mux.SetAudioSourceCount(1);
    CAudioMuxSource& source = mux.Audio(0);
    // The PTS base must be in place before Open, which adds the start offset to it and hands the
    // sum to the reader as its first PTS. A later change would not reach the reader.
    source.m_ptsBase = plan.audio.front().ptsBase;
    source.m_leadTicks = plan.audio.front().leadTicks;
    source.m_followsFirstPicture = plan.audio.front().followsFirstPicture;
    RETURN_IF_FAILED(source.Open(
        {.type = audio.type, .startOffset = plan.timing.videoStartPts},
        {.paths = m_audio.Path(), .stream = m_audio.stream.Get(), .selector = ZSELECT_AUDIO}));
  }
  return Write(mux, outputPath);
}

HRESULT CBuildVobJob::Write(CSuperMux& mux, const char* outputPath) {
  // Creating the output would destroy the source before it is read.
  for (const VobJobSource* source : {&m_video, &m_audio}) {
    // Stands before the guard object exists, since its clean-up would otherwise delete the source
    // along with the output. Host streams have no path to compare.
    if (source->file && IsSameFile(source->Path(), outputPath)) return ORV_E_CREATE;
  }
  PendingVob vob;
  RETURN_IF_FAILED(vob.Create(outputPath));
  CVobMuxSink sink(vob.file);

  m_progress.BeginStage(ZSTAGE_MUX);
  g_logSink.Message2("Mux vob files\n");
  // The order matters: the summary describes the VOB that Build has just multiplexed, Finalise
  // needs it added to the file, and only Finish keeps the file from being deleted.
  RETURN_IF_FAILED(mux.Build(m_video.Path(), m_video.stream.Get(), 0, sink));
  mux.WarnIfVideoLate(outputPath);
  vob.file.AddVob(mux.Summary(mux.Frames(), 0));
  RETURN_IF_FAILED(vob.file.Finalise(m_progress));
  return vob.Finish();
}

}  // namespace orvalt
