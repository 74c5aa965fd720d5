/*
 * Describes the running system through uname, and locates the engine's own library and loads
 * others through the dynamic linker. Class registration and marshalers do nothing here, so those
 * calls return at once.
 */
#include "platform/system.h"

#include <dlfcn.h>
#include <sys/utsname.h>

#include <climits>
#include <cstdlib>
#include <utility>

namespace orvalt::platform {

SystemVersion GetSystemVersion() {
  SystemVersion version = {.name = "Linux"};
  if (utsname system = {}; uname(&system) == 0) {
    // string_view::copy adds no NUL, so the last byte of the zeroed array is kept free for it.
    std::string_view(system.release)
        .copy(version.servicePack.data(), version.servicePack.size() - 1);
  }
  return version;
}

std::string GetEnginePath() {
  Dl_info info = {};
  char path[PATH_MAX];
  // This function's own address lies inside the engine, so dladdr names the file that holds it.
  const bool known = dladdr(reinterpret_cast<void*>(&GetEnginePath), &info) != 0;
  return known && realpath(info.dli_fname, path) ? path : "";
}

std::string GetEngineVersion() { return ORVALT_FILE_VERSION; }

std::optional<std::string> FindRegisteredServer(REFCLSID /*clsid*/) { return std::nullopt; }

HRESULT CreateFreeThreadedMarshaler(IUnknown* /*outer*/, IUnknown** /*marshaler*/) { return S_OK; }

bool Library::Load(const char* path) {
  // An empty path would give the host program itself.
  m_handle = *path ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
  return IsLoaded();
}

void Library::Unload() {
  // The handle is cleared along with the call, so a second Unload does nothing.
  if (m_handle) dlclose(std::exchange(m_handle, nullptr));
}

void* Library::FindExport(const char* name) const { return dlsym(m_handle, name); }

}  // namespace orvalt::platform
