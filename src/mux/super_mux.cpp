/*
 * Turns a video stream, a sequence of still pictures or audio alone into VOBUs and hands them to a
 * sink. For video, each GOP is packed, placed on the timeline, scheduled with the other sources on
 * the shared clock and then written; stills and audio take shorter paths of their own. The sources
 * must be set up before a build starts, since InitAudio opens the audio and counts the open
 * streams. A caller that drives the VOBUs itself runs InitVideoBuild, then BuildNextVobu until it
 * gives S_FALSE, then Flush. Running totals of frames, packs and end time carry over from one VOBU
 * to the next.
 */
#include "mux/super_mux.h"

#include <utility>

#include "engine/log/auth_log.h"
#include "menu/still/still_picture_sequence.h"
#include "mux/vobu_scheduler.h"
#include "streams/container/media_stream.h"

namespace orvalt {
namespace {

// Half a second, 45000 ticks at 90 kHz.
constexpr uint32_t kAudioVobuTicks = kTicksPerSecond / 2;

}  // namespace

CSuperMux::CSuperMux(const MuxSettings& settings)
    : m_state(settings), m_timeline(settings), m_video(m_state, m_timeline) {}

// Replaces all audio sources, so references to earlier ones no longer hold after this.
void CSuperMux::SetAudioSourceCount(size_t count) {
  m_state.sources.audio.clear();
  for (size_t i = 0; i < count; ++i) {
    m_state.sources.audio.push_back(
        {CAudioMuxSource(Settings().useSourcePts, Settings().video.hdDvd)});
  }
}

void CSuperMux::SetSubpictureSourceCount(size_t count) {
  m_state.sources.subpictures.clear();
  for (size_t i = 0; i < count; ++i) {
    m_state.sources.subpictures.emplace_back(Settings().video.hdDvd);
  }
}

void CSuperMux::SetHliSourceCount(size_t count) { m_state.sources.highlights.assign(count, {}); }

// The state owns the source. A second call destroys the first one, and the reference returned for
// it dangles.
CVideoMuxSource& CSuperMux::CreateSubVideoSource() {
  m_state.sources.subVideo = std::make_unique<CVideoMuxSource>();
  return *m_state.sources.subVideo;
}

CAdvPackMuxSource& CSuperMux::CreateAdvPackSource() {
  m_state.sources.advanced = std::make_unique<CAdvPackMuxSource>();
  return *m_state.sources.advanced;
}

void CSuperMux::SetProgress(const Progress& progress, uint32_t base, uint32_t range) {
  m_progress = progress;
  m_nProgressBase = base;
  m_nProgressRange = range;
}

// A stream takes precedence over names. With neither, only audio can be built, and secondary video
// is refused because nothing would pace it here.
HRESULT CSuperMux::Build(const char* names, IByteStream* stream, int count, IMuxSink& sink) {
  if (!names && !stream) {
    return m_state.sources.subVideo ? ORV_E_NOT_READY : BuildWithAudioStream(sink);
  }
  CMediaStream video;
  RETURN_IF_FAILED(stream ? video.OpenStream(stream, ZSELECT_VIDEO)
                          : video.OpenFile(names, ZSELECT_VIDEO, count));
  return BuildWithVideo(video, sink);
}

// The S_FALSE of the last VOBU is not a failure, so it is m_ended that stops the loop.
HRESULT CSuperMux::BuildWithVideo(IMediaStream& video, IMuxSink& sink) {
  RETURN_IF_FAILED(InitVideoBuild(video, sink));
  while (!m_ended) RETURN_IF_FAILED(BuildNextVobu());
  return Flush();
}

// Audio is opened before the sink begins, so a bad audio source leaves the sink untouched. The
// first picture's delay is known only once a GOP has been packed; until then the flag keeps the
// audio waiting for it.
HRESULT CSuperMux::InitVideoBuild(IMediaStream& video, IMuxSink& sink) {
  RETURN_IF_FAILED(InitAudio());
  m_audioAwaitsFirstGop = true;
  RETURN_IF_FAILED(SetSink(sink));
  if (Control().extendFrames != 0) Control().noSequenceEnd = false;
  return m_video.Open(video);
}

HRESULT CSuperMux::InitAudio() {
  m_state.sources.audioBound = 0;
  for (ScheduledAudio& audio : m_state.sources.audio) {
    RETURN_IF_FAILED(audio.source.Init());
    if (audio.source.IsOpen()) ++m_state.sources.audioBound;
  }
  return S_OK;
}

HRESULT CSuperMux::SetSink(IMuxSink& sink) {
  m_sink = &sink;
  return sink.Begin();
}

// Goes on with a new video and sink but the same audio: the sources are not opened again, nor told
// the first picture's delay a second time.
HRESULT CSuperMux::AttachNextStream(IMediaStream& video, IMuxSink& sink) {
  RETURN_IF_FAILED(SetSink(sink));
  if (Control().extendFrames != 0) Control().noSequenceEnd = false;
  return m_video.Attach(video);
}

// Starts a new VOB within the running timeline. If the video stands at 920000 and videoStartPts is
// 20000, the origin is 900000, and times written relative to it begin at 20000 again. With an
// origin set, PackPlacer no longer sends audio early in the first VOBU.
void CSuperMux::SetPtsOrigin() {
  // Where the video stands, which is not where its frames reach when the last VOBU was lengthened.
  const uint32_t origin = m_timeline.StartPts() - Settings().timing.videoStartPts;
  m_state.ptsOrigin = origin;
  // The VOB's clock is its own and begins where its video is due, even where the VOB before ran
  // its clock past that to play out its audio: begun later, it would bring the video that much
  // early, and overflow the decoder's buffer.
  m_state.clock.Set(origin + Settings().timing.scrStartOffset);
  // Has to follow Set, which gives the clock its new time.
  m_state.clock.DropOrigin();
  m_state.vobuNumber = 0;
  m_state.lateVideo = {};
  m_state.seamlessScr = 0;
  m_state.preUnitStarted = false;
  m_ended = false;
  m_vobPacks = 0;

  MuxSources& sources = m_state.sources;
  for (ScheduledAudio& audio : sources.audio) {
    audio.source.SetPtsOrigin(origin);
    audio.firstAnglePts.reset();
  }
  for (CSubpicMuxSource& source : sources.subpictures) source.SetPtsOrigin(origin);
  for (CHliMuxSource& source : sources.highlights) source.SetPtsOrigin(origin);
  if (sources.subVideo) sources.subVideo->SetPtsOrigin(origin);
}

// The audio must learn of the first picture's delay and of file joins before ScheduleVobu, which
// already draws audio packs. vobuNumber is raised only after writing, because scheduling looks at
// it to recognise the first VOBU. Returns S_FALSE after the last VOBU and S_OK while more may
// follow.
HRESULT CSuperMux::BuildNextVobu(UnitPosition position) {
  PackedGop packed;
  VobuVideo video;
  RETURN_IF_FAILED(m_video.PackNextGop(&packed, &video));
  if (std::exchange(m_audioAwaitsFirstGop, false)) {
    for (ScheduledAudio& audio : m_state.sources.audio) {
      audio.source.FollowFirstPicture(m_video.FirstPictureDelay());
    }
  }
  for (const FileJoin& join : m_video.TakeJoins()) {
    for (ScheduledAudio& audio : m_state.sources.audio) audio.source.AddJoin(join);
  }
  const VobuTimes times = m_timeline.Advance(video, Control(), m_state.Log());
  MuxedVobu vobu;
  RETURN_IF_FAILED(ScheduleVobu(m_state, packed, times, position, m_sink->GetBuffer(), &vobu));
  m_timeline.CheckLength(times, m_state.Log());
  vobu.frames = times.tableFrames;
  RETURN_IF_FAILED(WriteVobu(vobu));
  RETURN_IF_FAILED(WritePadding(false));

  if (m_state.vobuNumber++ == 0) m_nCellStartPts = times.startPts;
  m_nVideoEndPts = times.endPts;
  m_nFrames = m_timeline.Frames();
  m_ended = times.endsVideo || times.reachesLimit;
  // The gap is measured against the end of the video, which is final only in the last VOBU.
  if (m_ended && Control().computeAudioGaps) {
    for (ScheduledAudio& audio : m_state.sources.audio) audio.source.ComputeAudioGap(times.endPts);
  }
  RETURN_IF_FAILED(ReportVideoProgress());
  return m_ended ? S_FALSE : S_OK;
}

// Padding at the end counts towards the VOB's packs, unlike that written after each VOBU, which
// passes no counter.
HRESULT CSuperMux::Flush(bool noPadding) {
  if (!m_sink) return ORV_E_NOT_READY;
  RETURN_IF_FAILED(m_sink->End());
  if (!noPadding) RETURN_IF_FAILED(WritePadding(false, &m_vobPacks));
  return Report(100);
}

void CSuperMux::WarnIfVideoLate(const std::string& name) const {
  const LateVideo& late = m_state.lateVideo;
  if (late.LatePictures() == 0) return;
  constexpr double kBitsPerMbit = 1e6;
  g_authLog.Printf(
      "*Warning: %s needs a mux rate of %.2f Mbit/s; at the disc's %.2f Mbit/s, %u of its %u "
      "pictures arrive after their decoding time, the latest by %.3f s\n",
      name.c_str(), late.NeededBitRate() / kBitsPerMbit, m_state.clock.BitRate() / kBitsPerMbit,
      late.LatePictures(), late.Pictures(), late.WorstTicks() / kTicksPerSecond);
}

void CSuperMux::LogUnsentSources() const {
  const MuxSources& sources = m_state.sources;
  if (sources.subVideo) sources.subVideo->LogUnsent();
  if (sources.advanced) sources.advanced->LogUnsent();
}

HRESULT CSuperMux::BuildStillSequence(CStillPictureSequence& pictures, IMuxSink& sink) {
  RETURN_IF_FAILED(InitAudio());
  RETURN_IF_FAILED(SetSink(sink));
  // Shared by all pictures, so its steps run on from one picture to the next and do not start
  // afresh.
  HalfSecondSteps steps(Settings().standard);
  m_nCellStartPts = m_nVideoEndPts = Settings().timing.videoStartPts;
  for (uint32_t i = 0; i < pictures.GetPictureCount(); ++i) {
    RETURN_IF_FAILED(BuildStill(pictures, i, steps));
  }
  return Flush();
}

HRESULT CSuperMux::BuildStill(CStillPictureSequence& pictures, uint32_t index,
                              HalfSecondSteps& steps) {
  // All VOBUs of one picture carry the picture's index, not a number of their own.
  m_state.vobuNumber = index;
  const std::span<uint8_t> buffer = m_sink->GetBuffer();
  uint32_t bytes = 0;
  uint32_t duration = 0;
  RETURN_IF_FAILED(pictures.GetNextPicture(buffer, &bytes, &duration));
  if (index == 0) m_commonStillFrames = duration;
  // Once empty it stays empty, since an empty value differs from any duration: 50, 75, 50 leaves
  // it empty.
  if (m_commonStillFrames != duration) m_commonStillFrames.reset();
  PackedGop packed;
  RETURN_IF_FAILED(m_video.PackStill(buffer.first(bytes), m_nVideoEndPts, &packed));

  // A picture without a duration stays for as long as there is audio.
  MuxSources& sources = m_state.sources;
  if (duration == 0) {
    for (ScheduledAudio& audio : sources.audio) audio.source.DropEndlessRepeats();
  }
  const uint32_t count = pictures.GetPictureCount();
  // Only a lone picture without a duration takes its progress from the audio; otherwise progress
  // counts pictures.
  CAudioMuxSource* pace = duration == 0 && count == 1 ? sources.FirstOpenAudio() : nullptr;
  uint64_t shown = 0;
  // Writes at least one VOBU, even without audio. If the steps were 15 frames and the duration 40,
  // the VOBUs would reach 15, 30 and 45; the third is the last, as 30 + 15 >= 40.
  do {
    const uint32_t frames = steps.Next();
    // A picture of one VOBU ends the audio too.
    const bool last = duration != 0 && index + 1 == count && shown + frames >= duration;
    // The exchange leaves `packed` empty, so only the first VOBU carries the picture and the
    // others prolong it.
    RETURN_IF_FAILED(WriteStillVobu(std::exchange(packed, {}), frames, last));
    shown += frames;
    if (uint32_t percent = 0; pace) {
      RETURN_IF_FAILED(pace->GetProgress(&percent));
      RETURN_IF_FAILED(Report(percent));
    }
  } while (duration == 0 ? sources.HasOpenAudio() : shown < duration);
  RETURN_IF_FAILED(WritePadding(true));
  return pace ? S_OK : Report(Percent(index + 1, count));
}

// The builder gets the frame count from before this VOBU. The end time is worked out from the
// total, not added up, so that frames of a fractional length such as 1501.5 ticks do not gather
// rounding errors.
HRESULT CSuperMux::WriteStillVobu(const PackedGop& picture, uint32_t frames, bool last) {
  MuxedVobu vobu;
  RETURN_IF_FAILED(
      BuildStillVobu(m_state, picture, {m_nFrames, frames, last}, m_sink->GetBuffer(), &vobu));
  vobu.frames = frames;
  m_nFrames += frames;
  m_nVideoEndPts = m_nCellStartPts + Settings().timing.frame.OfFrames(m_nFrames);
  return WriteVobu(vobu);
}

// The sink has begun before the audio is opened, so a failure there must still end it.
HRESULT CSuperMux::BuildWithAudioStream(IMuxSink& sink) {
  RETURN_IF_FAILED(SetSink(sink));
  if (const HRESULT result = InitAudio(); FAILED(result)) {
    static_cast<void>(sink.End());  // the first failure is the one to report
    return result;
  }
  MuxSources& sources = m_state.sources;
  if (sources.HasOpenAudio()) {
    m_nCellStartPts = m_nVideoEndPts = sources.FirstOpenAudio()->CurrentPts();
  }
  // Counted in 64 bits so that the end of a window cannot wrap.
  for (uint64_t start = m_nCellStartPts; sources.HasOpenAudio(); start += kAudioVobuTicks) {
    const uint64_t end = start + kAudioVobuTicks;
    MuxedVobu vobu;
    uint32_t reached = 0;
    RETURN_IF_FAILED(BuildAudioVobu(m_state, start, end, sink.GetBuffer(), &vobu, &reached));
    // Only the navigation pack was placed, so no audio fell in this window; nothing is written,
    // but time moves on.
    if (vobu.packs == 1) continue;

    const uint32_t previous = std::exchange(m_nVideoEndPts, std::max(m_nVideoEndPts, reached));
    // The VOBU's frames are the difference of two running totals, which keeps their sum equal to
    // the converted total whatever each conversion rounds.
    const uint32_t tableFramesBefore = m_timeline.ToTableFrames(m_nFrames);
    m_nFrames = Settings().timing.frame.FramesCovering(m_nVideoEndPts - m_nCellStartPts);
    vobu.frames = m_timeline.ToTableFrames(m_nFrames) - tableFramesBefore;
    RETURN_IF_FAILED(sink.WriteVobu(vobu));
    m_vobPacks += vobu.packs;
    g_authLog.Printf("CSuperMux::BuildWithAudioStream PTS Diff = %u (%d), total block = %u\n",
                     m_nVideoEndPts - previous, static_cast<int32_t>(end - previous), vobu.packs);
  }
  return sink.End();
}

// The marks are collected before NextSyncMark moves the sources on, and that happens only if the
// sink took the VOBU. The pack count may be shared with other muxers, whereas m_vobPacks is this
// one's own.
HRESULT CSuperMux::WriteVobu(MuxedVobu vobu) {
  const std::vector<AudioSyncMark> marks = CollectAudioSyncMarks();
  vobu.syncMarks = marks;
  RETURN_IF_FAILED(m_sink->WriteVobu(vobu));
  for (ScheduledAudio& audio : m_state.sources.audio) audio.source.NextSyncMark();
  *m_state.packCount += vobu.packs;
  m_vobPacks += vobu.packs;
  return S_OK;
}

std::vector<AudioSyncMark> CSuperMux::CollectAudioSyncMarks() const {
  std::vector<AudioSyncMark> marks;
  for (const ScheduledAudio& audio : m_state.sources.audio) audio.source.CollectSyncMarks(&marks);
  return marks;
}

// Without a sink or room this does nothing. The room must be a whole number of sectors, or the
// last subspan would reach past its end. Each pack is stamped, so padding takes up time on the
// clock as other packs do.
HRESULT CSuperMux::WritePadding(bool stillEnded, uint32_t* packs) {
  IMuxPaddingSink* sink = Control().paddingSink;
  const std::span<uint8_t> room = sink ? sink->GetPadding(stillEnded) : std::span<uint8_t>();
  if (room.empty()) return S_OK;
  for (size_t offset = 0; offset < room.size(); offset += kSectorBytes) {
    const std::span<uint8_t> pack = room.subspan(offset, kSectorBytes);
    PackWriter(pack).WritePackHeader(DiscMuxRate(Settings().video.hdDvd)).WritePadding();
    m_state.clock.Stamp(pack);
    if (packs) ++*packs;
  }
  return sink->WritePadding();
}

HRESULT CSuperMux::ReportVideoProgress() {
  // Leaves early so that the stream is not asked for progress nobody wants.
  if (!HasProgress()) return S_OK;
  uint32_t percent = Percent(m_nFrames, Settings().totalFrames);
  if (Settings().totalFrames == 0) RETURN_IF_FAILED(m_video.GetProgress(&percent));
  return Report(percent);
}

// Maps a percentage into this muxer's share: with base 20 and range 50, 40 percent is reported as
// 40.
HRESULT CSuperMux::Report(uint32_t percent) const {
  return m_progress.Report(m_nProgressBase + m_nProgressRange * percent / 100);
}

// Null goes back to the muxer's own count. The pointer leads into `owner`, which must therefore
// outlive its use here.
void CSuperMux::SharePackCount(CSuperMux* owner) {
  m_state.packCount = &(owner ? owner : this)->m_state.ownPackCount;
}

// Brings all to the furthest time: 900, 1200 and 1100 all become 1200.
void CSuperMux::AlignSeamlessClocks(std::span<CSuperMux* const> unfinished) {
  double latest = 0;
  for (const CSuperMux* mux : unfinished) latest = std::max(latest, mux->m_state.seamlessScr);
  for (CSuperMux* mux : unfinished) mux->m_state.seamlessScr = latest;
}

// Streams are paired by index; those beyond the first angle's number keep the limit they had.
void CSuperMux::LimitAudioTo(const CSuperMux& firstAngle) {
  const auto& limits = firstAngle.m_state.sources.audio;
  auto& audio = m_state.sources.audio;
  for (size_t i = 0; i < std::min(audio.size(), limits.size()); ++i) {
    // An angle that has ended would hold the others back for good.
    audio[i].firstAnglePts = firstAngle.m_ended ? std::nullopt : limits[i].firstAnglePts;
  }
}

AudioGapRecord CSuperMux::GetAudioGaps() const {
  AudioGapRecord record;
  for (const ScheduledAudio& audio : m_state.sources.audio) {
    const CAudioMuxSource& source = audio.source;
    const AudioGap& gap = source.Gap();
    if (gap.stopPts == 0 || gap.lengthTicks == 0) continue;
    (source.IsSecondary() ? record.secondary : record.main).at(source.StreamNumber()) = gap;
    uint16_t& count = source.IsSecondary() ? record.secondaryCount : record.mainCount;
    // The count is the highest stream number plus one, not the number of gaps: gaps in streams 0
    // and 2 give 3, with entry 1 left as it was.
    count = std::max<uint16_t>(count, source.StreamNumber() + 1);
  }
  return record;
}

VobSummary CSuperMux::Summary(uint32_t frames, uint32_t describedCells) const {
  return {.startPts = VobStartPts(),
          .endPts = VobEndPts(),
          .frames = frames,
          .standard = Settings().standard,
          .describedCells = describedCells,
          .audioGaps = GetAudioGaps()};
}

}  // namespace orvalt
