/*
 * Cuts the files of an advanced stream into packs and keeps a clock that says when the next pack
 * is due. `Load` fixes each file's start time and bit rate and opens the first file. The caller
 * then asks `IsPackDue`, takes a pack from `BuildPack` and lets `NextFile` move on once the
 * current file is used up. Position and clock belong to the current file and are reset by
 * `BeginFile`.
 */
#include "mux/adv_pack_mux_source.h"

#include <algorithm>

#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

constexpr uint8_t kAdvancedSubStreamId = 0x80;
constexpr uint8_t kFirstPackFlag = 0x10;
constexpr uint8_t kLastPackFlag = 0x20;
constexpr uint8_t kFileFlagsMask = 0x0F;
/// Sub-stream id, flags, type and stuffing length.
constexpr size_t kFixedHeaderBytes = 4;
constexpr uint32_t kDefaultPackDuration = 60;

}  // namespace

HRESULT CAdvPackMuxSource::Load(std::span<const AdvStreamFile> files, uint32_t startPts,
                                uint32_t ticksPerFrame) {
  // Tested before the clear, so a refused call leaves an earlier load as it was.
  if (files.empty()) return E_INVALIDARG;
  m_entries.clear();
  for (const AdvStreamFile& file : files) {
    AdvPackFileEntry entry = {file, startPts + file.startFrame * ticksPerFrame};
    if (!file.stream) RETURN_IF_FAILED(CreateFileStream(file.path, entry.file.stream.Put()));
    RETURN_IF_FAILED(entry.file.stream->GetSize(&entry.bytes));
    // Computed in double: an end frame before the start gives a negative length instead of a huge
    // unsigned one, and the rate stays 0.
    const double seconds =
        (static_cast<double>(file.endFrame) - file.startFrame) * ticksPerFrame / kTicksPerSecond;
    if (seconds > 0) {
      // A file of 500,000 bytes spread over 10 seconds gets 400,000 bit/s. The cap keeps the
      // conversion to 32 bits defined for very short spans.
      entry.bitRate = static_cast<uint32_t>(
          std::min<double>(static_cast<double>(entry.bytes) * 8 / seconds, UINT32_MAX));
    }
    m_entries.push_back(std::move(entry));
  }
  return BeginFile(0);
}

uint32_t CAdvPackMuxSource::PackDuration() const {
  const uint32_t bytesPerSecond = IsExhausted() ? 0 : m_entries[m_current].bitRate / 8;
  // The time in which the file's rate delivers one whole sector. The default steps in when the
  // rate is below 8 bit/s or so high that the division gives 0.
  const uint32_t ticks = bytesPerSecond == 0 ? 0 : kSectorBytes * kTicksPerSecond / bytesPerSecond;
  return ticks == 0 ? kDefaultPackDuration : ticks;
}

HRESULT CAdvPackMuxSource::BuildPack(PackSpan pack) {
  const uint64_t bytesLeft = m_fileBytes - m_sentBytes;
  // Also true once the files are exhausted, since `BeginFile` then leaves both counts at 0; the
  // entry below is therefore not read out of range.
  if (bytesLeft == 0) return S_FALSE;
  const AdvPackFileEntry& entry = m_entries[m_current];
  const bool first = m_sentBytes == 0;

  PackWriter writer(pack);
  writer.WritePackHeader(kHdDvdMuxRate);
  const size_t headerBytes = kFixedHeaderBytes + (first ? kAdvFileNameBytes : 0);
  const size_t room = writer.Room() - kPacketPrefixBytes - headerBytes;
  const auto payloadBytes = static_cast<size_t>(std::min<uint64_t>(bytesLeft, room));
  // A small gap is closed with stuffing inside the packet. A gap above the limit gets none and is
  // left to `WritePadding`.
  const size_t stuffing = room - payloadBytes <= kMaxStuffingBytes ? room - payloadBytes : 0;

  FieldWriter out(writer.WritePrivateStream2Packet(headerBytes + stuffing + payloadBytes));
  // A file that fits into one pack is both first and last: with file flags of 0x05 the second byte
  // is 0x35.
  out.U8(kAdvancedSubStreamId)
      .U8((first ? kFirstPackFlag : 0) | (payloadBytes == bytesLeft ? kLastPackFlag : 0) |
          (entry.file.flags & kFileFlagsMask))
      .U8(entry.file.type);
  if (first) out.Bytes(entry.file.name);
  out.U8(stuffing).Fill(stuffing, 0xFF);
  // A failed read returns before the position and clock move.
  RETURN_IF_FAILED(ReadExactAt(*entry.file.stream, m_sentBytes, out.Take(payloadBytes)));
  writer.WritePadding();

  m_sentBytes += payloadBytes;
  if (entry.bitRate != 0) {
    // Counts the file's own bytes, not the headers: 2,000 bytes at 400,000 bit/s move the clock by
    // 0.04 s. The double keeps fractions of a tick from being lost pack by pack.
    m_clock += static_cast<double>(payloadBytes) * 8 / entry.bitRate * kTicksPerSecond;
  }
  return S_OK;
}

HRESULT CAdvPackMuxSource::NextFile() {
  return m_sentBytes < m_fileBytes || IsExhausted() ? S_OK : BeginFile(m_current + 1);
}

void CAdvPackMuxSource::LogUnsent() const {
  for (size_t i = m_current; i < m_entries.size(); ++i) {
    const AdvPackFileEntry& entry = m_entries[i];
    const uint64_t bytes = i == m_current ? m_fileBytes : entry.bytes;
    const uint64_t unsent = i == m_current ? bytes - m_sentBytes : bytes;
    // The name may fill its array without a terminator, hence the explicit length in the output.
    const auto& name = entry.file.name;
    g_authLog.Printf(
        "*Warning: CSuperMux: the main video ends before %llu of the %llu bytes of adv-stm file "
        "%.*s, which are left out\n",
        static_cast<unsigned long long>(unsent), static_cast<unsigned long long>(bytes),
        static_cast<int>(std::ranges::find(name, '\0') - name.begin()),
        reinterpret_cast<const char*>(name.data()));
  }
}

HRESULT CAdvPackMuxSource::BeginFile(size_t index) {
  m_current = index;
  // Cleared before the exhaustion test, because `BuildPack` relies on equal counts after the last
  // file.
  m_fileBytes = m_sentBytes = 0;
  if (IsExhausted()) return S_OK;
  // The clock restarts at the file's own start time, so a late finish of the file before does not
  // shift it.
  m_clock = m_entries[index].startTime;
  return m_entries[index].file.stream->GetSize(&m_fileBytes);
}

}  // namespace orvalt
