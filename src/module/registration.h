// Tells the system about the classes of the object map and the type library.
#pragma once

#include "orvalt/base.h"

namespace orvalt {

[[nodiscard]] HRESULT RegisterServer();
[[nodiscard]] HRESULT UnregisterServer();

}  // namespace orvalt
