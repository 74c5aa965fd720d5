// Takes the packs of a CD track or segment apart, and checks the timing that no reader looks at.
#pragma once

#include <map>
#include <optional>

#include "support/cd_image.h"

namespace orvalt::test {

inline constexpr size_t kCdPackBytes = 2324;

struct CdPacket {
  uint32_t sector = 0;
  uint32_t muxRate = 0;
  uint64_t scr = 0;
  size_t scrEnd = 0;     // the byte of the pack whose arrival the SCR gives
  size_t payloadAt = 0;  // in the pack
  uint8_t streamId = 0;
  std::optional<uint64_t> pts;
  std::optional<uint64_t> dts;          // the PTS, when the packet has only that
  std::optional<uint32_t> bufferBytes;  // the P-STD buffer that the packet declares
  Bytes payload;
};

/// The sectors of one real-time file, without its margins.
class CdPacks {
 public:
  /// Reads up to the end-of-file mark. Throws, and so fails the test, unless the packets of each
  /// pack fill it.
  CdPacks(const CdImage& image, uint32_t firstSector);
  /// MPEG tracks count from 1.
  static CdPacks OfTitle(const CdImage& image, size_t title) {
    return {image, image.TrackStarts().at(title)};
  }
  /// Those of each menu, as INFO lists their segment items.
  static std::vector<CdPacks> OfMenus(const CdImage& image);

  /// The packs, one after another.
  const Bytes& Stream() const { return m_stream; }
  /// The audio and video packets of one stream.
  std::vector<CdPacket> Packets(uint8_t streamId) const;
  /// Their payloads.
  Bytes Elementary(uint8_t streamId) const;
  /// The P-STD buffer bound that the first system header gives the stream, or 0.
  uint32_t BufferBound(uint8_t streamId) const;

  /// Plays the packs into a system target decoder. The clock runs no faster than the mux rate; each
  /// picture or audio frame has arrived whole by its decoding time; no buffer ever holds more than
  /// the P-STD size that its packets declare; and every time stamp is that of its unit. The
  /// pictures of a track follow one another by their field counts, the audio frames by their
  /// samples but for gaps that their stamps leave; the stills of a segment are timed by stamps of
  /// their own. The video may pause before a GOP, where joined files meet, just `videoPauses`
  /// times.
  testing::AssertionResult CheckDecoding(size_t videoPauses = 0) const;
  /// The most that the buffer of the stream holds at any time, in bytes.
  size_t PeakFill(uint8_t streamId) const;

 private:
  void ReadPack(std::span<const uint8_t> pack, uint32_t sector);

  Bytes m_stream;
  std::vector<CdPacket> m_packets;
  std::map<uint8_t, uint32_t> m_bufferBounds;  // in bytes
};

/// Every track and segment of the image passes CdPacks::CheckDecoding, but for the titles in
/// `untimed`; the video of a title pauses as often as `videoPauses` gives, or never.
testing::AssertionResult CheckEveryStream(const CdImage& image,
                                          const std::vector<size_t>& untimed = {},
                                          const std::map<size_t, size_t>& videoPauses = {});

/// Part of the user data of one sector.
Bytes BytesAt(const CdImage& image, uint32_t sector, size_t offset, size_t count);

/// Of the MPEG-1 Layer II frame whose header is at `at` in `audio`: its length, padding included,
/// and how long it plays, in 90 kHz ticks. Throws where no frame begins.
struct AudioFrameSize {
  size_t bytes = 0;
  double ticks = 0;
};
AudioFrameSize AudioFrameAt(const Bytes& audio, size_t at);

/// The offsets of all start codes `code`.
std::vector<size_t> StartCodesIn(std::span<const uint8_t> bytes, uint8_t code);

}  // namespace orvalt::test
