/*
 * Reads a sequence header and then walks the start codes behind it to measure GOP length, field
 * order and similar traits. Each scan first calls FindSequenceHeader, which also takes the time
 * stamps, then stores what the header says. MPEG video goes on through its extensions to
 * WalkMpegGops; AVC and VC-1 share WalkSequences. The walks stop at a GOP limit that depends on
 * whether the attached audio survey has found a stream yet.
 */
#include "streams/analysis/video_scanner.h"

#include <algorithm>
#include <utility>

#include "streams/start_code.h"
#include "streams/video/avc.h"
#include "streams/video/vc1.h"

namespace orvalt {
namespace {

constexpr uint64_t kFirstCodeLimitBytes = uint64_t{64} * 1024;
constexpr int kMaxCodesBeforeSequence = 4096;
constexpr uint32_t kGopsToScan = 3;
constexpr uint32_t kGopsToScanForAudio = 12;
/// A first picture that is shown later than this is taken for a wrong count.
constexpr uint32_t kMaxFirstTemporalReference = 4;

/// Whether the display size is the 4:3 window of a 16:9 picture.
bool IsPanScanWindow(const VideoDescription& video, const MpegSequenceDisplayExtension& display) {
  const uint32_t height = video.height;
  if (display.displayHeight != height) return false;
  if (height != 1080 && height != 720 && height != 576 && height != 480) return false;
  const uint32_t shown = display.displayWidth;
  // Three quarters of 1920 is 1440 and of 720 is 540. For 704, 544 and 352 the exact results are
  // 528, 408 and 264, but 540, 405 and 270 are accepted too.
  return shown != video.width &&
         (shown == video.width * 3 / 4 || (video.width == 704 && shown == 540) ||
          (video.width == 544 && shown == 405) || (video.width == 352 && shown == 270));
}

// A field picture is judged by its own parity, as topFieldFirst has meaning for frames alone.
// progressiveFrame is tested before that flag because a progressive frame may set it for pulldown.
ZMPEG_FIELD_ORDER FieldOrderOf(const MpegPictureCodingExtension& picture) {
  if (picture.IsField()) {
    return picture.structure == PictureStructure::kTopField ? ZFIELDS_TOP_FIRST
                                                            : ZFIELDS_BOTTOM_FIRST;
  }
  if (picture.progressiveFrame) return ZFIELDS_PROGRESSIVE;
  return picture.topFieldFirst ? ZFIELDS_TOP_FIRST : ZFIELDS_BOTTOM_FIRST;
}

}  // namespace

bool VideoScanner::FindSequenceHeader(CodeTest isSequenceHeader) {
  std::optional<uint8_t> code = m_units.SkipToStartCode(kFirstCodeLimitBytes);
  // A pack header in front means a program stream rather than bare video.
  if (code == kPackHeaderId) return false;
  // The byte limit covers the first code alone; from there on the number of codes tried is what
  // bounds the search.
  for (int tried = 0; code && !isSequenceHeader(*code); ++tried) {
    if (tried == kMaxCodesBeforeSequence) return false;
    code = m_units.SkipToStartCode();
  }
  if (!code) return false;
  // The stamps belong to the payload read last, so they must be taken before further reading moves
  // on.
  m_result = m_stream.GetPts(&m_video.firstPts, &m_video.startPts);
  return SUCCEEDED(m_result);
}

void VideoScanner::ScanMpegVideo() {
  if (!FindSequenceHeader([](uint8_t code) { return code == start_code::kSequenceHeader; })) return;
  const auto header = MpegSequenceHeader::Parse(m_units.ReadUnit(MpegSequenceHeader::kBytes));
  m_video.headerType = ZVIDEO_MPEG2;
  m_video.width = header.width;
  m_video.height = header.height;
  m_video.aspectCode = header.aspectCode;
  m_video.frameRateCode = header.frameRate;
  m_video.vbr = header.bitRateValue == MpegSequenceHeader::kVariableBitRate;
  // The header's fields stay filled although videoType remains ZVIDEO_NONE, so a refusal can still
  // tell what was found.
  if (header.width == 0 || header.height == 0 || header.bitRateValue == 0) return;
  // Taken for MPEG-1 until ReadMpegExtensions meets a sequence extension.
  m_video.videoType = ZVIDEO_MPEG1;
  m_video.seqHeaderEveryGop = true;
  // ReadMpegExtensions does not touch vbr, so the order in which the two arguments are evaluated
  // does not matter.
  WalkMpegGops(ReadMpegExtensions(header.bitRateValue), m_video.vbr);
}

std::optional<uint8_t> VideoScanner::ReadMpegExtensions(uint32_t bitRateValue) {
  std::optional<uint8_t> code = m_units.SkipToStartCode();
  for (; code == start_code::kExtension || code == start_code::kUserData;
       code = m_units.SkipToStartCode()) {
    if (code == start_code::kUserData) continue;
    const auto body = m_units.ReadUnit(MpegSequenceDisplayExtension::kBytes);
    if (ExtensionIdOf(body) == MpegExtensionId::kSequence) {
      const auto extension = MpegSequenceExtension::Parse(body);
      m_video.videoType = ZVIDEO_MPEG2;
      m_video.chromaFormat = extension.chromaFormat;
      // The extension supplies the bits above the header's 12: a header width of 904 with an
      // extension of 1 gives 4096 + 904 = 5000.
      m_video.width |= extension.widthExtension << 12;
      m_video.height |= extension.heightExtension << 12;
      bitRateValue |= extension.bitRateExtension << 18;
      m_video.profile = extension.profile;
      m_video.level = extension.level;
      m_video.progressiveFlag = extension.progressiveSequence;
    } else if (ExtensionIdOf(body) == MpegExtensionId::kSequenceDisplay &&
               m_video.videoType == ZVIDEO_MPEG2 && m_video.aspectCode == ZASPECT_4_3 &&
               IsPanScanWindow(m_video, MpegSequenceDisplayExtension::Parse(body))) {
      // This is reached just when the sequence extension came first, since the test needs
      // ZVIDEO_MPEG2 and the completed size.
      m_video.aspectCode = ZASPECT_16_9;
      m_video.forced16x9 = true;
    }
  }
  // The value can have 30 bits once extended, so the product is formed in 64 bits and capped. A
  // value of 15000 gives 6000000 bit/s.
  const uint64_t bitRate = uint64_t{bitRateValue} * MpegSequenceHeader::kBitRateUnit;
  m_video.bitRate = static_cast<uint32_t>(std::min<uint64_t>(bitRate, UINT32_MAX));
  return code;
}

// Starts with `code`, which ReadMpegExtensions has already taken from the stream, and goes on
// until enough GOP headers were seen or the data ends.
void VideoScanner::WalkMpegGops(std::optional<uint8_t> code, bool rateIsVariable) {
  uint32_t gopHeaders = 0;
  uint32_t pictures = 0;
  bool afterSequenceHeader = true;
  bool afterFirstField = false;
  bool orderKnown = false;
  for (; code; code = m_units.SkipToStartCode()) {
    if (code == start_code::kSequenceHeader) {
      afterSequenceHeader = true;
    } else if (code == start_code::kGop) {
      // A GOP is measured when the next one opens, and each result replaces the last. With a limit
      // of three headers, GOPs of 12 and 15 pictures leave 15.
      if (gopHeaders > 0) RecordGopLength(pictures);
      // The GOP header uses up the flag, so a GOP that follows another without a sequence header
      // between them clears seqHeaderEveryGop.
      if (!std::exchange(afterSequenceHeader, false)) m_video.seqHeaderEveryGop = false;
      pictures = 0;
      if (HasSeenEnough(++gopHeaders)) return;
    } else if (code == start_code::kPicture) {
      // Two field pictures make one frame. The coding extension of the first sets the flag, so the
      // second is not counted, and its own extension clears the flag again.
      if (!afterFirstField) ++pictures;
      if (m_video.temporalReference) continue;
      const auto picture = MpegPictureHeader::Parse(m_units.ReadUnit(MpegPictureHeader::kBytes));
      const bool plausible = picture.temporalReference <= kMaxFirstTemporalReference;
      // A count of 7 is taken as 0, which puts the start time one frame before the first stamp.
      m_video.temporalReference = plausible ? picture.temporalReference : 0;
      m_video.vbr = rateIsVariable || picture.vbvDelay == MpegPictureHeader::kVariableVbvDelay;
    } else if (code == start_code::kExtension) {
      const auto body = m_units.ReadUnit(MpegPictureCodingExtension::kBytes);
      if (ExtensionIdOf(body) != MpegExtensionId::kPictureCoding) continue;
      const auto picture = MpegPictureCodingExtension::Parse(body);
      afterFirstField = picture.IsField() && !afterFirstField;
      if (!std::exchange(orderKnown, true)) m_video.fieldOrder = FieldOrderOf(picture);
    } else if (code == start_code::kSequenceEnd && gopHeaders == 0 && pictures < 2) {
      // A lone still ends here; leaving the loop rather than returning lets its picture be
      // recorded below.
      break;
    }
  }
  // No second GOP header came, so gopLength is still ZGOP_NOT_MEASURED and the count goes here
  // instead.
  if (gopHeaders <= 1) m_video.loneGopPictures = pictures;
}

void VideoScanner::ScanAvc() {
  const CodeTest isSps = [](uint8_t code) { return NalTypeOf(code) == AvcNalType::kSps; };
  if (!FindSequenceHeader(isSps)) return;
  AvcSps sps;
  sps.Parse(m_units.ReadUnit());
  m_video.headerType = ZVIDEO_H264;
  m_video.width = sps.Width();
  m_video.height = sps.Height();
  m_video.progressiveFlag = sps.frameMbsOnly;
  m_video.profile = sps.profileIdc;
  m_video.level = sps.levelIdc;
  m_video.aspectCode = sps.GetDisplayAspect();
  m_video.frameRateCode = sps.GetFrameRateCode();
  m_video.bitRate = sps.GetHrdBitRate();
  // Without HRD parameters the rate counts as variable; with them the first buffer's flag decides.
  m_video.vbr = !sps.vui.Hrd() || !sps.vui.Hrd()->cpbs[0].cbr;
  // On HD DVD each picture has its own parameter set.
  WalkSequences(ZVIDEO_H264, isSps,
                [](uint8_t code) { return NalTypeOf(code) == AvcNalType::kPps; });
}

void VideoScanner::ScanVc1() {
  const CodeTest isHeader = [](uint8_t code) { return code == vc1_code::kSequenceHeader; };
  if (!FindSequenceHeader(isHeader)) return;
  Vc1SequenceHeader header;
  header.Parse(m_units.ReadUnit());
  m_video.headerType = ZVIDEO_VC1;
  m_video.width = header.Width();
  m_video.height = header.Height();
  m_video.progressiveFlag = !header.interlace;
  m_video.profile = header.level;
  m_video.aspectCode = header.GetDisplayAspect();
  m_video.frameRateCode = header.GetFrameRateCode();
  m_video.bitRate = header.GetHrdBitRate();
  m_video.vbr = m_video.bitRate != 0;
  WalkSequences(ZVIDEO_VC1, isHeader, [](uint8_t code) { return code == vc1_code::kFrame; });
}

void VideoScanner::WalkSequences(ZMPEG_VIDEO_TYPE type, CodeTest isSequenceHeader,
                                 CodeTest isPicture) {
  if (m_video.width == 0 || m_video.height == 0 || m_video.bitRate == 0) return;
  m_video.videoType = type;
  m_video.seqHeaderEveryGop = true;
  // Picture order is not read for these codecs; 0 makes CVid_Check::Open put the start one frame
  // before the first stamp.
  m_video.temporalReference = 0;
  uint32_t headers = 0;
  uint32_t pictures = 0;
  while (const std::optional<uint8_t> code = m_units.SkipToStartCode()) {
    if (isPicture(*code)) ++pictures;
    if (!isSequenceHeader(*code)) continue;
    // FindSequenceHeader has already passed the first header, so the first one met here closes a
    // whole GOP. Pictures behind the last header are not recorded.
    RecordGopLength(std::exchange(pictures, 0));
    if (HasSeenEnough(++headers)) return;
  }
}

void VideoScanner::RecordGopLength(uint32_t pictures) {
  // Longer GOPs are capped one below the marker, so that a measured length cannot read as
  // unmeasured.
  m_video.gopLength = static_cast<uint8_t>(std::min<uint32_t>(pictures, ZGOP_NOT_MEASURED - 1));
}

bool VideoScanner::HasSeenEnough(uint32_t gopHeaders) const {
  // The count is looked at anew on each call, so the limit drops from 12 to 3 as soon as reading
  // turns up an audio stream.
  return gopHeaders >= (m_audio && m_audio->count == 0 ? kGopsToScanForAudio : kGopsToScan);
}

}  // namespace orvalt
