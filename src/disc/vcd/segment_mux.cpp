/*
 * Writes a menu's segment pack by pack: BeginPack clears the shared m_pack and stamps it with the
 * clock, a writer fills it, and WriteSector stores it and moves the clock on by one slot. Audio
 * has no schedule of its own; the still and idle loops ask before their packs whether a chunk is
 * due at m_scr and let it go first. OpenAudio has to precede WriteHeaders, since the headers
 * declare an audio stream only once it is open. WriteEnd comes last, as its final sector carries
 * the end-of-file mark.
 */
#include "disc/vcd/segment_mux.h"

#include "engine/io/bytes.h"

namespace orvalt {
namespace {

// In units of 50 bytes a second: 75 sectors of 2352 bytes, and 150 of 2324.
constexpr uint32_t kSingleSpeedMuxRate = 3528;
constexpr uint32_t kDoubleSpeedMuxRate = 6972;

constexpr uint8_t kStillStreamId = 0xE1;
constexpr uint8_t kHighResolutionStreamId = 0xE2;
constexpr uint32_t kSmallBufferKilobytes = 46;
constexpr StdBuffer kSmallBuffer = StdBuffer::Kilobytes(kSmallBufferKilobytes);
constexpr StdBuffer kLargeBuffer = StdBuffer::Kilobytes(224);
constexpr StreamBound kAudioBound = {kFirstAudioStreamId, kCdAudioBuffer};

constexpr XaSubheader kPaddingSector = {kSegmentFileNumber, 0, kSubmodeMpeg, 0};
constexpr XaSubheader kAudioSector = {kSegmentFileNumber, 1, kSubmodeMpegAudio, kCodingAudio};
constexpr XaSubheader kStillSector = {kSegmentFileNumber, 2, kSubmodeMpegVideo, kCodingStill};
constexpr XaSubheader kHighResolutionSector = {kSegmentFileNumber, 3, kSubmodeMpegVideo,
                                               kCodingHighResolutionStill};
constexpr XaSubheader kAudioEndSector = {kSegmentFileNumber, 0, kSubmodeMpegAudio, kCodingAudio};
constexpr XaSubheader kFinalSector = {kSegmentFileNumber, 0, kSubmodeMpegVideo | kSubmodeEndOfFile,
                                      kCodingStill};

constexpr size_t kMaxSegmentStuffingBytes = 8;
constexpr uint32_t kSectorsPerReport = 64;

XaSubheader EndingRecordIf(bool ends, XaSubheader subheader) {
  if (ends) subheader.submode |= kSubmodeEndOfRecord;
  return subheader;
}

}  // namespace

SegmentMux::SegmentMux(const VcdFormat& format, CCdXaImageFile& image, uint32_t firstSector,
                       bool strictCbr)
    : m_format(format),
      m_image(image),
      m_firstSector(firstSector),
      m_strictCbr(strictCbr),
      m_muxRate(format.IsSvcd() ? kDoubleSpeedMuxRate : kSingleSpeedMuxRate),
      m_slotTicks(kTicksPerSecond / kCdSectorsPerSecond / (format.IsSvcd() ? 2 : 1)) {}

// Only a still's first packet carries time stamps and a buffer size, so it holds less than the
// others. Adding the difference to the size lets every packet count as a full one. With room for
// 2300 bytes and 2280 in the first, 2280 bytes give 2300 / 2300 = 1 sector and 2281 give 2.
// Headers and audio are not counted.
uint32_t SegmentMux::SectorsFor(const PageStills& stills) const {
  const size_t room = PayloadRoom(kCdPackBytes, {}, m_format.system);
  const size_t firstRoom =
      PayloadRoom(kCdPackBytes, {.pts = 0, .dts = 0, .buffer = kLargeBuffer}, m_format.system);
  const auto sectors = [&](std::span<const uint8_t> still) {
    return still.empty() ? 0 : DivideRoundingUp(still.size() + room - firstRoom, room);
  };
  return static_cast<uint32_t>(sectors(stills.main) + sectors(stills.highResolution));
}

HRESULT SegmentMux::OpenAudio(const char* path, uint32_t startPts, bool loop) {
  m_hasAudio = true;
  m_loopAudio = loop;
  return m_audio.Open(path, m_format.audioChunkBytes, startPts);
}

// Audio slots take time themselves, in which more audio may fall due, so the count is raised until
// it covers itself. With a chunk due every 5 slots, 20 slots and no audio slots give 5 due, 25
// slots give 6, and 26 still give 6, so the result is 26. The loop settles only if a chunk lasts
// longer than a slot.
uint32_t SegmentMux::WithAudioSlots(uint32_t slots, uint32_t audioSlots) const {
  constexpr uint64_t kBitsPerByte = 8;
  const uint64_t chunkBits = kBitsPerByte * m_format.audioChunkBytes * kTicksPerSecond;
  for (;;) {
    // A chunk falls due once in each of its durations, and one more may at the very start.
    const uint64_t ticks = uint64_t{slots + audioSlots} * static_cast<uint64_t>(m_slotTicks);
    const auto due = static_cast<uint32_t>(ticks * m_audio.BitRate() / chunkBits + 1);
    if (due <= audioSlots) return slots + audioSlots;
    audioSlots = due;
  }
}

HRESULT SegmentMux::WriteHeaders() {
  if (m_format.IsSvcd()) {
    const StreamBound streams[] = {{kStillStreamId, kLargeBuffer}, kAudioBound};
    // The still comes first in the array, so that taking one element leaves the audio out.
    return WriteHeaderPack(std::span(streams).first(m_hasAudio ? 2 : 1));
  }
  const StreamBound stills[] = {{kStillStreamId, kSmallBuffer},
                                {kHighResolutionStreamId, kLargeBuffer}};
  RETURN_IF_FAILED(WriteHeaderPack(stills));
  return m_hasAudio ? WriteHeaderPack({&kAudioBound, 1}) : S_OK;
}

// Audio is recognised by the last element alone, so `streams` must not be empty and an audio
// stream has to stand at its end. A header for audio alone has the size and subheader of an audio
// pack; any other goes out as a still sector.
HRESULT SegmentMux::WriteHeaderPack(std::span<const StreamBound> streams) {
  const uint32_t audioStreams = streams.back().streamId == kFirstAudioStreamId ? 1 : 0;
  const uint32_t videoStreams = static_cast<uint32_t>(streams.size()) - audioStreams;
  BeginPack(videoStreams > 0 ? kCdPackBytes : m_format.audioPackBytes, m_muxRate)
      .WriteSystemHeader({.rateBound = m_muxRate,
                          .audioBound = audioStreams,
                          .videoBound = videoStreams,
                          .packetRateRestriction = true,
                          .streams = streams})
      .WritePadding();
  return WriteSector(videoStreams > 0 ? kStillSector : kAudioSector);
}

HRESULT SegmentMux::WriteStills(const PageStills& stills, uint32_t pts, uint32_t dts) {
  const StdBuffer buffer = m_format.IsSvcd() ? kLargeBuffer : kSmallBuffer;
  StillStream main = {stills.main, {kStillStreamId, pts, dts, buffer}, kStillSector};
  RETURN_IF_FAILED(WriteAllButLastPacket(main));
  // The last packet waits for the sharper still, so that both are complete at the same time.
  if (!stills.highResolution.empty()) {
    const auto kilobytes =
        static_cast<uint32_t>(DivideRoundingUp(stills.highResolution.size(), 1024));
    // The buffer has to hold the whole still: 100,000 bytes need 98 kilobytes, while a still below
    // 46 kilobytes is given 46.
    const StdBuffer needed = StdBuffer::Kilobytes(std::max(kilobytes, kSmallBufferKilobytes));
    StillStream sharp = {
        stills.highResolution, {kHighResolutionStreamId, pts, dts, needed}, kHighResolutionSector};
    RETURN_IF_FAILED(WriteAllButLastPacket(sharp));
    RETURN_IF_FAILED(WriteStillPacket(sharp));
    // The sharper still's last packet has moved the clock by a slot, so audio may have fallen due
    // since the last check.
    if (m_audio.IsDue(m_scr)) RETURN_IF_FAILED(WriteSegmentAudioPack());
  }
  return WriteStillPacket(main);
}

// Audio is looked at before the size, so on return no chunk is overdue and the caller can write
// the last packet at once. A still that fits in one packet is left whole.
HRESULT SegmentMux::WriteAllButLastPacket(StillStream& still) {
  for (;;) {
    while (m_audio.IsDue(m_scr)) RETURN_IF_FAILED(WriteSegmentAudioPack());
    if (still.bytes.size() <= PayloadRoom(kCdPackBytes, still.header, m_format.system)) return S_OK;
    RETURN_IF_FAILED(WriteStillPacket(still));
  }
}

HRESULT SegmentMux::WriteStillPacket(StillStream& still) {
  PackWriter writer = BeginPack(kCdPackBytes, m_muxRate);
  const size_t count = std::min(still.bytes.size(), writer.PayloadRoom(still.header));
  CopyBytes(still.bytes.first(count),
            writer.WriteLastPacket(still.header, count, kMaxSegmentStuffingBytes));
  still.bytes = still.bytes.subspan(count);
  // Later packets keep only the stream number. This frees the room that SectorsFor counts on.
  still.header = {.streamId = still.header.streamId};
  return WriteSector(EndingRecordIf(still.bytes.empty(), still.subheader));
}

HRESULT SegmentMux::WriteSegmentAudioPack() {
  const auto chunk = m_audio.Chunk();
  const PesHeader header = m_audio.PacketHeader(static_cast<uint32_t>(m_audio.Pts()));
  PackWriter writer = BeginPack(m_format.audioPackBytes, m_muxRate);
  CopyBytes(chunk, writer.WriteLastPacket(header, chunk.size(), kMaxSegmentStuffingBytes));
  // The next chunk is fetched before this sector is written, because only then is it known whether
  // this pack ends the audio and needs the end-of-record mark. Looping audio is rewound first, so
  // it gets no mark while there is data to repeat.
  RETURN_IF_FAILED(m_audio.Refill());
  if (!m_audio.HasData() && m_loopAudio) RETURN_IF_FAILED(m_audio.Rewind());
  return WriteSector(EndingRecordIf(!m_audio.HasData(), kAudioSector));
}

HRESULT SegmentMux::RunUntil(int64_t scr) {
  // With neither audio nor padding to write, the clock can jump in one step; it never goes back.
  // Otherwise it moves by whole slots and may pass `scr` by less than one: from 250 in slots of
  // 100, a target of 500 ends at 550.
  if (!m_hasAudio && !m_strictCbr) m_scr = std::max(m_scr, scr);
  while (m_scr < scr) RETURN_IF_FAILED(FillSlot());
  return S_OK;
}

HRESULT SegmentMux::RunUntilAudioEnds() {
  while (m_audio.HasData()) RETURN_IF_FAILED(FillSlot());
  return S_OK;
}

// Each path advances the clock by exactly one slot, here or in WriteSector, and the loops of the
// callers rely on this to end. Without strict CBR an idle slot passes in time but takes no sector.
HRESULT SegmentMux::FillSlot() {
  if (m_audio.IsDue(m_scr)) return WriteSegmentAudioPack();
  if (!m_strictCbr) {
    m_scr += m_slotTicks;
    return S_OK;
  }
  BeginPack(kCdPackBytes, m_muxRate).WritePadding();
  ++m_paddingSectors;
  return WriteSector(kPaddingSector);
}

HRESULT SegmentMux::WriteEnd() {
  // On a Video CD the audio gets an end pack of its own, ahead of the final one.
  if (m_hasAudio && !m_format.IsSvcd()) {
    RETURN_IF_FAILED(WriteEndPack(m_format.audioPackBytes, kAudioEndSector));
  }
  return WriteEndPack(kCdPackBytes, kFinalSector);
}

HRESULT SegmentMux::WriteEndPack(size_t packBytes, XaSubheader subheader) {
  // The pack is begun short by one start code, so that the padding leaves the last bytes free for
  // the end code.
  BeginPack(packBytes - kStartCodeBytes, m_muxRate).WritePadding();
  WriteEndCode(m_pack, packBytes);
  return WriteSector(subheader);
}

PackWriter SegmentMux::BeginPack(size_t packBytes, uint32_t muxRate) {
  // Audio packs may be shorter than a sector, so the bytes of the previous pack must not remain
  // behind them.
  m_pack = {};
  PackWriter writer({m_pack.data(), packBytes}, m_format.system);
  writer.WritePackHeader(muxRate, static_cast<double>(m_scr));
  return writer;
}

HRESULT SegmentMux::WriteSector(XaSubheader subheader) {
  if (m_sectors == kMaxSegmentItems * kSegmentItemSectors) return ORV_E_TOO_MANY_SEGMENTS;
  RETURN_IF_FAILED(m_image.WriteForm2Sector(m_firstSector + m_sectors, subheader, m_pack));
  m_scr += m_slotTicks;
  ++m_sectors;
  const bool report = m_report && m_sectors % kSectorsPerReport == 0;
  // An error returned by the callback stops the writing. After 64 sectors of which 10 are padding,
  // it is told 54.
  return report ? m_report(m_sectors - m_paddingSectors) : S_OK;
}

}  // namespace orvalt
