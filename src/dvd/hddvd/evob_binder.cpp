#include "dvd/hddvd/evob_binder.h"

#include "dvd/binder/angle_interleaver.h"
#include "dvd/binder/muxer_setup.h"
#include "engine/io/format.h"

namespace orvalt {
namespace {

/// The angle id of an EVOB outside a block, and of the first angle of a block.
constexpr uint32_t kFirstAngleId = 1;

/// Main audio comes first, then secondary audio.
StartPlan PlanEvobStart(StartRule rule, const VideoStartFacts& video, const CEvobData& evob) {
  std::vector<AudioStartFacts> audio = AudioFactsOf(evob);
  std::ranges::copy(AudioFactsOf(evob.secondary), std::back_inserter(audio));
  return PlanStart(rule, video, audio);
}

HRESULT OpenAdvancedStream(CSuperMux& mux, const CEvobData& evob) {
  if (evob.advancedFiles.empty()) return S_OK;
  std::vector<AdvStreamFile> files;
  for (const auto& [source, entry] : evob.advancedFiles) {
    AdvStreamFile& file = files.emplace_back(entry);
    file.stream = source.Stream();
    file.path = source.Names();
  }
  const MuxTiming& timing = mux.Settings().timing;
  return mux.CreateAdvPackSource().Load(files, timing.videoStartPts, timing.frame.OfFrames(1));
}

HRESULT OpenSecondaryVideo(CSuperMux& mux, const CEvobData& evob) {
  if (!evob.secondary.HasVideo()) return S_OK;
  CVideoMuxSource& video = mux.CreateSubVideoSource();
  video.SetParams(mux.Settings().timing.videoStartPts, /*secondary=*/true, /*hdDvd=*/true);
  for (const auto& [source, startFrame] : evob.secondaryVideoSegments) {
    if (source.Stream()) {
      video.AddStreamSegment(source.Stream(), startFrame);
    } else {
      video.AddFileSegment(source.Names(), source.FileCount(), startFrame);
    }
  }
  return video.Init();
}

}  // namespace

MuxSettings CEvobBinder::SettingsOf(const CEvobData& evob, const VobDesc& video,
                                    const StartPlan& plan) const {
  MuxSettings settings = MuxSettingsOf(video, m_hd, plan.timing);
  settings.advancedContent = true;
  // An object's navigation packs are never completed, so the multiplexer writes its code.
  settings.omitDsiFields = m_advancedObject;
  if (m_advancedObject) settings.gciCode = evob.gci;
  return settings;
}

HRESULT CEvobBinder::OpenAudio(CSuperMux& mux, const CEvobData& evob, const StartPlan& plan) const {
  mux.SetAudioSourceCount(plan.audio.size());
  RETURN_IF_FAILED(OpenAudioSources(mux, evob, plan, 0, {.fixedSecondaryId = m_advancedObject}));
  return OpenAudioSources(mux, evob.secondary, plan, evob.audio.size(),
                          {.secondary = true, .fixedSecondaryId = m_advancedObject});
}

HRESULT CEvobBinder::NewMuxerAsset(const VobDesc& vob, Asset* asset) {
  const auto& evob = static_cast<const CEvobData&>(vob);
  const StartPlan plan = PlanEvobStart(StartRule::kEvob, VideoFactsOf(evob, m_hd), evob);
  *asset = std::make_unique<CMuxerAsset>(SettingsOf(evob, evob, plan));
  CSuperMux& mux = (*asset)->mux;
  RETURN_IF_FAILED(OpenAudio(mux, evob, plan));
  RETURN_IF_FAILED(OpenSubpictureSources(mux, evob));
  RETURN_IF_FAILED(OpenAdvancedStream(mux, evob));
  return m_advancedObject ? S_OK : OpenSecondaryVideo(mux, evob);
}

HRESULT CEvobBinder::MuxEvob(const CEvobData& evob, uint32_t vobId, CVobFile& file,
                             ProgressShare share, std::string fileName) {
  const BindTarget target = {.file = file, .singleAngleId = kFirstAngleId};
  m_fileName = std::move(fileName);
  RETURN_IF_FAILED(MuxVideoVob(evob, vobId, target, share));
  return BindVtsVideo(evob, 0, target);
}

HRESULT CEvobBinder::MuxInterleavedEvobs(std::span<const EvobRecord> angles, CVobFile& file,
                                         ProgressShare share) {
  const uint32_t interleave = angles[0].data.interleave;
  const bool seamless = (interleave & ZDVDEX_ANGLES_SEAMLESS) != 0;
  const uint32_t vobusPerUnit = interleave & ZDVDEX_VOBUS_PER_ILVU_MASK;

  std::vector<Asset> assets(angles.size());
  CVobMuxSink sink(file);
  sink.m_bHd = m_hd;
  sink.m_nAngleIdBase = kFirstAngleId;
  AngleInterleaver interleaver(sink, /*padded=*/false);
  for (size_t i = 0; i < angles.size(); ++i) {
    const CEvobData& evob = angles[i].data;
    if (evob.IsContinuing()) return ORV_E_INTERNAL;
    RETURN_IF_FAILED(NewMuxerAsset(evob, &assets[i]));
    interleaver.Add(assets[i]->mux, seamless, evob.cells.size(), /*continued=*/false);
    RETURN_IF_FAILED(assets[i]->Attach(evob, sink));
  }
  assets.back()->mux.SetProgress(m_progress, share.base, share.span);
  if (seamless && !interleaver.ShareOneClock()) return ORV_E_INTERLEAVE;
  RETURN_IF_FAILED(interleaver.RunInEqualUnits(vobusPerUnit ? vobusPerUnit : kUsualVobusPerUnit));
  for (size_t i = 0; i < angles.size(); ++i) {
    assets[i]->mux.LogUnsentSources();
    assets[i]->mux.WarnIfVideoLate(
        Format("%s angle %u", angles[i].FileName().c_str(), static_cast<unsigned>(i + 1)));
  }
  interleaver.AddRecords(file);
  for (size_t i = 0; i < angles.size(); ++i) {
    RETURN_IF_FAILED(BindVtsVideo(angles[i].data, i, {file}));
  }
  return S_OK;
}

HRESULT CEvobBinder::MuxSecondaryVideoEvob(const CEvobData& evob, CVobFile& file,
                                           ProgressShare share) {
  const CVobData& video = evob.secondary;
  VideoStartFacts facts = VideoFactsOf(video, m_hd);
  // Audio alone is timed in frames of 1/25 s.
  if (!video.HasVideo()) facts.frame = FrameDuration::OfTv(/*pal=*/true);
  const StartPlan plan = PlanEvobStart(StartRule::kSecondaryVideoEvob, facts, evob);
  MuxSettings settings = SettingsOf(evob, video, plan);
  if (!video.HasVideo()) settings.standard = VideoStandard::k25;
  settings.video.secondary = true;

  CSuperMux mux(settings);
  RETURN_IF_FAILED(OpenAudio(mux, evob, plan));
  mux.SetProgress(m_progress, share.base, share.span);
  CVobMuxSink sink(file);
  sink.m_bHd = m_hd;
  sink.m_nAngleIdBase = kFirstAngleId;
  const MediaSource& source = video.videoSource;
  RETURN_IF_FAILED(mux.Build(source.Names(), source.Stream(), source.FileCount(), sink));
  file.AddVob(mux.Summary(sink.m_nAngleFrames[0], video.cells.size()));
  return S_OK;
}

}  // namespace orvalt
