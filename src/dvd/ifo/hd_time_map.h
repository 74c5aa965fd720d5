// An HD DVD time map gives the size and duration of each VOBU of an EVOB, for seeking by time.
// A number that does not fit its field gives ORV_E_INCONSISTENT.
#pragma once

#include "dvd/ifo/evob_attributes.h"
#include "mux/vob/vob_file.h"

namespace orvalt {

enum class HdContent { kStandard = 1, kAdvanced = 2 };

/// Writes "<name>.MAP" and its backup into the HVDVD_TS folder of `root`. `vobs` are records of
/// `file`: one EVOB, or the angles of a block, which the VTI numbers from `firstEvobNumber` on.
[[nodiscard]] HRESULT WriteHdDvdTmap(const FolderPath& root, std::string_view name,
                                     const CVobFile& file, std::span<const VobRecord> vobs,
                                     size_t firstEvobNumber, HdContent content);

/// Writes "<name>.MAP" for the one EVOB in `file` into the ADV_OBJ folder of `root`. No VTI lists
/// such an EVOB, so its map names the file and carries the attributes.
[[nodiscard]] HRESULT WriteAdvObjTmap(const FolderPath& root, const std::string& name,
                                      const CVobFile& file, const EvobAttributeRecord& attributes,
                                      bool hasVideo);

}  // namespace orvalt
