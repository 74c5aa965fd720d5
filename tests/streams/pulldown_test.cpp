/*
 * Tests the filter that makes 23.976 fps MPEG-2 film play as 29.97 fps by changing header flags in
 * place. Film encodes a short clip, Filtered reads it through the filter, and the result is judged
 * in two ways: by what ffprobe and the analyser say of it, and by comparison with the same video
 * filtered in another container or with other read sizes. The plain elementary stream is thus the
 * reference for the transport and program streams.
 */
#include <sstream>

#include "engine/io/byte_stream.h"
#include "streams/analysis/mpeg_analyser.h"
#include "streams/video/mpeg_video.h"
#include "streams/video/pulldown_stream.h"
#include "support/command.h"
#include "support/engine.h"
#include "support/fake_host.h"
#include "support/header_builder.h"
#include "support/media.h"
#include "support/transport_stream.h"

namespace orvalt::test {
namespace {

constexpr int kFilmFrames = 48;

// The caller's options come last, so that they override the defaults before them, as "-c:v
// mpeg1video" does with the codec.
std::string Film(const std::string& options, const std::string& name = "film.m2v") {
  return MakeMedia(name, "-f lavfi -i testsrc2=s=352x480:r=24000/1001 -frames:v " +
                             std::to_string(kFilmFrames) + " -threads 1 -c:v mpeg2video -q:v 20 " +
                             options);
}

// The result has as many bytes as the source, since the filter must not change the length.
// `filter` is declared after `inner` and so is released before the stream it reads from is
// destroyed.
Bytes Filtered(const Bytes& source, size_t pieceBytes = 1 << 20) {
  MemoryStream inner(source);
  ComPtr<IByteStream> filter;
  Must(CreatePulldownStream(&inner, filter.Put()));
  Bytes bytes(source.size());
  for (size_t at = 0; at < bytes.size(); at += pieceBytes) {
    Must(ReadExactAt(*filter, at,
                     std::span(bytes).subspan(at, std::min(pieceBytes, bytes.size() - at))));
  }
  return bytes;
}

/// Where the picture coding extensions begin.
std::vector<size_t> PictureCodingExtensions(const Bytes& video) {
  std::vector<size_t> starts;
  for (size_t at = 0; at + 4 + MpegPictureCodingExtension::kBytes <= video.size(); ++at) {
    const auto body = std::span(video).subspan(at + 4, MpegPictureCodingExtension::kBytes);
    if (video[at] == 0 && video[at + 1] == 0 && video[at + 2] == 1 && video[at + 3] == 0xB5 &&
        ExtensionIdOf(body) == MpegExtensionId::kPictureCoding) {
      starts.push_back(at);
    }
  }
  return starts;
}

/// The frame pictures whose chroma_420_type differs from progressive_frame, which in 4:2:0 video it
/// must not (ISO/IEC 13818-2, 6.3.10); and how many frame pictures there are.
std::pair<int, int> ChromaTypeFaults(const Bytes& video) {
  std::pair<int, int> faultsAndPictures;
  for (const size_t at : PictureCodingExtensions(video)) {
    const auto extension = MpegPictureCodingExtension::Parse(std::span(video).subspan(at + 4));
    if (extension.IsField()) continue;
    faultsAndPictures.first += extension.chroma420Type != extension.progressiveFrame;
    ++faultsAndPictures.second;
  }
  return faultsAndPictures;
}

/// A decoder must show every frame of the film, for three and two fields in turn.
void ExpectFilmAt2997(const std::string& path) {
  EXPECT_EQ(DecodeErrors(path), "");
  MpegFileInfo info;
  ASSERT_OK(AnalyseMpegFileByName(path.c_str(), &info));
  EXPECT_EQ(info.nFrameRate, 29970U);
  std::istringstream frames(MustRun(
      "ffprobe -v error -select_streams v -show_entries frame=top_field_first,repeat_pict -of "
      "default=nw=1:nk=1 " +
      path));
  int fields = 0;
  int count = 0;
  for (int topFirst = 0, repeated = 0; frames >> topFirst >> repeated; fields += 2 + repeated) {
    // A frame must begin with the field that the last one did not end with. Frames of 3, 2, 3 and
    // 2 fields begin at fields 0, 3, 5 and 8, so they are top, bottom, bottom and top first.
    ASSERT_EQ(topFirst, fields % 2 == 0) << "at field " << fields;
    ++count;
  }
  EXPECT_EQ(count, kFilmFrames);
  EXPECT_EQ(fields, kFilmFrames * 5 / 2);
}

TEST(Pulldown, ADecoderShowsAlternatingFieldsForAsLongAsTheFilmLasts) {
  const TempFolder folder;
  // The GOP lengths move the cadence against the GOPs: 12 frames last 30 fields, but 10 last 25
  // and 18 last 45, so that the next GOP begins on a bottom field. With 15 a GOP has an odd number
  // of frames too.
  for (const char* options :
       {"-g 10 -bf 2", "-g 12 -bf 2", "-g 18 -bf 2", "-g 15 -bf 1 -flags +ildct"}) {
    SCOPED_TRACE(options);
    const Bytes filtered = Filtered(LoadBytes(Film(options)));
    ExpectFilmAt2997(folder.Write("filtered.m2v", filtered));
    EXPECT_EQ(ChromaTypeFaults(filtered), std::pair(0, kFilmFrames));
  }
}

TEST(Pulldown, ChangesTheVideoOfATransportStreamAndNotItsPackets) {
  const Bytes film = LoadBytes(Film("-g 12 -bf 2 -flags +ildct"));
  const std::vector<size_t> cuts = CutsBeforePictureFlags(film);
  ASSERT_EQ(cuts.size(), size_t{kFilmFrames});
  const Bytes filtered = Filtered(VideoTransportStream(film, cuts));
  // Filtering before or after packing must give the same bytes, which shows that the packet
  // headers stay as they were.
  EXPECT_TRUE(SameBytes(filtered, VideoTransportStream(Filtered(film), cuts)));
  const TempFolder folder;
  ExpectFilmAt2997(folder.Write("filtered.ts", filtered));
}

TEST(Pulldown, FindsHeadersWhereverPacksAndReadsCutThem) {
  const auto multiplexed = [](const Bytes& video) {
    Bytes stream;
    for (size_t at = 0, size = 0; at < video.size(); at += size) {
      // Payloads run from 1 to 7 bytes and start again at 1, so start codes and flags are split at
      // shifting places. The packet length adds the 3 header bytes that follow it.
      size = std::min(size % 7 + 1, video.size() - at);
      const Bytes pack = Joined({{0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 1, 0x89, 0xC3, 0xF8},
                                 {0, 0, 1, 0xE0, 0, uint8_t(size + 3), 0x81, 0, 0},
                                 Bytes(&video[at], &video[at] + size)});
      stream.insert(stream.end(), pack.begin(), pack.end());
    }
    return stream;
  };
  Bytes film = LoadBytes(Film("-g 10 -bf 2"));
  film.resize(30000);
  const Bytes filtered = Filtered(film);
  // Without a change here, a filter that does nothing would pass both comparisons below.
  ASSERT_NE(filtered, film);
  EXPECT_TRUE(SameBytes(Filtered(film, 1), filtered));
  EXPECT_TRUE(SameBytes(Filtered(multiplexed(film), 2048), multiplexed(filtered)));
}

TEST(Pulldown, LeavesOtherVideoAlone) {
  // Each clip departs from the film in one respect: frame rate, picture size or codec.
  for (const std::string& path :
       {Film("-r 25"), Film("-s 1280x720"), Film("-c:v mpeg1video", "film.m1v")}) {
    const Bytes video = LoadBytes(path);
    EXPECT_TRUE(SameBytes(Filtered(video), video)) << path;
  }
}

}  // namespace
}  // namespace orvalt::test
