/*
 * Fills disc packs with coded audio and stamps each with the time of the first frame that begins
 * in it. BuildPack has Gather copy frames into a buffer; Gather gets them through NextFrame, which
 * handles repeats, file joins and source time stamps around the ReadFrame of the derived class. A
 * frame too long for its pack stays in m_frame, with m_unpacked marking the rest, until later
 * packs have taken it. Init has to come first, as it examines the source and sets the clock that
 * all the other steps move on.
 */
#include "mux/audio/aud_pack_stream.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/log/auth_log.h"
#include "mux/audio/aud_ac3.h"
#include "mux/audio/aud_dts.h"
#include "mux/audio/aud_lpcm.h"
#include "mux/audio/aud_mlp.h"
#include "mux/audio/aud_mpeg.h"
#include "orvalt/mpeg_info.h"
#include "streams/container/media_stream.h"

namespace orvalt {
namespace {

/// A source's clock that jumps further than this has started anew, as where two recordings were
/// joined; the audio then runs on without a break, as the video does.
constexpr int32_t kMaxBackwardJumpTicks = kTicksPerSecond;
constexpr int32_t kMaxForwardJumpTicks = 36 * 60 * kTicksPerSecond;

constexpr size_t kHeaderWordBytes = 4;

}  // namespace

std::unique_ptr<CAudPackStream> CAudPackStream::Create(uint32_t audioType, IMediaStream* stream,
                                                       const AudioPackOptions& options) {
  switch (audioType) {
    case ZAUDIO_MPEG:
      return std::make_unique<CAudMPEG>(stream, options);
    case ZAUDIO_AC3:
    case ZAUDIO_EAC3:
      return std::make_unique<CAudAC3>(stream, options, audioType == ZAUDIO_EAC3);
    case ZAUDIO_DTS:
    case ZAUDIO_DTS_HD:
      return std::make_unique<CAudDTS>(stream, options);
    case ZAUDIO_MLP:
      return std::make_unique<CAudMLP>(stream, options);
    default:
      return std::make_unique<CAudLPCM>(stream, options);
  }
}

// Sync time, stop time and joins are cleared here, so they have to be set after this call. The
// repeat count is stored first because Prepare may turn off the source's time stamps on account of
// it.
HRESULT CAudPackStream::Init(uint32_t repeatCount) {
  m_repeatsLeft = repeatCount;
  // Prepare has to see the source from its very first byte, so a prefix left by an earlier Init is
  // removed. The second Restart below then applies the one that Prepare sets.
  m_input.SetPrefix(0);
  RETURN_IF_FAILED(m_input.Restart());
  RETURN_IF_FAILED(Prepare(&m_packing));
  RETURN_IF_FAILED(Restart());

  m_currentPts = m_options.startPts;
  m_nextFramePts = m_currentPts + m_packing.frameTicks;
  m_unpacked = {};
  m_syncPts = m_stopPts = 0;
  m_ended = m_stopPending = false;
  m_firstPack = true;
  m_joinsApply = repeatCount == 0;
  m_frameHeld = m_timeJumped = false;
  m_part = 0;
  m_partStarts.clear();
  m_partSourcePts.clear();
  return m_options.useSourcePts ? StartSourceClock() : S_OK;
}

// The source offset moves along with the times; otherwise the next source stamp would appear to be
// early by `ticks` and pull the clock back.
void CAudPackStream::DelayStart(uint32_t ticks) {
  m_options.startPts += ticks;
  m_currentPts += ticks;
  m_nextFramePts += ticks;
  m_sourcePtsOffset += ticks;
}

HRESULT CAudPackStream::BuildPack(PackSpan pack, AudioPackFlags* flags) {
  *flags = {};
  m_beforeFirstPack = false;
  // Taken before any audio is gathered, while the current time and the decode lead still belong to
  // the next frame to begin.
  PesHeader header = NextPesHeader();
  m_firstPack = false;
  PackWriter writer(pack);
  writer.WritePackHeader(DiscMuxRate(m_options.hdDvd));
  const size_t room = std::min(writer.PayloadRoom(header) - m_packing.subStreamHeaderBytes,
                               m_packing.maxPayloadBytes);

  // The size of the headers depends on how much audio there is, so that is gathered first.
  std::array<uint8_t, kSectorBytes> audio;
  Payload payload;
  const uint32_t headerPts = m_currentPts;
  // The end of the stream is S_FALSE, which is no failure: audio gathered before it still goes out
  // in a last pack, and only a call that finds nothing more gives S_FALSE.
  RETURN_IF_FAILED(Gather(std::span(audio).first(room), &payload, flags, true));
  if (payload.bytes == 0) return S_FALSE;
  // The first frame begins a file whose audio starts later than that before it ends.
  if (const uint32_t shift = m_firstFramePts - headerPts; payload.frames > 0 && shift != 0) {
    // Both stamps move by the same amount, which keeps the decode lead. If the header was made for
    // 90000 and the frame begins at 93000, each gains 3000.
    if (header.pts) *header.pts += shift;
    if (header.dts) *header.dts += shift;
  }
  if (payload.frames == 0) {
    // ISO/IEC 13818-1 stamps only a packet in which an access unit begins. The room of the stamp
    // takes more of the frame that runs through the packet, but no new frame, which would need it.
    header.pts.reset();
    header.dts.reset();
    const size_t wider = std::min(writer.PayloadRoom(header) - m_packing.subStreamHeaderBytes,
                                  m_packing.maxPayloadBytes);
    RETURN_IF_FAILED(Gather(std::span(audio).first(wider), &payload, flags, false));
  }

  FieldWriter out(writer.WriteLastPacket(header, m_packing.subStreamHeaderBytes + payload.bytes));
  WriteSubStreamHeader(out, payload);
  out.Bytes(std::span(audio).first(payload.bytes));

  // The sync time is cleared once it is met, so only one pack is flagged for it.
  flags->sync = HoldsSyncFrame(payload);
  if (flags->sync) m_syncPts = 0;
  return S_OK;
}

// The skipped frame's time passes, unlike in GetFrame, so the audio after it keeps its place.
HRESULT CAudPackStream::SkipFrame() {
  const HRESULT result = NextFrame();
  if (result == S_OK) AdvanceOneFrame();
  return result;
}

HRESULT CAudPackStream::GetFrame(std::span<const uint8_t>* frame) {
  const HRESULT result = NextFrame();
  // This is a view into m_frame, valid only until the next frame is read.
  if (result == S_OK) *frame = m_frame;
  return result;
}

PesHeader CAudPackStream::NextPesHeader() const {
  const uint32_t pts = m_currentPts - m_ptsOrigin;
  PesHeader header = {.streamId = m_packing.streamId, .pts = pts};
  if (const int64_t lead = DecodeLeadTicks(); lead != 0) {
    // Near the start the lead can exceed the time itself: 1000 with a lead of 375 gives 625, but
    // 300 gives 0 and not a wrapped value.
    header.dts = static_cast<uint32_t>(std::max<int64_t>(pts - lead, 0));
  }
  if (m_firstPack) {
    header.buffer = m_packing.streamId == kPrivateStream1Id ? PrivateStream1Buffer(m_options.hdDvd)
                                                            : MpegAudioBuffer(m_options.hdDvd);
  }
  return header;
}

// Each round either begins a frame or goes on with the rest of one, and copies what fits. It ends
// when the room is full, the stop frame is complete, no further frame may begin or the source
// gives no more.
HRESULT CAudPackStream::Gather(std::span<uint8_t> room, Payload* payload, AudioPackFlags* flags,
                               bool mayBeginFrames) {
  while (payload->bytes < room.size() && !flags->stop) {
    const std::span<uint8_t> free = room.subspan(payload->bytes);
    const bool begins = m_unpacked.empty();
    if (begins) {
      if (!mayBeginFrames || !MayBeginFrame(*payload, free.size())) break;
      // A held frame is already in m_frame; reading again would lose it.
      if (!std::exchange(m_frameHeld, false)) {
        if (const HRESULT result = NextFrame(); result != S_OK) return result;
      }
      // A packet's time stamp tells the time of its first frame, and so of those that follow it:
      // a frame that does not follow on from them begins the next packet.
      if (m_timeJumped && payload->frames > 0) {
        m_frameHeld = true;
        break;
      }
      m_timeJumped = false;
      if (payload->frames++ == 0) {
        payload->firstFrameOffset = payload->bytes;
        m_firstFramePts = m_currentPts;
      }
      m_unpacked = m_frame;
      AdvanceOneFrame();
    }
    const size_t count = std::min(m_unpacked.size(), free.size());
    CopyBytes(m_unpacked.first(count), free);
    m_unpacked = m_unpacked.subspan(count);
    payload->bytes += count;

    // The current time is already that of the next frame, so the frame being copied is the last
    // before the stop. With a stop at 10000, a frame from 8000 to 10160 is the one. The flag waits
    // in m_stopPending until its last byte is packed, perhaps some packs later.
    if (m_stopPts != 0 && m_currentPts >= m_stopPts) {
      m_stopPts = 0;
      m_stopPending = true;
    }
    if (m_unpacked.empty()) flags->stop = std::exchange(m_stopPending, false);
  }
  return S_OK;
}

bool CAudPackStream::MayBeginFrame(const Payload& payload, size_t roomBytes) const {
  if (roomBytes < m_packing.wholeFrameBytes) return false;
  // Where a sync frame has to open a pack, one that already holds audio is closed short before it.
  // Once the sync frame is in the pack, others may follow it.
  const bool isSyncFrame = m_syncPts != 0 && m_currentPts >= m_syncPts && !HoldsSyncFrame(payload);
  return !(m_packing.syncBeginsPack && isSyncFrame && payload.bytes > 0);
}

bool CAudPackStream::HoldsSyncFrame(const Payload& payload) const {
  // The last frame's time counts only if a frame begins in this pack; otherwise it belongs to an
  // earlier one.
  return m_syncPts != 0 && payload.frames > 0 && m_lastFramePts >= m_syncPts;
}

// The next time is only a forecast of one frame's length; FollowSourcePts may correct it when the
// following frame is read.
void CAudPackStream::AdvanceOneFrame() {
  m_lastFramePts = std::exchange(m_currentPts, m_nextFramePts);
  m_nextFramePts += m_packing.frameTicks;
}

HRESULT CAudPackStream::NextFrame() {
  // The view has to go before m_frame is overwritten. After SkipFrame or GetFrame this also drops
  // the unpacked rest of an earlier frame.
  m_unpacked = {};
  if (m_ended) return S_FALSE;
  HRESULT result = ReadJoinedFrame();
  if (result == S_FALSE && m_repeatsLeft > 0) {
    --m_repeatsLeft;
    // The time is not set back, so a repeat follows on from the play before. Joins are off when
    // there are repeats, so the plain read is enough.
    RETURN_IF_FAILED(Restart());
    result = ReadTimedFrame();
  }
  // The end is remembered, and later calls do not touch the source again.
  m_ended = result == S_FALSE;
  return result;
}

void CAudPackStream::AddJoin(const FileJoin& join) {
  const StreamSummary* summary = SummaryOf(m_input.Stream());
  if (!m_joinsApply || !summary || !summary->chosenKey) return;
  for (const auto& [key, pts] : join.firstPts) {
    if (key != *summary->chosenKey) continue;
    // Parts may be announced out of order or not at all; the entries between stay empty, and
    // EnterPart then leaves the time as it is.
    if (m_partStarts.size() <= join.part) {
      m_partStarts.resize(join.part + 1);
      m_partSourcePts.resize(join.part + 1);
    }
    m_partStarts[join.part] = pts + join.sourceToVob;
    m_partSourcePts[join.part] = pts;
  }
}

HRESULT CAudPackStream::ReadJoinedFrame() {
  uint32_t dropped = 0;
  while (true) {
    const HRESULT result = ReadTimedFrame();
    if (result != S_OK) return result;
    // This test comes before the one for dropping, since the first frame of the new file must be
    // kept even when the old file's audio has run past the join.
    if (const size_t part = PartOfFrame(); part > m_part) {
      EnterPart(part, dropped);
      return S_OK;
    }
    // Dropped frames take no time, so those that follow are beyond the join too.
    if (!IsBeyondJoin()) return S_OK;
    ++dropped;
  }
}

size_t CAudPackStream::PartOfFrame() {
  const StreamSummary* summary = m_joinsApply ? SummaryOf(m_input.Stream()) : nullptr;
  if (!summary) return m_part;
  const std::span<const SourcePart> parts = summary->parts;
  // A frame belongs to the file in which it starts. One of 576 bytes that ends at 10000 starts at
  // 9424: a part at 9424 is entered with it, a part at 9500 only with the next frame.
  const uint64_t start = m_input.Position() - m_frame.size();
  size_t part = m_part;
  while (part < parts.size() && parts[part].offset && *parts[part].offset <= start) ++part;
  return part;
}

bool CAudPackStream::IsBeyondJoin() const {
  return m_part < m_partStarts.size() && m_partStarts[m_part] &&
         RunsIntoNextFile(m_currentPts, *m_partStarts[m_part], m_packing.frameTicks);
}

void CAudPackStream::EnterPart(size_t part, uint32_t dropped) {
  const size_t join = part - 1;
  m_part = part;
  // The files are counted from 1, so the file that ends is number `part`.
  if (dropped > 1) {
    g_authLog.Printf("*Warning: %s: %u frames at the end of file %zu run past its video, dropped\n",
                     m_name, dropped, part);
  }
  if (join >= m_partStarts.size() || !m_partStarts[join]) return;
  const uint32_t start = *m_partStarts[join];
  // Read as signed, the difference shows which side of the join the audio is on, even across the
  // wrap of the 32-bit clock.
  const auto gap = static_cast<int32_t>(start - m_currentPts);
  // Audio that has run on beyond the file's start, before the join was known, goes on as it is.
  if (gap <= 0) return;
  if (gap > static_cast<int32_t>(m_packing.frameTicks)) {
    g_authLog.Printf(
        "*Warning: %s: the audio of file %zu ends %.3f s before its video, left as a gap\n", m_name,
        part, static_cast<double>(gap) / kTicksPerSecond);
  }
  // This replaces whatever time FollowSourcePts forecast while the frame was read. The jump mark
  // makes Gather begin a new pack if frames are already in the current one.
  m_currentPts = start;
  m_nextFramePts = start + m_packing.frameTicks;
  m_timeJumped = true;
  if (m_options.useSourcePts && m_partSourcePts[join]) {
    m_lastSourcePts = *m_partSourcePts[join];
    // The new file counts on its own clock, so the offset is rebuilt: a first stamp of 500 that
    // belongs at 93000 gives 92500.
    m_sourcePtsOffset = start - m_lastSourcePts;
  }
}

HRESULT CAudPackStream::ReadTimedFrame() {
  if (!m_options.useSourcePts) return ReadFrame(m_frame);
  uint32_t packetBytes = 0;
  RETURN_IF_FAILED(m_input.Stream().GetPayloadSize(&packetBytes));
  // The packet's end is noted before the read. Once the read has reached it, the next frame begins
  // in a later packet, and that packet's stamp is the time of the next frame, not of this one.
  const uint64_t packetEnd = m_input.Fetched() + packetBytes;
  if (const HRESULT result = ReadFrame(m_frame); result != S_OK) return result;

  if (packetBytes != 0 && m_input.Fetched() >= packetEnd) {
    uint32_t sourcePts = ZPTS_NONE;
    RETURN_IF_FAILED(GetSourcePts(&sourcePts));
    if (sourcePts != ZPTS_NONE && sourcePts != m_lastSourcePts) FollowSourcePts(sourcePts);
  }
  return S_OK;
}

void CAudPackStream::IgnoreSourcePtsForRepeats() {
  if (m_repeatsLeft > 0) IgnoreSourcePts(Format("because nRepeat is %u", m_repeatsLeft).c_str());
}

HRESULT CAudPackStream::GetSourcePts(uint32_t* pts) {
  // Between two packets this moves on to the one in which the next frame begins.
  uint32_t packetBytes = 0;
  RETURN_IF_FAILED(m_input.Stream().GetPayloadSize(&packetBytes));
  return m_input.Stream().GetPts(pts, nullptr);
}

HRESULT CAudPackStream::StartSourceClock() {
  RETURN_IF_FAILED(GetSourcePts(&m_lastSourcePts));
  if (m_lastSourcePts == ZPTS_NONE) {
    IgnoreSourcePts("because source pts is not available");
    return S_OK;
  }
  g_authLog.Printf("%s: first pts is %d, source pts is %d\n", m_name,
                   static_cast<int>(m_options.startPts), static_cast<int>(m_lastSourcePts));
  // Maps the first source stamp to the start time, modulo 2^32: with a start of 0 and a first
  // stamp of 45000, a later stamp of 47160 becomes 2160.
  m_sourcePtsOffset = m_options.startPts - m_lastSourcePts;
  return S_OK;
}

void CAudPackStream::FollowSourcePts(uint32_t sourcePts) {
  m_lastSourcePts = sourcePts;
  const uint32_t pts = sourcePts + m_sourcePtsOffset;
  // A small difference is taken over: with 4320 expected and 4350 stamped, the next frame moves to
  // 4350. Beyond the limits, or where the time would fall below 0, the expected time stands and
  // the offset changes, so that later stamps are measured from here.
  const auto jump = static_cast<int32_t>(pts - m_nextFramePts);
  if (jump < -kMaxBackwardJumpTicks || jump > kMaxForwardJumpTicks ||
      int64_t{m_nextFramePts} + jump < 0) {
    m_sourcePtsOffset = m_nextFramePts - sourcePts;
  } else if (jump != 0) {
    g_authLog.Printf("%s: PTS %d discrepancy %d compensated\n", m_name, static_cast<int>(pts),
                     jump);
    m_nextFramePts = pts;
  }
}

void CAudPackStream::IgnoreSourcePts(const char* why) {
  if (std::exchange(m_options.useSourcePts, false)) {
    g_authLog.Printf("%s: src_pts turned off %s\n", m_name, why);
  }
}

// The size stays at `frameBytes` throughout: as many bytes as are cut from the front are read at
// the end, and the test starts again at the first byte. Without a header in 576 bytes, 573 go and
// the last 3 stay.
HRESULT CAudPackStream::ReadSyncedFrame(std::vector<uint8_t>& frame, size_t frameBytes,
                                        const std::function<bool(uint32_t)>& isHeader) {
  RETURN_IF_FAILED(m_input.Read(frame, frameBytes));
  if (frame.size() < frameBytes) return DropLastFrame(frame.size());

  size_t skipped = 0;
  while (!isHeader(WordAt(frame, 0))) {
    // The last bytes are kept in any case: a header may begin in them.
    size_t start = 1;
    while (start + kHeaderWordBytes <= frameBytes && !isHeader(WordAt(frame, start))) ++start;
    frame.erase(frame.begin(), frame.begin() + static_cast<ptrdiff_t>(start));
    skipped += start;
    RETURN_IF_FAILED(m_input.Append(frame, start));
    if (frame.size() < frameBytes) {
      return DropLastFrame(skipped + frame.size(), "audio frame error, ");
    }
  }
  if (skipped > 0) {
    g_authLog.PrintfTimed("%s: audio frame error, %zu bytes skipped", m_name, skipped);
  }
  return S_OK;
}

// With no bytes left over the source ended on a frame boundary, and nothing is logged.
HRESULT CAudPackStream::DropLastFrame(size_t bytes, const char* note) const {
  if (bytes > 0) {
    g_authLog.PrintfTimed("%s: %slast incomplete frame %zu bytes skipped", m_name, note, bytes);
  }
  return S_FALSE;
}

void CAudPackStream::WriteFramePointer(FieldWriter& out, uint8_t subStreamId,
                                       const Payload& payload, size_t headerBytesAfter) {
  // The pointer counts from its own last byte.
  const size_t pointer = payload.frames == 0 ? 0 : headerBytesAfter + payload.firstFrameOffset + 1;
  // With no header bytes after it, a frame 100 bytes into the audio gets pointer 101; 0 says that
  // no frame begins here.
  out.U8(subStreamId).U8(payload.frames).Be16(pointer);
}

uint8_t CAudPackStream::SubStreamId(uint8_t firstMainId, uint8_t firstSecondaryId) const {
  if (!m_options.secondary) return firstMainId + m_options.streamNumber;
  // With a fixed id the stream number plays no part.
  return m_options.fixedSecondaryId ? firstSecondaryId : firstSecondaryId + m_options.streamNumber;
}

}  // namespace orvalt
