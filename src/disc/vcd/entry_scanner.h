#pragma once

#include "disc/vcd/disc_contents.h"
#include "disc/vcd/vcd_format.h"

namespace orvalt {

/// Follows the video of a finished program stream from packet to packet: finds its frame rate and
/// entry points and counts its pictures, a pair of fields as one.
class CVcdEntryScanner {
 public:
  explicit CVcdEntryScanner(TrackVideo& video) : m_video(video) {}

  /// `payload` comes from one pack. ORV_E_FORMAT for a frame rate that no disc has.
  [[nodiscard]] HRESULT Scan(uint32_t pack, std::span<const uint8_t> payload);

 private:
  /// A start code, and as much of its header as is looked at.
  static constexpr size_t kHeaderBytes = 8;

  [[nodiscard]] HRESULT OnStartCode(uint8_t code, std::span<const uint8_t> body, uint32_t pack);
  [[nodiscard]] HRESULT CheckFrameRate(std::span<const uint8_t> sequenceHeader);
  void CheckPictureStructure(std::span<const uint8_t> extension);

  TrackVideo& m_video;
  std::array<uint8_t, kHeaderBytes + kCdPackBytes> m_window = {};
  size_t m_carried = 0;  // bytes of earlier payloads, in which a header may begin
  uint32_t m_previousPack = 0;
  bool m_afterSequenceHeader = false;
  bool m_afterFirstField = false;
};

}  // namespace orvalt
