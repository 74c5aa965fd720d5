/*
 * Supplies the inputs and host objects for engine jobs that run while a Fault makes callbacks
 * fail. JobSources makes the media and folders once, and JobHost hands out fakes wrapped so that
 * each wrapped call first asks the shared Fault whether to fail. Whatever the host does for
 * itself, such as loading a file or building a fake, runs under a Pause, so that strikes fall on
 * the engine's work and not on the test's.
 */
#include "support/job_host.h"

#include "support/command.h"
#include "support/dvd_image.h"
#include "support/synthetic_video.h"
#include "support/transport_stream.h"

namespace orvalt::test {
namespace {

/// Keeps the host's own work from being struck or counted.
class Pause {
 public:
  // exchange disarms the fault and remembers its former state in one step. Pauses may nest: when
  // Photos calls StreamOf, the inner Pause finds the fault disarmed and puts that back, so the
  // outer one stays in force.
  explicit Pause(Fault& fault) : m_fault(fault), m_wasArmed(std::exchange(fault.armed, false)) {}
  // Restoring in a destructor also covers a callback that returns early or throws.
  ~Pause() { m_fault.armed = m_wasArmed; }

 private:
  Fault& m_fault;
  bool m_wasArmed;
};

// Adds failure to a fake without changing it: the derived types override the calls that may fail
// and send each through Unless to the fake's own version.
template <class Fake>
struct Failing : Fake {
  using Fake::Fake;
  template <class Callback>
  HRESULT Unless(Callback callback) {
    // Asked before the Pause, while the fault can still strike. A struck call does not reach the
    // fake, so it records nothing and leaves its output arguments unwritten.
    if (fault->Strikes(FaultKind::kCallback)) return kHostFailure;
    const Pause pause(*fault);
    return callback();
  }
  // Set by JobHost::Add. Unless uses it unchecked, so it must be set before the engine gets the
  // object.
  Fault* fault = nullptr;
};

// Lock and Unlock are not overridden, so they do not fail, and the lock count that MemoryStream
// checks on destruction still follows the engine's calls one for one.
struct FailingStream : Failing<MemoryStream> {
  using Failing::Failing;
  HRESULT ORVALT_CALL GetSize(uint64_t* size) override {
    return Unless([&] { return MemoryStream::GetSize(size); });
  }
  HRESULT ORVALT_CALL Seek(uint64_t position) override {
    return Unless([&] { return MemoryStream::Seek(position); });
  }
  HRESULT ORVALT_CALL Read(void* buffer, uint32_t count, uint32_t* read) override {
    return Unless([&] { return MemoryStream::Read(buffer, count, read); });
  }
};

struct FailingProgress : Failing<FakeProgress> {
  HRESULT ORVALT_CALL OnStage(uint32_t stage) override {
    return Unless([&] { return FakeProgress::OnStage(stage); });
  }
  HRESULT ORVALT_CALL OnProgress(uint32_t percent, BOOL* cancel) override {
    // Asked apart from the callback's failure, and only if the engine gave a place for the answer.
    // FakeProgress sets `cancel` but does not clear it, so TRUE survives the call below. If that
    // call is struck as well, the engine gets both the cancel and kHostFailure.
    if (cancel && fault->Strikes(FaultKind::kCancel)) *cancel = TRUE;
    return Unless([&] { return FakeProgress::OnProgress(percent, cancel); });
  }
};

struct FailingPhotos : Failing<FakePhotoSet> {
  using Failing::Failing;
  HRESULT ORVALT_CALL GetCount(uint32_t* count) override {
    return Unless([&] { return FakePhotoSet::GetCount(count); });
  }
  HRESULT ORVALT_CALL GetDuration(uint32_t index, uint8_t* seconds, uint8_t* loops,
                                  uint8_t* jump) override {
    return Unless([&] { return FakePhotoSet::GetDuration(index, seconds, loops, jump); });
  }
  HRESULT ORVALT_CALL GetDisplayOptions(uint32_t index, int32_t* overscan, int32_t* filter,
                                        int32_t* seconds) override {
    return Unless(
        [&] { return FakePhotoSet::GetDisplayOptions(index, overscan, filter, seconds); });
  }
  HRESULT ORVALT_CALL GetImageSize(uint32_t index, int32_t* width, int32_t* height, int32_t* x,
                                   int32_t* y) override {
    return Unless([&] { return FakePhotoSet::GetImageSize(index, width, height, x, y); });
  }
  HRESULT ORVALT_CALL Render(uint32_t index, int32_t width, int32_t height, uint8_t* rgb) override {
    return Unless([&] { return FakePhotoSet::Render(index, width, height, rgb); });
  }
  HRESULT ORVALT_CALL GetMpegStill(uint32_t index, IByteStream** stream,
                                   uint64_t* offset) override {
    // The stream given out here comes from StreamOf when Photos made the set, so its reads can be
    // struck on their own after this call has succeeded.
    return Unless([&] { return FakePhotoSet::GetMpegStill(index, stream, offset); });
  }
};

struct FailingSubtitles : Failing<FakeSubPicStream> {
  using Failing::Failing;
  HRESULT ORVALT_CALL Reset() override {
    return Unless([&] { return FakeSubPicStream::Reset(); });
  }
  HRESULT ORVALT_CALL GetBitmap(uint32_t* width, uint32_t* height, uint8_t* pixels,
                                SubPicInfo* info) override {
    return Unless([&] { return FakeSubPicStream::GetBitmap(width, height, pixels, info); });
  }
};

/// GetPageAudio is left alone: its failure is the way to ask for silence.
struct FailingPages : Failing<FakeMenuSource> {
  using Failing::Failing;
  HRESULT ORVALT_CALL GetPageCount(ULONG* count) override {
    return Unless([&] { return FakeMenuSource::GetPageCount(count); });
  }
  HRESULT ORVALT_CALL GetPageTiming(int32_t page, uint8_t* wait, uint8_t* loops,
                                    uint8_t* jump) override {
    return Unless([&] { return FakeMenuSource::GetPageTiming(page, wait, loops, jump); });
  }
  HRESULT ORVALT_CALL GetPageLayout(int32_t page, int32_t* border, int32_t* filter,
                                    int32_t* seconds) override {
    return Unless([&] { return FakeMenuSource::GetPageLayout(page, border, filter, seconds); });
  }
  HRESULT ORVALT_CALL GetPageAspect(int32_t page, int32_t* width, int32_t* height, int32_t* x,
                                    int32_t* y) override {
    return Unless([&] { return FakeMenuSource::GetPageAspect(page, width, height, x, y); });
  }
  HRESULT ORVALT_CALL DrawPage(int32_t page, int32_t width, int32_t height,
                               uint8_t* frame) override {
    return Unless([&] { return FakeMenuSource::DrawPage(page, width, height, frame); });
  }
};

// `format` is both the file's extension and the name of ffmpeg's muxer. At 30000/1001 pictures a
// second, 0.6 seconds hold 18 pictures, so with groups of 15 the stream runs into a second group.
std::string TinyMultiplex(const std::string& format) {
  return MakeMedia("tiny." + format,
                   "-f lavfi -i color=s=720x480:r=30000/1001:d=0.6 -f lavfi -i sine=r=48000:d=0.6 "
                   "-c:v mpeg2video -threads 1 -g 15 -c:a ac3 -ac 2 -f " +
                       format);
}

}  // namespace

const JobSources& JobSources::Get() {
  // Built on the first call and shared from then on; if the constructor throws, the next call
  // tries again. Jobs must treat the files as read-only, since later jobs use the same ones.
  static const JobSources sources;
  return sources;
}

// The dates are set as the last step because writing a file renews its own date, and adding one
// renews its folder's. A new source in `folder` therefore belongs above that command.
JobSources::JobSources() {
  // One pattern serves three streams: `video` repeats it four times, `vc1` twice, and `shortVideo`
  // has it once. A change here alters them all.
  constexpr char kGop[] = "SGIPPPPPPPPPPPPPP";
  constexpr size_t kPictureBytes = 300;
  video = folder.Write("video.m2v", Mpeg2Stream(Repeat(kGop, 4), kPictureBytes));
  shortVideo = folder.Write("short.m2v", Mpeg2Stream(kGop, kPictureBytes));
  vc1 = folder.Write("video.vc1", Vc1Stream(Repeat(kGop, 2), kPictureBytes));
  // x264 writes the HRD data that nal-hrd asks for only when maxrate and bufsize are given, so
  // these options belong together.
  h264 = MakeMedia("tiny.h264",
                   "-f lavfi -i color=s=1920x1080:r=30000/1001:d=0.5 -c:v libx264 -preset veryfast "
                   "-level 4.1 -b:v 8M -maxrate 20M -bufsize 20M "
                   "-x264-params nal-hrd=vbr:aud=1:pic-struct=1:tff=1");
  still = folder.Write("still.m2v", Mpeg2Stream("SGIE"));
  ac3 = Tone("ac3", 2, "-b:a 64k");
  mp2 = Tone("mp2", 1, "-b:a 64k");
  dts = Tone("dts", 1, "-t 0.1");
  wav = Tone("wav", 1, "-t 0.1");
  aiff24 = Tone("aiff", 1, "-t 0.1 -c:a pcm_s24be");
  programStream = TinyMultiplex("dvd");
  // Ending in padding, as recordings may.
  Bytes padded = LoadBytes(TinyMultiplex("mpegts"));
  // resize appends zeros. 400 bytes are two packets of 188 and 24 bytes over, so the file does not
  // end on a packet boundary, and the tail has no sync bytes.
  padded.resize(padded.size() + 400);
  transportStream = folder.Write("padded.ts", padded);
  const Bytes filmVideo = LoadBytes(MakeMedia(
      "tiny-film.m2v",
      "-f lavfi -i color=s=352x480:r=24000/1001:d=0.3 -c:v mpeg2video -g 12 -bf 2 -flags +ildct"));
  // The cuts are worked out from the same bytes that are wrapped, so both arguments must use the
  // one loaded copy.
  film =
      folder.Write("film.ts", VideoTransportStream(filmVideo, CutsBeforePictureFlags(filmVideo)));
  // Written again as a copy inside `folder`, where the command that sets the dates reaches it.
  bmp = folder.Write("smooth.bmp", LoadBytes(SmoothBmp(720, 480)));
  png = MakeMedia("shape.png", "-f lavfi -i testsrc2=s=64x16 -frames:v 1");
  vcdVideo = CdVideo(CdKind::kVcd, Tv::kNtsc, 4);  // long enough for a progress report
  cdAudio = Tone("mp2", 1, "-t 0.2 -ar 44100 -b:a 224k");
  svcdStream = MakeMedia("tiny.mpg",
                         "-f lavfi -i color=s=480x480:r=30000/1001:d=0.3 -f lavfi -i sine=d=0.3 "
                         "-target ntsc-svcd -muxrate 2788800 -threads 1");

  disc = folder / "disc";
  // The names are those of a DVD-Video folder, but the contents are noise, so these files suit
  // jobs that carry them as they are and not ones that parse them. Sizes are whole sectors of 2048
  // bytes: one for each IFO and BUP, four for the VOB.
  MakeNoiseFiles(folder, "disc/VIDEO_TS",
                 {{"VIDEO_TS.IFO", 2048},
                  {"VIDEO_TS.BUP", 2048},
                  {"VTS_01_0.IFO", 2048},
                  {"VTS_01_1.VOB", 8192},
                  {"VTS_01_0.BUP", 2048}});
  MakeNoiseFiles(folder, "disc/HVDVD_TS",
                 {{"HV000I01.IFO", 2048},
                  {"HV000I01.BUP", 2048},
                  {"HV001I01.IFO", 2048},
                  {"HV001T01.EVO", 8192},
                  {"HV001I01.BUP", 2048}});
  extra = folder / "extra";
  // 5000 bytes fill two sectors of 2048 and 904 bytes of a third, so an image has to pad this
  // file, unlike those of the disc folder.
  folder.Write("extra/a long name for a file.txt", RandomBytes(5000));
  // A file without data, one folder further down.
  folder.Write("extra/inner/empty", "");
  // Images hold these dates.
  MustRun("find " + Quote(folder.Path()) + " -exec touch -d 2020-02-03T04:05:06 {} +");
}

JobHost::JobHost(Fault& fault) : m_fault(fault) {}
JobHost::~JobHost() = default;

// Makes a fake, ties it to the host's fault and gives a bare pointer. The entry in m_fakes is what
// keeps the fake alive after this returns, so the pointer must not be used once the host is gone.
// Callers hold a Pause around it.
template <class Fake, class... Arguments>
Fake* JobHost::Add(Arguments&&... arguments) {
  const auto fake = std::make_shared<Fake>(std::forward<Arguments>(arguments)...);
  fake->fault = &m_fault;
  m_fakes.push_back(fake);
  return fake.get();
}

IByteStream* JobHost::StreamOf(const std::string& path) {
  // Covers the loading of the file as well as the making of the stream.
  const Pause pause(m_fault);
  return Add<FailingStream>(LoadBytes(path));
}

IZprogressSink* JobHost::Progress() {
  const Pause pause(m_fault);
  return Add<FailingProgress>();
}

IPhotoSet* JobHost::Photos(bool drawn) {
  const Pause pause(m_fault);
  // The first photo is a ready MPEG still with its own stream; `drawn` adds a second one without a
  // still, which has a filter and a colour.
  std::vector<FakePhotoSet::Photo> photos = {{.width = 0, .still = StreamOf(sources.still)}};
  if (drawn) photos.push_back({.filter = ZIMAGE_FILTER_LIGHT, .colour = {200, 90, 30}});
  return Add<FailingPhotos>(photos);
}

ISubPicStream* JobHost::Subtitles() {
  const Pause pause(m_fault);
  std::vector<FakeSubPicStream::Bitmap> bitmaps;
  for (const uint32_t frame : {0U, 15U}) {
    // Each bitmap is 16 by 4, hence 64 pixels, all of value 1. The two run from frame 0 to 10 and
    // from 15 to 25, which leaves a gap between them.
    bitmaps.push_back({16, 4, Bytes(64, 1), {.nStartFrame = frame, .nEndFrame = frame + 10}});
  }
  return Add<FailingSubtitles>(bitmaps);
}

IZvcdMenuSource* JobHost::MenuPages() {
  const Pause pause(m_fault);
  return Add<FailingPages>(std::vector<FakeMenuSource::Page>{{.audioFile = sources.cdAudio}});
}

VobProject& JobHost::NewVobProject(ZDVDEX_MODE mode) {
  {
    // The inner block ends this Pause before NewProjectEx, so making the project object is spared
    // while the engine's call below can be struck. emplace also ends the project of an earlier
    // call, so what was taken from that one must no longer be used.
    const Pause pause(m_fault);
    m_project.emplace(mode);
  }
  // Throws if the call is struck; m_project is then already filled.
  Must((*m_project)->NewProjectEx(mode, 0));
  return *m_project;
}

std::string JobHost::MakeFolder(const std::string& name) {
  const Pause pause(m_fault);
  return Output().MakeFolder(name);
}

}  // namespace orvalt::test
