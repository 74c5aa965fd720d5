// Image files, ready stills and ready sub-picture streams: the first byte says which.
#include "menu/image/image.h"
#include "menu/still/still_picture.h"
#include "menu/subpicture/single_subpic_stream.h"
#include "menu/subpicture/subpic_mux_source.h"
#include "support.h"

namespace orvalt::fuzz {
namespace {

// Writes packs into one reused buffer until the source has no next start time. A failure that the
// input explains ends the loop early, while an engine fault aborts inside Succeeds.
void Drain(CSubpicMuxSource& source) {
  std::array<uint8_t, kSectorBytes> pack;
  while (source.GetStartPts() != ZPTS_NONE) {
    const HRESULT result = source.WritePack(pack);
    if (!Succeeds(result)) return;
    // S_FALSE counts as success and so passes the check above; it needs this test of its own.
    if (result == S_FALSE) source.Advance(0);
  }
}

void CodeImageFile(const char* name, uint8_t options, std::span<const uint8_t> content) {
  constexpr SubpicMode kModes[] = {SubpicMode::kDvd, SubpicMode::kHd2Bit, SubpicMode::kHd8Bit};
  // With `options` 4, 4 % 3 = 1 picks kHd2Bit with `hd` set, and 4 % 2 = 0 passes true to the
  // source below.
  const SubpicFormat format = {.hd = options % 3 != 0, .mode = kModes[options % 3]};
  const ScratchFile file(name, content);
  std::unique_ptr<CImage> image;
  // A refused image does not end the run, because the stream below is made from the path and not
  // from `image`.
  static_cast<void>(Succeeds(CreateImage(file.Path(), &image)));

  ComPtr<ISubPicStream> provider;
  if (!Succeeds(CreateSingleSubPicStream(format, file.Path(), {}, true, provider.Put()))) return;
  CSubpicMuxSource source(options % 2 == 0);
  if (Succeeds(source.InitFromProvider(*provider, 0, format, 0))) Drain(source);
}

void ReadSubpictures(IByteStream& stream) {
  CSubpicMuxSource subtitles, menu;
  if (Succeeds(subtitles.InitFromFile(nullptr, &stream, ZSELECT_SUBPICTURE, 0, 0, 0))) {
    Drain(subtitles);
  }
  if (Succeeds(menu.InitFromBitmap(nullptr, &stream, 0, false, {}, 0))) Drain(menu);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An empty input has no first byte to read, and `size - 1` would wrap round.
  if (size == 0) return 0;
  // The low two bits give the kind and the upper six the options, 0 to 63: 13 gives kind 1 and
  // options 3, a PNG in kDvd mode.
  const uint8_t kind = data[0] % 4;
  const uint8_t options = data[0] / 4;
  const std::span<const uint8_t> content(data + 1, size - 1);
  InputStream stream(content);

  if (kind < 2) {
    CodeImageFile(kind == 0 ? "picture.bmp" : "picture.png", options, content);
  } else if (kind == 2) {
    static_cast<void>(Succeeds(
        CStillPicture().Build(nullptr, &stream, 0, 1, VideoStandard::k25, false, options)));
  } else {
    ReadSubpictures(stream);
  }
  return 0;
}

}  // namespace orvalt::fuzz
