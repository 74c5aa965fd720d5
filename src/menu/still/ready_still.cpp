#include "menu/still/ready_still.h"

#include <algorithm>

#include "orvalt/mpeg_encoder.h"
#include "streams/container/media_stream.h"
#include "streams/start_code.h"
#include "streams/video/avc.h"
#include "streams/video/vc1.h"

namespace orvalt {
namespace {

using ByteSpan = std::span<const uint8_t>;

constexpr size_t kMaxSequenceHeaderOffset = 1024;
constexpr uint8_t kMpegEnd[] = {0, 0, 1, start_code::kSequenceEnd};
/// The end of a sequence in both H.264 and VC-1; H.264 prefers a zero byte before it.
constexpr uint8_t kAdvancedEnd[] = {0, 0, 1, 0x0A};
constexpr uint8_t kLongAvcEnd[] = {0, 0, 0, 1, 0x0A};

/// From the first sequence header to the end of its first picture; empty when `video` does not hold
/// all of that. `isWhole` says that the stream ends where `video` does.
ByteSpan FirstMpegPicture(ByteSpan video, bool isWhole) {
  if (BeginsWithStartCode(video, kPackHeaderId)) return {};
  const size_t start = FindStartCodeOf(start_code::kSequenceHeader, video);
  if (start > kMaxSequenceHeaderOffset) return {};
  video = video.subspan(start);

  bool hasGop = false;
  bool hasPicture = false;
  size_t end = FindStartCode(video, kStartCodeBytes);
  for (; end != kNoStartCode; end = FindStartCode(video, end + kStartCodeBytes)) {
    const uint8_t code = video[end + kStartCodePrefixBytes];
    if (code == start_code::kSequenceEnd) end += kStartCodeBytes;
    if (code == start_code::kSequenceEnd || code == start_code::kSequenceHeader) break;
    if (code == start_code::kGop && std::exchange(hasGop, true)) break;
    if (code == start_code::kPicture && std::exchange(hasPicture, true)) break;
  }
  if (!hasGop || !hasPicture) return {};
  if (end == kNoStartCode) return isWhole ? video : ByteSpan();
  return video.first(end);
}

ByteSpan FindPicture(ByteSpan video, bool isWhole, uint32_t coding) {
  if (coding == ZSTILL_CODING_H264) return isWhole && IsAvcStream(video) ? video : ByteSpan();
  if (coding == ZSTILL_CODING_VC1) return isWhole && IsVc1Stream(video) ? video : ByteSpan();
  return FirstMpegPicture(video, isWhole);
}

/// The end code that `picture` lacks, if `room` is more than it needs.
ByteSpan MissingEndCode(ByteSpan picture, size_t room, uint32_t coding) {
  const bool advanced = coding == ZSTILL_CODING_H264 || coding == ZSTILL_CODING_VC1;
  const ByteSpan code = advanced ? kAdvancedEnd : kMpegEnd;
  if (std::ranges::equal(picture.last(std::min(picture.size(), code.size())), code)) return {};
  if (coding == ZSTILL_CODING_H264 && room > sizeof kLongAvcEnd) return kLongAvcEnd;
  return room > code.size() ? code : ByteSpan();
}

}  // namespace

HRESULT ReadReadyStill(IByteStream& stream, uint8_t flags, CHeapBlock* still) {
  CMediaStream media;
  RETURN_IF_FAILED(media.OpenStream(&stream, ZSELECT_VIDEO));
  RETURN_IF_FAILED(media.Rewind());
  CHeapBlock video;
  RETURN_IF_FAILED(
      video.Alloc(flags & ZSTILL_HD_CAPACITY ? ZSTILL_MAX_HD_BYTES : ZSTILL_MAX_BYTES));
  size_t read = 0;
  RETURN_IF_FAILED(ReadMedia(media, video, &read));

  const uint32_t coding = flags & ZSTILL_CODING_MASK;
  const ByteSpan picture = FindPicture({video.data(), read}, read < video.size(), coding);
  if (picture.empty()) return ORV_E_BAD_HEADER;
  const ByteSpan endCode = MissingEndCode(picture, video.size() - picture.size(), coding);
  RETURN_IF_FAILED(still->Alloc(picture.size() + endCode.size()));
  std::ranges::copy(endCode, std::ranges::copy(picture, still->begin()).out);
  return S_OK;
}

}  // namespace orvalt
