// The sources that users bring, as the usual encoders make them, built by every DVD job and played
// by ffmpeg and the decoder's model.
#include <gmock/gmock.h>

#include "support/command.h"
#include "support/fake_host.h"
#include "support/media.h"
#include "support/vob_checker.h"
#include "support/vob_project.h"

namespace orvalt::test {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr uint32_t kAc3FrameTicks = 2880;

/// A program stream of ffmpeg's DVD preset, whose audio lasts `audioSeconds`. Clips of another
/// `hue` differ in every byte of their streams.
std::string DvdPreset(Tv tv, int seconds, double audioSeconds, int hue = 0) {
  return MakeMedia("preset.mpg",
                   std::string("-f lavfi -i testsrc2=") +
                       (tv == Tv::kPal ? "s=720x576:r=25" : "s=720x480:r=30000/1001") +
                       ":d=" + std::to_string(seconds) +
                       " -f lavfi -i sine=r=48000:f=" + std::to_string(300 + hue) +
                       ":d=" + std::to_string(audioSeconds) + " -vf hue=h=" + std::to_string(hue) +
                       " -ac 2 -threads 1 -target " + (tv == Tv::kPal ? "pal-dvd" : "ntsc-dvd"));
}

/// Video and audio as the host gives them: one program stream, or a video and an audio file.
struct Source {
  const char* name;
  std::vector<std::string> video;  // files read as one
  std::string audio;               // empty: the video's own
  bool useSourcePts = false;
};

std::string NameList(const std::vector<std::string>& files) {
  std::string names;
  for (const std::string& file : files) names += file + '\0';
  return names;
}

/// Builds each VOB file of `folder` strictly, and plays it in the decoder's model.
void ExpectPlays(const std::string& folder, const std::string& log) {
  EXPECT_EQ(VobFaults(folder), "");
  for (const std::string& name : ListFiles(folder)) {
    if (name.ends_with(".VOB") || name.ends_with(".vob")) {
      EXPECT_EQ(DecodeErrors(folder + name), "") << name;
    }
  }
  EXPECT_THAT(log, Not(HasSubstr("arrive after their decoding time")));
  EXPECT_THAT(log, Not(HasSubstr("discrepancy")));
}

HRESULT BuildSingleVob(const Source& source, const std::string& output) {
  const auto mux = Create<IZdvdVobMux>(CLSID_ZdvdVideo);
  Must(mux->SetVideoFile(source.video.front().c_str()));
  Must(mux->SetAudioFile((source.audio.empty() ? source.video.front() : source.audio).c_str()));
  return mux->BuildVob(output.c_str(), nullptr);
}

HRESULT BuildTitle(const Source& source, const std::string& folder) {
  const auto author = Create<IZdvdAuthor>(CLSID_ZdvdVideo);
  if (const HRESULT result = author->NewProject(); FAILED(result)) return result;
  const std::string names = NameList(source.video);
  const ZDVD_TITLE title = {.pszVideoFiles = names.c_str(),
                            .nNumVideoFiles = static_cast<uint16_t>(source.video.size()),
                            .pszAudioFile = source.audio.empty() ? nullptr : source.audio.c_str(),
                            .nFlags = source.useSourcePts ? ZDVD_USE_SOURCE_PTS : uint8_t{0}};
  uint32_t vts = 0;
  uint32_t vtsTitle = 0;
  if (const HRESULT result = author->AddTitleEx(&title, &vts, &vtsTitle); FAILED(result)) {
    return result;
  }
  return author->Build(folder.c_str(), nullptr);
}

HRESULT BuildVobModel(const Source& source, VobProject& project) {
  VobPlan plan = {.video = NameList(source.video)};
  if (!source.audio.empty()) plan.audio = {source.audio};
  plan.fields.nNumVideoFiles = static_cast<int32_t>(source.video.size());
  if (!source.useSourcePts) plan.fields.nFlags = ZDVDEX_IGNORE_SOURCE_PTS;
  if (const HRESULT result = project.SetTitleVob(1, 1, plan); FAILED(result)) return result;
  if (const HRESULT result = project.AddTitle(1, 1, {.cells = CellsOfVob(1)}); FAILED(result)) {
    return result;
  }
  return project.Build();
}

/// Each source through the single-VOB job, the title model and the VOB model.
void ExpectEveryJobPlays(const Source& source) {
  SCOPED_TRACE(source.name);
  {
    const LogCapture log;
    const TempFolder folder;
    ASSERT_OK(BuildSingleVob(source, folder / "SINGLE.VOB"));
    ExpectPlays(folder.Path(), log.Text());
  }
  {
    const LogCapture log;
    const TempFolder folder;
    folder.MakeFolder("VIDEO_TS");
    ASSERT_OK(BuildTitle(source, folder.Path()));
    ExpectPlays(folder / "VIDEO_TS/", log.Text());
  }
  {
    const LogCapture log;
    VobProject project;
    ASSERT_OK(BuildVobModel(source, project));
    ExpectPlays(project.DiscFolder(), log.Text());
  }
}

TEST(DvdSources, EveryOrdinarySourceBuildsAndPlaysThroughEveryJob) {
  const std::string tone = Tone("ac3", 3);
  const std::string film = Mpeg2encVideo(8, Tv::kNtsc, /*film=*/true, 3);
  const Source sources[] = {
      {"ffmpeg -target pal-dvd", {DvdPreset(Tv::kPal, 3, 3)}},
      {"ffmpeg -target ntsc-dvd", {DvdPreset(Tv::kNtsc, 3, 3)}},
      {"mpeg2enc -f 8", {Mpeg2encVideo(8, Tv::kPal, false, 3)}, tone},
      {"mpeg2enc -f 8, film pulled down", {film}, tone},
      {"mpeg2enc -f 8, film pulled down, with its time stamps",
       {MakeMedia("film.mpg", "-fflags +genpts -i " + film + " -i " + tone + " -c copy -f dvd")},
       "",
       true},
      {"VBV full at the start", {DvdVideo(Tv::kNtsc, 3, "-rc_init_occupancy 1835008")}, tone},
      {"MPEG audio at 384 kbit/s", {DvdVideo(Tv::kPal, 3)}, Tone("mp2", 3, "-b:a 384k")},
  };
  for (const Source& source : sources) ExpectEveryJobPlays(source);
}

/// A time of each clip's audio and video in a VOB that joins them: that of its first audio frame
/// and its first picture, found by their bytes.
struct ClipTimes {
  double audio = 0;
  double video = 0;
};

/// The time of the bytes `needle` in the stream `key` of `vob`, from the time stamp of the packet
/// that they begin in, or before it by whole frames of `frameBytes` and `frameTicks`.
std::optional<double> TimeOf(const VobSet& vob, StreamKey key, ByteView needle, size_t frameBytes,
                             uint32_t frameTicks) {
  const std::vector<VobPack> packs = vob.PacksOf(key);
  Bytes stream;
  struct Stamp {
    size_t position;
    uint32_t pts;
  };
  std::vector<Stamp> stamps;
  for (const VobPack& pack : packs) {
    if (pack.pts) {
      // The stamp is of the first frame that begins in the packet.
      size_t first = 0;
      if (pack.subStreamHeader.size() == 4) first = NumberAt(pack.subStreamHeader, 2, 2) - 1;
      stamps.push_back({stream.size() + first, *pack.pts});
    }
    stream.insert(stream.end(), pack.payload.begin(), pack.payload.end());
  }
  const auto found = std::ranges::search(stream, needle);
  if (found.empty()) return std::nullopt;
  const auto at = static_cast<size_t>(found.begin() - stream.begin());
  for (auto stamp = stamps.rbegin(); stamp != stamps.rend(); ++stamp) {
    if (stamp->position > at) continue;
    const size_t frames = frameBytes == 0 ? 0 : (at - stamp->position) / frameBytes;
    return stamp->pts + static_cast<double>(frames * frameTicks);
  }
  return std::nullopt;
}

/// What of a clip can be found again where it is joined to others, and how much later than its
/// video its audio starts in it, in ticks.
struct Clip {
  explicit Clip(const std::string& path)
      : video(Extract(path, "-map 0:v -c copy -f mpeg2video")),
        audio(Extract(path, "-map 0:a -c copy -f ac3")) {
    const auto start = [&](const char* stream) {
      return std::stod(
          MustRun("ffprobe -v error -of csv=p=0 -show_entries stream=start_time "
                  "-select_streams " +
                  std::string(stream) + " " + Quote(path)));
    };
    offset = (start("a") - start("v")) * 90000;
    const auto find = [](ByteView bytes, const Bytes& code) {
      return static_cast<size_t>(std::ranges::search(bytes, code).begin() - bytes.begin());
    };
    // The first picture begins alike in every clip, with the corner of the test picture.
    constexpr size_t kIntoPicture = 4096;
    pictureBytes = ByteView(video).subspan(find(video, Bytes{0, 0, 1, 0}) + kIntoPicture, 64);
    frameBytes = find(ByteView(audio).subspan(2), Bytes{0x0B, 0x77}) + 2;
  }

  Bytes video;
  Bytes audio;
  double offset = 0;
  ByteView pictureBytes;
  size_t frameBytes = 0;
};

/// How much later than its video each clip's audio starts in `vob`, in ticks.
std::vector<double> JoinOffsets(const VobSet& vob, const std::vector<Clip>& clips) {
  std::vector<double> offsets;
  for (const Clip& clip : clips) {
    const auto video = TimeOf(vob, kMpegVideoKey, clip.pictureBytes, 0, 0);
    const auto audio =
        TimeOf(vob, kAc3Key, ByteView(clip.audio).first(64), clip.frameBytes, kAc3FrameTicks);
    if (!video || !audio) {
      ADD_FAILURE() << "the VOB lacks the start of the " << (video ? "audio" : "video")
                    << " of clip " << offsets.size() + 1;
      return offsets;
    }
    offsets.push_back(*audio - *video);
  }
  return offsets;
}

TEST(DvdSources, JoinedClipsKeepEachClipsAudioWithItsVideo) {
  // ffmpeg's AC-3 ends on a whole frame, 16 ms after a clip of 2 s; the others run on by 304 ms or
  // stop 272 ms short.
  const struct {
    double audioSeconds;
    const char* warning;
  } cases[] = {{2, nullptr},
               {2.3, "frames at the end of file 1 run past its video, dropped"},
               {1.7, "the audio of file 1 ends 0.272 s before its video, left as a gap"}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.audioSeconds);
    std::vector<std::string> clips;
    std::vector<Clip> facts;
    facts.reserve(3);
    for (const int hue : {0, 120, 240}) {
      clips.push_back(DvdPreset(Tv::kPal, 2, test.audioSeconds, hue));
      facts.emplace_back(clips.back());
    }
    // The title model with and without the time stamps of the source, and the VOB model.
    for (const int job : {0, 1, 2}) {
      SCOPED_TRACE(job);
      const LogCapture log;
      const TempFolder folder;
      VobProject project;
      std::string path = folder / "VIDEO_TS/VTS_01_1.VOB";
      if (job < 2) {
        folder.MakeFolder("VIDEO_TS");
        ASSERT_OK(BuildTitle({"joined clips", clips, "", job == 1}, folder.Path()));
      } else {
        ASSERT_OK(BuildVobModel({"joined clips", clips, "", true}, project));
        path = project.DiscFolder() + "VTS_01_1.VOB";
      }
      const VobSet vob(path);
      const std::vector<double> offsets = JoinOffsets(vob, facts);
      for (size_t i = 0; i < offsets.size(); ++i) {
        EXPECT_NEAR(offsets[i], facts[i].offset, kAc3FrameTicks) << "clip " << i + 1;
      }
      EXPECT_EQ(vob.Faults(), "");
      EXPECT_EQ(DecodeErrors(path), "");
      const testing::Matcher<std::string> warns =
          test.warning ? testing::Matcher<std::string>(HasSubstr(test.warning))
                       : Not(HasSubstr("*Warning"));
      EXPECT_THAT(log.Text(), warns);
    }
  }
}

}  // namespace
}  // namespace orvalt::test
