/*
 * Cuts a transport stream into packets and gathers the payload of one chosen element in
 * m_assembly. NextPayload peeks at a packet, lets Dispatch route it by PID to a table or an
 * element, and then consumes it. The tables call back into AddProgram and AddStream, which fill
 * the maps that Dispatch searches, so an element's packets count only once a program map has
 * listed it. The first wanted stream sets m_chosenPid; from then on table packets are ignored, and
 * the choice outlasts Rewind.
 */
#include "streams/container/ts_source.h"

#include "engine/io/field_reader.h"
#include "engine/log/auth_log.h"
#include "streams/analysis/aud_check.h"
#include "streams/container/pack_writer.h"
#include "streams/container/pes_header.h"

namespace orvalt {
namespace {

constexpr size_t kPacketBytes = 188;
constexpr uint8_t kSyncByte = 0x47;
constexpr size_t kProbeBytes = 1024;
/// After a packet without its sync byte, the search for the next packets with theirs: a sync byte
/// counts only at the start of a run of this many packets, or of those that are left.
constexpr size_t kSyncRunPackets = 3;
constexpr size_t kMaxResyncBytes = size_t{64} * 1024;

constexpr uint32_t kAssociationPid = 0;
constexpr uint32_t kConditionalAccessPid = 1;
constexpr uint32_t kNullPid = 0x1FFF;

}  // namespace

HRESULT CTsSource::Probe(CByteSource& source, StreamSummary& summary, Selector selector,
                         std::unique_ptr<CTsSource>* demuxer) {
  if (!selector.WantsVideo() && !selector.WantsAudio() && !selector.IsAudioSurvey()) return S_OK;
  std::array<uint8_t, kProbeBytes> head = {};
  size_t read = 0;
  RETURN_IF_FAILED(source.Read(head, &read));
  if (read < head.size()) return S_OK;
  // Tests offsets 0, 188 and so on to 940, six sync bytes in all.
  for (size_t at = 0; at < head.size(); at += kPacketBytes) {
    if (head[at] != kSyncByte) return S_OK;
  }

  auto candidate = std::make_unique<CTsSource>(source, summary, selector);
  RETURN_IF_FAILED(candidate->Rewind());
  // An empty payload means that the wanted element was not found or gave no data. An audio survey
  // is after descriptions, so it is kept regardless.
  if (!candidate->m_payload.empty() || selector.IsAudioSurvey()) *demuxer = std::move(candidate);
  return S_OK;
}

HRESULT CTsSource::Rewind() {
  RestartParts();
  // Starting again would also deliver what comes before the first program map.
  if (m_fills == 1 && SUCCEEDED(m_reader.Result())) {
    // After a single fill m_assembly still holds the first payload, which can be offered again in
    // full without reading.
    m_payload = std::span(m_assembly).first(m_assembled);
    return S_OK;
  }
  m_payload = {};
  m_packetCount = m_fills = 0;
  m_association.Reset();
  for (auto& [pid, program] : m_programs) program.Reset();
  // Only the state of assembly is dropped. Kinds, audio numbers and the `examined` marks stay, so
  // streams are not numbered or described twice.
  for (auto& [pid, element] : m_elements) {
    element.started = false;
    element.expectedCounter.reset();
  }
  RETURN_IF_FAILED(m_reader.Rewind());
  NextPayload();
  return m_reader.Result();
}

bool CTsSource::NextPayload() {
  // Only the first fill must be told from later ones; stopping at 2 keeps the count from wrapping
  // round to 1.
  m_fills = std::min(m_fills + 1, 2U);
  m_assembled = 0;
  m_pieces.clear();
  // Leaves room for a whole packet, so OnPesPacket can copy without a check: filling stops beyond
  // 3908 of the 4096 bytes. While no element is chosen nothing is gathered, and one call may read
  // to the end of the data.
  while (m_assembled + kPacketBytes <= m_assembly.size()) {
    const std::optional<TsPacket> packet = PeekPacket();
    if (!packet) break;
    if (!packet->payload.empty()) {
      // The packet is left unread and opens the next payload. Its header is not parsed yet either,
      // so the time stamps in the summary still belong to the payload being returned.
      if (packet->pid == m_chosenPid && packet->unitStart && m_assembled > 0) break;
      Dispatch(*packet);
    }
    // The payload is a view of the peeked bytes, so it is dispatched before they are consumed.
    m_reader.Skip(kPacketBytes);
    ++m_packetCount;
  }
  m_payload = std::span(m_assembly).first(m_assembled);
  return m_assembled > 0;
}

std::optional<TsPacket> CTsSource::PeekPacket() {
  std::span<const uint8_t> bytes = m_reader.Peek(kPacketBytes);
  if (bytes.size() < kPacketBytes) {
    if (!bytes.empty() && SUCCEEDED(m_reader.Result())) EndAtTail(bytes.size(), bytes);
    return std::nullopt;
  }
  if (bytes[0] != kSyncByte) {
    if (!Resynchronise()) return std::nullopt;
    bytes = m_reader.Peek(kPacketBytes);
  }
  FieldReader in(bytes);
  // The low 13 bits are the PID, for which kNullPid serves as the mask: 0x4100 is a unit start on
  // PID 0x0100.
  const uint16_t flagsAndPid = in.Skip(1).Be16();
  const uint8_t control = in.U8();
  TsPacket packet = {.number = m_packetCount,
                     .pid = flagsAndPid & kNullPid,
                     .unitStart = (flagsAndPid & 0x4000) != 0,
                     .counter = control & 0x0F};
  if (control & 0x20) in.Skip(in.U8());  // adaptation_field
  // Has to be taken before Bytes moves the position past the payload.
  packet.payloadPosition = m_reader.Position() + in.Position();
  if (control & 0x10) packet.payload = in.Bytes(in.Remaining());  // data_byte
  return packet;
}

bool CTsSource::Resynchronise() {
  // The extra three packets let a run that begins at the last permitted offset be tested in full.
  constexpr size_t kWindowBytes = kMaxResyncBytes + kSyncRunPackets * kPacketBytes;
  std::span<const uint8_t> ahead = m_reader.Peek(kWindowBytes);
  if (const std::optional<size_t> run = FindSyncRun(ahead, 1, kMaxResyncBytes)) {
    g_authLog.Printf("*Warning: CTsSource %u: sync byte missing, %zu bytes skipped\n",
                     m_packetCount, *run);
    m_reader.Skip(*run);
    return true;
  }
  const size_t searched =
      std::min(kMaxResyncBytes, ahead.size() - std::min(ahead.size(), kPacketBytes));
  // A recording may end in padding or in a cut-off write: when no packet follows before the end of
  // the data, the stream ends there.
  for (uint64_t tail = 0; SUCCEEDED(m_reader.Result()) && !FindSyncRun(ahead, 0, SIZE_MAX);) {
    // A short window means that the end of the data is in view, and no run was found in it.
    if (ahead.size() < kWindowBytes) {
      EndAtTail(tail + ahead.size(), ahead);
      return false;
    }
    // Skips less than the window, so that a run across the border is whole in the next one.
    tail += kMaxResyncBytes;
    m_reader.Skip(kMaxResyncBytes);
    ahead = m_reader.Peek(kWindowBytes);
  }
  // Packets do follow, but too far off, which is an error and not the end of the stream. A failure
  // of the reader keeps its own result.
  if (SUCCEEDED(m_reader.Result())) {
    m_reader.Abandon(Fail(ORV_E_BAD_HEADER,
                          "*Error: CTsSource %u: sync byte missing, not found again in %zu bytes\n",
                          m_packetCount, searched));
  }
  return false;
}

std::optional<size_t> CTsSource::FindSyncRun(std::span<const uint8_t> ahead, size_t from,
                                             size_t last) {
  const auto startsRun = [&](size_t at) {
    // Near the end fewer packets suffice: with 400 bytes left, two are tested.
    const size_t packets = std::min(kSyncRunPackets, (ahead.size() - at) / kPacketBytes);
    for (size_t n = 0; n < packets; ++n) {
      if (ahead[at + n * kPacketBytes] != kSyncByte) return false;
    }
    return packets > 0;
  };
  for (size_t at = from; at <= last && at + kPacketBytes <= ahead.size(); ++at) {
    if (startsRun(at)) return at;
  }
  return std::nullopt;
}

void CTsSource::EndAtTail(uint64_t bytes, std::span<const uint8_t> rest) {
  g_authLog.Printf("*Warning: CTsSource %u: the data ends in %llu bytes that are no packet\n",
                   m_packetCount, static_cast<unsigned long long>(bytes));
  m_reader.Skip(rest.size());
}

void CTsSource::Dispatch(const TsPacket& packet) {
  // Audio detection needs the other elements too, even after the choice is made.
  if (m_chosenPid && packet.pid != m_chosenPid && !m_detectAudio) return;
  if (packet.pid == kConditionalAccessPid || packet.pid == kNullPid) return;
  if (packet.pid == kAssociationPid) {
    if (!m_chosenPid) m_association.OnPacket(packet);
  } else if (const auto program = m_programs.find(packet.pid); program != m_programs.end()) {
    if (!m_chosenPid) program->second.OnPacket(packet);
  } else if (const auto element = m_elements.find(packet.pid); element != m_elements.end()) {
    if (element->second.kind != TsElementKind::kOther) OnPesPacket(element->second, packet);
  }
}

void CTsSource::OnPesPacket(Element& element, const TsPacket& packet) {
  std::span<const uint8_t> payload = packet.payload;
  // Counters are compared only inside a PES packet, and a mismatch is just logged: the payload is
  // still used, whereas CPsiSectionBase discards such a packet.
  if (packet.unitStart) {
    payload = ParsePesHeader(element, packet);
    element.started = true;
  } else if (element.expectedCounter == packet.NextCounter()) {
    g_authLog.Printf("CMpegPesBase %u 0x%04X: suspected duplicated packet\n", packet.number,
                     packet.pid);
  } else if (element.expectedCounter && element.expectedCounter != packet.counter) {
    g_authLog.Printf("CMpegPesBase %u 0x%04X: packet out of sequence %d %d\n", packet.number,
                     packet.pid, *element.expectedCounter, packet.counter);
  }
  element.expectedCounter = packet.NextCounter();
  // Payload from the middle of a PES packet is dropped until a start has been seen.
  if (!element.started || payload.empty()) return;

  // Waits for a unit start with payload behind its header, so that detection begins at the start
  // of PES data.
  if (m_detectAudio && element.audioNumber && !element.examined && packet.unitStart) {
    element.examined = true;
    DescribeAudio(*element.audioNumber, payload);
  }
  if (packet.pid == m_chosenPid) {
    std::ranges::copy(payload, m_assembly.begin() + m_assembled);
    m_assembled += payload.size();
    // The pointer difference is the length of the PES header cut off: with the packet's payload at
    // 1004 and 14 header bytes, the piece lies at 1018.
    m_pieces.push_back(
        {packet.payloadPosition + (payload.data() - packet.payload.data()), payload.size()});
  }
}

std::span<const uint8_t> CTsSource::ParsePesHeader(const Element& element, const TsPacket& packet) {
  FieldReader in(packet.payload);
  const uint8_t streamId = in.Skip(kStartCodePrefixBytes).U8();
  if (!BeginsWithStartCode(packet.payload) || streamId < kFirstStreamId) {
    g_authLog.Printf("CMpegPesBase %u 0x%04X: PES packet error\n", packet.number, packet.pid);
    // Without a valid header nothing can be cut off, so the whole payload passes as data.
    return packet.payload;
  }
  in.At(kPacketPrefixBytes);
  const std::span<const uint8_t> body = in.Bytes(in.Remaining());
  if (streamId != kPrivateStream1Id && !IsAudioStreamId(streamId) && !IsVideoStreamId(streamId)) {
    return body;
  }
  const PesPacket pes = PesPacket::ParseMpeg2(body);
  // During detection other elements come through here as well and must not overwrite the chosen
  // stream's times.
  if (pes.times && packet.pid == m_chosenPid) {
    m_summary.pts = pes.times->pts;
    m_summary.dts = pes.times->dts;
  }
  if (pes.times && m_detectAudio && element.audioNumber) {
    uint32_t& firstPts = m_summary.audio->streams[*element.audioNumber].firstPts;
    if (firstPts == ZPTS_NONE) firstPts = pes.times->pts;
  }
  return pes.payload;
}

void CTsSource::DescribeAudio(size_t number, std::span<const uint8_t> payload) {
  if (m_summary.audio->DetectAudio(payload, number, ZAUDIO_NONE)) {
    CountIdentifiedAudio();
  } else {
    // Withdraws the kind that AddStream took from the program map; the stream keeps its number.
    m_summary.audioKind[number] = ZAUDIO_NONE;
  }
}

void CTsSource::AddProgram(uint32_t mapPid) {
  // A repeated table leaves an existing entry alone, along with any section it is assembling.
  m_programs.try_emplace(mapPid, static_cast<TsTableListener&>(*this));
}

void CTsSource::AddStream(TsElementKind kind, uint32_t pid) {
  const auto [entry, isNew] = m_elements.try_emplace(pid, Element{.kind = kind});
  Element& element = entry->second;
  if (!isNew) {
    if (element.kind != kind) element = {.kind = kind};
    return;
  }
  const bool isAudio = kind == TsElementKind::kMpegAudio || kind == TsElementKind::kAc3;
  bool wanted = kind == TsElementKind::kVideo && m_selector.WantsVideo();
  // Audio streams beyond the limit get no number and cannot be chosen, which keeps the index
  // within audioKind.
  if (isAudio && m_summary.audioCount < ZMPEG_MAX_AUDIO) {
    // Unwanted streams are numbered as well, so ZSELECT_AUDIO_0 + 1 means the second audio stream
    // listed.
    const uint32_t number = m_summary.audioCount++;
    element.audioNumber = number;
    m_summary.audioKind[number] = kind == TsElementKind::kAc3 ? ZAUDIO_AC3 : ZAUDIO_MPEG;
    if (m_summary.audio) m_summary.audio->count = m_summary.audioCount;
    wanted = m_selector.WantsAudio(static_cast<int>(number));
  }
  // The first match wins, as when ZSELECT_AUDIO accepts several streams.
  if (wanted && !m_chosenPid) m_chosenPid = pid;
}

}  // namespace orvalt
