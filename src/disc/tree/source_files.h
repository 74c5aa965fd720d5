// What a build must make sure of about the files that a tree is read from.
#pragma once

#include "disc/tree/disc_directory.h"
#include "engine/io/file_handle.h"

namespace orvalt {

/// Opens the source of `file`, or only looks at an empty one. A source whose size has changed since
/// it was added no longer fits its sectors: ORV_E_INCONSISTENT.
[[nodiscard]] HRESULT OpenSource(const CDiscEntry& file, CSeqReadFile& source);

/// ORV_E_CREATE when writing to one of `outputs` would destroy the source of a file in the tree;
/// the log line names the host's `operation`.
[[nodiscard]] HRESULT RefuseSourcesAsOutputs(CDiscDirectory& root,
                                             std::span<const OwnedPath> outputs,
                                             const char* operation);

}  // namespace orvalt
