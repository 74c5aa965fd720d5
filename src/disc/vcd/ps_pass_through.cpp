/*
 * Hands out a program stream pack by pack, tells which kind each pack is, and has the payload of
 * video packs scanned for entries. Open moves the reader to the first pack header and must come
 * first. Each GetNextSector then reads a pack and classifies it, and the first one settles the
 * MPEG system for all that follow. Audio packs that the source stores without their tail are
 * filled up with zeros, and the bytes read too far wait in m_fragment for the next read.
 */
#include "disc/vcd/ps_pass_through.h"

#include <algorithm>

#include "engine/io/field_reader.h"
#include "engine/log/auth_log.h"
#include "streams/container/pes_header.h"
#include "streams/start_code.h"

namespace orvalt {
namespace {

/// From the start code of a system header to its first stream.
constexpr size_t kSystemHeaderFixedBytes = 12;

size_t PackHeaderBytes(std::span<const uint8_t> pack, MpegSystem system) {
  constexpr uint8_t kStuffingLengthMask = 0x07;
  if (system == MpegSystem::kMpeg1) return kMpeg1PackHeaderBytes;
  // The low three bits of the last fixed byte count the stuffing after it: 0xFA means 2 more
  // bytes.
  return kMpeg2PackHeaderBytes + (pack[kMpeg2PackHeaderBytes - 1] & kStuffingLengthMask);
}

/// Of the packet that `bytes` begin with; empty when its header is damaged.
std::span<const uint8_t> PayloadOf(std::span<const uint8_t> bytes, MpegSystem system) {
  FieldReader in(bytes);
  const size_t length = in.Skip(kStartCodeBytes).Be16();
  // A length that runs past the pack is cut to what is there.
  const auto body = in.Bytes(std::min(length, in.Remaining()));
  return (system == MpegSystem::kMpeg1 ? PesPacket::ParseMpeg1(body) : PesPacket::ParseMpeg2(body))
      .payload;
}

}  // namespace

HRESULT CVcdPsPassThrough::Open(const TrackFiles& files) {
  RETURN_IF_FAILED(m_reader.OpenByName(files.videoNames.c_str()));
  CdPack head;
  size_t read = 0;
  RETURN_IF_FAILED(m_reader.Read(head, &read));
  const size_t start = FindStartCodeOf(kPackHeaderId, std::span(head).first(read));
  if (start == kNoStartCode) return ORV_E_NOT_PROGRAM_STREAM;
  RETURN_IF_FAILED(m_reader.Rewind());
  // Reading the `start` bytes again skips them: if the first header is at byte 100, the next read
  // begins there.
  return start == 0 ? S_OK : m_reader.Read(std::span(head).first(start), &read);
}

HRESULT CVcdPsPassThrough::GetNextSector(CdPackSpan pack, PackKind* kind) {
  // S_FALSE must go up to the caller as well, which RETURN_IF_FAILED would let pass as a success.
  if (const HRESULT result = ReadPack(pack); result != S_OK) return result;
  *kind = PackKind::kOther;
  // A pack of nothing but zeros is accepted as kOther and counted too.
  if (BeginsWithStartCode(pack, kPackHeaderId)) {
    RETURN_IF_FAILED(Classify(pack, kind));
  } else if (!std::ranges::all_of(pack, [](uint8_t byte) { return byte == 0; })) {
    return Fail(
        ORV_E_NOT_PROGRAM_STREAM,
        "*Error: CVcdPsPassThrough: after %u whole packs, the source goes on with no pack\n",
        m_packs);
  }
  // Counted last, so that Classify and the scanner get the zero-based index of this pack.
  ++m_packs;
  return S_OK;
}

HRESULT CVcdPsPassThrough::ReadPack(CdPackSpan pack) {
  const size_t kept = std::exchange(m_hasFragment, false) ? m_fragment.size() : 0;
  std::copy_n(m_fragment.begin(), kept, pack.begin());
  size_t read = 0;
  RETURN_IF_FAILED(m_reader.Read(pack.subspan(kept), &read));
  // The data may end with an audio pack that lacks its tail. It still counts as whole, and the
  // zeros replace whatever the caller's buffer held there. Any other short rest is dropped as the
  // end.
  if (kept + read == kVcdFormat.audioPackBytes) {
    std::ranges::fill(pack.last(kAudioTailBytes), 0);
    return S_OK;
  }
  return kept + read == pack.size() ? S_OK : S_FALSE;
}

HRESULT CVcdPsPassThrough::Classify(CdPackSpan pack, PackKind* kind) {
  if (m_packs == 0) {
    // The byte after the start code begins with the bits 01 in MPEG-2 and 00 in MPEG-1: 0x44 gives
    // 1, 0x21 gives 0.
    const int versionBits = pack[kStartCodeBytes] >> 6;
    if (versionBits > 0b01) return ORV_E_NOT_PROGRAM_STREAM;
    m_system = versionBits == 0b01 ? MpegSystem::kMpeg2 : MpegSystem::kMpeg1;
  }
  const auto packet = pack.subspan(PackHeaderBytes(pack, m_system));
  switch (packet[kStartCodePrefixBytes]) {
    case kFirstVideoStreamId:
      *kind = PackKind::kVideo;
      return m_scanner.Scan(m_packs, PayloadOf(packet, m_system));
    case kFirstAudioStreamId:
      *kind = PackKind::kAudio;
      break;
    // A pack with a system header goes by the first stream that the header lists.
    case kSystemHeaderId:
      *kind = packet[kSystemHeaderFixedBytes] == kFirstAudioStreamId ? PackKind::kAudio
                                                                     : PackKind::kVideo;
      break;
    default:
      break;
  }
  if (*kind == PackKind::kAudio && m_alignmentChecks > 0) CutShortAudioPack(pack);
  return S_OK;
}

// A pack start code where the tail should be shows that the source left the tail out: those bytes
// belong to the next pack, and ReadPack puts them at its front. Once m_alignmentChecks full packs
// have been seen the test stops, so audio data that looks like a start code cannot split a pack
// later.
void CVcdPsPassThrough::CutShortAudioPack(CdPackSpan pack) {
  const auto tail = pack.last(kAudioTailBytes);
  m_hasFragment = BeginsWithStartCode(tail, kPackHeaderId);
  if (m_hasFragment) {
    std::ranges::copy(tail, m_fragment.begin());
    std::ranges::fill(tail, 0);
  } else {
    --m_alignmentChecks;
  }
}

}  // namespace orvalt
