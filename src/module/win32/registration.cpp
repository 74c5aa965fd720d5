/*
 * Writes and deletes the registry keys through which COM finds the classes and the type library.
 * Both directions walk the object map first and turn to the type library last. The first failure
 * ends the run, and the changes made before it stay in place.
 */
#include "module/registration.h"

#include <oleauto.h>
#include <olectl.h>
#include <shlwapi.h>

#include <array>

#include "module/object_map.h"
#include "orvalt/classes.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/win32/registry.h"

namespace orvalt {
namespace {

using platform::CRegKeyLite;
using platform::GuidText;

/// The three keys of a class under HKEY_CLASSES_ROOT.
struct ClassKeys {
  // ZdvdVideo, for one, gets "Orvalt2.ZdvdVideo" and "Orvalt2.ZdvdVideo.1".
  explicit ClassKeys(const ObjectEntry& entry)
      : progId(std::string(entry.progIdPrefix) + '.' + entry.name),
        versionedProgId(progId + ".1"),
        clsid("CLSID\\" + GuidText(entry.clsid)) {}

  // Must stay declared before `versionedProgId`, which is initialised from it.
  std::string progId;
  std::string versionedProgId;
  std::string clsid;
};

bool SetValue(const std::string& subKey, const std::string& text, const char* name = nullptr) {
  CRegKeyLite key;
  return key.Create(HKEY_CLASSES_ROOT, subKey) && key.SetValue(name, text);
}

bool KeyExists(const std::string& subKey) {
  return CRegKeyLite().Open(HKEY_CLASSES_ROOT, subKey, KEY_READ);
}

bool DeleteKey(const std::string& subKey) {
  // An absent key counts as deleted, so a first registration and a repeated removal both succeed.
  // SHDeleteKeyA takes the subkeys along.
  return !KeyExists(subKey) || SHDeleteKeyA(HKEY_CLASSES_ROOT, subKey.c_str()) == ERROR_SUCCESS;
}

bool RegisterClassKeys(const ObjectEntry& entry, const std::string& modulePath) {
  const ClassKeys keys(entry);
  const std::string title = std::string(entry.name) + " Class";
  const std::string clsid = GuidText(entry.clsid);
  const std::string server = keys.clsid + "\\InprocServer32";
  // The chain stops at the first failure. The CLSID key is deleted before it is written, so that
  // no subkey of an earlier registration, such as "Programmable", survives.
  return SetValue(keys.versionedProgId, title) &&
         SetValue(keys.versionedProgId + "\\CLSID", clsid) && SetValue(keys.progId, title) &&
         SetValue(keys.progId + "\\CLSID", clsid) &&
         SetValue(keys.progId + "\\CurVer", keys.versionedProgId) && DeleteKey(keys.clsid) &&
         SetValue(keys.clsid, title) && SetValue(keys.clsid + "\\ProgID", keys.versionedProgId) &&
         SetValue(keys.clsid + "\\VersionIndependentProgID", keys.progId) &&
         (!entry.programmable ||
          CRegKeyLite().Create(HKEY_CLASSES_ROOT, keys.clsid + "\\Programmable")) &&
         SetValue(server, modulePath) && SetValue(server, "Both", "ThreadingModel") &&
         SetValue(keys.clsid + "\\TypeLib", GuidText(LIBID_ORVALTLib));
}

}  // namespace

HRESULT RegisterServer() {
  const std::string modulePath = platform::GetEnginePath();
  if (modulePath.empty()) return E_FAIL;
  for (const ObjectEntry& entry : ObjectMap()) {
    if (!RegisterClassKeys(entry, modulePath)) return SELFREG_E_CLASS;
  }
  WideString widePath = platform::Widen(modulePath);
  ComPtr<ITypeLib> library;
  // REGKIND_NONE only loads the library; the call below registers it.
  RETURN_IF_FAILED(LoadTypeLibEx(widePath.c_str(), REGKIND_NONE, library.Put()));
  return RegisterTypeLib(library.Get(), widePath.data(), nullptr);
}

HRESULT UnregisterServer() {
  for (const ObjectEntry& entry : ObjectMap()) {
    const ClassKeys keys(entry);
    if (!DeleteKey(keys.versionedProgId) || !DeleteKey(keys.progId) || !DeleteKey(keys.clsid)) {
      return SELFREG_E_CLASS;
    }
  }
  // Unregistering a type library that is not registered would return an error, so its absence is
  // success here.
  if (!KeyExists("TypeLib\\" + GuidText(LIBID_ORVALTLib))) return S_OK;
  return UnRegisterTypeLib(LIBID_ORVALTLib, 1, 0, LOCALE_NEUTRAL, SYS_WIN32);
}

}  // namespace orvalt
