#include "mux/start_timing.h"

#include <algorithm>

#include "streams/container/pack_writer.h"

namespace orvalt {
namespace {

/// Ticks times the scale of the frame duration, in which a frame is a whole number.
using Scaled = int64_t;

constexpr int64_t kMinDelay = 13090;
constexpr int64_t kMaxDelay = 17200;
constexpr int64_t kStillDelay = 19906;
constexpr int64_t kMinHdDelay = 22670;
constexpr int64_t kMaxHdDelay = 34400;
constexpr int64_t kMaxSecondaryEvobDelay = 45000;
constexpr int64_t kHdBufferFillTime = 45340;
/// No audio starts sooner after the clock, less one frame.
constexpr int64_t kMinAudioDelay = 5000;

constexpr int64_t kVideoBufferBytes = int64_t{kDvdVideoBufferKilobytes} * 1024;
constexpr int64_t kDvdAudioBufferBytes = 4096;
constexpr int64_t kHdDvdAudioBufferBytes = 24576;
constexpr int64_t kAudioPackPayloadBytes = 2020;

constexpr int64_t kMinMlpLead = 2800;
constexpr int64_t kShortLead = 3892;
constexpr int64_t kMaxLead = 9009;
constexpr int64_t kMaxLeadFrames = 3;

int64_t TimeToSend(int64_t bytes, uint32_t bitRate) {
  return bytes * kTicksPerSecond / std::max<uint32_t>(bitRate / 8, 1);
}

bool HeedsHost(StartRule rule) { return rule == StartRule::kVideoVob || rule == StartRule::kEvob; }

std::optional<Scaled> SourceStart(const VideoStartFacts& video) {
  const auto [ticks, scale] = video.frame;
  if (video.startPts != ZPTS_NONE) return Scaled{video.startPts} * scale;
  if (video.firstPts != ZPTS_NONE) return Scaled{video.firstPts} * scale - ticks;
  return std::nullopt;
}

/// The source's own delay, but at least the time to fill two thirds of the video buffer.
Scaled BufferDelay(const VideoStartFacts& video, std::optional<Scaled> source) {
  const int64_t scale = video.frame.scale;
  if (video.bitRate == 0) return kMaxDelay * scale;
  const Scaled fill = TimeToSend(kVideoBufferBytes, video.bitRate) * scale * 2 / 3;
  return std::clamp(std::max(fill, source.value_or(fill)), kMinDelay * scale, kMaxDelay * scale);
}

Scaled HdBufferDelay(int64_t scale, std::optional<Scaled> source, int64_t maxDelay) {
  return std::clamp(source.value_or(kHdBufferFillTime * scale * 2 / 3), kMinHdDelay * scale,
                    maxDelay * scale);
}

Scaled BaseDelay(StartRule rule, const VideoStartFacts& video) {
  const int64_t scale = video.frame.scale;
  if (rule == StartRule::kSingleVob) return kMaxDelay * scale;
  if (rule == StartRule::kStillVob) return kStillDelay * scale;
  if (HeedsHost(rule) && video.hostStartPts != 0) {
    // The first picture is decoded a frame before it is shown, and not before the clock starts.
    return std::max<Scaled>(video.hostStartPts * scale - video.frame.ticks, 0);
  }
  if (!video.hdDvd || !video.hdPicture) return BufferDelay(video, SourceStart(video));
  if (rule == StartRule::kVideoVob) return kMaxHdDelay * scale;
  return HdBufferDelay(scale, SourceStart(video),
                       rule == StartRule::kEvob ? kMaxHdDelay : kMaxSecondaryEvobDelay);
}

/// How much later than the video the audio starts.
Scaled AudioOffset(StartRule rule, const VideoStartFacts& video, const AudioStartFacts& audio) {
  const int64_t scale = video.frame.scale;
  if (HeedsHost(rule) && audio.hostOffset != 0) return audio.hostOffset * scale;
  const auto videoStart = SourceStart(video);
  if (rule == StartRule::kStillVob || audio.firstPts == ZPTS_NONE || !videoStart) return 0;
  return audio.firstPts * scale - video.frame.ticks - *videoStart;
}

/// Whether AudioOffset compares the audio's time stamp with the video's first decoding, which holds
/// the video's reordering.
bool CountsFromSourceDecoding(StartRule rule, const VideoStartFacts& video,
                              const AudioStartFacts& audio) {
  if (HeedsHost(rule) && audio.hostOffset != 0) return false;
  return rule != StartRule::kStillVob && audio.firstPts != ZPTS_NONE && video.startPts != ZPTS_NONE;
}

/// As early as the decoder's buffer allows, with room left in it for one more pack.
int64_t AudioLead(StartRule rule, const VideoStartFacts& video, const AudioStartFacts& audio) {
  if (rule == StartRule::kSingleVob) return kShortLead;
  if (rule == StartRule::kMotionMenu || rule == StartRule::kSecondaryVideoEvob) {
    return std::min<int64_t>(
        TimeToSend(kDvdAudioBufferBytes - kAudioPackPayloadBytes, audio.bitRate),
        video.frame.OfFrames(kMaxLeadFrames));
  }
  const int64_t bufferBytes = video.hdDvd ? kHdDvdAudioBufferBytes : kDvdAudioBufferBytes;
  return std::clamp(TimeToSend(bufferBytes - kAudioPackPayloadBytes, audio.bitRate),
                    audio.mlp ? kMinMlpLead : 0,
                    rule == StartRule::kStillVob ? kShortLead : kMaxLead);
}

}  // namespace

StartPlan PlanStart(StartRule rule, const VideoStartFacts& video,
                    std::span<const AudioStartFacts> audio) {
  const int64_t scale = video.frame.scale;
  const auto ticks = [scale](Scaled time) { return static_cast<uint32_t>(time / scale); };

  const Scaled baseDelay = BaseDelay(rule, video);
  Scaled startDelay = baseDelay;
  for (const AudioStartFacts& stream : audio) {
    const Scaled offset = AudioOffset(rule, video, stream);
    if (offset < 0) startDelay = std::max(startDelay, kMinAudioDelay * scale - offset);
  }
  // Early audio either is sent before the video on a clock that starts with it, or starts the
  // clock later. Either way the video is sent by its own delay: no earlier would overflow its
  // buffer.
  const Scaled clockStart = HeedsHost(rule) ? 0 : startDelay - baseDelay;

  StartPlan plan;
  plan.timing = {.frame = video.frame,
                 .videoStartPts = ticks(startDelay + video.frame.ticks),
                 .startDelay = ticks(startDelay),
                 .scrStartOffset = ticks(clockStart),
                 .videoDelay = ticks(baseDelay)};
  for (const AudioStartFacts& stream : audio) {
    plan.audio.push_back({.ptsBase = static_cast<int32_t>(ticks(AudioOffset(rule, video, stream))),
                          .leadTicks = static_cast<uint32_t>(AudioLead(rule, video, stream)),
                          .followsFirstPicture = !CountsFromSourceDecoding(rule, video, stream)});
  }
  return plan;
}

uint32_t SecondaryVideoDelay(const VideoStartFacts& video) {
  const int64_t scale = video.frame.scale;
  std::optional<Scaled> source;
  if (video.firstPts != ZPTS_NONE) source = video.firstPts;
  const Scaled delay = video.hdDvd && video.hdPicture ? HdBufferDelay(scale, source, kMaxHdDelay)
                                                      : BufferDelay(video, source);
  return static_cast<uint32_t>(delay / scale);
}

}  // namespace orvalt
