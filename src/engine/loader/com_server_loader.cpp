#include "engine/loader/com_server_loader.h"

#include "engine/com/result.h"
#include "engine/io/path.h"
#include "orvalt/com_ptr.h"

namespace orvalt {

HRESULT CComServerLoader::SetFolder(std::string_view folder) {
  const std::scoped_lock lock(m_mutex);
  if (m_library.IsLoaded()) return E_FAIL;
  // Without a folder the system would search for the bare name, the current folder included.
  m_path = folder.empty() ? "" : JoinPath(folder, m_baseName) + platform::kLibraryExtension;
  return S_OK;
}

HRESULT CComServerLoader::CreateInstance(REFIID iid, void** out) {
  const std::scoped_lock lock(m_mutex);
  if (!m_library.IsLoaded() && !Load()) return E_NOINTERFACE;
  ComPtr<IClassFactory> factory;
  RETURN_IF_FAILED(m_getClassObject(m_clsid, IID_IClassFactory, factory.PutVoid()));
  return factory->CreateInstance(nullptr, iid, out);
}

void CComServerLoader::Unload() {
  const std::scoped_lock lock(m_mutex);
  if (m_library.IsLoaded() && Guard(m_canUnloadNow) == S_OK) m_library.Unload();
}

bool CComServerLoader::Load() {
  if (!m_library.Load(m_path.c_str())) {
    const std::optional<std::string> registered = platform::FindRegisteredServer(m_clsid);
    if (!registered || !m_library.Load(registered->c_str())) return false;
  }
  m_canUnloadNow = m_library.Find<CanUnloadNow>("DllCanUnloadNow");
  m_getClassObject = m_library.Find<GetClassObject>("DllGetClassObject");
  if (!m_canUnloadNow || !m_getClassObject) m_library.Unload();
  return m_library.IsLoaded();
}

}  // namespace orvalt
