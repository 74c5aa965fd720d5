// The library's start-up and its four entry points.

#include "engine/io/path.h"
#include "engine/loader/com_server_loader.h"
#include "engine/log/auth_log.h"
#include "module/object_map.h"
#include "module/registration.h"

namespace orvalt {
namespace {

/// Runs the start-up when the library is loaded, after the engine's globals are built. Shutting
/// down needs no step of its own: the globals' destructors close the log and free what they hold.
class COrvaltApp {
 public:
  // Nothing may fail the load; the engine works without its log and its parser library.
  COrvaltApp() { static_cast<void>(Guard(InitInstance)); }

 private:
  static HRESULT InitInstance() {
    g_authLog.SetPath("AuthLog.txt");
    return g_parserLib.SetFolder(FolderOf(platform::GetEnginePath()));
  }
};

const COrvaltApp theApp;

}  // namespace
}  // namespace orvalt

extern "C" {

HRESULT ORVALT_CALL DllCanUnloadNow() { return orvalt::ModuleLock::IsHeld() ? S_FALSE : S_OK; }

HRESULT ORVALT_CALL DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  for (const orvalt::ObjectEntry& entry : orvalt::ObjectMap()) {
    if (entry.clsid == clsid) return entry.factory()->QueryInterface(iid, out);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ORVALT_CALL DllRegisterServer() { return orvalt::Guard(orvalt::RegisterServer); }

HRESULT ORVALT_CALL DllUnregisterServer() { return orvalt::Guard(orvalt::UnregisterServer); }

}  // extern "C"
