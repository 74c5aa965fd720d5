// The least that the engine asks of a sibling library: a class factory and the unload question.
// The factory is also the one object that it creates.

#include "orvalt/base.h"

namespace {

struct Server final : IClassFactory {
  HRESULT ORVALT_CALL QueryInterface(REFIID iid, void** out) override {
    *out = iid == IID_IUnknown || iid == IID_IClassFactory ? this : nullptr;
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG ORVALT_CALL AddRef() override { return ++references; }
  ULONG ORVALT_CALL Release() override { return --references; }
  HRESULT ORVALT_CALL CreateInstance(IUnknown* /*outer*/, REFIID iid, void** out) override {
    return QueryInterface(iid, out);
  }
  HRESULT ORVALT_CALL LockServer(BOOL /*lock*/) override { return S_OK; }

  ULONG references = 0;
} g_server;

}  // namespace

extern "C" HRESULT ORVALT_CALL DllGetClassObject(REFCLSID /*clsid*/, REFIID iid, void** out) {
  return g_server.QueryInterface(iid, out);
}

extern "C" HRESULT ORVALT_CALL DllCanUnloadNow() {
  return g_server.references == 0 ? S_OK : S_FALSE;
}
