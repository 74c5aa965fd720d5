#pragma once

#include <mutex>
#include <string>

#include "platform/system.h"

namespace orvalt {

/// Creates objects of a COM server that ships beside the engine. The server is loaded on first use,
/// from the engine's folder or else from its registered path; a failed load is tried again.
class CComServerLoader {
 public:
  /// `baseName` is the library's file name without the system's extension.
  CComServerLoader(REFCLSID clsid, const char* baseName) : m_clsid(clsid), m_baseName(baseName) {}
  ~CComServerLoader() { Unload(); }

  /// E_FAIL once the library is loaded.
  [[nodiscard]] HRESULT SetFolder(std::string_view folder);
  /// E_NOINTERFACE when there is no usable library.
  [[nodiscard]] HRESULT CreateInstance(REFIID iid, void** out);
  /// Frees the library only when it agrees.
  void Unload();

 private:
  using CanUnloadNow = HRESULT ORVALT_CALL();
  using GetClassObject = HRESULT ORVALT_CALL(REFCLSID, REFIID, void**);

  bool Load();

  const CLSID m_clsid;
  const char* const m_baseName;
  std::mutex m_mutex;  // images may be built on several threads
  std::string m_path;
  platform::Library m_library;
  CanUnloadNow* m_canUnloadNow = nullptr;
  GetClassObject* m_getClassObject = nullptr;
};

/// The class of the sibling parser library, which finds the layer break of a finished DVD folder.
inline constexpr CLSID CLSID_DVDParser = ParseGuid("697d529b-5514-4da4-a59a-20a618f20b30");

extern CComServerLoader g_parserLib;

}  // namespace orvalt
