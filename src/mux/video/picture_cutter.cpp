/*
 * Splits an elementary stream into units at its start codes and turns them into a list of coded
 * pictures. PictureCutter::Cut does the searching and hands each finished unit to OnUnit of the
 * codec's own subclass. Headers met on the way are noted with AddHeader, and BeginPicture gives
 * them to the next picture and clears the notes. The open unit, the search position and the noted
 * headers live on between calls, so one cutter serves one stream and must get its bytes in order.
 */
#include "mux/video/picture_cutter.h"

#include <algorithm>
#include <utility>

#include "streams/start_code.h"
#include "streams/video/avc.h"
#include "streams/video/vc1.h"

namespace orvalt {
namespace {

// Holds each picture back until its coding extension is read, since that tells how long a frame is
// shown and whether the picture is a second field. The first unit that is neither an extension nor
// user data releases it, normally the first slice.
class Mpeg2Cutter final : public PictureCutter {
  HRESULT OnUnit(const Unit& unit, std::vector<CodedPicture>& pictures) override {
    if (unit.code == start_code::kExtension) {
      if (m_picture && ExtensionIdOf(unit.body) == MpegExtensionId::kPictureCoding) {
        OnCodingExtension(MpegPictureCodingExtension::Parse(unit.body));
      } else if (ExtensionIdOf(unit.body) == MpegExtensionId::kSequence) {
        // Uses the height from the sequence header, which therefore has to come before its
        // extension.
        m_repeatsFrames = MpegSequenceExtension::Parse(unit.body).CannotBeInterlaced(m_height);
      }
      return S_OK;
    }
    if (unit.code != start_code::kUserData) OnEnd(pictures);
    if (unit.code == start_code::kSequenceHeader) {
      AddHeader(unit.position, EntryHeader::kSequence);
      m_height = MpegSequenceHeader::Parse(unit.body).height;
    }
    if (unit.code == start_code::kGop) AddHeader(unit.position, EntryHeader::kGop);
    if (unit.code == start_code::kPicture) {
      const auto header = MpegPictureHeader::Parse(unit.body);
      m_picture = BeginPicture(unit.position);
      // An MPEG-2 time stamp belongs to the picture start code in its packet, not to a header
      // ahead of it, so this replaces the position that BeginPicture set.
      m_picture->stampPosition = unit.position;
      m_picture->type = header.type;
      m_picture->order = static_cast<int32_t>(header.temporalReference);
    }
    return S_OK;
  }

  void OnCodingExtension(const MpegPictureCodingExtension& extension) {
    // A field completes the one before it unless a sequence or GOP header stands between them. Of
    // three fields in a row, the first is kept with its default of 2 fields, the second is dropped
    // and the third begins another frame.
    const bool secondField =
        extension.IsField() && m_afterFirstField && m_picture->entry == EntryHeader::kNone;
    m_afterFirstField = extension.IsField() && !secondField;
    if (secondField) {
      m_picture.reset();  // the first field stands for the frame
    } else if (!extension.IsField()) {
      m_picture->fields = extension.FrameFields(m_repeatsFrames);
    }
  }

  void OnEnd(std::vector<CodedPicture>& pictures) override {
    if (m_picture) pictures.push_back(*std::exchange(m_picture, std::nullopt));
  }

  /// A picture ends at its first slice; the slices after that change nothing.
  bool PassesOverSlices() const override { return !m_picture; }

  std::optional<CodedPicture> m_picture;  // until its extensions have been seen
  bool m_afterFirstField = false;
  uint32_t m_height = 0;
  /// progressive_sequence alone does not tell: film that repeats fields may still carry that mark.
  bool m_repeatsFrames = false;
};

// H.264 has no picture header, so parameter sets, SEI and delimiters are gathered as the headers
// of the coming picture, which is listed as soon as its first slice is parsed.
class AvcCutter final : public PictureCutter {
  HRESULT OnUnit(const Unit& unit, std::vector<CodedPicture>& pictures) override {
    // The zero before the prefix is part of the start code.
    const uint64_t position = unit.position - (unit.followsZero ? 1 : 0);
    switch (const AvcNalType type = NalTypeOf(unit.code)) {
      case AvcNalType::kSps:
        AddHeader(position, EntryHeader::kSequence);
        m_sps.emplace().Parse(unit.body);
        break;
      case AvcNalType::kPps:
        AddHeader(position);
        m_params.ParsePps(unit.body);
        m_afterPps = true;
        break;
      case AvcNalType::kSei:
        AddHeader(position);
        // Timing can be read only with the sequence parameter set, so earlier SEI counts as a
        // header but is not parsed.
        if (m_sps) m_params.ParseSei(unit.body, *m_sps);
        break;
      case AvcNalType::kAccessUnitDelimiter:
        AddHeader(position);
        break;
      case AvcNalType::kSlice:
      case AvcNalType::kSlicePartitionA:
      case AvcNalType::kIdrSlice:
        OnSlice(unit.body, type, position, pictures);
        break;
      default:
        break;
    }
    return S_OK;
  }

  // The order becomes the output delay less the two fields of one frame: a delay of 6 gives 4, a
  // delay of 0 gives -2, and without delays it stays 0.
  void OnSlice(std::span<const uint8_t> body, AvcNalType type, uint64_t position,
               std::vector<CodedPicture>& pictures) {
    // Runs before the checks below, so headers noted ahead of a slice that is then passed over are
    // used up with it.
    CodedPicture picture = BeginPicture(position);
    if (!m_sps) return;
    AvcSliceHeader slice;
    slice.Parse(body, *m_sps, m_params, type);
    // Not every encoder repeats the picture parameter set before each picture.
    if (!std::exchange(m_afterPps, false) && slice.firstMbInSlice != 0) return;

    // Taken out rather than copied, so that one SEI message does not time a later picture that has
    // none.
    const AvcPicTiming timing = std::exchange(m_params.timing, {});
    picture.type = slice.GetPictureType();
    picture.fields = timing.picStructPresent ? FieldsOfStructure(timing.picStruct)
                     : slice.fieldPic        ? 1
                                             : 2;
    // One frame of the delay lies between every picture's DTS and PTS.
    if (timing.delaysPresent) picture.order = static_cast<int32_t>(timing.dpbOutputDelay - 2);
    pictures.push_back(picture);
  }

  /// ITU-T H.264, table D-1.
  static uint32_t FieldsOfStructure(uint8_t picStruct) {
    constexpr uint32_t kFields[] = {2, 1, 1, 2, 2, 3, 3, 4, 6};
    // Values past the end of the table count as an ordinary frame of 2 fields.
    return picStruct < std::size(kFields) ? kFields[picStruct] : 2;
  }

  std::optional<AvcSps> m_sps;
  AvcPicParams m_params;
  bool m_afterPps = false;
};

// Lists frames once a sequence header and then an entry point have been seen; frames before that
// are ignored, as parsing them needs the sequence header.
class Vc1Cutter final : public PictureCutter {
  HRESULT OnUnit(const Unit& unit, std::vector<CodedPicture>& pictures) override {
    if (unit.code == vc1_code::kSequenceHeader) {
      if (m_sequence && !m_hasEntryPoint) return ORV_E_VIDEO_UNUSABLE;
      AddHeader(unit.position, EntryHeader::kSequence);
      m_sequence.emplace().Parse(unit.body);
      m_hasEntryPoint = false;
    } else if (unit.code == vc1_code::kEntryPoint && m_sequence) {
      // Moves the picture's start back to the entry point but leaves its `entry` at kNone unless a
      // sequence header was noted too.
      AddHeader(unit.position);
      m_hasEntryPoint = true;
    } else if (unit.code == vc1_code::kFrame && m_sequence && m_hasEntryPoint) {
      Vc1PictureHeader header;
      header.Parse(unit.body, *m_sequence);
      CodedPicture& picture = pictures.emplace_back(BeginPicture(unit.position));
      picture.type = header.type;
      picture.fields = header.displayedFields;
    }
    return S_OK;
  }

  std::optional<Vc1SequenceHeader> m_sequence;
  bool m_hasEntryPoint = false;  // since the sequence header
};

}  // namespace

uint32_t FieldsOf(std::span<const CodedPicture> pictures) {
  uint32_t fields = 0;
  for (const CodedPicture& picture : pictures) fields += picture.fields;
  return fields;
}

// For H.264 the first picture's order is the answer, or 0 if it lies outside 0 to 32. For the
// others the run of B pictures right behind the first is summed: I, B, B, P with 2, 2, 3 and 2
// fields gives 5.
uint32_t ReorderFields(VideoCodec codec, std::span<const CodedPicture> pictures) {
  if (pictures.empty()) return 0;
  if (codec == VideoCodec::kAvc) {
    const int32_t fields = pictures.front().order;
    return fields >= 0 && fields <= kMaxReorderFields ? fields : 0;
  }
  const auto following = pictures.subspan(1);
  return FieldsOf(
      {following.begin(), std::ranges::find_if_not(following, &CodedPicture::IsBidirectional)});
}

std::unique_ptr<PictureCutter> PictureCutter::Create(VideoCodec codec) {
  if (codec == VideoCodec::kAvc) return std::make_unique<AvcCutter>();
  if (codec == VideoCodec::kVc1) return std::make_unique<Vc1Cutter>();
  return std::make_unique<Mpeg2Cutter>();
}

HRESULT PictureCutter::Cut(std::span<const uint8_t> bytes, uint64_t position, bool atEnd,
                           std::vector<CodedPicture>& pictures) {
  // m_openUnit counts from the start of the stream, so `bytes` must still hold the open unit from
  // its start code on. A start code at the very first byte has nothing before it to test and
  // counts as not following a zero.
  const auto closeUnit = [&](size_t end) {
    if (!m_openUnit) return S_OK;
    const auto start = static_cast<size_t>(*m_openUnit - position);
    return OnUnit({.code = bytes[start + kStartCodePrefixBytes],
                   .body = bytes.first(end).subspan(start + kStartCodeBytes),
                   .position = *std::exchange(m_openUnit, std::nullopt),
                   .followsZero = start > 0 && bytes[start - 1] == 0},
                  pictures);
  };

  const auto next = [&](size_t from) {
    const bool inSlices =
        m_openUnit &&
        IsSliceCode(bytes[static_cast<size_t>(*m_openUnit - position) + kStartCodePrefixBytes]);
    // The first slice is searched to its end in the ordinary way, because closing it releases the
    // held picture; from then on slices can be leapt over.
    return inSlices && PassesOverSlices() ? FindStartCodeButSlices(bytes, from)
                                          : FindStartCode(bytes, from);
  };
  // Goes on where the last call stopped, less a few bytes that may hold part of a start code: 100
  // bytes from position 0 with no start code leave m_searched at 97.
  auto from = static_cast<size_t>(std::max(m_searched, position) - position);
  for (size_t found; (found = next(from)) != kNoStartCode;) {
    RETURN_IF_FAILED(closeUnit(found));
    m_openUnit = position + found;
    from = found + kStartCodeBytes;
  }
  // A start code may begin in the last bytes and end in those to come.
  m_searched =
      position + std::max(from, bytes.size() - std::min(bytes.size(), kStartCodePrefixBytes));
  if (atEnd) {
    RETURN_IF_FAILED(closeUnit(bytes.size()));
    // Releases a picture that no later unit has pushed out; if closing the last unit did so,
    // nothing is added twice.
    OnEnd(pictures);
  }
  return S_OK;
}

void PictureCutter::AddHeader(uint64_t position, EntryHeader entry) {
  if (!m_firstHeader) m_firstHeader = position;
  // The enumerators are in order of rank, so a sequence header wins over a GOP header. With these
  // at 500 and 640 and the picture at 648, the picture gets position 500 and kSequence.
  m_entry = std::max(m_entry, entry);
}

CodedPicture PictureCutter::BeginPicture(uint64_t position) {
  const uint64_t start = std::exchange(m_firstHeader, std::nullopt).value_or(position);
  return {.position = start,
          .stampPosition = start,
          .entry = std::exchange(m_entry, EntryHeader::kNone)};
}

}  // namespace orvalt
