/*
 * Turns a video made of one or more segments into a run of packs, a chunk at a time. Once the
 * parameters and segments are set, Init examines the first segment, takes the format and frame
 * duration from it and reads the first chunk. GetNextPack hands out the packs and calls ReadChunk
 * when a chunk runs out, which opens the next segment if the last has ended. m_chunkPts,
 * m_fieldsSent and m_payloadSent record how far the chunk has been sent; the time stamps and
 * GetPictureTail depend on them.
 */
#include "mux/video/video_mux_source.h"

#include <cmath>
#include <tuple>

#include "engine/log/auth_log.h"
#include "mux/start_timing.h"
#include "streams/analysis/mpeg_analyser.h"

namespace orvalt {
namespace {

// So 576 lines count as standard definition and 720 as high.
constexpr uint32_t kMaxStandardDefinitionLines = 599;
/// Several times what the pictures of a chunk can take at the disc's bit rate.
constexpr size_t kMaxChunkBytes = 0x4000000;

HRESULT GrowChunkBuffer(CHeapBlock& buffer, size_t neededBytes) {
  if (neededBytes > kMaxChunkBytes) return ORV_E_VIDEO_UNUSABLE;
  // Doubling keeps reallocations few. The test above bounds the product, and a need of 0x3000000
  // gets the full 0x4000000.
  return buffer.Resize(std::min(2 * neededBytes, kMaxChunkBytes));
}

// Durations that are not whole ticks stay ratios: 15015 / 4 is 3753.75 ticks and 3003 / 2 is
// 1501.5. A rate that is not named here is timed as 29.97 frames a second.
FrameDuration FrameDurationOf(FrameRate rate) {
  if (rate == FrameRate::k50) return {1800, 1};
  if (rate == FrameRate::k23_976) return {15015, 4};
  if (rate == FrameRate::k59_94) return {3003, 2};
  return FrameDuration::OfTv(rate == FrameRate::k25);
}

// An unlisted type becomes MPEG-2, which is why Init turns away ZVIDEO_NONE before calling this.
VideoCodec CodecOf(ZMPEG_VIDEO_TYPE type) {
  if (type == ZVIDEO_H264) return VideoCodec::kAvc;
  return type == ZVIDEO_VC1 ? VideoCodec::kVc1 : VideoCodec::kMpeg2;
}

/// What all segments must share.
auto FormatOf(const MpegFileInfo& info) {
  // std::tie holds references, so both infos must outlive the comparison.
  return std::tie(info.nStreamKind, info.nContainer, info.nMuxRate, info.nVideoType, info.nWidth,
                  info.nHeight, info.nAspect, info.nVideoBitRate, info.bVbr, info.nFieldOrder,
                  info.nVideoFlags);
}

}  // namespace

// Has to come before Init, which uses these values for the packetiser and the first chunk.
void CVideoMuxSource::SetParams(uint32_t startPts, bool secondary, bool hdDvd) {
  m_startPts = startPts;
  m_format.secondary = secondary;
  m_format.hdDvd = hdDvd;
}

void CVideoMuxSource::AddFileSegment(const char* names, int count, int32_t startFrame) {
  m_segments.push_back({nullptr, names, count, startFrame});
}

void CVideoMuxSource::AddStreamSegment(IByteStream* stream, int32_t startFrame) {
  m_segments.push_back({stream, nullptr, 0, startFrame});
}

HRESULT CVideoMuxSource::Init() {
  if (m_segments.empty()) return ORV_E_NOT_READY;
  RETURN_IF_FAILED(Examine(m_segments.front(), &m_info));
  if (m_info.nVideoType == ZVIDEO_NONE) return ORV_E_FORMAT;
  m_frame = FrameDurationOf(FrameRateOf(m_info.nFrameRate));
  m_format.codec = CodecOf(m_info.nVideoType);
  m_format.hdPicture = m_info.nHeight > kMaxStandardDefinitionLines;
  m_dwStartDelay = SecondaryVideoDelay({.frame = m_frame,
                                        .hdDvd = m_format.hdDvd,
                                        .hdPicture = m_format.hdPicture,
                                        .firstPts = m_info.nFirstPts,
                                        .bitRate = m_info.nVideoBitRate});

  m_reader = std::make_unique<GopReader>(GopReader::Rules{.codec = m_format.codec,
                                                          .initialBytes = kVobuBufferBytes,
                                                          .maxBytes = kMaxChunkBytes,
                                                          .grow = GrowChunkBuffer});
  m_packetiser = std::make_unique<VideoPacketiser>(m_format);
  return ReadChunk();
}

/// Opening comes first because the analysis does not report a source that cannot be opened.
HRESULT CVideoMuxSource::Examine(const VideoSegment& segment, MpegFileInfo* info) {
  RETURN_IF_FAILED(m_media.Open(segment.names, segment.stream.Get(), ZSELECT_VIDEO, segment.count));
  return segment.stream ? AnalyseMpegFileByStream(segment.stream.Get(), info)
                        : AnalyseMpegFileByName(segment.names, info);
}

HRESULT CVideoMuxSource::OpenSegment() {
  const VideoSegment& segment = m_segments[m_nextSegment];
  // Init has already examined the first segment and left it open in m_media, so only later ones
  // are opened and compared here.
  if (m_nextSegment++ > 0) {
    MpegFileInfo info = {};
    RETURN_IF_FAILED(Examine(segment, &info));
    if (FormatOf(info) != FormatOf(m_info)) return ORV_E_SEGMENT_MISMATCH;
  }
  const double offset = static_cast<double>(segment.startFrame) * m_frame.ticks / m_frame.scale;
  // Rounds up to a whole tick, so that the segment does not start early: frame 10 at 15015 / 4
  // ticks lies at 37537.5 and gives 37538.
  m_chunkPts = m_startPts + WholeTicks(std::ceil(offset));
  // ReadChunk adds the time of the fields sent to m_chunkPts; without this reset the last chunk of
  // the segment before would delay this one.
  m_fieldsSent = 0;
  return m_reader->Open(m_media, false);
}

/// Leaves no packs only when all segments have ended.
HRESULT CVideoMuxSource::ReadChunk() {
  m_chunk = {};
  m_nextPack = 0;
  Gop gop;
  // A segment may end without giving bytes, so the loop runs on into the next until it has a chunk
  // or no segments are left.
  while (gop.bytes.empty()) {
    if (m_segmentEnded && m_nextSegment == m_segments.size()) return S_OK;
    if (m_segmentEnded) RETURN_IF_FAILED(OpenSegment());
    RETURN_IF_FAILED(m_reader->Next(&gop));
    m_segmentEnded = gop.last;
  }
  if (gop.pictures.size() > kMaxGopPictures) return ORV_E_VIDEO_UNUSABLE;

  m_chunkPosition = gop.position;
  m_payloadSent = 0;
  // Moves on by what the last chunk sent. It has to precede the stamps below, which are reckoned
  // from m_chunkPts.
  m_chunkPts += m_frame.OfFields(std::exchange(m_fieldsSent, 0));
  m_dwNextDts = DtsAfter(0);
  const auto firstI = std::ranges::find(gop.pictures, PictureType::kI, &CodedPicture::type);
  const uint32_t reorderFields = ReorderFields(m_format.codec, {firstI, gop.pictures.end()});
  // At 3003 ticks a frame, a chunk at 90000 that begins I, B, B, P gets PTS 96006 and DTS 86997.
  // The origin is not taken off here but in GetNextPack.
  m_chunkStamps = {.pts = m_chunkPts + m_frame.OfFields(reorderFields), .dts = m_dwNextDts};
  const StampedPicture first = {0, m_chunkStamps};
  // A chunk without pictures is given no stamp.
  m_chunk = m_packetiser->PacketiseGop(gop, {&first, gop.pictures.empty() ? 0U : 1U},
                                       !std::exchange(m_bufferStated, true));
  return S_OK;
}

uint32_t CVideoMuxSource::DtsAfter(uint32_t fields) const {
  return m_chunkPts + m_frame.OfFields(fields) - m_frame.OfFrames(1);
}

HRESULT CVideoMuxSource::GetNextPack(PackSpan pack, bool* startsPicture) {
  if (IsAtEnd()) return S_FALSE;
  m_chunk.WritePack(m_nextPack, pack);
  const std::span<const CodedPicture> pictures = m_chunk.packs[m_nextPack].pictures;
  *startsPicture = !pictures.empty() && m_chunkPts >= m_vobuStartPts;
  if (!pictures.empty()) {
    // The origin may have moved since the chunk was packed.
    if (m_nextPack == 0) {
      StampPtsAndDts(pack, m_chunkStamps.pts - m_ptsOrigin, m_chunkStamps.dts - m_ptsOrigin);
    }
    // Taken before this pack's pictures are counted, so it is the DTS of the first picture that
    // begins in the pack.
    m_dwNextDts = DtsAfter(m_fieldsSent);
    m_fieldsSent += FieldsOf(pictures);
  }
  m_payloadSent += m_chunk.packs[m_nextPack].payload.size();
  ++m_nextPack;
  // ReadChunk replaces m_chunk, so `pictures` must not be used after it. If it fails, the error is
  // returned although this pack has been written.
  return IsAtEnd() ? ReadChunk() : S_OK;
}

void CVideoMuxSource::LogUnsent() const {
  if (m_nextPack >= m_chunk.packs.size()) return;
  const uint32_t unsentPts = m_chunkPts + m_frame.OfFields(m_fieldsSent);
  g_authLog.Printf(
      "*Warning: CSuperMux: the main video ends before the secondary video at %.3f s, which is "
      "left out (%zu more segments)\n",
      (static_cast<double>(unsentPts) - m_startPts) / kTicksPerSecond,
      m_segments.size() - m_nextSegment);
}

// Finishes the picture under way so that the video can be cut before the next one. A pack in which
// no picture starts is passed on whole, one per call; S_FALSE means that nothing is left to
// finish.
HRESULT CVideoMuxSource::GetPictureTail(PackSpan pack) {
  // A chunk begins with a picture, which the one before ends.
  if (IsAtEnd() || m_nextPack == 0 || m_chunk.packs[m_nextPack].opensWithPicture) return S_FALSE;
  const VideoPack& whole = m_chunk.packs[m_nextPack];
  if (whole.pictures.empty()) {
    bool startsPicture = false;
    return GetNextPack(pack, &startsPicture);
  }
  // With the chunk at 10000, 6000 payload bytes sent and the next picture at 16500, the tail is
  // 500 bytes. This relies on the payloads following one another without gaps from the chunk's
  // start.
  const size_t tail =
      static_cast<size_t>(whole.pictures.front().position - m_chunkPosition) - m_payloadSent;
  // Carries over the stream id but no time stamps, since those of the whole pack would belong to
  // the picture that is cut off.
  PesHeader header = {.streamId = whole.header.streamId};
  if (m_format.codec == VideoCodec::kVc1) {
    header.streamIdExtension = m_format.secondary ? 0x56 : 0x55;
  }
  const std::span<uint8_t> payload =
      PackWriter(pack).WritePackHeader(DiscMuxRate(m_format.hdDvd)).WriteLastPacket(header, tail);
  CopyBytes(whole.payload.first(std::min(tail, whole.payload.size())), payload);
  m_cut = true;
  return S_OK;
}

}  // namespace orvalt
