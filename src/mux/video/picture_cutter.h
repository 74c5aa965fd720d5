#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/com/result.h"
#include "mux/video/video_format.h"
#include "streams/video/mpeg_video.h"

namespace orvalt {

/// The header with which a picture lets decoding begin.
enum class EntryHeader : uint8_t { kNone, kGop, kSequence };

/// One picture of an elementary stream. Positions count bytes from the start of the stream.
struct CodedPicture {
  bool IsReference() const { return type == PictureType::kI || type == PictureType::kP; }
  bool IsBidirectional() const { return type == PictureType::kB || type == PictureType::kBi; }

  uint64_t position = 0;       // of the first header that directly precedes it
  uint64_t stampPosition = 0;  // of the byte that ties it to the time stamp of a packet
  PictureType type = PictureType::kNone;
  EntryHeader entry = EntryHeader::kNone;
  uint32_t fields = 2;  // for which it is shown
  /// MPEG-2: the temporal reference. H.264: by how many fields its output is delayed.
  int32_t order = 0;
  std::optional<uint32_t> sourcePts = std::nullopt;
};

uint32_t FieldsOf(std::span<const CodedPicture> pictures);

inline constexpr int32_t kMaxReorderFields = 32;

/// The fields that are shown before the first of `pictures` although they are decoded after it.
uint32_t ReorderFields(VideoCodec codec, std::span<const CodedPicture> pictures);

/// Finds the pictures of a stream as its bytes come in, searching each byte once. There is one
/// kind for each codec.
class PictureCutter {
 public:
  static std::unique_ptr<PictureCutter> Create(VideoCodec codec);
  virtual ~PictureCutter() = default;

  /// Appends the pictures whose headers `bytes` complete. The bytes begin at `position`, which must
  /// not lie after the last picture found so far.
  [[nodiscard]] HRESULT Cut(std::span<const uint8_t> bytes, uint64_t position, bool atEnd,
                            std::vector<CodedPicture>& pictures);

 protected:
  /// From one start code to the next.
  struct Unit {
    uint8_t code = 0;
    std::span<const uint8_t> body;
    uint64_t position = 0;
    bool followsZero = false;
  };

  [[nodiscard]] virtual HRESULT OnUnit(const Unit& unit, std::vector<CodedPicture>& pictures) = 0;
  virtual void OnEnd(std::vector<CodedPicture>& /*pictures*/) {}
  /// Whether, once in the slices of an MPEG picture, the units up to the next code that is not a
  /// slice's may be taken as one: searching past them is the most of the work.
  virtual bool PassesOverSlices() const { return false; }

  /// Notes a header that belongs to the coming picture.
  void AddHeader(uint64_t position, EntryHeader entry = EntryHeader::kNone);
  /// The picture at `position`, with the headers that were noted.
  CodedPicture BeginPicture(uint64_t position);

 private:
  uint64_t m_searched = 0;
  std::optional<uint64_t> m_openUnit;  // whose end is not found yet
  std::optional<uint64_t> m_firstHeader;
  EntryHeader m_entry = EntryHeader::kNone;
};

}  // namespace orvalt
