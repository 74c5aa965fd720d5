// Analyses a byte string and takes its elementary streams out, also through the pull-down filter.
#include <array>

#include "streams/video/pulldown_stream.h"
#include "support.h"

namespace orvalt::fuzz {
namespace {

void Demultiplex(IByteStream& source, int selector) {
  ComPtr<IMediaStream> stream;
  const auto api = Create<IQVXDVDStreamApi>(CLSID_QVXDVDStream);
  if (FAILED(api->CreateStream(&source, selector, stream.Put()))) return;
  std::array<uint8_t, 3000> block;
  for (uint32_t read = 1, value = 0; read > 0;) {
    Must(stream->GetPayloadSize(&value));
    Must(stream->Read(block.data(), block.size(), &read));
    Must(stream->GetProgress(&value));
  }
  Must(stream->Rewind());
}

void Run(std::span<const uint8_t> bytes) {
  InputStream source(bytes);
  MpegFileInfo info;
  const auto query = Create<IZmpgInfoQueryEx>(CLSID_ZmpgInfo);
  Must(query->GetInfoFromStreamEx(&source, 0, &info));
  for (const int selector : {ZSELECT_VIDEO, ZSELECT_AUDIO, ZSELECT_SUBPICTURE}) {
    Demultiplex(source, selector);
  }
  // The input's length stands in for the remaining selectors.
  Demultiplex(source, static_cast<int>(bytes.size() % (ZSELECT_LAST + 1)));

  ComPtr<IByteStream> filtered;
  Must(CreatePulldownStream(&source, filtered.Put()));
  if (info.nFrameRate == 23976) Must(query->GetInfoFromStreamEx(filtered.Get(), 0, &info));
}

}  // namespace
}  // namespace orvalt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvalt::fuzz::Run({data, size});
  return 0;
}
