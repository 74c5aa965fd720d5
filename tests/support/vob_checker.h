// Reads VOB and EVO files as a strict player would, for the rules that no independent reader
// checks.
#pragma once

#include <optional>

#include "support/files.h"

namespace orvalt::test {

/// A stream id in the high byte; in the low one the sub-stream id or stream id extension, if any.
using StreamKey = uint16_t;
inline constexpr StreamKey kMpegVideoKey = 0xE000;
inline constexpr StreamKey kAvcVideoKey = 0xE200;
inline constexpr StreamKey kVc1VideoKey = 0xFD55;
inline constexpr StreamKey kSecondaryMpegKey = 0xE100;
inline constexpr StreamKey kSecondaryVc1Key = 0xFD56;
inline constexpr StreamKey kHighlightKey = 0xBF08;
inline constexpr StreamKey kAdvancedKey = 0xBF80;
inline constexpr StreamKey kMpegAudioKey = 0xC000;  // of stream 0
inline constexpr StreamKey kPaddingKey = 0xBE00;
inline constexpr StreamKey kNavigationKey = 0xBB00;
// Add the stream's number to these.
inline constexpr StreamKey kSubpictureKey = 0xBD20;
inline constexpr StreamKey kAc3Key = 0xBD80;
inline constexpr StreamKey kDtsKey = 0xBD88;
inline constexpr StreamKey kLpcmKey = 0xBDA0;
inline constexpr StreamKey kMlpKey = 0xBDB0;
inline constexpr StreamKey kDdPlusKey = 0xBDC0;

using ByteView = std::span<const uint8_t>;

/// The big-endian number at `offset`; throws when it lies outside `bytes`.
uint32_t NumberAt(ByteView bytes, size_t offset, size_t width = 4);
/// The table of an IFO file whose sector number stands at `pointerAt`.
inline ByteView TableOf(ByteView ifo, size_t pointerAt) {
  return ifo.subspan(NumberAt(ifo, pointerAt) * size_t{2048});
}

/// A pack and the packet that opens it. Times are in 90 kHz ticks.
struct VobPack {
  /// Throws std::runtime_error when the bytes are not a well-formed pack. They are not copied.
  static VobPack Parse(ByteView bytes);
  bool IsMainVideo() const;
  bool IsAudio() const;

  ByteView bytes;
  double scr = 0;
  uint32_t muxRate = 0;  // 50 bytes a second
  StreamKey stream = 0;
  std::optional<uint32_t> pts;
  std::optional<uint32_t> dts;
  bool hasBufferSize = false;
  uint32_t bufferBytes = 0;  // the P-STD buffer size that it declares
  ByteView subStreamHeader;  // from the sub-stream id on
  ByteView payload;
};

struct Vobu {
  uint32_t sector = 0;
  std::span<const VobPack> packs;  // the navigation pack first, padding packs included
  bool hdDvd = false;
  ByteView gci;  // these three start after their sub-stream id; DVD has no GCI
  ByteView pci;  // empty in advanced content
  ByteView dsi;
  uint32_t vobId = 0;
  uint32_t cellId = 0;
  uint32_t startPts = 0;
  uint32_t endPts = 0;  // 0 without a PCI
  bool hasVideo = false;
};

/// The VOBs of one domain: one file, or the part files of a title set. It throws, and so fails the
/// test, unless they consist of well-formed packs and each file begins with a navigation pack.
class VobSet {
 public:
  explicit VobSet(const std::vector<std::string>& paths);
  explicit VobSet(const std::string& path) : VobSet(std::vector{path}) {}
  VobSet(VobSet&&) = default;

  /// The first few broken rules, one a line; empty when all is well. Within each VOB (an angle is a
  /// VOB of its own): the SCR rises by at least the time of a pack, no video or audio comes after
  /// its decoding time, VOBU times have no gaps, every address of a navigation pack lands where it
  /// should, and a decoder's model plays it (DecoderFaults). Turn `deadlines` off for sources
  /// beyond the format's bit rate, which also leaves the decoder's model out.
  std::string Faults(bool deadlines = true) const;

  const std::vector<VobPack>& Packs() const { return m_packs; }
  const std::vector<Vobu>& Vobus() const { return m_vobus; }
  /// Both take one VOB, or all with a `vobId` of 0.
  std::vector<VobPack> PacksOf(StreamKey stream, uint32_t vobId = 0) const;
  Bytes Payload(StreamKey stream, uint32_t vobId = 0) const;

 private:
  Bytes m_bytes;
  std::vector<VobPack> m_packs;
  std::vector<Vobu> m_vobus;
};

/// What a decoder of the P-STD model (ISO/IEC 13818-1, 2.5.2) finds wrong in each VOB of `set`:
/// - every picture of the main video is shown at the time that the field counts of the pictures
///   before it give, counted exactly from the first picture of the VOB: the VOBU times, the time
///   stamps, VOBU_SE_E_PTM and the end of the video; a jump of half a frame or more counts as a new
///   clock, as in joined recordings;
/// - the buffer of each video stream, of the size that its first packet declares, neither
///   overflows nor runs dry: a pack's data has entered once the pack has come at the mux rate, the
///   last pack of a picture has begun to come by the picture's decoding time, at which it leaves,
///   and no picture waits for that longer than a second;
/// - the buffer of each audio stream, of its declared size, does not overflow: each frame leaves
///   at its time, and streams without fixed frames, such as LPCM, leave evenly.
std::string DecoderFaults(const VobSet& set);

/// The path without its part number if it names a part of a title set, else the path itself.
std::string SetOfPath(const std::string& path);

/// The faults of every VOB and EVO file below `folder`, parts being taken together. To have none
/// of these files is a fault too.
std::string VobFaults(const std::string& folder, bool deadlines = true);

}  // namespace orvalt::test
