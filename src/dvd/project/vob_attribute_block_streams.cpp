// The audio and sub-picture entries of a VobAttributeBlock.
#include <algorithm>
#include <bitset>

#include "dvd/project/vob_attribute_block.h"
#include "engine/com/result.h"
#include "engine/io/field_writer.h"
#include "streams/analysis/disc_fitness.h"

namespace orvalt {
namespace {

enum DvdAudioCoding : uint8_t {
  kDvdAc3 = 0,
  kDvdMpeg = 2,
  kDvdLpcm = 4,
  kDvdDts = 6,
  kDvdSdds = 7
};
enum HdAudioCoding : uint8_t {
  kHdAc3 = 0,
  kHdMlp = 1,
  kHdMpeg = 2,
  kHdLpcm = 5,
  kHdDts = 6,
  kHdDdPlus = 7,
};

constexpr uint8_t kNoQuantisation = 3;  // of a stream that is not a run of samples
constexpr uint8_t kHighestAc3Bsid = 8;
constexpr uint8_t kNoApplicationInfo = 0x1F;  // HD DVD
constexpr uint32_t kEndlessRepeats = INT32_MAX;

struct Coding {
  uint8_t mode = 0;
  uint8_t quantisation = 0;
};

// WAV and AIFF sources count as LPCM, so they get its coding and may carry application info.
bool IsLpcm(ZMPEG_AUDIO_TYPE type) {
  return type == ZAUDIO_LPCM || type == ZAUDIO_WAV || type == ZAUDIO_AIFF;
}

// 24 bits give 2 and 20 bits give 1; any other depth, 16 among them, gives 0.
uint8_t QuantisationOf(const MpegAudioInfo& audio) {
  return audio.nBitsPerSample == 24 ? 2 : audio.nBitsPerSample == 20 ? 1 : 0;
}

Coding DvdCodingOf(const MpegAudioInfo& audio) {
  if (IsLpcm(audio.nType)) return {kDvdLpcm, QuantisationOf(audio)};
  switch (audio.nType) {
    case ZAUDIO_MPEG:
      return {kDvdMpeg};
    case ZAUDIO_AC3:
      return {kDvdAc3, kNoQuantisation};
    case ZAUDIO_DTS:
      return {kDvdDts, kNoQuantisation};
    case ZAUDIO_SDDS:
      return {kDvdSdds, kNoQuantisation};
    default:
      // An unknown type gives zeros, which in the DVD table is also the mode of AC-3. The caller
      // therefore has to refuse such a stream beforehand, as ChooseAudio does by type for
      // DVD-Video.
      return {};
  }
}

Coding HdCodingOf(const MpegAudioInfo& audio) {
  if (IsLpcm(audio.nType)) return {kHdLpcm, QuantisationOf(audio)};
  switch (audio.nType) {
    case ZAUDIO_MPEG:
      return {kHdMpeg};
    case ZAUDIO_AC3:
      return {audio.nBsid <= kHighestAc3Bsid ? kHdDdPlus : kHdAc3, kNoQuantisation};
    case ZAUDIO_EAC3:
      return {kHdDdPlus, kNoQuantisation};
    case ZAUDIO_DTS:
    case ZAUDIO_DTS_HD:
      return {kHdDts, kNoQuantisation};
    case ZAUDIO_MLP:
      return {kHdMlp, QuantisationOf(audio)};
    default:
      return {};
  }
}

/// The attribute bits that follow from the stream itself.
std::array<uint8_t, 4> StreamAttributes(const MpegAudioInfo& audio, DiscMode mode) {
  std::array<uint8_t, 4> bytes = {};
  // The channel count is stored less one, so 6 channels are written as 5.
  const uint32_t moreChannels = audio.nChannels - 1;
  const bool is96k = audio.nSampleRate == 96000;
  if (mode == DiscMode::kDvd) {
    const Coding coding = DvdCodingOf(audio);
    // Six-channel AC-3 at 48 kHz gives 0x00 and 3 << 6 | 5 = 0xC5. The low five bits of the first
    // byte stay zero for SetHostAttributes to fill.
    FieldWriter(bytes)
        .U8(coding.mode << 5)
        .U8(coding.quantisation << 6 | is96k << 4 | (moreChannels & 7));
  } else {
    const Coding coding = HdCodingOf(audio);
    const bool is192k = audio.nSampleRate == 192000;
    // LPCM of 24 bits, 96 kHz and 6 channels gives 0x14, 0x20 and 2 << 6 | 5 << 2 = 0x94. Bits 2
    // and 3 of the second byte are left for the language type.
    FieldWriter(bytes)
        .U8(coding.mode << 2)
        .U8(is192k << 6 | is96k << 5)
        .U8(coding.quantisation << 6 | (moreChannels & 15) << 2);
  }
  return bytes;
}

std::optional<uint32_t> ChooseAudio(const MpegFileInfo& info, uint8_t select, DiscMode mode) {
  const auto isUsable = [&](uint32_t index) {
    const MpegAudioInfo& audio = info.audio[index];
    return (audio.nFlags & ZFIT_DVD_ANY) &&
           (mode != DiscMode::kDvd || IsDvdVideoAudio(audio.nType));
  };
  // A stream chosen by index is taken or refused; no other stream stands in for it. Without an
  // index the first usable stream wins.
  if (select & ZDVD_AUDIO_BY_INDEX) {
    const uint32_t index = select & ZDVD_AUDIO_INDEX_MASK;
    return isUsable(index) ? std::optional(index) : std::nullopt;
  }
  for (uint32_t index = 0; index < std::min(info.nNumAudio, ZMPEG_MAX_AUDIO); ++index) {
    if (isUsable(index)) return index;
  }
  return std::nullopt;
}

// These two overloads let AssignSlots treat audio and sub-picture entries alike.
bool IsInUse(const AudioEntry& entry) { return entry.IsPresent(); }
bool IsInUse(const SubpictureAttr& entry) { return entry.present; }

/// Gives each of a title's streams a slot among the domain's: first those that insist on a number,
/// then the others, each in the first slot that suits it.
template <size_t kSlots, class Entry>
bool AssignSlots(std::vector<Entry>& domain, std::vector<Entry>& title) {
  // Marks the slots that this title has claimed. Two streams of one title may not share a slot,
  // even when they are described alike, while streams of different titles may. The index is not
  // range-checked, so a number that an entry brings along must be below kSlots.
  std::bitset<kSlots> taken;
  const auto claim = [&](Entry& entry, uint8_t slot) {
    if (taken[slot]) return false;
    // The entries added here are free, so the Merge that follows takes the stream as it is.
    if (domain.size() <= slot) domain.resize(slot + 1U);
    if (!domain[slot].Merge(entry)) return false;
    taken[slot] = true;
    entry.number = slot;
    return true;
  };
  // Fixed numbers go first, as a stream without one could otherwise occupy the slot that a later
  // stream insists on. A fixed number that is taken or holds a different stream fails the whole
  // title.
  for (Entry& entry : title) {
    if (IsInUse(entry) && entry.number && !claim(entry, *entry.number)) return false;
  }
  for (Entry& entry : title) {
    // A successful claim sets the number and so ends the loop, which is why its result is not
    // looked at. If slot 0 holds an English stream and this one is French, slot 0 refuses it and
    // slot 1 is tried next.
    for (uint8_t slot = 0; IsInUse(entry) && !entry.number; ++slot) {
      if (slot == kSlots) return false;
      claim(entry, slot);
    }
  }
  return true;
}

}  // namespace

bool AudioEntry::IsMultichannelLpcm() const {
  // Reads the channel field of the HD DVD layout: 0x94 gives 5 + 1 = 6 channels. In a DVD-Video
  // entry this byte is zero, which gives 1 channel and so false.
  const int channels = (attr[2] >> 2 & 15) + 1;
  return IsLpcm(type) && channels > 2;
}

HRESULT AudioEntry::Set(const MpegFileInfo& info, const AudioSourceDesc& desc, bool sameSource,
                        uint8_t streamIndex, DiscMode mode) {
  const std::optional<uint32_t> chosen = ChooseAudio(info, desc.nStreamSelect, mode);
  if (!chosen) return ORV_E_AUDIO_UNUSABLE;
  // Both checks come before the assignment below, so a refused call leaves the entry as it was.
  if (desc.number > kMaxAudioStreams) return E_INVALIDARG;

  const MpegAudioInfo& audio = info.audio[*chosen];
  *this = {.type = audio.nType,
           .attr = StreamAttributes(audio, mode),
           .index = streamIndex,
           .selector = static_cast<uint8_t>(ZSELECT_AUDIO_0 + *chosen),
           .firstPts = sameSource ? audio.nFirstPts : ZPTS_NONE,
           .bitRate = audio.nBitRate,
           .repeatCount = desc.repeat == ZDVD_REPEAT_FOREVER ? kEndlessRepeats : desc.repeat,
           .startOffsetTicks = desc.startOffsetTicks,
           .gapBaseTicks = desc.gapBaseTicks};
  // The assignment above has reset every field it does not name, so the number and the host's
  // attributes must follow it. A host number of 1 becomes 0 here, and 0 leaves the number empty.
  if (desc.number > 0) number = desc.number - 1;
  SetHostAttributes(desc, mode);
  return S_OK;
}

void AudioEntry::SetHostAttributes(const AudioSourceDesc& desc, DiscMode mode) {
  language = desc.language;
  codeExtension = desc.codeExtension;
  applicationInfo = desc.applicationInfo;
  // The two-bit type lands in bits 2 and 3: flags of 0x40 give type 1 and the value 4. The bits
  // are only ever added to `attr`, so a second call on the same entry would mix two types.
  const int languageType = LanguageTypeOf(desc.nStreamSelect) << 2;
  if (mode == DiscMode::kHdDvd) {
    attr[1] |= languageType;
  } else {
    const bool multichannel = desc.nStreamSelect & ZDVD_AUDIO_MULTICHANNEL;
    attr[0] |= multichannel << 4 | languageType | (desc.applicationMode & 3);
  }
}

bool AudioEntry::Merge(const AudioEntry& other) {
  // After the copy the comparison below holds by itself. Number, source, bit rate and timing are
  // not compared, since they may differ between titles that share a domain stream.
  if (!IsPresent()) *this = other;
  return attr == other.attr && language == other.language && codeExtension == other.codeExtension &&
         applicationInfo == other.applicationInfo;
}

bool SubpictureAttr::Merge(const SubpictureAttr& other) {
  if (!present) *this = other;
  return attr == other.attr && language == other.language && codeExtension == other.codeExtension;
}

bool VobAttributeBlock::MergeStreams(VobAttributeBlock& title) {
  if (!title.valid) return true;
  // AssignSlots changes both lists as it goes, even when it fails in the end. Working on copies
  // and moving them back on success keeps both blocks unchanged on false.
  VobAttributeBlock merged = *this;
  VobAttributeBlock numbered = title;
  if (!merged.MergeVideo(title) || !AssignSlots<kMaxAudioStreams>(merged.audio, numbered.audio) ||
      !AssignSlots<kMaxSubpictureStreams>(merged.subpictures, numbered.subpictures)) {
    return false;
  }
  *this = std::move(merged);
  title = std::move(numbered);
  return true;
}

std::array<uint8_t, 8> VobAttributeBlock::WriteAudioAttr(const AudioEntry& entry) const {
  std::array<uint8_t, 8> bytes = {};
  if (!entry.IsPresent()) return bytes;
  FieldWriter out(bytes);
  // Both layouts fill the eight bytes: 4 + 2 + 1 + 1 for HD DVD and 2 + 2 + 2 + 2 for DVD-Video,
  // where the code extension and the application info each follow a zero byte.
  if (IsHdDvd()) {
    out.Bytes(entry.attr).Be16(entry.language).U8(entry.codeExtension);
    out.U8(IsLpcm(entry.type) ? entry.applicationInfo : kNoApplicationInfo);
  } else {
    out.Bytes(std::span(entry.attr).first(2)).Be16(entry.language).Be16(entry.codeExtension);
    out.Be16(entry.applicationInfo);
  }
  return bytes;
}

std::array<uint8_t, 6> VobAttributeBlock::WriteSubpictureAttr(const SubpictureAttr& entry) const {
  std::array<uint8_t, 6> bytes = {};
  FieldWriter(bytes)
      .Bytes(entry.attr)
      .Be16(entry.language)
      .Skip(IsHdDvd() ? 0 : 1)
      .U8(entry.codeExtension);
  return bytes;
}

}  // namespace orvalt
