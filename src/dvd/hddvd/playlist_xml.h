#pragma once

#include <string>

#include "orvalt/hd_playlist.h"

namespace orvalt {

/// Writes a playlist as the host gives it, without comparing it with the disc. A value that cannot
/// be spelt gives E_INVALIDARG before the file is touched; a failed write leaves no file.
[[nodiscard]] HRESULT WritePlaylist(const ZDVDEX_PLAYLIST& playlist, const std::string& path);

}  // namespace orvalt
