// Takes the files of a finished DVD-Video, DVD-Audio or HD DVD folder into a tree, in the order
// that the sector addresses inside them assume.
#pragma once

#include "disc/tree/disc_directory.h"

namespace orvalt {

/// Of VIDEO_TS, and of AUDIO_TS.
inline constexpr int kMaxScannedTitleSets = 99;

/// The two ways to name the standard-content files of an HD DVD.
enum class HdNaming {
  kNumberFirst,  // HV001I01.IFO
  kLetterFirst,  // HVI00101.IFO
};

/// `folders` is a ZDVD_SCAN value without ZDVD_SCAN_HVI_NAMES.
[[nodiscard]] HRESULT ScanDiscFolder(CDiscDirectory& root, const OwnedPath& folder,
                                     uint32_t folders, HdNaming naming);

/// The VIDEO_TS, AUDIO_TS or HVDVD_TS that was last scanned; null when there is none, only an
/// empty stand-in, or the host has removed it.
CDiscDirectory* FindScannedFolder(const CDiscDirectory& root, FixedPlace place);

}  // namespace orvalt
