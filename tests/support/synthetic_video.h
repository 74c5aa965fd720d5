// Video streams with true headers and filler in place of picture data, small enough to reason
// about byte by byte.
#pragma once

#include <string>

#include "support/files.h"

namespace orvalt::test {

inline constexpr size_t kSyntheticSequenceHeaderBytes = 22;  // with its extension

/// NTSC MPEG-2 video, a letter for each element in stream order: S a sequence header, G a GOP
/// header, E the end code, and I, P or B a picture of `pictureBytes`. After a picture, + repeats
/// its first field and / makes it a field picture.
Bytes Mpeg2Stream(const std::string& elements, size_t pictureBytes = 3000);

/// Progressive VC-1 video of 720 x 480 at 29.97 Hz: S a sequence header, G an entry point, and I, P
/// or B a frame.
Bytes Vc1Stream(const std::string& elements, size_t pictureBytes = 3000);

std::string Repeat(const std::string& text, int count);

}  // namespace orvalt::test
