/*
 * Takes the main video one GOP at a time from a reader, ties its source clock to the timeline,
 * checks it and turns it into packs. PackNextGop drives the path: read, anchor the clock on the
 * first GOP of a stream, note file joins, then stamp and pack in Pack. PackStill enters that path
 * at Pack, with a copied still and a start time from its caller. Open or Attach must come first.
 * The timeline is read as standing at the start of the current GOP, and nothing here moves it on,
 * so that has to happen between calls.
 */
#include "mux/video/main_video.h"

#include <algorithm>

#include "engine/log/auth_log.h"
#include "streams/container/media_stream.h"

namespace orvalt {
namespace {

constexpr size_t kGopGrowthBytes = 0x20000;
constexpr size_t kMaxCarryOverBytes = 0x400000;
constexpr size_t kPicturesExpectedStep = 8;
constexpr uint32_t kMaxGopFields = 36;
/// More than this shown before the first I picture is taken for a damaged header.
constexpr int32_t kMaxLeadingFields = 8;

constexpr size_t MaxGopBytes(bool hdDvd) { return hdDvd ? 0x600000 : 0x200000; }

/// An `order` counts frames in MPEG-2, and fields in the other codecs.
constexpr bool IsPlausibleOrder(VideoCodec codec, int32_t order, int32_t maxFields) {
  // With a limit of 8 fields an MPEG-2 temporal reference may reach 4, since a frame has two
  // fields, while an H.264 delay may reach 8.
  return order >= 0 && order <= (codec == VideoCodec::kMpeg2 ? maxFields / 2 : maxFields);
}

/// H.264: the fields by which the first picture of `pictures` to be shown waits for its output
/// longer than one frame after the first decoding, from the output delays of the pictures.
uint32_t FirstShownFields(VideoCodec codec, std::span<const CodedPicture> pictures) {
  if (codec != VideoCodec::kAvc || pictures.empty()) return 0;
  // The start value caps the result. With orders 2, 6 and 0 and two fields each, the sums are 0+2,
  // 2+6 and 4+0, so the first picture shown waits 2 fields.
  int64_t shown = kMaxReorderFields;
  int64_t decoded = 0;  // fields after the first decoding
  for (const CodedPicture& picture : pictures) {
    shown = std::min(shown, decoded + picture.order);
    decoded += picture.fields;
  }
  // An order is negative when the output delay is under one frame, so the minimum is clamped
  // before the unsigned cast.
  return static_cast<uint32_t>(std::max<int64_t>(shown, 0));
}

}  // namespace

// The reader keeps a callback bound to this object, which must therefore stay at its address.
// m_codec is declared before m_reader, whose rules read it during construction.
MainVideo::MainVideo(const MuxState& state, VideoTimeline& timeline)
    : m_state(state),
      m_timeline(timeline),
      m_codec(state.settings.video.codec),
      m_frame(state.settings.timing.frame),
      m_reader({.codec = m_codec,
                .minFields = 2 * timeline.MinFrames(),
                .cutAtGopHeader = m_codec == VideoCodec::kMpeg2,
                .initialBytes = kVobuBufferBytes,
                .maxBytes = MaxGopBytes(state.settings.video.hdDvd),
                .grow = std::bind_front(&MainVideo::GrowGopBuffer, this)}),
      m_packetiser(state.settings.video) {}

HRESULT MainVideo::Open(IMediaStream& stream) {
  m_stream = &stream;
  m_atStreamStart = true;
  m_nextPart = 0;
  RETURN_IF_FAILED(m_reader.Open(stream, m_state.settings.useSourcePts));
  return m_codec == VideoCodec::kMpeg2 ? m_reader.SkipToSequenceHeader() : S_OK;
}

// Unlike Open, does not skip ahead to a sequence header, so an MPEG-2 stream is read from where it
// stands.
HRESULT MainVideo::Attach(IMediaStream& stream) {
  m_stream = &stream;
  m_atStreamStart = true;
  m_nextPart = 0;
  return m_reader.Open(stream, false);
}

HRESULT MainVideo::GrowGopBuffer(CHeapBlock& buffer, size_t neededBytes) const {
  const VobuLog log = m_state.Log();
  if (neededBytes > MaxGopBytes(m_state.settings.video.hdDvd)) {
    log.Printf("source video buffer overflow, size = %zu\n", neededBytes);
    return ORV_E_FORMAT;
  }
  // The growth is added before rounding down to whole sectors, so the result still covers
  // neededBytes. It may exceed MaxGopBytes, which limits the need and not the allocation.
  const size_t size = (neededBytes + kGopGrowthBytes) / kSectorBytes * kSectorBytes;
  log.Printf("source video buffer reallocate, size = %zu\n", size);
  const HRESULT result = buffer.Resize(size);
  if (FAILED(result)) log.PrintfTimed("source video buffer reallocate failed");
  return result;
}

HRESULT MainVideo::PackNextGop(PackedGop* packed, VobuVideo* video) {
  if (!m_stream) return ORV_E_NOT_READY;
  Gop gop;
  RETURN_IF_FAILED(m_reader.Next(&gop));
  // Anchors once per stream; a failed read returns above and leaves the flag set for the next
  // call.
  if (std::exchange(m_atStreamStart, false)) AnchorSourceClock(gop);
  NoteJoins(gop);
  // SetSequenceEnd is handed the GOP itself, so it runs before the bytes and pictures are read for
  // `video` and for packing.
  if (gop.last) m_reader.SetSequenceEnd(!m_state.control.noSequenceEnd, &gop);
  *video = {.present = !gop.bytes.empty(),
            .exhausted = gop.last,
            .fields = FieldsOf(gop.pictures),
            .nextSourcePts = NextSourcePts(gop)};
  RETURN_IF_FAILED(Pack(gop, m_timeline.StartPts(), packed, true));
  // Tested after packing, so *packed and *video are already filled when this fails.
  if (m_reader.CarryOverBytes() > kMaxCarryOverBytes) {
    m_state.Log().PrintfTimed("remaining buffer overflow, size = %zu", m_reader.CarryOverBytes());
    return ORV_E_INCONSISTENT;
  }
  return S_OK;
}

HRESULT MainVideo::PackStill(std::span<const uint8_t> bytes, uint32_t startPts, PackedGop* packed) {
  CHeapBlock& still = m_lentBuffer ? *m_lentBuffer : m_ownBuffer;
  RETURN_IF_FAILED(still.Alloc(bytes.size()));
  CopyBytes(bytes, still);
  m_stillPictures.clear();
  // A new cutter treats the copy as a whole stream. `atEnd` makes it close the last unit, without
  // which the picture could stay pending.
  RETURN_IF_FAILED(PictureCutter::Create(m_codec)->Cut(still, 0, true, m_stillPictures));
  return Pack({.bytes = still, .pictures = m_stillPictures}, startPts, packed);
}

/// How far the first of `pictures` is reordered, as its codec says it: for MPEG-2 in frames.
int32_t MainVideo::OrderOf(std::span<const CodedPicture> pictures) const {
  // VC-1 pictures leave `order` at 0, so the value comes from the B pictures behind the first one.
  if (m_codec == VideoCodec::kVc1) return static_cast<int32_t>(ReorderFields(m_codec, pictures));
  return pictures.empty() ? 0 : pictures.front().order;
}

// A source stamp says when its picture is shown, but the GOP begins earlier if B pictures are
// shown before it. At 25 frames a second, I B B P gives four fields or 7200 ticks, so a stamp of
// 97200 anchors the timeline at 90000.
void MainVideo::AnchorSourceClock(const Gop& gop) {
  const VobuLog log = m_state.Log();
  const int32_t order = OrderOf(gop.pictures);
  uint32_t fieldsBefore = ReorderFields(m_codec, gop.pictures);
  if (m_codec == VideoCodec::kMpeg2) {
    log.Printf("first nTempRefOfI1 is %d (ReadFieldBeforeI is %u)\n", order, fieldsBefore);
  } else if (m_codec == VideoCodec::kAvc) {
    log.Printf("first nTempRefOfI1 is %d\n", order);
  } else {
    log.Printf("first nNumBFieldsBeforeI1 is %d\n", order);
  }
  // An implausible order drops the shift, so the source stamp is then used as it is. This is
  // stricter than ReorderFields, which accepts up to 32 fields for H.264.
  if (!IsPlausibleOrder(m_codec, order, kMaxLeadingFields)) {
    log.Printf("nTempRefOfI1 error, value = %d\n", order);
    fieldsBefore = 0;
  }

  m_firstPictureDelay = m_frame.OfFields(FirstShownFields(m_codec, gop.pictures));
  const uint32_t delay = m_frame.OfFields(fieldsBefore);
  const auto sourcePts = gop.pictures.empty() ? std::nullopt : gop.pictures.front().sourcePts;
  log.Printf("first pts is %u, source pts is %d\n", m_timeline.StartPts() + delay,
             static_cast<int32_t>(sourcePts.value_or(ZPTS_NONE)));
  m_timeline.AnchorSource(sourcePts ? std::optional(*sourcePts - delay) : std::nullopt);
}

void MainVideo::NoteJoins(const Gop& gop) {
  const StreamSummary* summary = SummaryOf(*m_stream);
  if (!summary || !summary->chosenKey) return;
  const std::span<const SourcePart> parts = summary->parts;
  const uint64_t end = gop.position + gop.bytes.size();
  // m_nextPart lives on between calls: a part that begins at or past this GOP's end waits for a
  // later GOP, one without a time stamp for the chosen key is passed over, and one without an
  // offset stops the walk.
  for (; m_nextPart < parts.size() && parts[m_nextPart].offset; ++m_nextPart) {
    const SourcePart& part = parts[m_nextPart];
    if (*part.offset >= end) return;
    // A GOP too short to stand alone may end the file before.
    size_t first = 0;
    uint32_t fieldsBefore = 0;
    while (first < gop.pictures.size() && gop.pictures[first].position < *part.offset) {
      fieldsBefore += gop.pictures[first++].fields;
    }
    const std::optional<uint32_t> pts = part.FirstPtsOf(*summary->chosenKey);
    if (!pts) continue;
    const uint32_t shown =
        *pts - m_frame.OfFields(ReorderFields(m_codec, gop.pictures.subspan(first)));
    // The second value is the shift from the part's source time to the timeline. A first stamp of
    // 100000 less 7200 for reordering is 92800; if the part starts at 300000 on the timeline, the
    // shift is 207200. A negative shift wraps, as the arithmetic is unsigned.
    m_joins.push_back({m_nextPart, m_timeline.PtsAfter(fieldsBefore) - shown, part.firstPts});
  }
}

std::optional<uint32_t> MainVideo::NextSourcePts(const Gop& gop) const {
  const auto pts = gop.following.empty() ? std::nullopt : gop.following.front().sourcePts;
  if (!pts) return std::nullopt;
  const int32_t order = OrderOf(gop.following);
  // Allows 32 fields, or 16 MPEG-2 frames; beyond that the stamp is returned without taking off
  // the reordering.
  if (!IsPlausibleOrder(m_codec, order, kMaxReorderFields)) {
    m_state.Log().Printf("m_nNextTempRefOfI1 error, value = %d\n", order);
    return pts;
  }
  return *pts - m_frame.OfFields(ReorderFields(m_codec, gop.following));
}

HRESULT MainVideo::CheckGop(const Gop& gop) {
  const VobuLog log = m_state.Log();
  if (gop.pictures.size() > kMaxGopPictures) {
    log.PrintfTimed("frame frames per GOP exceeds 255");
    return ORV_E_VIDEO_UNUSABLE;
  }
  // The raised count is kept: a first GOP of 50 pictures logs 44 and 52, and later ones of up to
  // 52 log nothing.
  while (gop.pictures.size() > m_picturesExpected) {
    m_picturesExpected += kPicturesExpectedStep;
    g_authLog.Printf("CSuperMux: frame pos-type array extended to %zu\n", m_picturesExpected);
  }
  for (const CodedPicture& picture : gop.pictures) {
    if (m_codec == VideoCodec::kMpeg2 && !picture.IsReference() &&
        picture.type != PictureType::kB) {
      log.Printf("frame type error %d\n", static_cast<int>(picture.type));
    }
  }
  const auto firstI = std::ranges::find(gop.pictures, PictureType::kI, &CodedPicture::type);
  if (const int32_t order = OrderOf({firstI, gop.pictures.end()});
      order < 0 || order > kMaxReorderFields) {
    log.Printf("m_nTempRefOfI1 error, value = %d\n", order);
  }
  return S_OK;
}

HRESULT MainVideo::Pack(const Gop& gop, uint32_t startPts, PackedGop* packed, bool timed) {
  RETURN_IF_FAILED(CheckGop(gop));
  m_stamped.clear();
  uint32_t fields = 0;
  // The tally is advanced in the loop header so that pictures skipped by `continue` still count.
  for (size_t i = 0; i < gop.pictures.size(); fields += gop.pictures[i++].fields) {
    if (gop.pictures[i].type != PictureType::kI) continue;
    const uint32_t reorder = ReorderFields(m_codec, gop.pictures.subspan(i));
    // A VOBU of the timeline starts with a fraction of a tick, which counts for its pictures too.
    const uint32_t origin = m_state.ptsOrigin.value_or(0);
    const uint32_t time =
        timed ? m_timeline.PtsAfter(fields) - origin : startPts - origin + m_frame.OfFields(fields);
    // The timed case adds the field counts before converting, since converting them apart can lose
    // a tick: OfFields at 3003 ticks a frame gives 1501 for one field but 3003 for two.
    const uint32_t pts =
        timed ? m_timeline.PtsAfter(fields + reorder) - origin : time + m_frame.OfFields(reorder);
    m_stamped.push_back({i, {.pts = pts, .dts = time - m_frame.RoundedUp()}});
  }
  *packed = m_packetiser.PacketiseGop(gop, m_stamped, true);
  // Too long a GOP is still used; it is noted once it is packed.
  if (const uint32_t gopFields = m_timeline.ToTableFrames(FieldsOf(gop.pictures));
      gopFields > kMaxGopFields) {
    m_state.Log().Printf("number of frames in a GOP exceeds 18 (nFrameCount = %u)\n",
                         gopFields / 2);
  }
  return S_OK;
}

}  // namespace orvalt
