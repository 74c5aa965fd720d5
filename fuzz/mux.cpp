// Multiplexes a video and an audio byte string. The first byte chooses the settings, the second the
// audio coding, and the next two give the length of the video; the audio follows it.
#include "disc/vcd/sector_source.h"
#include "disc/vcd/system_files.h"
#include "engine/io/field_reader.h"
#include "mux/start_timing.h"
#include "mux/super_mux.h"
#include "support.h"

namespace orvalt::fuzz {
namespace {

enum Choice : uint8_t {
  kCodecBits = 0x03,  // 3 stands for no video
  kHdDvd = 0x04,
  kSourcePts = 0x08,
  kSecondaryVideo = 0x10,
  kExtension = 0x20,
  kCdTrack = 0x40,  // the codec bits then choose a CdSource
  kSingleVobJob = 0x80,
};

enum CdSource : uint8_t { kSuperVideoCd = 0x01, kPassThrough = 0x02 };

class DiscardingSink final : public IMuxSink {
 public:
  HRESULT Begin() override { return S_OK; }
  CHeapBlock& GetBuffer() override { return m_buffer; }
  HRESULT WriteVobu(const MuxedVobu& vobu) override {
    if (vobu.packs == 0 || size_t{vobu.packs} * kSectorBytes > m_buffer.size()) std::abort();
    return S_OK;
  }
  HRESULT End() override { return S_OK; }

 private:
  CHeapBlock m_buffer;
};

HRESULT RunSingleVobJob(IByteStream* video, IByteStream* audio) {
  const ScratchFile output("out.vob");
  const auto mux = Create<IZdvdVobMux>(CLSID_ZdvdVideo);
  Must(mux->SetVideoStream(video));
  Must(mux->SetAudioStream(audio));
  const HRESULT result = mux->BuildVob(output.Path(), nullptr);
  if (IsExistingFile(output.Path()) != SUCCEEDED(result)) std::abort();
  return result;
}

/// Reaches what the job's checks keep from the multiplexer.
HRESULT RunMultiplexer(uint8_t choice, uint8_t audioType, IByteStream* video, IByteStream* audio) {
  const bool hasVideo = (choice & kCodecBits) != kCodecBits;
  MuxSettings settings;
  settings.timing = PlanStart(StartRule::kVideoVob, {}, {}).timing;
  if (hasVideo) settings.video.codec = static_cast<VideoCodec>(choice & kCodecBits);
  settings.video.hdDvd = choice & kHdDvd;
  settings.useSourcePts = choice & kSourcePts;
  CSuperMux mux(settings);
  mux.Control().extendFrames = choice & kExtension ? 40 : 0;

  mux.SetAudioSourceCount(1);
  if (audio) {
    RETURN_IF_FAILED(
        mux.Audio(0).Open({.type = audioType, .startOffset = settings.timing.videoStartPts},
                          {.stream = audio, .selector = ZSELECT_AUDIO}));
  }
  if (choice & kSecondaryVideo) {
    CVideoMuxSource& source = mux.CreateSubVideoSource();
    source.SetParams(settings.timing.videoStartPts, true, true);
    source.AddStreamSegment(video, 0);
    source.AddStreamSegment(video, 20);
    RETURN_IF_FAILED(source.Init());
  }
  DiscardingSink sink;
  return mux.Build(nullptr, hasVideo ? video : nullptr, 0, sink);
}

/// Without audio bytes, the track takes its audio from the video file if `choice` has kSourcePts.
HRESULT RunCdTrack(uint8_t choice, std::span<const uint8_t> video, std::span<const uint8_t> audio) {
  const ScratchFile videoFile("video", video);
  const ScratchFile audioFile("audio", audio);
  TrackFiles files = {.videoNames = videoFile.Path()};
  if (choice & kSourcePts) files.audioNames = videoFile.Path();
  if (!audio.empty()) files.audioNames = audioFile.Path();
  const auto source = CreateVcdSectorSource(choice & kSuperVideoCd ? kSvcdFormat : kVcdFormat,
                                            !(choice & kPassThrough));
  RETURN_IF_FAILED(source->Open(files));

  // A gap in the time stamps may rightly be padded with hours of sectors.
  constexpr int kMaxPacks = 500;
  HRESULT result = S_OK;
  for (int packs = 0; result == S_OK && packs < kMaxPacks; ++packs) {
    CdPack pack;
    PackKind kind = PackKind::kOther;
    result = source->GetNextSector(pack, &kind);
  }
  const WrittenTrack track = {.video = source->Video()};
  std::vector<uint8_t> search;
  return BuildSearch({&track, 1}, &search);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FieldReader input({data, size});
  const uint8_t choice = input.U8();
  const uint8_t audioType = input.U8();
  const size_t videoBytes = input.Be16();
  const auto videoData = input.Bytes(std::min(videoBytes, input.Remaining()));
  InputStream video(videoData);
  const auto audioBytes = input.Bytes(input.Remaining());
  InputStream audioStream(audioBytes);
  IByteStream* audio = audioBytes.empty() ? nullptr : &audioStream;
  HRESULT result = S_OK;
  if (choice & kSingleVobJob) {
    result = RunSingleVobJob(&video, audio);
  } else if (choice & kCdTrack) {
    result = RunCdTrack(choice, videoData, audioBytes);
  } else {
    result = RunMultiplexer(choice, audioType, &video, audio);
  }
  static_cast<void>(Succeeds(result));
  return 0;
}

}  // namespace orvalt::fuzz
