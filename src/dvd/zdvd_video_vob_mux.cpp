#include "dvd/zdvd_video.h"

namespace orvalt {
namespace {

HRESULT SetFile(const char* path, VobJobSource* source) {
  return Guard([&] {
    *source = path ? VobJobSource{.file = path} : VobJobSource();
    return S_OK;
  });
}

}  // namespace

HRESULT CZdvdVideo::SetVideoStream(IByteStream* stream) {
  m_vobVideo = {.stream = stream};
  return S_OK;
}

HRESULT CZdvdVideo::SetVideoFile(const char* path) { return SetFile(path, &m_vobVideo); }

HRESULT CZdvdVideo::SetAudioStream(IByteStream* stream) {
  m_vobAudio = {.stream = stream};
  return S_OK;
}

HRESULT CZdvdVideo::SetAudioFile(const char* path) { return SetFile(path, &m_vobAudio); }

HRESULT CZdvdVideo::BuildVob(const char* outputPath, IZprogressSink* progress) {
  if (!m_vobVideo.IsSet()) return ORV_E_NOT_READY;
  if (!outputPath) return E_POINTER;
  return Guard([&] { return CBuildVobJob(m_vobVideo, m_vobAudio, progress).Build(outputPath); });
}

}  // namespace orvalt
