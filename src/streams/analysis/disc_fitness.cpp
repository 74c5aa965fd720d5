/*
 * Rates video, audio and CD track layouts against VCD, SVCD, DVD and HD DVD, and explains why a
 * video does not fit. The results are sets of ZFIT flags, and several can hold at once. Video is
 * sorted by coding, then by frame rate, and the functions for each case join flags from tests of
 * size, bit rate and scan. UnfitVideoReason runs the same rating again on altered copies, so its
 * answer follows the rules here. CdTrackFitness takes the content's flags as input and adds the
 * demands on packs and mux rate.
 */
#include "streams/analysis/disc_fitness.h"

#include "engine/io/format.h"

namespace orvalt {
namespace {

// Highest bit rates, in bit/s.
constexpr uint32_t kVcdVideoRate = 1'152'000;
constexpr uint32_t kDvdMpeg1Rate = 1'856'000;
constexpr uint32_t kDvdMpeg2Rate = 9'800'000;
constexpr uint32_t kHdDvdSdRate = 15'000'000;
constexpr uint32_t kHdDvdSdVc1Rate = 20'000'000;
constexpr uint32_t kHdDvdRate = 40'000'000;
constexpr uint32_t kHdDvdAc3Rate = 4'736'000;

constexpr uint32_t kMpeg2MainProfile = 4;
// MPEG-2 gives the higher level the smaller code, so levels are compared for equality, not by
// order.
constexpr uint32_t kMpeg2MainLevel = 8;
constexpr uint32_t kMpeg2HighLevel = 4;

constexpr uint32_t kAcceptedOnCds = ZFIT_VCD_ACCEPTED | ZFIT_SVCD_ACCEPTED;

// Turns a test into flags, so that a rating can be written as one OR of independent rules.
constexpr uint32_t When(bool condition, uint32_t flags) { return condition ? flags : 0; }

template <class... Values>
constexpr bool IsOneOf(uint32_t value, Values... values) {
  return ((value == static_cast<uint32_t>(values)) || ...);
}

constexpr bool IsWithin(uint32_t value, uint32_t low, uint32_t high) {
  return value >= low && value <= high;
}

/// The lines of standard definition at the video's frame rate.
uint32_t SdLines(const VideoDescription& video) {
  // Other rates, even unknown ones, count as 480 lines. The same width can thus pass at one rate
  // only: IsSif takes 352 x 288 at 25 fps but 352 x 240 at 29.97.
  return video.frameRateCode == FrameRate::k25 || video.frameRateCode == FrameRate::k50 ? 576 : 480;
}

bool HasSize(const VideoDescription& video, uint32_t width, uint32_t height) {
  return video.width == width && video.height == height;
}

bool IsSif(const VideoDescription& video) { return HasSize(video, 352, SdLines(video) / 2); }

bool IsAnySdWidth(const VideoDescription& video) {
  return video.height == SdLines(video) && IsWithin(video.width, 320, 720);
}

bool IsDvdSize(const VideoDescription& video) {
  return IsSif(video) || (video.height == SdLines(video) && IsOneOf(video.width, 352, 704, 720));
}

uint32_t Mpeg2DvdFitness(const VideoDescription& video) {
  return When(
      IsDvdSize(video) && video.bitRate <= kDvdMpeg2Rate && video.chromaFormat == ZCHROMA_420,
      ZFIT_DVD);
}

/// At 29.97, 25 and 23.976 frames per second.
uint32_t Mpeg1Fitness(const VideoDescription& video) {
  // Pictures of another size get no more than acceptance for VCD, whatever their bit rate.
  if (!IsSif(video)) return When(IsAnySdWidth(video), ZFIT_VCD_ACCEPTED);
  const uint32_t flags = ZFIT_VCD_ACCEPTED | When(video.bitRate <= kVcdVideoRate, ZFIT_VCD);
  if (video.frameRateCode == FrameRate::k23_976) return flags;
  // At 29.97 fps, 1,500,000 bit/s is too much for VCD proper but earns ZFIT_DVD; 2,000,000 earns
  // just the tolerated flag, and at 25 fps no DVD flag.
  if (video.bitRate <= kDvdMpeg1Rate) return flags | ZFIT_DVD;
  return flags | When(video.frameRateCode == FrameRate::k29_97, ZFIT_DVD_TOLERATED);
}

/// At 29.97 and 25 frames per second.
uint32_t Mpeg2TvFitness(const VideoDescription& video) {
  const uint32_t lines = SdLines(video);
  const bool hdDvdRate = !video.progressiveFlag && video.bitRate <= kHdDvdRate;
  // Main level is held to 15 Mbit/s here, while high level is bound only by the 40 Mbit/s in
  // hdDvdRate. Other levels do not qualify.
  const bool hdDvdLevel = video.level == kMpeg2HighLevel ||
                          (video.level == kMpeg2MainLevel && video.bitRate <= kHdDvdSdRate);
  // The rules overlap on purpose of the OR: 480 x 480 at 29.97 fps passes the width range for the
  // CD and tolerated flags, and its own size rule adds ZFIT_SVCD and ZFIT_DVD_ACCEPTED.
  return When(IsAnySdWidth(video), kAcceptedOnCds | ZFIT_DVD_TOLERATED) |
         When(IsDvdSize(video), kAcceptedOnCds | ZFIT_DVD_ACCEPTED) | Mpeg2DvdFitness(video) |
         When(HasSize(video, 480, lines), ZFIT_SVCD | ZFIT_DVD_ACCEPTED) |
         When(HasSize(video, 544, lines), ZFIT_DVD_ACCEPTED) |
         When(HasSize(video, 720, lines) && video.profile == kMpeg2MainProfile && hdDvdLevel &&
                  hdDvdRate,
              ZFIT_HDDVD) |
         When(video.height == 1080 && IsOneOf(video.width, 1920, 1440, 1280, 960),
              ZFIT_DVD_ACCEPTED) |
         When(HasSize(video, 1920, 1080) && hdDvdRate, ZFIT_HDDVD);
}

/// Whether a high-definition picture, or for H.264 and VC-1 any picture, keeps the rate of HD DVD.
bool KeepsHdDvdRate(const VideoDescription& video) {
  const bool sd = IsOneOf(video.height, 480, 576);
  if (video.videoType == ZVIDEO_VC1) return video.bitRate <= (sd ? kHdDvdSdVc1Rate : kHdDvdRate);
  // H.264 levels are stored times ten, so 41 is level 4.1. That level, and video that is neither
  // H.264 nor VC-1, gets the full 40 Mbit/s.
  if (video.videoType != ZVIDEO_H264 || video.level == 41) return video.bitRate <= kHdDvdRate;
  // Lower levels have lower caps, and two of them count only for standard definition: level 3.2
  // allows 24 Mbit/s at 480 lines but falls to the last line's 15 Mbit/s at 720.
  if (video.level == 40 || (sd && video.level == 32)) return video.bitRate <= 24'000'000;
  if (sd && video.level == 31) return video.bitRate <= 16'800'000;
  return video.bitRate <= kHdDvdSdRate;
}

uint32_t ProgressiveHdFitness(const VideoDescription& video, bool sizeAllowed) {
  return When(sizeAllowed && video.progressiveFlag && KeepsHdDvdRate(video), ZFIT_HDDVD);
}

uint32_t CinemaFitness(const VideoDescription& video) {
  return ProgressiveHdFitness(video, HasSize(video, 1920, 1080) || HasSize(video, 1280, 720));
}

/// At 59.94 and 50 frames per second.
uint32_t DoubleRateFitness(const VideoDescription& video) {
  const bool sd = video.height == SdLines(video) && IsOneOf(video.width, 704, 720);
  const bool hd = HasSize(video, 1280, 720);
  // Standard definition can be accepted for DVD here, but HD DVD is open only to progressive 1280
  // x 720.
  return When(sd || hd, ZFIT_DVD_ACCEPTED) | ProgressiveHdFitness(video, hd);
}

uint32_t MpegVideoFitness(const VideoDescription& video) {
  const bool mpeg2 = video.videoType == ZVIDEO_MPEG2;
  switch (video.frameRateCode) {
    case FrameRate::k29_97:
    case FrameRate::k25:
      return mpeg2 ? Mpeg2TvFitness(video) : Mpeg1Fitness(video);
    case FrameRate::k23_976:
      if (!mpeg2) return Mpeg1Fitness(video);
      return When(IsAnySdWidth(video), ZFIT_DVD_TOLERATED) | When(IsSif(video), ZFIT_DVD_ACCEPTED) |
             Mpeg2DvdFitness(video) | ProgressiveHdFitness(video, HasSize(video, 1920, 1080));
    case FrameRate::k24:
      return CinemaFitness(video);
    case FrameRate::k59_94:
      return When(mpeg2, DoubleRateFitness(video));
    case FrameRate::k50:
      return DoubleRateFitness(video);
    default:
      return 0;
  }
}

/// H.264 and VC-1 at 29.97 and 25 frames per second.
uint32_t AdvancedTvFitness(const VideoDescription& video) {
  const bool sd = video.height == SdLines(video);
  // H.264 and VC-1 code whole macroblocks of 16 lines, and 1080 is no multiple of 16, so a height
  // may be given as 1088.
  const bool hd = IsWithin(video.height, 1080, 1088);
  const bool accepted = (sd && IsOneOf(video.width, 352, 480, 544, 704, 720)) || IsSif(video) ||
                        (hd && IsOneOf(video.width, 1920, 1440, 1280, 960)) ||
                        (HasSize(video, 1280, 720) && video.frameRateCode == FrameRate::k29_97);
  // HD DVD takes just the full widths, 720 or 1920, and at these frame rates only interlaced
  // video; the narrower sizes end at ZFIT_DVD_ACCEPTED.
  const bool fullWidth = (sd && video.width == 720) || (hd && video.width == 1920);
  return When(accepted, ZFIT_DVD_ACCEPTED) |
         When(fullWidth && !video.progressiveFlag && KeepsHdDvdRate(video), ZFIT_HDDVD);
}

uint32_t AdvancedVideoFitness(const VideoDescription& video) {
  switch (video.frameRateCode) {
    case FrameRate::k29_97:
    case FrameRate::k25:
      return AdvancedTvFitness(video);
    case FrameRate::k59_94:
    case FrameRate::k50:
      return DoubleRateFitness(video);
    case FrameRate::k23_976:
    case FrameRate::k24:
      return CinemaFitness(video);
    default:
      return 0;
  }
}

uint32_t MpegAudioFitness(const MpegAudioInfo& audio) {
  if (audio.nLayer != 2 || audio.nBitsPerSample != 16) return 0;
  if (!IsWithin(audio.nBitRate, 64'000, 384'000)) return 0;
  if (audio.nSampleRate == 44100) {
    // VCD needs exactly 224,000 bit/s: at 44100 Hz, 192,000 bit/s still gets the SVCD and accepted
    // flags but not ZFIT_VCD.
    return kAcceptedOnCds | ZFIT_SVCD | When(audio.nBitRate == 224'000, ZFIT_VCD);
  }
  return When(audio.nSampleRate == 48000, kAcceptedOnCds | ZFIT_DVD_ANY);
}

}  // namespace

uint32_t VideoFitness(const VideoDescription& video) {
  if (video.videoType == ZVIDEO_NONE) return 0;
  const bool mpeg = video.videoType == ZVIDEO_MPEG1 || video.videoType == ZVIDEO_MPEG2;
  return mpeg ? MpegVideoFitness(video) : AdvancedVideoFitness(video);
}

uint32_t AudioFitness(const MpegAudioInfo& audio) {
  if (audio.nType == ZAUDIO_MPEG) return MpegAudioFitness(audio);
  // From here on 44100 Hz fits nothing; only MPEG audio, handled above, can use it.
  if (!IsOneOf(audio.nSampleRate, 48000, 96000, 192000)) return 0;
  const bool baseRate = audio.nSampleRate == 48000;
  const bool topRate = audio.nSampleRate == 192000;
  const bool bitsOk = IsOneOf(audio.nBitsPerSample, 16, 20, 24);
  // HD DVD takes PCM with an even channel count, so mono, five channels and an unknown count of 0
  // get no flag.
  const uint32_t pcmOnHdDvd = When(audio.nChannels != 0 && audio.nChannels % 2 == 0, ZFIT_HDDVD);
  const uint32_t ac3OnHdDvd = When(audio.nBitRate <= kHdDvdAc3Rate, ZFIT_HDDVD);
  switch (audio.nType) {
    case ZAUDIO_AC3:
      // The two limits are independent: at 48 kHz, 448,000 bit/s earns the DVD and HD DVD flags,
      // 640,000 only the latter.
      return When(
          baseRate,
          When(bitsOk && IsWithin(audio.nBitRate, 64'000, 448'000), ZFIT_DVD_ANY) | ac3OnHdDvd);
    case ZAUDIO_EAC3:
      return When(baseRate, When(bitsOk, ZFIT_DVD_ACCEPTED) | ac3OnHdDvd);
    case ZAUDIO_DTS:
      // DTS outside these limits is rated like DTS-HD through the fall-through: at 2,000,000 bit/s
      // it keeps ZFIT_HDDVD and, with a valid sample size, ZFIT_DVD_ACCEPTED, but loses
      // ZFIT_DVD_ANY.
      if (baseRate && bitsOk && IsWithin(audio.nBitRate, 188'250, 1'509'750)) {
        return ZFIT_HDDVD | ZFIT_DVD_ANY;
      }
      [[fallthrough]];
    case ZAUDIO_DTS_HD:
      return ZFIT_HDDVD | When(bitsOk, ZFIT_DVD_ACCEPTED);
    case ZAUDIO_MLP:
      if (baseRate && !bitsOk) return 0;
      // At 192 kHz more than two channels lose the DVD flag: six channels pass at 96 kHz but get
      // only ZFIT_HDDVD at 192.
      return ZFIT_HDDVD | When(audio.nChannels <= (topRate ? 2 : 8), ZFIT_DVD_ACCEPTED);
    case ZAUDIO_LPCM:
      return When(bitsOk,
                  ZFIT_DVD | ZFIT_DVD_TOLERATED | When(!topRate, ZFIT_DVD_ACCEPTED) | pcmOnHdDvd);
    case ZAUDIO_WAV:
    case ZAUDIO_AIFF:
      if (baseRate) return When(bitsOk, ZFIT_DVD_ANY) | pcmOnHdDvd;
      return When(bitsOk, ZFIT_DVD_TOLERATED | ZFIT_DVD_ACCEPTED | pcmOnHdDvd);
    default:
      return 0;
  }
}

bool IsDvdVideoAudio(ZMPEG_AUDIO_TYPE type) {
  return IsOneOf(type, ZAUDIO_LPCM, ZAUDIO_WAV, ZAUDIO_AIFF, ZAUDIO_MPEG, ZAUDIO_AC3, ZAUDIO_DTS,
                 ZAUDIO_SDDS);
}

// Meant for video that lacks the wanted flags. It lifts one demand after another and names the
// first whose removal makes the video fit.
std::string UnfitVideoReason(const VideoDescription& video, uint32_t wanted) {
  const auto fits = [wanted](const VideoDescription& changed) {
    return (VideoFitness(changed) & wanted) != 0;
  };
  if (video.videoType == ZVIDEO_NONE) {
    // A known header type and size with no video type means that a header was found but gave no
    // bit rate, which the two messages below tell apart by coding.
    if (video.headerType == ZVIDEO_NONE || video.width == 0 || video.height == 0) {
      return "coding: no MPEG-1, MPEG-2, H.264 or VC-1 video found";
    }
    if (video.headerType == ZVIDEO_H264 || video.headerType == ZVIDEO_VC1) {
      return "missing HRD: the sequence header has no HRD parameters, so no bit rate";
    }
    return "bit rate: the sequence header gives none";
  }
  const char* scan = video.progressiveFlag ? "progressive" : "interlaced";
  const double fps = MilliFramesPerSecond(video.frameRateCode) / 1000.0;
  VideoDescription changed = video;
  // Bit rates are tested only against upper limits in the video rules, so 0 passes each of them.
  changed.bitRate = 0;
  if (fits(changed)) {
    return Format("bit rate: %u bit/s is too high for %u x %u %s at %.3f fps", video.bitRate,
                  video.width, video.height, scan, fps);
  }
  // The bit rate stays 0 during these tries, so a video that fails on both counts is reported by
  // its frame rate. For ZFIT_DVD, MPEG-2 at 720 x 576 and 29.97 fps fails at 480 lines and fits
  // once the loop reaches 25 fps.
  for (auto code = static_cast<uint8_t>(FrameRate::k23_976);
       code <= static_cast<uint8_t>(FrameRate::k60); ++code) {
    changed.frameRateCode = FrameRate{code};
    if (fits(changed)) {
      return Format("frame rate: %.3f fps is not one for %u x %u %s", fps, video.width,
                    video.height, scan);
    }
  }
  return Format("size: %u x %u %s is not one at %.3f fps", video.width, video.height, scan, fps);
}

uint32_t CdTrackFitness(const CVid_Check& source, uint32_t contentFitness) {
  constexpr uint32_t kPackBytes = 2324;
  constexpr uint32_t kVcdAudioPackBytes = 2304;
  constexpr uint32_t kVcdMuxRate = 1'411'200;
  constexpr uint32_t kSvcdMuxRate = 2'788'800;
  // Both CD formats need 2324-byte video packs and a sequence header in each GOP, so neither flag
  // is possible without them.
  if (source.videoPackSize != kPackBytes || !source.seqHeaderEveryGop) return 0;
  // Without audio there is no audio pack to measure, so its size is left out of the tests.
  const bool silent = !source.audio || source.audio->count == 0;
  // The VCD mux rate must match exactly, while for SVCD it is an upper limit. VCD also allows
  // 2304-byte audio and system packs, which rule out SVCD.
  const bool vcd = (contentFitness & ZFIT_VCD) && source.muxRate == kVcdMuxRate &&
                   (silent || IsOneOf(source.audioPackSize, kPackBytes, kVcdAudioPackBytes)) &&
                   IsOneOf(source.systemPackSize, kPackBytes, kVcdAudioPackBytes);
  const bool svcd = (contentFitness & ZFIT_SVCD) && source.muxRate <= kSvcdMuxRate &&
                    (silent || source.audioPackSize == kPackBytes) &&
                    source.systemPackSize == kPackBytes;
  return When(vcd, ZFIT_VCD_STREAM) | When(svcd, ZFIT_SVCD_STREAM);
}

}  // namespace orvalt
