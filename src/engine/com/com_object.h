#pragma once

#include <atomic>
#include <utility>

#include "engine/com/module_lock.h"
#include "engine/com/result.h"
#include "orvalt/com_ptr.h"

namespace orvalt {

/// Whether `iid` names any version of `Interface`.
template <class Interface>
bool IsIidOf(REFIID iid) {
  for (const IID& version : Interface::kIids) {
    if (version == iid) return true;
  }
  return false;
}

/// The base of the engine's COM objects: supplies QueryInterface for `Interfaces`, the reference
/// count and aggregation. An object starts with one reference, which belongs to its creator, so it
/// may be made by MakeCom or be a member of an owner that outlives its users.
template <class... Interfaces>
class ComObject : public Interfaces... {
 public:
  ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;
  virtual ~ComObject() = default;

  HRESULT ORVALT_CALL QueryInterface(REFIID iid, void** out) final {
    return m_outer ? m_outer->QueryInterface(iid, out) : QuerySelf(iid, out);
  }
  ULONG ORVALT_CALL AddRef() final { return m_outer ? m_outer->AddRef() : ++m_references; }
  ULONG ORVALT_CALL Release() final { return m_outer ? m_outer->Release() : ReleaseSelf(); }

  /// The IUnknown that rules this object's own life, whether or not it is aggregated.
  IUnknown* InnerUnknown() { return &m_inner; }
  /// Makes the object part of `outer`, which is not referenced: it owns this object.
  void SetOuter(IUnknown* outer) { m_outer = outer; }
  /// The part of construction that can fail; the class factory calls it after SetOuter.
  [[nodiscard]] virtual HRESULT FinalConstruct() { return S_OK; }

 protected:
  /// The identity that the host sees: the outer object's when there is one.
  IUnknown* ControllingUnknown() { return m_outer ? m_outer : &m_inner; }
  /// Answers identifiers other than those of `Interfaces`.
  virtual HRESULT QueryOther(REFIID /*iid*/, void** /*out*/) { return E_NOINTERFACE; }

 private:
  struct Inner final : IUnknown {
    explicit Inner(ComObject& object) : owner(object) {}
    HRESULT ORVALT_CALL QueryInterface(REFIID iid, void** out) override {
      return owner.QuerySelf(iid, out);
    }
    ULONG ORVALT_CALL AddRef() override { return ++owner.m_references; }
    ULONG ORVALT_CALL Release() override { return owner.ReleaseSelf(); }

    ComObject& owner;
  };

  template <class Interface>
  static bool HandOut(Interface* object, void** out) {
    object->AddRef();
    *out = object;
    return true;
  }

  template <class First, class... Rest>
  IUnknown* Identity() {
    return m_outer ? static_cast<IUnknown*>(&m_inner) : static_cast<First*>(this);
  }

  HRESULT QuerySelf(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const bool found = iid == IID_IUnknown
                           ? HandOut(Identity<Interfaces...>(), out)
                           : ((IsIidOf<Interfaces>(iid) && HandOut<Interfaces>(this, out)) || ...);
    return found ? S_OK : QueryOther(iid, out);
  }

  ULONG ReleaseSelf() {
    const ULONG left = --m_references;
    if (left == 0) {
      m_references = 1;  // so that a reference taken and dropped by a destructor is harmless
      delete this;
    }
    return left;
  }

  ModuleLock m_moduleLock;
  std::atomic<ULONG> m_references = 1;
  IUnknown* m_outer = nullptr;
  Inner m_inner{*this};
};

template <class Object, class... Arguments>
ComPtr<Object> MakeCom(Arguments&&... arguments) {
  return ComPtr<Object>::Adopt(new Object(std::forward<Arguments>(arguments)...));
}

}  // namespace orvalt
