#pragma once

#include "dvd/project/vob_attribute_block.h"

namespace orvalt {

/// What the host says about the streams of a domain. The project check merges in what the VOBs
/// show, after which these are the attributes for the IFO file.
struct DomainSettingsBlock : VobAttributeBlock {
  static constexpr size_t kMaxDownmixes = 16;

  DomainSettingsBlock() { video.display = DisplayMode::kLetterbox; }

  [[nodiscard]] HRESULT Set(const ZDVDEX_DOMAIN_ATTR& record, DiscMode discMode);
  /// Settles between the host's wish and the domain's video how a 4:3 screen shows it.
  void ApplyDisplay(VobAttributeBlock& vobs);
  void MergeVobAttributes(const VobAttributeBlock& vobs);

  std::array<ZDVDEX_MULTICHANNEL_ATTR, kMaxAudioStreams> multichannel = {};  // DVD-Video
  std::vector<ZDVDEX_DOWNMIX> downmixes;                                     // HD DVD
  uint8_t category = 0;
  bool forceWide = false;
  uint32_t maxAngleRun = 0;  // set by the project check
};

}  // namespace orvalt
