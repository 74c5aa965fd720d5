// Describes a source in an MpegFileInfo. A source that cannot be opened or read, or holds nothing
// recognisable, gives S_OK and leaves the record zeroed: the caller judges that by its flags. Only
// a lack of memory, and a `reserved` other than 0, are failures.
#pragma once

#include "orvalt/mpeg_info.h"

namespace orvalt {

/// Reads `stream` when there is one, else the file. `info` must come zeroed. Without `allAudio`
/// only the first audio record is filled.
[[nodiscard]] HRESULT AnalyseMpegFile(const char* name, IByteStream* stream, uint32_t reserved,
                                      bool allAudio, MpegFileInfo* info);

/// Both zero the record and describe all audio streams.
[[nodiscard]] HRESULT AnalyseMpegFileByName(const char* name, MpegFileInfo* info);
[[nodiscard]] HRESULT AnalyseMpegFileByStream(IByteStream* stream, MpegFileInfo* info);

}  // namespace orvalt
