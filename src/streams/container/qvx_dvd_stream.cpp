/*
 * Gives a host two ways to open a media stream, from a byte source or from names, by passing one
 * shared helper a null for whichever input is not used.
 */
#include "streams/container/qvx_dvd_stream.h"

#include "streams/container/media_stream.h"

namespace orvalt {
namespace {

HRESULT CreateMediaStream(const char* names, IByteStream* source, int selector, int count,
                          IMediaStream** out) {
  if (!out) return E_POINTER;
  return Guard([&] {
    auto stream = MakeCom<CMediaStream>();
    // On failure the guarded function returns before Detach, so the caller's pointer is left as it
    // was.
    RETURN_IF_FAILED(stream->Open(names, source, selector, count));
    *out = stream.Detach();
    return S_OK;
  });
}

}  // namespace

HRESULT CQVXDVDStream::CreateStream(IByteStream* source, int32_t selector, IMediaStream** stream) {
  return CreateMediaStream(nullptr, source, selector, 0, stream);
}

HRESULT CQVXDVDStream::CreateStream2(const char* names, int32_t count, int32_t selector,
                                     IMediaStream** stream) {
  return CreateMediaStream(names, nullptr, selector, count, stream);
}

}  // namespace orvalt
