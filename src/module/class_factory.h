#pragma once

#include "engine/com/com_object.h"

namespace orvalt {

/// Makes the objects of one class. Factories live as long as the library, so they count no
/// references of their own; each one that a host holds keeps the library loaded, as LockServer
/// does.
class ClassFactory final : public IClassFactory {
 public:
  template <class Object>
  static ClassFactory* Of() {
    static ClassFactory factory([](IUnknown* outer, REFIID iid, void** out) {
      auto* object = new Object;
      const auto inner = ComPtr<IUnknown>::Adopt(object->InnerUnknown());
      object->SetOuter(outer);
      RETURN_IF_FAILED(object->FinalConstruct());
      return inner->QueryInterface(iid, out);
    });
    return &factory;
  }

  HRESULT ORVALT_CALL QueryInterface(REFIID iid, void** out) override;
  ULONG ORVALT_CALL AddRef() override;
  ULONG ORVALT_CALL Release() override;
  HRESULT ORVALT_CALL CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
  HRESULT ORVALT_CALL LockServer(BOOL lock) override;

 private:
  using Creator = HRESULT (*)(IUnknown* outer, REFIID iid, void** out);

  explicit ClassFactory(Creator create) : m_create(create) {}

  Creator m_create;
};

}  // namespace orvalt
