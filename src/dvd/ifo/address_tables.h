#pragma once

#include "dvd/ifo/table_buffers.h"
#include "mux/vob/vob_file.h"

namespace orvalt {

/// C_ADT and VOBU_ADMAP of a domain's finished VOB file.
[[nodiscard]] HRESULT WriteAddressTables(const CVobFile& file, AddressTableBuffers& out);

}  // namespace orvalt
