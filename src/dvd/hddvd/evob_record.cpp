/*
 * Builds the description of one EVOB for the disc's tables from the host's record and the analysis
 * of its sources. Set checks the name, lets CEvobData analyse the record and refuses an EVOB with
 * nothing to multiplex; then it derives the attributes. Coded stream attributes come from the
 * analysed data, while flags, keys, downmixes and palettes come from the record. The folder
 * decides which content bits apply and whether subpictures are described.
 */
#include "dvd/hddvd/evob_record.h"

#include "dvd/ifo/vti_writer.h"
#include "dvd/project/host_records.h"
#include "engine/io/path.h"
#include "platform/text.h"

namespace orvalt {
namespace {

// Bits of EVOB_TY in the VTI.
constexpr uint16_t kHasAdvancedStream = 0x1000;
constexpr uint16_t kHasSubVideo = 0x0400;
constexpr uint16_t kHasSubAudio = 0x0100;

// Its bits in the time map of an object.
constexpr uint16_t kSubstituteAudio = 0x0001;
constexpr uint16_t kObjectSubVideo = 0x0002;
constexpr uint16_t kObjectSubAudio = 0x0004;
constexpr uint16_t kSubstituteVideo = 0x0008;

/// The disc is made for any system, so the separators and device names of all are refused.
bool IsPlainFileName(std::string_view name) {
  // FileName adds ".EVO", so the base name must leave four bytes of the limit free.
  constexpr size_t kMaxBytes = kMaxEvobFileNameBytes - std::string_view(".EVO").size();
  return !name.empty() && name.size() <= kMaxBytes && name != "." && name != ".." &&
         platform::Widen(name).find_first_of(ORVALT_WIDE("/\\:")) == WideString::npos &&
         !IsDeviceName(name);
}

// An entry can stand in the list without being present, so the length of the list would not answer
// this.
bool HasAudio(const VobDesc& part) {
  return std::ranges::any_of(part.audio, &AudioEntry::IsPresent);
}

// In the titles folder an EVOB needs main video or must continue all streams; audio alone is
// enough only for an object.
bool HasSomethingToMux(const CEvobData& evob, EvobFolder folder) {
  if (evob.HasVideo()) return true;
  if (folder == EvobFolder::kTitles) return evob.continuing == Continuing::kAllStreams;
  return evob.secondary.HasVideo() || HasAudio(evob) || HasAudio(evob.secondary);
}

// Title bits are independent: sub video, sub audio and an advanced file give 0x0400 | 0x0100 |
// 0x1000 = 0x1500. For an object the first match decides: sub video with sub audio gives 0x0006,
// and without sub video, main audio with main video gives 0x0009. The audio lists in `streams`
// must be filled before the call.
uint16_t ContentsOf(const ZDVDEX_EVOB& record, const EvobAttributes& streams, EvobFolder folder) {
  const bool subAudio = !streams.subAudio.empty();
  if (folder == EvobFolder::kTitles) {
    return (record.pSubVideo ? kHasSubVideo : 0) | (subAudio ? kHasSubAudio : 0) |
           (record.nNumAdvFiles > 0 ? kHasAdvancedStream : 0);
  }
  if (record.pSubVideo) return kObjectSubVideo | (subAudio ? kObjectSubAudio : 0);
  if (!streams.mainAudio.empty()) return kSubstituteAudio | (record.pVideo ? kSubstituteVideo : 0);
  return subAudio ? kObjectSubAudio : 0;
}

/// Advanced content has no display mode: the playlist lays out the picture.
EvobAttributes::StreamAttribute VideoAttributeOf(const CVobData& part, uint8_t hostFlags) {
  if (!part.HasVideo()) return {};
  // Works on a copy, so the analysed part keeps its own flags and display mode.
  VideoAttribute video = part.video;
  video.hostFlags = hostFlags;
  video.display = DisplayMode::kBoth;
  return video.Encode(DiscMode::kHdDvd);
}

void DescribeSubVideo(EvobAttributes& attributes, const ZDVDEX_EVOB_SUBVIDEO& record,
                      const CVobData& part) {
  attributes.subVideo = VideoAttributeOf(part, record.nVideoFlags);
  if (!(record.nKeyFlags & ZDVDEX_SUBVIDEO_LUMA_KEY)) return;
  constexpr uint8_t kLumaKeyed = 0x02;
  // The bit is set in the encoded bytes, so this must follow VideoAttributeOf, whose result
  // replaces them all.
  attributes.subVideo[2] |= kLumaKeyed;
  attributes.lumaKeyStart = ReadColour(record.lumaKeyStart, record.nColorFlags).y;
  attributes.lumaKeyEnd = ReadColour(record.lumaKeyEnd, record.nColorFlags).y;
}

/// One for each record, also where a continuing EVOB has analysed no source.
std::vector<EvobAttributes::StreamAttribute> AudioAttributesOf(const CVobData& part, size_t count) {
  std::vector<EvobAttributes::StreamAttribute> attributes(count);
  for (size_t i = 0; i < std::min(count, part.audio.size()); ++i) {
    attributes[i] = part.audio[i].attr;
  }
  return attributes;
}

// The low two bits of nCoding decide first. nSelect counts only when they name neither HD coding,
// and there 2-bit wins if both bits are set.
uint8_t CodingOf(const ZDVDEX_SUBPIC_STREAM& source) {
  constexpr uint8_t kHd2Bit = 1;
  constexpr uint8_t kHd8Bit = 4;
  const int coding = source.nCoding & 3;
  if (coding == ZDVDEX_SUBPIC_CODING_HD_2BIT) return kHd2Bit;
  if (coding == ZDVDEX_SUBPIC_CODING_HD_8BIT) return kHd8Bit;
  if (source.nSelect & ZDVDEX_SUBPIC_HD_2BIT) return kHd2Bit;
  return source.nSelect & ZDVDEX_SUBPIC_HD_8BIT ? kHd8Bit : 0;
}

HRESULT DescribeSubpictures(EvobAttributes& attributes, const ZDVDEX_EVOB& record) {
  const auto sources = HostList(record.pSubPicStreams, record.nNumSubPicStreams);
  for (const ZDVDEX_EVOB_SUBPIC& subpicture : HostList(record.pSubPics, record.nNumSubPics)) {
    const ZDVD_DECODE_STREAMS& streams = subpicture.streams;
    uint8_t coding = 0;  // that of the first display that has a stream, which comes last here
    // With wide 2, pan-scan 5 and no other stream, source 5 is looked up first and source 2 last,
    // so the coding of source 2 stays.
    for (const uint8_t number :
         {streams.nPanScan, streams.nLetterbox, streams.nWide, streams.nStandard}) {
      if (number == ZDVD_NO_STREAM) continue;
      if (number >= sources.size()) return E_INVALIDARG;
      coding = CodingOf(sources[number]);
    }
    attributes.subpictures.push_back({coding, streams});
  }
  // Without subpicture streams both palettes stay empty. The size of sdPalette bounds the loop for
  // both, so hdPalette must have at least as many entries.
  for (size_t i = 0; record.nNumSubPicStreams > 0 && i < std::size(record.sdPalette); ++i) {
    attributes.sdPalette.push_back(ReadColour(record.sdPalette[i], record.nColorFlags));
    attributes.hdPalette.push_back(ReadColour(record.hdPalette[i], record.nColorFlags));
  }
  return S_OK;
}

}  // namespace

HRESULT EvobRecord::Set(const ZDVDEX_EVOB& description, const char* baseName, EvobFolder folder) {
  // The null test comes first because a string_view cannot be made from a null pointer.
  if (!baseName || !IsPlainFileName(baseName)) return E_INVALIDARG;
  name = baseName;
  RETURN_IF_FAILED(data.SetFromEvobDesc(description));
  if (!HasSomethingToMux(data, folder)) return E_INVALIDARG;

  const auto mainAudio = HostList(description.pAudios, description.nNumAudios);
  const auto subAudio = HostList(description.pSubAudios, description.nNumSubAudios);
  if (description.pVideo) {
    attributes.mainVideo = VideoAttributeOf(data, description.pVideo->nVideoFlags);
  }
  if (description.pSubVideo) DescribeSubVideo(attributes, *description.pSubVideo, data.secondary);
  attributes.mainAudio = AudioAttributesOf(data, mainAudio.size());
  for (const ZDVDEX_EVOB_AUDIO& stream : mainAudio) attributes.downmixes.push_back(stream.downmix);
  attributes.subAudio = AudioAttributesOf(data.secondary, subAudio.size());
  attributes.contents = ContentsOf(description, attributes, folder);
  return folder == EvobFolder::kTitles ? DescribeSubpictures(attributes, description) : S_OK;
}

}  // namespace orvalt
