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
    if (!Succeeds(stream->GetPayloadSize(&value)) ||
        !Succeeds(stream->Read(block.data(), block.size(), &read))) {
      break;
    }
    Must(stream->GetProgress(&value));
  }
  // Reading again from the start meets the same damage, or none before it.
  static_cast<void>(Succeeds(stream->Rewind()));
}

void Run(std::span<const uint8_t> bytes) {
  InputStream source(bytes);
  MpegFileInfo info;
  const auto query = Create<IZmpgInfoQueryEx>(CLSID_ZmpgInfo);
  if (!Succeeds(query->GetInfoFromStreamEx(&source, 0, &info))) return;
  for (const int selector : {ZSELECT_VIDEO, ZSELECT_AUDIO, ZSELECT_SUBPICTURE}) {
    Demultiplex(source, selector);
  }
  // The input's length stands in for the remaining selectors.
  Demultiplex(source, static_cast<int>(bytes.size() % (ZSELECT_LAST + 1)));

  ComPtr<IByteStream> filtered;
  if (!Succeeds(CreatePulldownStream(&source, filtered.Put()))) return;
  if (info.nFrameRate == 23976) {
    static_cast<void>(Succeeds(query->GetInfoFromStreamEx(filtered.Get(), 0, &info)));
  }
}

}  // namespace
}  // namespace orvalt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvalt::fuzz::Run({data, size});
  return 0;
}
