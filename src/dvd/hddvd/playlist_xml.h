#pragma once

#include <string>

#include "orvalt/hd_playlist.h"

namespace orvalt {

/// Writes a playlist as the host gives it, without comparing it with the disc. A value that cannot
/// be spelt gives E_INVALIDARG and leaves the file as far as it had come.
[[nodiscard]] HRESULT WritePlaylist(const ZDVDEX_PLAYLIST& playlist, const std::string& path);

}  // namespace orvalt
