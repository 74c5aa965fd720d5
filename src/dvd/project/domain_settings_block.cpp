/*
 * Builds the stream settings of a domain from the host's record and later combines them with what
 * the VOBs show. Set validates and converts the record, ApplyDisplay settles the display mode, and
 * MergeVobAttributes lets the VOBs' values replace the host's, apart from a few that are kept.
 * ApplyDisplay must come before the merge, because it may change the VOB attributes that the merge
 * copies.
 */
#include "dvd/project/domain_settings_block.h"

#include <utility>

#include "dvd/project/host_records.h"
#include "engine/com/result.h"

namespace orvalt {
namespace {

template <size_t kBytes>
void OrInto(std::array<uint8_t, kBytes>& bytes, const std::array<uint8_t, kBytes>& more) {
  for (size_t i = 0; i < kBytes; ++i) bytes[i] |= more[i];
}

/// Each of the VOBs' entries takes the place of the host's, but for what only the host knows.
template <class Entry>
void MergeEntries(std::vector<Entry>& entries, const std::vector<Entry>& fromVobs) {
  // Makes room for streams that the host did not describe. Host entries beyond those of the VOBs
  // stay untouched: 3 from the host and 2 from the VOBs leave the third as it was.
  if (entries.size() < fromVobs.size()) entries.resize(fromVobs.size());
  for (size_t i = 0; i < fromVobs.size(); ++i) {
    const Entry host = std::exchange(entries[i], fromVobs[i]);
    // The attribute bits of both sides are combined, so a bit set by the host survives even where
    // the VOBs have 0.
    OrInto(entries[i].attr, host.attr);
    entries[i].language = host.language;
    entries[i].codeExtension = host.codeExtension;
    // Compiled for audio alone, as the field is merged only for that type of entry.
    if constexpr (std::is_same_v<Entry, AudioEntry>) {
      entries[i].applicationInfo = host.applicationInfo;
    }
  }
}

}  // namespace

// The checks come first and the result is built in a separate block, so a rejected record leaves
// the current settings unchanged.
HRESULT DomainSettingsBlock::Set(const ZDVDEX_DOMAIN_ATTR& record, DiscMode discMode) {
  if (record.nNumAudioStreams > kMaxAudioStreams) return ORV_E_AUDIO_COUNT;
  if (record.nNumSubPicStreams > kMaxSubpictureStreams) return ORV_E_SUBPICTURE_COUNT;
  // Downmixes count for HD DVD only; in the other mode their number is not even checked.
  const bool hasDownmixes = discMode == DiscMode::kHdDvd && record.pDownmixes;
  if (!IsReadableArray(record.pAudioAttrs, record.nNumAudioStreams) ||
      !IsReadableArray(record.pSubPicAttrs, record.nNumSubPicStreams) ||
      (hasDownmixes && record.nNumDownmixes > kMaxDownmixes)) {
    return E_INVALIDARG;
  }

  DomainSettingsBlock block;
  block.mode = discMode;
  block.category = record.nCategory;
  // A record without downmixes keeps those set earlier, while the other settings start afresh.
  block.downmixes = hasDownmixes && record.nNumDownmixes > 0
                        ? CopyArray(record.pDownmixes, record.nNumDownmixes)
                        : downmixes;
  block.forceWide = record.nDisplay & ZDVD_DISPLAY_FORCE_WIDE;
  block.video = {.display = DisplayModeOf(record.nDisplay), .hostFlags = record.nVideoFlags};
  for (size_t i = 0; i < record.nNumAudioStreams; ++i) {
    const ZDVDEX_AUDIO_ATTR& stream = record.pAudioAttrs[i];
    block.audio.emplace_back().SetHostAttributes({.language = stream.nLanguage,
                                                  .codeExtension = stream.nCodeExtension,
                                                  .nStreamSelect = stream.nFlags,
                                                  .applicationInfo = stream.nApplicationInfo,
                                                  .applicationMode = stream.nApplicationMode},
                                                 discMode);
    // The limit on the stream count, checked at the top, keeps i within this fixed array.
    if (!block.IsHdDvd() && stream.pMultichannel) block.multichannel[i] = *stream.pMultichannel;
  }
  for (const auto& stream : std::span(record.pSubPicAttrs, record.nNumSubPicStreams)) {
    block.subpictures.push_back({.attr = {LanguageTypeOf(stream.nFlags)},
                                 .language = stream.nLanguage,
                                 .codeExtension = stream.nCodeExtension});
  }
  *this = std::move(block);
  return S_OK;
}

// Outside forceWide, the host's mode stays only if the video allows both and the host wants
// pan-scan. Both with letterbox gives both; letterbox with pan-scan gives letterbox.
void DomainSettingsBlock::ApplyDisplay(VobAttributeBlock& vobs) {
  mode = vobs.mode;
  if (forceWide) {
    // Written to the VOBs' attributes, not to these settings; the flag arrives here with the
    // merge.
    vobs.video.wide = true;
  } else if (vobs.video.display != DisplayMode::kBoth || video.display != DisplayMode::kPanScan) {
    // The video decides; a host can only narrow the two modes that it allows down to pan-scan.
    video.display = vobs.video.display;
  }
}

void DomainSettingsBlock::MergeVobAttributes(const VobAttributeBlock& vobs) {
  valid = vobs.valid;
  videoKind = vobs.videoKind;
  // The VOBs' video attributes replace the host's as a whole, so the settled display mode and the
  // host's flags have to be put back afterwards.
  const VideoAttribute host = std::exchange(video, vobs.video);
  video.display = host.display;
  video.hostFlags = host.hostFlags;
  standard = vobs.standard;
  frame = vobs.frame;
  MergeEntries(audio, vobs.audio);
  MergeEntries(subpictures, vobs.subpictures);
}

}  // namespace orvalt
