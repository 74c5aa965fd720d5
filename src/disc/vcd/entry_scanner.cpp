/*
 * Searches video payloads for start codes and records what they say in the TrackVideo it was
 * given. Scan joins each payload to the few bytes kept from before, so that a header split between
 * packs is still read whole, and passes each code to OnStartCode. Payloads must come in stream
 * order.
 */
#include "disc/vcd/entry_scanner.h"

#include <cstring>

#include "streams/start_code.h"
#include "streams/video/mpeg_video.h"

namespace orvalt {

HRESULT CVcdEntryScanner::Scan(uint32_t pack, std::span<const uint8_t> payload) {
  if (payload.empty()) return S_OK;
  std::ranges::copy(payload, m_window.begin() + m_carried);
  const auto bytes = std::span(m_window).first(m_carried + payload.size());
  // Only a code with all kHeaderBytes present is handled now. Of 2000 bytes, positions up to 1992
  // qualify, and the last 7 bytes are carried over.
  const size_t end = bytes.size() - std::min(bytes.size(), kHeaderBytes - 1);

  for (size_t at = FindStartCode(bytes); at < end;
       at = FindStartCode(bytes, at + kStartCodePrefixBytes)) {
    RETURN_IF_FAILED(OnStartCode(bytes[at + kStartCodePrefixBytes],
                                 bytes.subspan(at + kStartCodeBytes),
                                 at < m_carried ? m_previousPack : pack));
  }
  m_carried = bytes.size() - end;
  std::memmove(bytes.data(), bytes.data() + end, m_carried);
  m_previousPack = pack;
  return S_OK;
}

HRESULT CVcdEntryScanner::OnStartCode(uint8_t code, std::span<const uint8_t> body, uint32_t pack) {
  switch (code) {
    case start_code::kSequenceHeader:
      m_video.entryPoints.push_back({m_video.pictures, pack});
      m_afterSequenceHeader = true;
      return CheckFrameRate(body);
    case start_code::kGop:
      // A GOP that follows a sequence header shares the entry point already recorded for it.
      if (!m_afterSequenceHeader) m_video.entryPoints.push_back({m_video.pictures, pack});
      m_afterSequenceHeader = false;
      break;
    case start_code::kPicture:
      ++m_video.pictures;
      break;
    case start_code::kExtension:
      CheckPictureStructure(body);
      break;
    default:
      break;
  }
  return S_OK;
}

HRESULT CVcdEntryScanner::CheckFrameRate(std::span<const uint8_t> sequenceHeader) {
  if (m_video.HasDiscFrameRate()) return S_OK;
  m_video.frameRate = MpegSequenceHeader::Parse(sequenceHeader).frameRate;
  return m_video.HasDiscFrameRate() ? S_OK : ORV_E_FORMAT;
}

void CVcdEntryScanner::CheckPictureStructure(std::span<const uint8_t> extension) {
  if (ExtensionIdOf(extension) != MpegExtensionId::kPictureCoding) return;
  const bool isField = MpegPictureCodingExtension::Parse(extension).IsField();
  // Both fields were counted at their picture headers, so the second takes one back: two fields go
  // 1, 2, 1.
  if (isField && m_afterFirstField) --m_video.pictures;
  m_afterFirstField = isField && !m_afterFirstField;
}

}  // namespace orvalt
