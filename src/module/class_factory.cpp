/*
 * Serves a host's requests for a factory and for its objects; each reference taken or dropped
 * moves the module lock that DllCanUnloadNow tests.
 */
#include "module/class_factory.h"

namespace orvalt {

HRESULT ClassFactory::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = iid == IID_IUnknown || iid == IID_IClassFactory ? this : nullptr;
  if (!*out) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG ClassFactory::AddRef() {
  ModuleLock::Acquire();
  // There is no count to report: 2 here and 1 from Release are fixed values, so a factory never
  // looks freed.
  return 2;
}

ULONG ClassFactory::Release() {
  ModuleLock::Release();
  return 1;
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Only through the inner IUnknown can the outer object end its part's life.
  if (outer && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  return Guard([&] { return m_create(outer, iid, out); });
}

HRESULT ClassFactory::LockServer(BOOL lock) {
  if (lock) {
    ModuleLock::Acquire();
  } else {
    ModuleLock::Release();
  }
  return S_OK;
}

}  // namespace orvalt
