#include "mux/video_timeline.h"

#include <cmath>

#include "engine/log/auth_log.h"
#include "streams/container/pack_writer.h"

namespace orvalt {
namespace {

constexpr uint32_t kMinVobuTicks = kTicksPerSecond * 4 / 10;
constexpr uint32_t kMaxVobuTicks = kTicksPerSecond;
constexpr uint32_t kMaxLastVobuTicks = kTicksPerSecond * 12 / 10;

}  // namespace

VideoTimeline::VideoTimeline(const MuxSettings& settings)
    : m_frame(settings.timing.frame),
      m_tableFrame(FrameDuration::OfTv(IsPalFamily(settings.standard))),
      m_minFrames(m_frame.FramesCovering(kMinVobuTicks)),
      m_steps(settings.standard),
      m_startPts(settings.timing.videoStartPts),
      m_exactStart(ExactOfTicks(settings.timing.videoStartPts)) {}

uint32_t VideoTimeline::ToTableFrames(uint64_t frames) const {
  return static_cast<uint32_t>(frames * m_frame.ticks / m_frame.scale / m_tableFrame.ticks);
}

void VideoTimeline::AnchorSource(std::optional<uint32_t> sourcePts) {
  m_sourceOffset.reset();
  if (sourcePts) m_sourceOffset = m_startPts - *sourcePts;
}

VobuTimes VideoTimeline::Advance(const VobuVideo& video, VobControl& control, const VobuLog& log) {
  uint32_t fields = video.fields;
  // Each time is taken from the exact running total, so that odd fields lose no half ticks.
  uint64_t next = m_exactStart + ExactOf(fields);
  VobuTimes times = {.startPts = m_startPts, .nextStartPts = PtsOf(next)};
  if (video.nextSourcePts) {
    const uint32_t smooth = times.nextStartPts;
    FollowSource(*video.nextSourcePts, &fields, &times, log);
    // Modulo 2^64, which the units of a tick divide.
    next += static_cast<uint64_t>(int64_t{static_cast<int32_t>(times.nextStartPts - smooth)}) * 2 *
            m_frame.scale;
  }

  const uint32_t extension = ExtensionFrames(video, fields / 2, control.extendFrames);
  control.extendFrames -= extension;
  fields += 2 * extension;
  next += ExactOf(2 * uint64_t{extension});
  times.nextStartPts = PtsOf(next);
  times.endPts = times.nextStartPts;

  times.extended = extension != 0;
  times.endsVideo = video.exhausted && control.extendFrames == 0;
  times.reachesLimit =
      control.frameLimit != 0 && HasReachedFrame((m_nFields + fields) / 2, control.frameLimit);
  times.closes = times.endsVideo || times.reachesLimit || control.closeEveryVobu;
  if (times.closes) {
    times.endPts = PtsOf(m_exactStart + ExactOf(fields));
    if (!control.noSequenceEnd) {
      times.sequenceEndPts = times.endPts;
      fields = std::max(fields, 2 * m_minFrames);
      times.endPts = PtsOf(m_exactStart + ExactOf(fields));
    }
  }
  times.frames = fields / 2;

  // Converting the running total keeps the fractions of a frame from being lost in every VOBU.
  const uint32_t tableFramesBefore = ToTableFrames(Frames());
  m_nFields += fields;
  times.tableFrames = ToTableFrames(Frames()) - tableFramesBefore;
  m_exactStart = next;
  m_startPts = times.nextStartPts;
  return times;
}

void VideoTimeline::FollowSource(uint32_t nextSourcePts, uint32_t* fields, VobuTimes* times,
                                 const VobuLog& log) {
  const uint32_t smoothOffset = times->nextStartPts - nextSourcePts;
  if (!m_sourceOffset) {
    // A source whose first picture has no time stamp is followed from the first one that it has.
    m_sourceOffset = smoothOffset;
    return;
  }
  const auto jump = static_cast<int32_t>(*m_sourceOffset - smoothOffset);
  const auto jumpFrames =
      static_cast<int32_t>(std::llround(static_cast<double>(jump) * m_frame.scale / m_frame.ticks));
  // Less than half a frame is how a source's clock meets the field cadence of its pictures: film
  // stamped at 23.976 Hz and pulled down 3:2 has every other picture half a field early.
  if (jumpFrames == 0) return;
  const int64_t frames = int64_t{*fields / 2} + jumpFrames;
  // What no VOBU could last is not a gap in the video but a new clock, as in joined recordings.
  if (frames < 1 || frames > UINT16_MAX || ToTableFrames(frames) > UINT16_MAX) {
    m_sourceOffset = smoothOffset;
    return;
  }
  times->nextStartPts += jump;
  *fields += 2 * jumpFrames;
  g_authLog.Printf("*CSuperMux agl %u vobu %u: PTS %u discrepancy %d (%d frames) compensated\n",
                   log.angle, log.vobu, times->nextStartPts, jump, jumpFrames);
}

uint32_t VideoTimeline::ExtensionFrames(const VobuVideo& video, uint32_t frames,
                                        uint32_t framesLeft) {
  if (!video.exhausted || framesLeft == 0 || (video.present && frames >= m_minFrames)) return 0;
  const uint32_t step = m_steps.Next();
  // One step more would leave too little for a VOBU of its own.
  if (uint64_t{frames} + framesLeft < m_minFrames + step) return framesLeft;
  return step - std::min(step, frames);
}

void VideoTimeline::CheckLength(const VobuTimes& times, const VobuLog& log) const {
  const uint32_t maxFrames =
      m_frame.FramesCovering(times.endsVideo ? kMaxLastVobuTicks : kMaxVobuTicks);
  if (times.frames < m_minFrames || times.frames > maxFrames) {
    log.Printf("frames out of range [%u, %u] (nFrameCount = %u)\n", m_minFrames, maxFrames,
               times.frames);
  }
}

}  // namespace orvalt
