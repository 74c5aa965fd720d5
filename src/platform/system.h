// What the engine asks about the system that it runs on and about its own library.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "orvalt/base.h"

namespace orvalt::platform {

#ifdef _WIN32
inline constexpr char kLibraryExtension[] = ".dll";
#else
inline constexpr char kLibraryExtension[] = ".so";
#endif

struct SystemVersion {
  const char* name = "unknown";
  std::array<char, 129> servicePack = {};
};
SystemVersion GetSystemVersion();

/// The full path of the library that holds the engine; empty when the system does not tell.
std::string GetEnginePath();

/// The engine's file version as four numbers with dots; empty when it carries none.
std::string GetEngineVersion();

/// The library that is registered as the in-process server of a class.
std::optional<std::string> FindRegisteredServer(REFCLSID clsid);

/// Makes the part of `outer` that lets any thread call it without a proxy. Where there are no
/// apartments none is needed, and `marshaler` stays null.
[[nodiscard]] HRESULT CreateFreeThreadedMarshaler(IUnknown* outer, IUnknown** marshaler);

/// A library loaded at run time. It stays in the process unless Unload is called.
class Library {
 public:
  [[nodiscard]] bool Load(const char* path);
  void Unload();
  bool IsLoaded() const { return m_handle != nullptr; }

  /// Null when the library exports no such name.
  template <class Function>
  Function* Find(const char* name) const {
    return reinterpret_cast<Function*>(FindExport(name));
  }

 private:
  void* FindExport(const char* name) const;

  void* m_handle = nullptr;
};

}  // namespace orvalt::platform
