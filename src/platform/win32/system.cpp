/*
 * Answers the engine's questions about its surroundings: the Windows version, its own module's
 * path and file version, the server registered for a COM class, and exports of libraries loaded at
 * run time. The version lookup starts from the module path, and the server lookup goes through
 * CRegKeyLite and GuidText. Failed lookups give an empty or default result instead of an error
 * code.
 */
#include "platform/system.h"

#include <utility>
#include <vector>

#include "platform/win32/registry.h"
#include "platform/win32/rules.h"

/// The linker puts this at the start of the module, which makes its address the module's handle.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace orvalt::platform {

SystemVersion GetSystemVersion() {
  SystemVersion version;
  OSVERSIONINFOA info = {};
  // GetVersionExA tells the structure's variant by this size and fails when it is not set.
  info.dwOSVersionInfoSize = sizeof info;
  if (GetVersionExA(&info)) {
    version.name = WindowsName(info.dwMajorVersion, info.dwMinorVersion, info.dwPlatformId);
    std::ranges::copy(info.szCSDVersion, version.servicePack.begin());
  }
  return version;
}

std::string GetEnginePath() {
  char path[512];
  const DWORD length =
      GetModuleFileNameA(reinterpret_cast<HMODULE>(&__ImageBase), path, sizeof path);
  // A returned length equal to the buffer size means that the path was cut, so it counts as
  // unknown.
  return length < sizeof path ? std::string(path, length) : std::string();
}

std::string GetEngineVersion() {
  const std::string path = GetEnginePath();
  // The size is 0 when the module has no version resource; the empty vector then ends the lookup
  // before any data is read.
  std::vector<BYTE> resource(GetFileVersionInfoSizeA(path.c_str(), nullptr));
  void* value = nullptr;
  UINT size = 0;
  if (resource.empty() || !GetFileVersionInfoA(path.c_str(), 0, resource.size(), resource.data()) ||
      !VerQueryValueA(resource.data(), "\\", &value, &size) || size < sizeof(VS_FIXEDFILEINFO)) {
    return {};
  }
  const auto& info = *static_cast<const VS_FIXEDFILEINFO*>(value);
  if (info.dwSignature != VS_FFI_SIGNATURE) return {};
  const auto halves = [](DWORD both) {
    return std::to_string(HIWORD(both)) + '.' + std::to_string(LOWORD(both));
  };
  return halves(info.dwFileVersionMS) + '.' + halves(info.dwFileVersionLS);
}

std::optional<std::string> FindRegisteredServer(REFCLSID clsid) {
  CRegKeyLite key;
  if (!key.Open(HKEY_CLASSES_ROOT, "CLSID\\" + GuidText(clsid) + "\\InprocServer32", KEY_READ)) {
    return std::nullopt;
  }
  // The default value of InprocServer32 holds the path of the server's DLL.
  return key.QueryValue(nullptr);
}

HRESULT CreateFreeThreadedMarshaler(IUnknown* outer, IUnknown** marshaler) {
  return CoCreateFreeThreadedMarshaler(outer, marshaler);
}

bool Library::Load(const char* path) {
  m_handle = LoadLibraryA(path);
  return IsLoaded();
}

void Library::Unload() {
  // Clearing the handle makes IsLoaded's source and a repeated Unload agree that nothing is held.
  if (m_handle) FreeLibrary(static_cast<HMODULE>(std::exchange(m_handle, nullptr)));
}

void* Library::FindExport(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(m_handle), name));
}

}  // namespace orvalt::platform
