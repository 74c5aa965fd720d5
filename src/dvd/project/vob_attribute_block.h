#pragma once

#include <optional>
#include <vector>

#include "dvd/project/video_attribute.h"
#include "mux/video/video_format.h"
#include "orvalt/mpeg_info.h"
#include "streams/video/video_standard.h"

namespace orvalt {

/// What a host asks of one audio stream, whichever record it came in.
struct AudioSourceDesc {
  uint16_t language = 0;
  uint8_t codeExtension = 0;
  uint8_t nStreamSelect = 0;  // ZDVD_AUDIO_SELECT and ZDVD_LANGUAGE_TYPE
  uint8_t applicationInfo = 0;
  uint8_t applicationMode = 0;
  uint8_t number = 0;  // from 1; 0 leaves it open
  uint8_t repeat = 0;
  int32_t startOffsetTicks = 0;
  uint32_t gapBaseTicks = 0;
};

/// The language type in the top bits of a host's flags byte.
constexpr uint8_t LanguageTypeOf(uint8_t flags) { return flags >> 6; }

/// One audio stream of a VOB or a domain.
struct AudioEntry {
  bool IsPresent() const { return type != ZAUDIO_NONE; }
  /// Of HD DVD; only such a stream can have a downmix table.
  bool IsMultichannelLpcm() const;

  /// Chooses a stream of the source that `info` describes. `sameSource`: it is the video's source.
  [[nodiscard]] HRESULT Set(const MpegFileInfo& info, const AudioSourceDesc& desc, bool sameSource,
                            uint8_t streamIndex, DiscMode mode);
  /// Sets the language and the attribute bits that only the host knows.
  void SetHostAttributes(const AudioSourceDesc& desc, DiscMode mode);
  /// A free entry takes `other`; one in use must be described alike.
  bool Merge(const AudioEntry& other);

  ZMPEG_AUDIO_TYPE type = ZAUDIO_NONE;
  std::array<uint8_t, 4> attr = {};  // the first bytes of the IFO attribute
  uint16_t language = 0;
  uint8_t codeExtension = 0;
  uint8_t applicationInfo = 0;
  std::optional<uint8_t> number;  // the viewer's, from 0; a placed title's streams all have one

  uint8_t index = 0;              // the stream number in the VOB
  uint8_t selector = 0;           // the CMediaStream selector in its source
  uint32_t firstPts = ZPTS_NONE;  // known only when the source is the video's too
  uint32_t bitRate = 0;           // bit/s
  uint32_t repeatCount = 0;
  int32_t startOffsetTicks = 0;
  uint32_t gapBaseTicks = 0;
};

/// One sub-picture stream as the viewer sees it.
struct SubpictureAttr {
  /// As AudioEntry::Merge.
  bool Merge(const SubpictureAttr& other);

  bool present = false;
  std::array<uint8_t, 2> attr = {};  // the first bytes of the IFO attribute
  uint16_t language = 0;
  uint8_t codeExtension = 0;
  std::optional<uint8_t> number;  // title model: the viewer's, from 0; a placed title has it
  /// Indices of the VOB's SubpictureEntry records.
  ZDVD_DECODE_STREAMS streams = {ZDVD_NO_STREAM, ZDVD_NO_STREAM, ZDVD_NO_STREAM, ZDVD_NO_STREAM};
};

/// The parts of VobAttributeBlock::videoKind.
enum VideoKind : uint8_t {
  kVideoKindMpeg = 1,
  kVideoKindH264 = 2,
  kVideoKindVc1 = 3,
  kVideoKindCodingMask = 0x0F,
  kVideoKind720Lines = 0x40,
  kVideoKindHighDefinition = 0x80,
};

/// The stream attributes of one VOB, or those that all VOBs of a domain share.
struct VobAttributeBlock {
  bool IsHdDvd() const { return mode == DiscMode::kHdDvd; }
  /// Without video, `standard` and the other video fields mean nothing.
  bool HasVideo() const { return videoKind != 0; }
  bool IsHighDefinition() const { return (videoKind & kVideoKindHighDefinition) != 0; }
  VideoCodec Codec() const;

  /// Sets all video fields, and `valid` stays as it is.
  void SetVideo(const MpegFileInfo& info);
  /// The same for the stills made of a photo set; see ZDVDEX_PHOTOSET_VOB.
  void SetPhotoVideo(uint8_t pictureFlags, uint8_t coding);

  /// Takes a VOB's video into a domain's block; false when it differs from what is there.
  bool MergeVideo(const VobAttributeBlock& vob);
  /// As MergeVideo, and also finds each audio and sub-picture stream of `title` a number in the
  /// domain. On false, neither block has changed.
  bool MergeStreams(VobAttributeBlock& title);

  /// The attributes as the IFO files hold them. Without video, the first is all zero.
  std::array<uint8_t, 4> WriteVideoAttr() const;
  std::array<uint8_t, 8> WriteAudioAttr(const AudioEntry& entry) const;
  std::array<uint8_t, 6> WriteSubpictureAttr(const SubpictureAttr& entry) const;

  DiscMode mode = DiscMode::kDvd;
  bool valid = false;  // not so for a continuing VOB, which has the attributes of its chain
  uint8_t videoKind = 0;
  VideoAttribute video;
  VideoStandard standard = VideoStandard::k2997;
  FrameDuration frame;
  uint16_t menuLanguage = 0;  // title model
  std::vector<AudioEntry> audio;
  std::vector<SubpictureAttr> subpictures;
};

}  // namespace orvalt
