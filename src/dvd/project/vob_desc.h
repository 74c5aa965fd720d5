#pragma once

#include "dvd/project/media_source.h"
#include "dvd/project/vob_attribute_block.h"
#include "menu/highlight/hli_data.h"
#include "menu/subpicture/subpic_format.h"

namespace orvalt {

class SourceAnalyser;

/// A cell of a VOB, or a chapter of a title.
struct CellEntry {
  struct Change {
    uint32_t frame = 0;  // from the start of the VOB
    uint32_t userOps = 0;
    uint8_t analogProtection = 0;
    CellCode code = {};
  };

  uint32_t start = 0;  // frames; of a still or a photo set, pictures
  uint32_t userOps = 0;
  uint8_t analogProtection = 0;  // two bits
  bool layerBreak = false;
  CellCode code = {};
  std::vector<Change> changes;
};

/// The source of one sub-picture stream: a provider of bitmaps, or else ready sub-pictures.
struct SubpictureEntry {
  /// Fails when the record names an image file that is not there.
  [[nodiscard]] static HRESULT FindImage(const ZDVDEX_SUBPIC_STREAM& record);
  [[nodiscard]] HRESULT Set(const ZDVDEX_SUBPIC_STREAM& record, uint8_t streamNumber, bool pal,
                            SourceAnalyser& analyser);

  ComPtr<ISubPicStream> provider;
  MediaSource source;    // of the ready sub-pictures, or the image that `provider` reads
  uint8_t streamId = 0;  // within `source`
  uint8_t number = 0;    // the stream number in the VOB
  SubpicFormat format;
  uint32_t leadTicks = 0;
};

enum class VobSourceKind { kNone, kPhotoSet, kVideo, kStill };

/// What a VOB takes over from its parent.
enum class Continuing { kNone, kAllStreams, kAudioAndSubpictures };

/// All that a binder needs to multiplex one VOB.
struct VobDesc : VobAttributeBlock {
  bool IsContinuing() const { return continuing != Continuing::kNone; }

  void SetVideoFromStream(const MpegFileInfo& info);
  /// E_INVALIDARG for a set without photos; `count` is what the host answered.
  [[nodiscard]] HRESULT SetPhotoSet(IPhotoSet& photos, int32_t* count);
  /// Makes room for `count` audio streams, none of them present yet.
  void ResetAudio(size_t count);
  /// Fills audio stream `index` from a source that `info` describes.
  [[nodiscard]] HRESULT SetAudio(size_t index, MediaSource source, const MpegFileInfo& info,
                                 const AudioSourceDesc& desc, bool sameSource);

  VobSourceKind sourceKind = VobSourceKind::kNone;
  MediaSource videoSource;  // or the still picture
  ComPtr<IPhotoSet> photoSet;
  uint32_t sizeSectors = 0;  // an estimate, to share out the progress
  uint32_t stillSeconds = 0;
  uint32_t videoFirstPts = ZPTS_NONE;
  uint32_t videoStartPts = ZPTS_NONE;
  uint32_t videoBitRate = 0;  // bit/s

  std::vector<MediaSource> audioSources;  // one for each entry of `audio`
  std::vector<SubpictureEntry> subpictureSources;
  std::vector<HliData> hlis;
  std::vector<CellEntry> cells;

  // See ZDVDEX_VOB for these.
  bool useSourcePts = false;
  bool noSequenceEnd = false;
  bool audioGap = false;
  uint32_t videoDelay = 0;
  uint32_t m_nMarkInVideoFrameNo = 0;
  uint32_t m_nMarkOutVideoFrameNo = 0;
  uint32_t interleaveRateFrame = 0;
  uint32_t extendFrames = 0;
  uint32_t lowRateFrame = 0;

  uint32_t interleave = 0;  // ZDVDEX_INTERLEAVE; all three are 0 outside an angle block
  uint32_t angleCount = 0;
  uint32_t angleIndex = 0;

  Continuing continuing = Continuing::kNone;
  int32_t parentVob = 0;  // from 1; the project check finds it when the host gave 0

  // Set by the project check.
  int32_t chainIndex = 0;       // the number of the VOB with which a continuing VOB's chain begins
  uint32_t carriedMarkOut = 0;  // of the last VOB of the chain that begins here
  bool visited = false;         // a later VOB continues this one
};

}  // namespace orvalt
