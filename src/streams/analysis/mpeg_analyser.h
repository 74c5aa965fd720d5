// Describes a source in an MpegFileInfo. A source that cannot be opened, is empty or holds nothing
// recognisable gives S_OK and leaves the record zeroed: the caller judges that by its flags.
#pragma once

#include <string>

#include "orvalt/mpeg_info.h"

namespace orvalt {

/// Reads `stream` when there is one, else the file. `info` must come zeroed. Without `allAudio`
/// only the first audio record is filled. A failed read also leaves the record zeroed; only a lack
/// of memory and a `reserved` other than 0 are failures.
[[nodiscard]] HRESULT AnalyseMpegFile(const char* name, IByteStream* stream, uint32_t reserved,
                                      bool allAudio, MpegFileInfo* info);

/// For builds: both zero the record, describe all audio streams and return a failed read, so that
/// no title is built without a stream that could not be read.
[[nodiscard]] HRESULT AnalyseMpegFileByName(const char* name, MpegFileInfo* info);
[[nodiscard]] HRESULT AnalyseMpegFileByStream(IByteStream* stream, MpegFileInfo* info);

/// For the log, when the video flags of a source hold none of `wanted`: the rule that its video
/// fails. The source is read again, so call it only on the way to a refusal.
std::string UnfitVideoReason(const char* name, IByteStream* stream, uint32_t wanted);

}  // namespace orvalt
