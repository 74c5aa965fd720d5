#include "streams/video/pulldown_scanner.h"

#include "engine/io/bytes.h"
#include "orvalt/mpeg_info.h"
#include "streams/start_code.h"

namespace orvalt {
namespace {

// Each field as the index of its byte after the start code, and its bits there.
constexpr size_t kFrameRateByte = 3;
constexpr uint8_t kFrameRateBits = 0x0F;
constexpr size_t kProgressiveSequenceByte = 1;
constexpr uint8_t kProgressiveSequence = 0x08;
constexpr size_t kPictureFlagsByte = 3;
constexpr uint8_t kTopFieldFirst = 0x80;
constexpr uint8_t kRepeatFirstField = 0x02;
constexpr uint8_t kChroma420Type = 0x01;
constexpr size_t kProgressiveFrameByte = 4;
constexpr uint8_t kProgressiveFrame = 0x80;

/// Four pictures fill ten fields, 3, 2, 3 and 2, whose parity alternates throughout.
constexpr uint8_t kCadence[] = {kTopFieldFirst | kRepeatFirstField, 0, kRepeatFirstField,
                                kTopFieldFirst};

bool IsStandardDefinitionFilm(const MpegSequenceHeader& header) {
  return header.frameRate == FrameRate::k23_976 && header.width >= 352 && header.width <= 720 &&
         header.height >= 240 && header.height <= 576 && header.aspectCode >= 1 &&
         header.aspectCode <= 8;
}

}  // namespace

void PulldownScanner::Scan(std::span<const uint8_t> piece, uint64_t offset) {
  for (size_t at = 0; at < piece.size(); ++at) {
    // Only the seam to the last piece and the headers themselves are taken byte by byte.
    if (!m_code && at >= kStartCodePrefixBytes) {
      const size_t prefix = FindStartCode(piece, at - kStartCodePrefixBytes);
      at = prefix == kNoStartCode ? piece.size() : prefix + kStartCodePrefixBytes;
      m_history = ReadBigEndian(&piece[at - kStartCodePrefixBytes], kStartCodePrefixBytes);
      if (at == piece.size()) return;
    }
    Step(piece[at], offset + at);
  }
}

void PulldownScanner::Step(uint8_t byte, uint64_t offset) {
  const bool afterPrefix = m_history == 1;
  m_history = (m_history << 8 | byte) & 0xFFFFFF;
  if (afterPrefix) {
    OnStartCode(byte);
  } else if (m_code) {
    m_head[m_collected] = byte;
    m_offsets[m_collected] = offset;
    if (++m_collected < kHeadBytes) return;
    OnHeader(*m_code);
    m_code.reset();
  }
}

void PulldownScanner::OnStartCode(uint8_t code) {
  // The temporal reference starts again in each GOP, but the cadence must run on.
  if (code == start_code::kGop) m_gopStart = m_fields / 2;
  const bool wanted = code == start_code::kSequenceHeader || code == start_code::kExtension ||
                      code == start_code::kPicture;
  m_code = wanted ? std::optional(code) : std::nullopt;
  m_collected = 0;
}

void PulldownScanner::OnHeader(uint8_t code) {
  if (code == start_code::kSequenceHeader) {
    OnSequenceHeader();
  } else if (code == start_code::kPicture) {
    const auto picture = MpegPictureHeader::Parse(m_head);
    m_rateChange.reset();
    m_displayPosition.reset();
    if (m_converting && picture.type >= PictureType::kI && picture.type <= PictureType::kB) {
      m_displayPosition = m_gopStart + picture.temporalReference;
      m_inBPicture = picture.type == PictureType::kB;
      m_hasBPictures |= m_inBPicture;
    }
  } else if (ExtensionIdOf(m_head) == MpegExtensionId::kSequence) {
    OnSequenceExtension();
  } else if (ExtensionIdOf(m_head) == MpegExtensionId::kPictureCoding) {
    OnPictureCodingExtension();
  }
}

void PulldownScanner::OnSequenceHeader() {
  m_converting = false;
  m_displayPosition.reset();
  m_rateChange.reset();
  const auto header = MpegSequenceHeader::Parse(m_head);
  m_height = header.height;
  if (IsStandardDefinitionFilm(header)) {
    m_rateChange = Changed(kFrameRateByte, kFrameRateBits, static_cast<uint8_t>(FrameRate::k29_97));
  }
}

void PulldownScanner::OnSequenceExtension() {
  if (!m_rateChange) return;
  m_patches.push_back(*m_rateChange);
  m_rateChange.reset();
  m_converting = true;
  // In a progressive sequence the flags repeat whole frames, which is the second best.
  const auto extension = MpegSequenceExtension::Parse(m_head);
  m_repeatsFrames = extension.CannotBeInterlaced(m_height);
  m_chroma420 = extension.chromaFormat == ZCHROMA_420;
  if (!m_repeatsFrames) Patch(kProgressiveSequenceByte, kProgressiveSequence, 0);
}

void PulldownScanner::OnPictureCodingExtension() {
  if (!m_displayPosition) return;
  const bool isField = MpegPictureCodingExtension::Parse(m_head).IsField();
  m_fields += isField ? 1 : 2;
  if (m_repeatsFrames) {
    Patch(kPictureFlagsByte, kTopFieldFirst | kRepeatFirstField,
          TakeFrameRepeat() ? kRepeatFirstField : 0);
  } else if (!isField) {
    // Only a progressive frame picture may repeat a field, and in 4:2:0 its chroma_420_type
    // must then be 1 as well (ISO/IEC 13818-2, 6.3.10).
    const uint8_t chroma = m_chroma420 ? kChroma420Type : 0;
    Patch(kPictureFlagsByte, kTopFieldFirst | kRepeatFirstField | chroma,
          kCadence[*m_displayPosition % std::size(kCadence)] | chroma);
    Patch(kProgressiveFrameByte, kProgressiveFrame, kProgressiveFrame);
  }
  m_displayPosition.reset();
}

bool PulldownScanner::TakeFrameRepeat() {
  constexpr uint32_t kWholeFrame = 4;
  // B pictures are preferred: the DTS of an I picture allows one frame for showing the reference
  // picture before it, and the B pictures that follow are timed from that DTS.
  const bool suitable = m_inBPicture || !m_hasBPictures;
  if (++m_quarterFramesOwed < (suitable ? kWholeFrame : 2 * kWholeFrame)) return false;
  m_quarterFramesOwed -= kWholeFrame;
  return true;
}

BytePatch PulldownScanner::Changed(size_t index, uint8_t mask, uint8_t bits) const {
  return {m_offsets[index], static_cast<uint8_t>((m_head[index] & ~mask) | bits)};
}

void PulldownScanner::Patch(size_t index, uint8_t mask, uint8_t bits) {
  const BytePatch patch = Changed(index, mask, bits);
  if (patch.value != m_head[index]) m_patches.push_back(patch);
}

}  // namespace orvalt
