#pragma once

#include <array>
#include <optional>
#include <vector>

#include "streams/video/mpeg_video.h"

namespace orvalt {

struct BytePatch {
  uint64_t offset;
  uint8_t value;
};

/// Works out which header bytes of MPEG-2 film must change for soft 2:3 pull-down. It is fed the
/// video in pieces of any size; a header may straddle them.
class PulldownScanner {
 public:
  /// `offset` is the place of the piece in the source, which may have other data between pieces.
  void Scan(std::span<const uint8_t> piece, uint64_t offset);
  /// In the order of their offsets.
  std::vector<BytePatch> TakePatches() { return std::move(m_patches); }

 private:
  /// Every field of interest lies this near to its start code.
  static constexpr size_t kHeadBytes = 5;

  void Step(uint8_t byte, uint64_t offset);
  void OnStartCode(uint8_t code);
  void OnHeader(uint8_t code);
  void OnSequenceHeader();
  void OnSequenceExtension();
  void OnPictureCodingExtension();
  /// Whether to show the current picture twice, which one in four must be.
  bool TakeFrameRepeat();
  /// Byte `index` of the current header with the bits of `mask` taken from `bits`.
  BytePatch Changed(size_t index, uint8_t mask, uint8_t bits) const;
  void Patch(size_t index, uint8_t mask, uint8_t bits);

  uint32_t m_history = UINT32_MAX;  // the last three bytes
  std::optional<uint8_t> m_code;    // of the header that is being collected
  std::array<uint8_t, kHeadBytes> m_head = {};
  std::array<uint64_t, kHeadBytes> m_offsets = {};
  size_t m_collected = 0;

  std::optional<BytePatch> m_rateChange;  // waits for the extension that proves MPEG-2
  uint32_t m_height = 0;
  bool m_converting = false;
  bool m_repeatsFrames = false;  // the sequence stays progressive
  bool m_chroma420 = false;
  uint32_t m_quarterFramesOwed = 1;  // starts above 0 to be now behind the film, now ahead of it
  bool m_hasBPictures = false;
  bool m_inBPicture = false;
  uint32_t m_fields = 0;                      // coded so far in converted sequences
  uint32_t m_gopStart = 0;                    // the display position of temporal reference 0
  std::optional<uint32_t> m_displayPosition;  // of the current picture
  std::vector<BytePatch> m_patches;
};

}  // namespace orvalt
