// The tables in the fixed sectors of a Video CD and a Super Video CD, but for the PSD and its LOT.
#pragma once

#include "disc/vcd/psd.h"

namespace orvalt {

/// SEARCH.DAT has a place of this size kept for it.
inline constexpr uint32_t kMaxSearchSectors = 14;

/// INFO: the kind of disc, the standard of each track and the content of each segment item.
std::vector<uint8_t> BuildInfo(const VcdFormat& format, const DiscContents& disc, const Psd& psd);

/// ENTRIES: the address of each entry, up to the 500 that fit.
std::vector<uint8_t> BuildEntries(const VcdFormat& format, const char* identifier,
                                  std::span<const WrittenTrack> tracks);

/// TRACKS.SVD: the playing time and content of each track.
std::vector<uint8_t> BuildTracks(std::span<const WrittenTrack> tracks);

/// SEARCH.DAT: an entry point for each half second. ORV_E_PSD_TOO_LARGE when it does not fit.
[[nodiscard]] HRESULT BuildSearch(std::span<const WrittenTrack> tracks,
                                  std::vector<uint8_t>* bytes);

}  // namespace orvalt
