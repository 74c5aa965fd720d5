#include "streams/container/program_demuxer.h"

#include "streams/analysis/aud_check.h"
#include "streams/bit_reader.h"
#include "streams/container/pack_writer.h"

namespace orvalt {
namespace {

constexpr size_t kMaxJunkBytes = size_t{64} * 1024;
/// A stream that has not begun after this many packs is missing. Sub-pictures may be sparse.
constexpr uint64_t kScanPacks = 512;
constexpr uint64_t kSubpictureScanPacks = 0xFFFFFF;

// The first payload byte of a private-stream-2 packet.
constexpr uint8_t kPciSubStream = 0;
constexpr uint8_t kDsiSubStream = 1;
constexpr uint8_t kGciSubStream = 4;  // HD DVD only

constexpr uint8_t kSddsSubStreamId = 0x90;
constexpr uint8_t kFirstVc1Extension = 0x55;
constexpr uint8_t kLastVc1Extension = 0x57;
constexpr uint32_t kSubpictureStreams = 32;

/// The frame count and the first-access-unit pointer, which open an audio sub-stream's payload.
constexpr size_t kAudioFrameInfoBytes = 3;

struct AudioSubStreams {
  uint8_t first;
  uint8_t count;
  ZMPEG_AUDIO_TYPE kind;
  bool selectable;
};
constexpr AudioSubStreams kAudioSubStreams[] = {
    {kAc3SubStreamId, 8, ZAUDIO_AC3, true},
    {kDtsSubStreamId, 8, ZAUDIO_DTS, true},
    {kSddsSubStreamId, 8, ZAUDIO_SDDS, false},
    {kSecondaryDtsSubStreamId, 8, ZAUDIO_DTS, false},
    {kLpcmSubStreamId, 8, ZAUDIO_LPCM, true},
    {kMlpSubStreamId, 8, ZAUDIO_MLP, false},
    {kDdPlusSubStreamId, 16, ZAUDIO_AC3, false},
    {0xF0, 2, ZAUDIO_AC3, false},
    {0xF2, 2, ZAUDIO_DTS, false},
    {0xF4, 1, ZAUDIO_LPCM, false},
    {0xF5, 1, ZAUDIO_MLP, false},
};

AudioSubStreams FindAudioSubStream(uint8_t id) {
  for (const AudioSubStreams& range : kAudioSubStreams) {
    if (id >= range.first && id - range.first < range.count) return range;
  }
  return {id, 1, ZAUDIO_NONE, false};
}

}  // namespace

bool ProgramDemuxer::StreamId::IsVideo() const {
  if (space == Space::kExtended) return value >= kFirstVc1Extension && value <= kLastVc1Extension;
  return space == Space::kStream && IsVideoStreamId(value);
}

bool ProgramDemuxer::StreamId::IsSubpicture() const {
  return space == Space::kSubStream && value - value % kSubpictureStreams == kSubpictureSubStreamId;
}

ZMPEG_AUDIO_TYPE ProgramDemuxer::StreamId::AudioKind() const {
  if (space == Space::kSubStream) return FindAudioSubStream(value).kind;
  return space == Space::kStream && IsAudioStreamId(value) ? ZAUDIO_MPEG : ZAUDIO_NONE;
}

bool ProgramDemuxer::StreamId::IsSelectableAudio() const {
  return space == Space::kSubStream ? FindAudioSubStream(value).selectable
                                    : AudioKind() == ZAUDIO_MPEG;
}

ProgramDemuxer::ProgramDemuxer(CByteSource& inner, StreamSummary& summary, Selector selector)
    : Demuxer(inner, summary, selector), m_readCounts(selector.IsSurvey()) {}

HRESULT ProgramDemuxer::Open() {
  RETURN_IF_FAILED(m_reader.Rewind());
  m_junkBytes = FindStartCodeOf(kPackHeaderId, m_reader.Peek(kMaxJunkBytes + kStartCodeBytes));
  RETURN_IF_FAILED(m_reader.Result());
  if (m_junkBytes == kNoStartCode) return S_FALSE;
  m_reader.Skip(m_junkBytes);
  const bool found = NextPayload();
  RETURN_IF_FAILED(m_reader.Result());
  return found || m_selector.IsAudioSurvey() ? S_OK : ORV_E_FORMAT;
}

HRESULT ProgramDemuxer::Rewind() {
  m_payload = {};
  RestartParts();
  m_packCount = 0;
  m_packSize = nullptr;
  m_inNavigationPack = false;
  RETURN_IF_FAILED(m_reader.Rewind());
  m_reader.Skip(m_reader.Peek(m_junkBytes).size());
  NextPayload();
  return m_reader.Result();
}

// The steps of each pack below are inline, which saves a sixth of the parsing's instructions: a
// ten-minute VOB at 7 Mbit/s has a quarter of a million packs.
bool ProgramDemuxer::NextPayload() {
  const uint64_t lastPack = m_selector.WantsSubpicture() ? kSubpictureScanPacks : kScanPacks;
  while ((m_chosen || m_packCount <= lastPack + 1) && m_reader.SkipToStartCode()) {
    const uint8_t code = m_reader.Peek(kStartCodeBytes).back();
    const bool wasDetecting = m_detectAudio;
    if (code == kPackHeaderId) {
      ParsePackHeader();
    } else if (code == kSystemHeaderId) {
      ParseSystemHeader();
    } else if (code < kFirstStreamId) {
      m_reader.Skip(kStartCodePrefixBytes);  // the code may be the first byte of another prefix
    } else if (ParsePacket(code)) {
      return true;
    }
    if (m_selector.IsAudioSurvey() && wasDetecting && !m_detectAudio) break;
  }
  return false;
}

inline void ProgramDemuxer::ParsePackHeader() {
  const uint64_t start = m_reader.Position();
  if (m_selector.IsVideoSurvey() && m_packSize && *m_packSize == 0) {
    *m_packSize = static_cast<uint32_t>(start - m_packStart);
  }
  m_packSize = nullptr;
  m_packStart = start;
  m_inNavigationPack = false;
  ++m_packCount;

  FieldReader in(m_reader.Peek(kMpeg2PackHeaderBytes + kMaxStuffingBytes));
  m_summary.mpeg1 = in.Skip(kStartCodeBytes).U8() >> 6 == 0;
  in.Skip(m_summary.mpeg1 ? 4 : 5);  // the rest of the SCR
  const uint32_t muxRate = (in.Be24() >> (m_summary.mpeg1 ? 1 : 2)) & 0x3FFFFF;
  const size_t stuffing = m_summary.mpeg1 ? 0 : in.U8() & 7;
  if (m_readCounts && m_summary.muxRate == 0) m_summary.muxRate = muxRate;
  m_reader.Skip(in.Position() + stuffing);
}

void ProgramDemuxer::ParseSystemHeader() {
  constexpr size_t kFixedBytes = 12;
  constexpr size_t kAudioBoundBit = 72;
  constexpr size_t kStreamEntryBytes = 3;
  m_packSize = &m_summary.systemPackSize;
  const uint32_t audioBound = GetBitsAt(m_reader.Peek(kFixedBytes), kAudioBoundBit, 6);
  if (m_readCounts && m_summary.audioCount == 0) m_summary.audioCount = audioBound;
  m_reader.Skip(kFixedBytes);
  while (GetBitsAt(m_reader.Peek(kStreamEntryBytes), 0, 1) != 0) m_reader.Skip(kStreamEntryBytes);
}

inline std::span<const uint8_t> ProgramDemuxer::TakePacketBody() {
  size_t length = FieldReader(m_reader.Peek(kPacketPrefixBytes)).Skip(kStartCodeBytes).Be16();
  m_reader.Skip(kPacketPrefixBytes);
  if (m_inNavigationPack) {
    // Some multiplexers declare more than the pack holds.
    const uint64_t used = std::min<uint64_t>(m_reader.Position() - m_packStart, kSectorBytes);
    length = std::min(length, static_cast<size_t>(kSectorBytes - used));
  }
  const std::span<const uint8_t> body = m_reader.Peek(length);
  m_reader.Skip(body.size());
  return body;
}

inline bool ProgramDemuxer::ParsePacket(uint8_t streamId) {
  using enum StreamId::Space;
  if (streamId == kPrivateStream2Id) {
    // Read ahead of TakePacketBody, as a PCI packet is the first to be cut at its pack's end.
    ParseNavigation(m_reader.Peek(kSectorBytes));
    TakePacketBody();
    return false;
  }
  const std::span<const uint8_t> body = TakePacketBody();
  PesPacket packet = m_summary.mpeg1 ? PesPacket::ParseMpeg1(body) : PesPacket::ParseMpeg2(body);
  StreamId id = {kStream, streamId};
  if (streamId == kExtendedStreamId && packet.streamIdExtension) {
    id = {kExtended, *packet.streamIdExtension};
  } else if (streamId == kPrivateStream1Id && !m_summary.mpeg1 && !packet.payload.empty()) {
    id = {kSubStream, packet.payload.front()};
    packet.payload = packet.payload.subspan(1);
  }

  if (id.IsVideo()) m_packSize = &m_summary.videoPackSize;
  if (IsAudioStreamId(streamId) || streamId == kPrivateStream1Id) {
    m_packSize = &m_summary.audioPackSize;
  }
  if (m_detectAudio) DescribeAudio(id, packet);
  const auto key = static_cast<uint16_t>(static_cast<uint16_t>(id.space) << 8 | id.value);
  if (packet.times) NoteStreamPts(key, packet.times->pts);
  if (!m_chosen && IsWanted(id)) {
    m_chosen = id;
    m_summary.chosenKey = key;
  }
  if (m_chosen != id) return false;
  Deliver(id, packet);
  return true;
}

void ProgramDemuxer::ParseNavigation(std::span<const uint8_t> packet) {
  const bool followTimes = m_selector.WantsSubpicture() || m_summary.firstVobuStartPtm == ZPTS_NONE;
  FieldReader prefixed(packet);
  const size_t length = prefixed.Skip(kStartCodeBytes).Be16();
  FieldReader in(prefixed.Bytes(std::min(length, prefixed.Remaining())));
  const uint8_t subStream = in.U8();
  if (subStream == kPciSubStream && followTimes) {
    in.Skip(12);  // the pack's address, category and user operations
    const uint32_t start = in.Be32();
    const uint32_t end = in.Be32();
    if (!in.Ok()) return;
    m_summary.vobuStartPtm = start;
    m_summary.vobuEndPtm = end;
    if (m_summary.firstVobuStartPtm == ZPTS_NONE) m_summary.firstVobuStartPtm = start;
    m_inNavigationPack = true;
  } else if (subStream == kGciSubStream && followTimes) {
    m_summary.hdDvd = true;
  } else if (subStream == kDsiSubStream && m_readCounts) {
    CountStreams(in);
  }
}

void ProgramDemuxer::CountStreams(FieldReader& dsi) {
  constexpr size_t kSyncInfoOffset = 402;
  dsi.Skip(kSyncInfoOffset);
  uint32_t audioCount = 0;
  for (uint32_t n = 0; n < ZMPEG_MAX_AUDIO; ++n) audioCount += dsi.Be16() != 0 ? 1 : 0;
  m_summary.audioCount = std::max(m_summary.audioCount, audioCount);
  for (uint32_t n = 0; n < kSubpictureStreams; ++n) {
    if (dsi.Be32() == 0) continue;
    ++m_summary.subpictureCount;
    m_summary.subpictureMask |= 1U << n;
  }
  m_readCounts = false;
}

// A DVD numbers its audio streams across codings, and so do the sub-stream ids of its VOBs: AC-3
// 0x80 and MPEG audio 0xC1 are streams 0 and 1. Other multiplexers number each coding from 0. A
// stream keeps its number unless a stream of another coding came first with it; it then takes the
// lowest number that no earlier stream has, in the order in which the streams first appear. That
// order is known as the packets come, so that choosing a stream by its number needs no look-ahead
// and agrees with the survey, and the first stream 0 stays stream 0.
std::optional<size_t> ProgramDemuxer::AudioIndexOf(StreamId id) {
  if (id.AudioKind() == ZAUDIO_NONE) return std::nullopt;
  const IndexedAudio stream = {.space = id.space,
                               .coding = id.space == StreamId::Space::kSubStream
                                             ? FindAudioSubStream(id.value).first
                                             : kFirstAudioStreamId,
                               .number = id.AudioNumber()};
  const auto known = std::ranges::find(m_audioIndices, stream);
  if (known != m_audioIndices.end()) return known - m_audioIndices.begin();
  const auto isFree = [](const std::optional<IndexedAudio>& slot) { return !slot; };
  auto free = m_audioIndices.begin() + static_cast<ptrdiff_t>(stream.number);
  if (!isFree(*free)) free = std::ranges::find_if(m_audioIndices, isFree);
  if (free == m_audioIndices.end()) return std::nullopt;
  *free = stream;
  return free - m_audioIndices.begin();
}

void ProgramDemuxer::DescribeAudio(StreamId id, const PesPacket& packet) {
  constexpr size_t kDetectBytes = 2048;
  const ZMPEG_AUDIO_TYPE kind = id.AudioKind();
  const std::optional<size_t> index = AudioIndexOf(id);
  if (!index || m_summary.audioKind[*index] != ZAUDIO_NONE) return;
  const size_t number = *index;

  CAud_Check& audio = *m_summary.audio;
  AudioDescription& description = audio.streams[number];
  if (packet.times && description.firstPts == ZPTS_NONE) description.firstPts = packet.times->pts;
  audio.count = std::max(audio.count, static_cast<uint32_t>(number + 1));

  FieldReader in(packet.payload);
  const uint8_t frames = kind == ZAUDIO_MPEG ? 0 : in.U8();
  const uint16_t firstAccessUnit = kind == ZAUDIO_MPEG ? 0 : in.Be16();
  if (kind == ZAUDIO_MPEG || kind == ZAUDIO_AC3) {
    // A packet in which no frame is recognised leaves the stream to a later one.
    if (!audio.DetectAudio(in.Bytes(std::min(in.Remaining(), kDetectBytes)), number, kind)) return;
  } else if (kind == ZAUDIO_LPCM) {
    audio.DescribeLpcm(ReadLpcmHeader(in), number);
  } else if (kind == ZAUDIO_DTS && (frames == 1 || frames == 2) && firstAccessUnit == 1) {
    audio.DescribeDvdDts(frames == 1, number);
  } else {
    description.type = kind;
  }
  m_summary.audioKind[number] = kind;
  CountIdentifiedAudio();
}

bool ProgramDemuxer::IsWanted(StreamId id) {
  if (id.IsVideo()) return m_selector.WantsVideo();
  if (id.IsSubpicture()) return m_selector.WantsSubpicture(id.value - kSubpictureSubStreamId);
  const std::optional<size_t> index = AudioIndexOf(id);
  return index && id.IsSelectableAudio() && m_selector.WantsAudio(static_cast<int>(*index));
}

inline void ProgramDemuxer::Deliver(StreamId id, const PesPacket& packet) {
  if (packet.times) {
    m_summary.pts = packet.times->pts;
    m_summary.dts = packet.times->dts;
  }
  FieldReader in(packet.payload);
  if (id.space == StreamId::Space::kSubStream && !id.IsSubpicture()) {
    in.Skip(kAudioFrameInfoBytes);
    if (id.AudioKind() == ZAUDIO_LPCM) m_summary.lpcm = ReadLpcmHeader(in);
  }
  m_payload = in.Bytes(in.Remaining());
}

LpcmHeaderInfo ProgramDemuxer::ReadLpcmHeader(FieldReader& in) const {
  LpcmHeaderInfo lpcm = {m_summary.hdDvd ? ZLPCM_FORM_HDDVD : ZLPCM_FORM_DVD, {}};
  std::ranges::copy(in.Bytes(lpcm.nForm), lpcm.header);
  return lpcm;
}

}  // namespace orvalt
