#include "module/registration.h"

namespace orvalt {

// There is no registry: a host links or loads the library and calls DllGetClassObject.
HRESULT RegisterServer() { return E_NOTIMPL; }
HRESULT UnregisterServer() { return E_NOTIMPL; }

}  // namespace orvalt
