#pragma once

#include "engine/com/result.h"
#include "menu/subpicture/subpic_format.h"
#include "orvalt/subpicture.h"

namespace orvalt {

/// A sub-picture stream of one bitmap, read from a BMP or PNG file each time that it is asked for.
/// With `useImagePalette`, a PNG's palette takes the place of that of `info`.
[[nodiscard]] HRESULT CreateSingleSubPicStream(const SubpicFormat& format, const char* path,
                                               const SubPicInfo& info, bool useImagePalette,
                                               ISubPicStream** out);

}  // namespace orvalt
