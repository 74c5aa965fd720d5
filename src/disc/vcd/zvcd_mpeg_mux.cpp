#include "disc/vcd/zvcd_mpeg_mux.h"

#include <cmath>

#include "engine/io/bytes.h"
#include "engine/log/auth_log.h"
#include "streams/container/stream_summary.h"
#include "streams/start_code.h"

namespace orvalt {

struct CZvcdMpegMux::Rules {
  const char* logName;
  uint32_t payloadBitsPerPack;  // on average
  uint32_t minPackRate;
  uint32_t maxPackRate;       // what the disc delivers; 0 where a track may ask for more
  uint32_t rateBytesPerPack;  // a Video CD's mux rate counts the whole sector
  uint32_t minVideoBufferKilobytes;
  int64_t startDelayTicks;  // with a larger buffer than the smallest
  /// Whether the start delay grows, at low bit rates, to the time in which the source's VBV fills.
  bool delayFillsVbv;
  int64_t audioLeadTicks;
  size_t minBytesForOwnPack;  // a shorter rest of a picture shares its pack with the next
};

namespace {

/// A buffer is declared as the first of these that holds it, or else as it is.
constexpr uint32_t kVideoBufferKilobytes[] = {46, 224, 230};
constexpr int64_t kSmallBufferDelayTicks = 32000;

constexpr CZvcdMpegMux::Rules kMpeg1Rules = {
    .logName = "CZvcdMpeg1Mux",
    .payloadBitsPerPack = 18400,
    .minPackRate = 0,
    .maxPackRate = 0,
    .rateBytesPerPack = kRawSectorBytes,
    .minVideoBufferKilobytes = 0,
    .startDelayTicks = 48000,
    .delayFillsVbv = true,
    .audioLeadTicks = 5840,
    .minBytesForOwnPack = 2290,
};
constexpr CZvcdMpegMux::Rules kMpeg2Rules = {
    .logName = "CZsvdMpeg2Mux",
    .payloadBitsPerPack = 18360,
    .minPackRate = 2 * kCdSectorsPerSecond,
    .maxPackRate = 2 * kCdSectorsPerSecond,
    .rateBytesPerPack = kCdPackBytes,
    .minVideoBufferKilobytes = 230,
    .startDelayTicks = 54000,
    .delayFillsVbv = true,
    .audioLeadTicks = 6000,
    .minBytesForOwnPack = 2284,
};

constexpr uint32_t kMaxVideoBitRate = 10'000'000;
constexpr uint32_t kVbvUnitKilobytes = 2;
constexpr uint64_t kKilobyteBytes = 1024;
constexpr uint32_t kPackRateStep = 5;
constexpr uint32_t kMuxRateUnitBytes = 50;
constexpr int64_t kEarliestAudioPts = 5000;
/// A source's clock that jumps further ahead than this has started anew, as where a time stamp is
/// damaged: no source leaves out that many pictures.
constexpr int64_t kMaxSourceGapTicks = 10 * kTicksPerSecond;
/// This pack carries audio whether it is due or not.
constexpr uint32_t kFirstAudioPack = 6;

uint32_t Stamp(int64_t ticks) { return static_cast<uint32_t>(ticks); }

/// To the nearest tick, halves away from zero. The times are whole or half ticks, as a field of
/// NTSC ends halfway in one, so that counting the halves needs no call into the maths library,
/// which would be made for every picture.
int64_t RoundTicks(double ticks) {
  const auto halves = static_cast<int64_t>(ticks * 2);
  return halves / 2 + halves % 2;
}

/// How much later `a` is than `b` on a clock that wraps.
int64_t Distance(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b); }

bool HasBitRateExtension(std::span<const uint8_t> headers) {
  for (size_t at = 0;
       (at = FindStartCodeOf(start_code::kExtension, headers, at)) != kNoStartCode;) {
    at += kStartCodeBytes;
    const auto body = headers.subspan(at);
    if (ExtensionIdOf(body) == MpegExtensionId::kSequence) {
      return MpegSequenceExtension::Parse(body).bitRateExtension != 0;
    }
  }
  return false;
}

}  // namespace

HRESULT TrackAudio::Open(const TrackFiles& files, size_t chunkBytes) {
  const auto selector = static_cast<int>(ZSELECT_AUDIO_0 + files.audioStream);
  RETURN_IF_FAILED(m_stream.OpenFile(files.audioNames->c_str(), selector, files.audioCount));
  uint32_t payloadBytes = 0;
  uint32_t pts = ZPTS_NONE;
  RETURN_IF_FAILED(m_stream.GetPayloadSize(&payloadBytes));  // finds the first packet
  RETURN_IF_FAILED(m_stream.GetPts(&pts, nullptr));
  if (pts != ZPTS_NONE) m_firstPts = pts;
  m_lastPts = pts;
  return Start(chunkBytes);
}

HRESULT TrackAudio::ReadSource(std::span<uint8_t> buffer, size_t* read) {
  if (m_stream.StreamKind() == ZKIND_ELEMENTARY) return ReadMedia(m_stream, buffer, read);
  // A multiplexed source is read packet by packet, to see where its clock starts anew.
  *read = 0;
  while (*read < buffer.size()) {
    uint32_t packetBytes = 0;
    uint32_t pts = ZPTS_NONE;
    RETURN_IF_FAILED(m_stream.GetPayloadSize(&packetBytes));
    if (packetBytes == 0) break;
    RETURN_IF_FAILED(m_stream.GetPts(&pts, nullptr));
    const int64_t jump = pts == ZPTS_NONE || m_lastPts == ZPTS_NONE ? 0 : Distance(pts, m_lastPts);
    if (pts != ZPTS_NONE) m_lastPts = pts;
    size_t count = 0;
    const auto room = buffer.subspan(*read);
    RETURN_IF_FAILED(
        ReadMedia(m_stream, room.first(std::min<size_t>(packetBytes, room.size())), &count));
    if (count == 0) break;
    // A file's audio begins with a frame. A damaged time stamp on a packet that begins inside
    // one starts no file.
    const bool beginsFrame =
        count < MpegAudioHeader::kBytes ||
        MpegAudioHeader::HasSync(ReadBigEndian(room.data(), MpegAudioHeader::kBytes));
    if ((jump < 0 || jump > kMaxSourceGapTicks) && beginsFrame) {
      m_joins.push_back({m_bytesRead + *read, pts});
    }
    *read += count;
  }
  m_bytesRead += *read;
  return S_OK;
}

CZvcdMpeg1Mux::CZvcdMpeg1Mux() : CZvcdMpegMux(kVcdFormat, kMpeg1Rules) {}

CZsvdMpeg2Mux::CZsvdMpeg2Mux() : CZvcdMpegMux(kSvcdFormat, kMpeg2Rules) {}

HRESULT CZvcdMpegMux::Open(const TrackFiles& files) {
  RETURN_IF_FAILED(m_pictures.Open(files.videoNames, files.videoCount));
  const auto sequence =
      MpegSequenceHeader::Parse(m_pictures.SequenceHeaders().subspan(kStartCodeBytes));
  RETURN_IF_FAILED(CheckVideo(sequence));
  if (files.audioNames) {
    RETURN_IF_FAILED(m_audio.Open(files, m_format.audioChunkBytes));
  }
  SetRates(sequence);
  SetStartTimes(files.AudioIsInVideo());
  return S_OK;
}

HRESULT CZvcdMpegMux::CheckVideo(const MpegSequenceHeader& sequence) {
  m_video.frameRate = sequence.frameRate;
  if (!m_video.HasDiscFrameRate()) {
    return Fail(ORV_E_VIDEO_UNUSABLE,
                "*Error: %s: the video is not at 25 or 29.97 pictures a second\n", m_rules.logName);
  }
  const uint32_t bitRate = sequence.bitRateValue * MpegSequenceHeader::kBitRateUnit;
  if (bitRate == 0 || bitRate > kMaxVideoBitRate ||
      HasBitRateExtension(m_pictures.SequenceHeaders())) {
    return Fail(ORV_E_VIDEO_UNUSABLE,
                "*Error: %s: the video's sequence header gives no bit rate of at most %u bit/s\n",
                m_rules.logName, kMaxVideoBitRate);
  }
  return S_OK;
}

void CZvcdMpegMux::SetRates(const MpegSequenceHeader& sequence) {
  const uint32_t bitRate =
      sequence.bitRateValue * MpegSequenceHeader::kBitRateUnit + m_audio.BitRate();
  m_packRate = std::max(RoundUp(bitRate / m_rules.payloadBitsPerPack + 1, kPackRateStep),
                        m_rules.minPackRate);
  // The header's rate may be a peak that the pictures never reach. Video that does outrun the disc
  // makes a picture late, and so fails the track.
  if (m_rules.maxPackRate != 0) m_packRate = std::min(m_packRate, m_rules.maxPackRate);
  m_video.packRate = m_packRate;
  m_muxRate = m_packRate * m_rules.rateBytesPerPack / kMuxRateUnitBytes;
  m_scrStep = double{kTicksPerSecond} / m_packRate;
  // The clock of MPEG-1 has no fractions of a tick.
  if (m_format.system == MpegSystem::kMpeg1) m_scrStep = std::floor(m_scrStep);

  const uint32_t vbvKilobytes = sequence.vbvBufferSizeValue * kVbvUnitKilobytes;
  // The encoder may have planned on a full VBV when the first picture is decoded.
  const uint64_t videoBitRate = uint64_t{sequence.bitRateValue} * MpegSequenceHeader::kBitRateUnit;
  m_vbvFillTicks = static_cast<int64_t>(
      DivideRoundingUp(vbvKilobytes * kKilobyteBytes * 8 * kTicksPerSecond, videoBitRate));

  const uint32_t needed = std::max(vbvKilobytes, m_rules.minVideoBufferKilobytes);
  const auto* bound = std::ranges::lower_bound(kVideoBufferKilobytes, needed);
  m_videoBufferKilobytes = bound == std::end(kVideoBufferKilobytes) ? needed : *bound;
}

void CZvcdMpegMux::SetStartTimes(bool audioIsInVideo) {
  m_pictureTicks = CdPictureTicks(m_video.IsPal());
  const bool smallBuffer = m_videoBufferKilobytes == kVideoBufferKilobytes[0];
  m_startDelay = smallBuffer ? kSmallBufferDelayTicks : m_rules.startDelayTicks;
  if (m_rules.delayFillsVbv) m_startDelay = std::max(m_startDelay, m_vbvFillTicks);
  m_videoDts = static_cast<double>(m_startDelay);

  // Audio and video of one source keep their distance.
  const auto videoStart = m_pictures.FirstPts();
  const auto audioStart = m_audio.FirstPts();
  const int64_t audioLag =
      audioIsInVideo && videoStart && audioStart ? Distance(*audioStart, *videoStart) : 0;
  m_firstAnchorPts = std::max(m_startDelay + m_pictureTicks, kEarliestAudioPts - audioLag);
  m_audio.SetPts(*m_firstAnchorPts + audioLag);
}

HRESULT CZvcdMpegMux::GetNextSector(CdPackSpan pack, PackKind* kind) {
  if (!m_audio.HasData() && m_pictures.IsUsedUp()) return S_FALSE;
  // A Video CD announces each stream in a pack of its own.
  if (m_packs == 0) {
    *kind = PackKind::kVideo;
    WriteStartPack(pack, true, m_audio.HasData() && m_format.IsSvcd());
  } else if (m_packs == 1 && m_audio.HasData() && !m_format.IsSvcd()) {
    *kind = PackKind::kAudio;
    WriteStartPack(pack, false, true);
  } else {
    RETURN_IF_FAILED(WriteDataPack(pack, kind));
  }
  ++m_packs;
  return S_OK;
}

HRESULT CZvcdMpegMux::WriteDataPack(CdPackSpan pack, PackKind* kind) {
  for (;; m_scr += m_scrStep) {
    const auto now = static_cast<int64_t>(m_scr);
    RETURN_IF_FAILED(DecodeVideoUntil(m_scr));
    bool audioReady = true;
    RETURN_IF_FAILED(FollowAudioJoin(&audioReady));
    if (audioReady && m_audio.HasData() &&
        (m_packs == kFirstAudioPack || m_audio.Pts() - now <= m_rules.audioLeadTicks) &&
        m_audio.FitsBuffer(m_scr, kCdAudioBuffer)) {
      *kind = PackKind::kAudio;
      return WriteAudioPack(pack);
    }
    if (!m_pictures.IsUsedUp() &&
        m_videoDts - static_cast<double>(now) <= static_cast<double>(m_startDelay) &&
        HasVideoRoom()) {
      *kind = PackKind::kVideo;
      return WriteVideoPack(pack);
    }
    // At single speed a player reads without pausing, so an idle slot takes a sector too.
    if (m_packRate == kCdSectorsPerSecond) {
      *kind = PackKind::kOther;
      BeginPack(pack).WritePadding();
      return S_OK;
    }
  }
}

HRESULT CZvcdMpegMux::FollowAudioJoin(bool* ready) {
  *ready = true;
  const TrackAudio::Join* join = m_audio.NextJoin();
  if (!join || !m_audio.HasData()) return S_OK;
  // Chunks end at the join, or at a frame before it that is left out.
  if (!m_audio.ChunksEnd() || *m_audio.ChunksEnd() > join->offset) {
    m_audio.EndChunksAt(join->offset);
  }
  const bool atJoin = m_audio.ChunkOffset() >= join->offset;
  const VideoClock* clock = VideoClockOf(*join);
  if (!clock) {
    if (!atJoin) return S_OK;
    // The video has yet to reach the file, unless it never does.
    const bool waits = !m_pictures.IsUsedUp() &&
                       m_scr - m_audio.ExactPts() <= static_cast<double>(kMaxSourceGapTicks);
    *ready = !waits;
    if (!waits) PassAudioJoin();
    return S_OK;
  }

  const double start = static_cast<double>(join->pts) + clock->offset;
  if (!atJoin) {
    bool reached = false;
    RETURN_IF_FAILED(LeaveOutFramesPast(*join, start, &reached));
    if (!reached) return S_OK;
  }
  EnterAudioFile(*clock, start);
  return S_OK;
}

const CZvcdMpegMux::VideoClock* CZvcdMpegMux::VideoClockOf(const TrackAudio::Join& join) const {
  // The video's clock for the same file starts near the audio's.
  const auto clock =
      std::find_if(m_videoClocks.begin() + static_cast<ptrdiff_t>(m_nextVideoClock),
                   m_videoClocks.end(), [&](const VideoClock& video) {
                     return std::abs(Distance(join.pts, video.sourceDts)) <= kMaxSourceGapTicks;
                   });
  return clock == m_videoClocks.end() ? nullptr : &*clock;
}

HRESULT CZvcdMpegMux::LeaveOutFramesPast(const TrackAudio::Join& join, double start,
                                         bool* reached) {
  *reached = false;
  const uint64_t at = m_audio.ChunkOffset();
  const double frameTicks = m_audio.FrameTicks();
  // The first frame that runs into the next file is left out, and so are those after it.
  const auto frames = m_audio.FrameStarts();
  size_t frame = 0;
  while (frame < frames.size() &&
         !RunsIntoNextFile(Stamp(static_cast<int64_t>(m_audio.ExactPts() +
                                                      static_cast<double>(frame) * frameTicks)),
                           Stamp(static_cast<int64_t>(start)), static_cast<uint32_t>(frameTicks))) {
    ++frame;
  }
  if (frame == frames.size()) return S_OK;
  if (frames[frame] > 0) {
    m_audio.EndChunksAt(at + frames[frame]);  // the frames before go out first
  } else {
    // Of frames that a padding byte may make longer.
    const uint64_t droppedBytes = join.offset - at - frames[frame];
    m_droppedFrames +=
        static_cast<uint32_t>((droppedBytes + m_audio.FrameBytes() / 2) / m_audio.FrameBytes());
    RETURN_IF_FAILED(m_audio.SkipTo(join.offset));
  }
  *reached = m_audio.ChunkOffset() >= join.offset;
  return S_OK;
}

void CZvcdMpegMux::EnterAudioFile(const VideoClock& clock, double start) {
  if (m_droppedFrames > 1) {
    g_authLog.Printf("*Warning: %s: %u frames at the end of file %d run past its video, dropped\n",
                     m_rules.logName, m_droppedFrames, m_audioFile);
  }
  // Audio that has run on beyond the file's start, before the join was known, goes on as it is.
  const double gap = start - m_audio.ExactPts();
  if (gap > 0) {
    // A pause of the whole track is no shortfall of the file's audio.
    if (const double shortfall = gap - static_cast<double>(clock.pauseTicks);
        shortfall > m_audio.FrameTicks()) {
      g_authLog.Printf(
          "*Warning: %s: the audio of file %d ends %.3f s before its video, left as a gap\n",
          m_rules.logName, m_audioFile, shortfall / kTicksPerSecond);
    }
    m_audio.SetPts(start);
  }
  m_nextVideoClock = static_cast<size_t>(&clock - m_videoClocks.data()) + 1;
  m_droppedFrames = 0;
  PassAudioJoin();
}

void CZvcdMpegMux::PassAudioJoin() {
  m_audio.PassJoin();
  m_audio.EndChunksAt(std::nullopt);
  ++m_audioFile;
}

HRESULT CZvcdMpegMux::DecodeVideoUntil(double ticks) {
  for (; !m_buffered.empty() && static_cast<double>(m_buffered.front().decodingTicks) <= ticks;
       m_buffered.pop_front()) {
    if (m_buffered.front().endByte > m_videoBytesSent) return FailLate();
    m_videoBytesDecoded = m_buffered.front().endByte;
    --m_arrivedPictures;
  }
  return S_OK;
}

HRESULT CZvcdMpegMux::FailLate() const {
  return Fail(ORV_E_VIDEO_UNUSABLE, "*Error: %s: the video needs more than %u packs a second\n",
              m_rules.logName, m_packRate);
}

bool CZvcdMpegMux::HasVideoRoom() const {
  const uint64_t packBytes = PayloadRoom(kCdPackBytes, {}, m_format.system);
  return m_videoBytesSent - m_videoBytesDecoded + packBytes <=
         uint64_t{m_videoBufferKilobytes} * kKilobyteBytes;
}

PackWriter CZvcdMpegMux::BeginPack(std::span<uint8_t> bytes) {
  PackWriter writer(bytes, m_format.system);
  writer.WritePackHeader(m_muxRate, std::exchange(m_scr, m_scr + m_scrStep));
  return writer;
}

void CZvcdMpegMux::WriteStartPack(CdPackSpan pack, bool withVideo, bool withAudio) {
  const StreamBound both[] = {{kFirstVideoStreamId, StdBuffer::Kilobytes(m_videoBufferKilobytes)},
                              {kFirstAudioStreamId, kCdAudioBuffer}};
  const uint32_t videoStreams = withVideo ? 1 : 0;
  const uint32_t audioStreams = withAudio ? 1 : 0;
  std::ranges::fill(pack, 0);
  BeginPack(pack.first(withVideo ? pack.size() : m_format.audioPackBytes))
      .WriteSystemHeader(
          {.rateBound = m_muxRate,
           .audioBound = audioStreams,
           .videoBound = videoStreams,
           .constrained = m_packRate <= kCdSectorsPerSecond,
           .packetRateRestriction = true,
           .streams = std::span(both).subspan(1 - videoStreams, videoStreams + audioStreams)})
      .WritePadding();
}

HRESULT CZvcdMpegMux::WriteAudioPack(CdPackSpan pack) {
  const auto chunk = m_audio.Chunk();
  const PesHeader header = m_audio.PacketHeader(Stamp(m_audio.Pts()));
  size_t packBytes = m_format.audioPackBytes;
  const size_t spare = PayloadRoom(packBytes, header, m_format.system) - chunk.size();
  const bool endCode = spare >= kStartCodeBytes && m_pictures.IsUsedUp();
  // The place of the end code is never stuffed; only a padding packet takes it over.
  if (endCode || (spare >= kStartCodeBytes && spare - kStartCodeBytes <= kMaxStuffingBytes)) {
    packBytes -= kStartCodeBytes;
  }
  std::ranges::fill(pack.subspan(packBytes), 0);
  PackWriter writer = BeginPack(pack.first(packBytes));
  CopyBytes(chunk, writer.WriteLastPacket(header, chunk.size()));
  if (endCode) WriteEndCode(pack, m_format.audioPackBytes);
  return m_audio.Refill();
}

HRESULT CZvcdMpegMux::WriteVideoPack(CdPackSpan pack) {
  PesHeader header = {.streamId = kFirstVideoStreamId};
  if (PackBeginsPicture()) RETURN_IF_FAILED(NextPicture(&header));
  const size_t room = PayloadRoom(pack.size(), header, m_format.system);
  while (m_pictures.PendingBytes() < room && !m_pictures.IsLastOfGop()) {
    PesHeader unstamped;
    RETURN_IF_FAILED(NextPicture(&unstamped));
  }
  const size_t payloadBytes = std::min(m_pictures.PendingBytes(), room);
  const bool endCode =
      m_pictures.IsLastPicture() && !m_audio.HasData() && room - payloadBytes >= kStartCodeBytes;
  const double scr = m_scr;
  PackWriter writer = BeginPack(pack.first(pack.size() - (endCode ? kStartCodeBytes : 0)));
  const auto payload = writer.WriteLastPacket(header, payloadBytes);
  m_pictures.Take(payload);
  if (endCode) WriteEndCode(pack, pack.size());

  // No picture may be decoded before its last byte is in.
  const uint64_t sentBefore = std::exchange(m_videoBytesSent, m_videoBytesSent + payloadBytes);
  const auto payloadAt = static_cast<uint64_t>(payload.data() - pack.data());
  const double ticksPerByte = double{kTicksPerSecond} / (m_muxRate * kMuxRateUnitBytes);
  for (; m_arrivedPictures < m_buffered.size() &&
         m_buffered[m_arrivedPictures].endByte <= m_videoBytesSent;
       ++m_arrivedPictures) {
    const BufferedPicture& picture = m_buffered[m_arrivedPictures];
    if (picture.endByte <= sentBefore) continue;
    const auto lastByteIn =
        scr + static_cast<double>(payloadAt + picture.endByte - sentBefore) * ticksPerByte;
    if (static_cast<double>(picture.decodingTicks) < lastByteIn) return FailLate();
    // A player that reads a Video CD at single speed has the pack in by the end of its sector.
    if (m_rules.maxPackRate == 0 && m_packRate > kCdSectorsPerSecond) {
      const int64_t lateTicks =
          (m_packs + 1) * (kTicksPerSecond / kCdSectorsPerSecond) - picture.decodingTicks;
      if (lateTicks > 0) ++m_video.latePictures;
      m_video.lateTicksAtDiscRate = std::max(m_video.lateTicksAtDiscRate, lateTicks);
    }
  }
  return S_OK;
}

bool CZvcdMpegMux::PackBeginsPicture() const {
  if (m_pictures.IsLastPicture()) return false;
  // On a Super Video CD each GOP begins a pack.
  if (m_format.IsSvcd() && m_pictures.IsLastOfGop()) return m_pictures.PendingBytes() == 0;
  return m_pictures.PendingBytes() < m_rules.minBytesForOwnPack;
}

HRESULT CZvcdMpegMux::NextPicture(PesHeader* header) {
  TrackPicture picture;
  const size_t pendingBytes = m_pictures.PendingBytes();
  RETURN_IF_FAILED(m_pictures.NextVideoFrame(&picture));
  m_videoBytesRead += m_pictures.PendingBytes() - pendingBytes;
  if (picture.isEntryPoint) m_video.entryPoints.push_back({m_video.pictures, m_packs});
  if (picture.hasHeader) ++m_video.pictures;

  // Each picture is decoded as the one before it in display order is shown: a B picture as it is
  // shown itself, an I or P picture as the anchor before it is, and so before the B pictures that
  // follow it in the stream.
  const bool isAnchor = picture.type != PictureType::kB;
  int64_t fieldsToDisplay = 0;
  if (isAnchor) {
    uint32_t fieldsAhead = 0;
    const int32_t pictures = picture.reorderPictures - 1;
    if (pictures > 0) RETURN_IF_FAILED(m_pictures.FieldsAhead(pictures, &fieldsAhead));
    fieldsToDisplay = m_anchorFields + (pictures > 0 ? int64_t{fieldsAhead} : 2 * pictures);
  }
  const double fieldTicks = static_cast<double>(m_pictureTicks) / 2;
  const double reorderTicks = static_cast<double>(fieldsToDisplay) * fieldTicks;
  const uint32_t fieldsToNext =
      isAnchor ? std::exchange(m_anchorFields, picture.fields) : picture.fields;
  if (isAnchor && m_firstAnchorPts) {
    m_videoDts = static_cast<double>(*std::exchange(m_firstAnchorPts, std::nullopt)) - reorderTicks;
    if (const auto pts = m_pictures.FirstPts()) m_sourceDts = *pts - reorderTicks;
  }
  if (picture.stamp && !m_firstAnchorPts) FollowSourceStamp(picture, RoundTicks(reorderTicks));
  if (m_videoDts > UINT32_MAX) {
    return Fail(ORV_E_VIDEO_UNUSABLE, "*Error: %s: the video outlasts its clock\n",
                m_rules.logName);
  }

  m_buffered.push_back({RoundTicks(m_videoDts), m_videoBytesRead});
  header->pts = Stamp(RoundTicks(m_videoDts + reorderTicks));
  if (isAnchor) header->dts = Stamp(RoundTicks(m_videoDts));
  if (picture.type == PictureType::kI) {
    header->buffer = StdBuffer::Kilobytes(m_videoBufferKilobytes);
  }
  const double ticksToNext = fieldsToNext * fieldTicks;
  m_videoDts += ticksToNext;
  if (m_sourceDts) *m_sourceDts += ticksToNext;
  return S_OK;
}

/// Keeps the video in step with its audio where the source has dropped or repeated pictures.
void CZvcdMpegMux::FollowSourceStamp(const TrackPicture& picture, int64_t reorderTicks) {
  const bool isAnchor = picture.type != PictureType::kB;
  const char* kind = isAnchor ? "IP" : "B";
  const auto sourcePts = static_cast<int32_t>(picture.stamp->pts);
  if (picture.stamp->hasOwnDts != isAnchor) {
    g_authLog.Printf("%s: source frame type mismatch at src_pts %d (%s)\n", m_rules.logName,
                     sourcePts, kind);
    return;
  }
  const uint32_t sourceDts = Stamp(picture.stamp->pts - reorderTicks);
  const int64_t ticks = m_sourceDts ? Distance(sourceDts, Stamp(RoundTicks(*m_sourceDts))) : 0;
  m_sourceDts = sourceDts;
  if (ticks == 0) return;
  // The source's clock has started anew, as between joined clips. The track's clock cannot go back.
  if ((ticks < 0 && m_videoDts + static_cast<double>(ticks) < m_scr) ||
      ticks > kMaxSourceGapTicks) {
    g_authLog.Printf("*Warning: %s: source time starts anew at src_pts %d\n", m_rules.logName,
                     sourcePts);
    // A joined file's encoder planned its first picture's decoding for a time after its start
    // code arrives, which may be as late as the end of this pack. Where the bytes before it
    // leave less, the file starts as the track's first does, after a pause.
    int64_t pause = 0;
    if (isAnchor && picture.vbvDelay != MpegPictureHeader::kVariableVbvDelay &&
        m_videoDts - m_scr < static_cast<double>(picture.vbvDelay) + m_scrStep) {
      pause =
          static_cast<int64_t>(std::ceil(m_scr + static_cast<double>(m_startDelay) - m_videoDts));
      m_videoDts += static_cast<double>(pause);
      // The first file starts no clock here, and each clock so far started one file more.
      const auto file = static_cast<int32_t>(m_videoClocks.size()) + 2;
      m_video.pauses.push_back({file, pause});
    }
    m_videoClocks.push_back({sourceDts, m_videoDts - sourceDts, pause});
    return;
  }
  const auto pictures = static_cast<int32_t>(
      (ticks + (ticks < 0 ? -m_pictureTicks : m_pictureTicks) / 2) / m_pictureTicks);
  m_videoDts += static_cast<double>(ticks);
  m_video.pictures += pictures;
  g_authLog.Printf("%s: PTS discrepancy %d (%d frames) compensated at src_pts %d (%s)\n",
                   m_rules.logName, static_cast<int32_t>(ticks), pictures, sourcePts, kind);
}

}  // namespace orvalt
