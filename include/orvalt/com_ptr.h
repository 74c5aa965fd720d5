#pragma once

#include <type_traits>
#include <utility>

#include "orvalt/base.h"

namespace orvalt {

/// Owns one reference on a COM object, or nothing.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  /// Takes a reference of its own.
  ComPtr(T* object) : m_object(object) {
    if (m_object) m_object->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.m_object) {}
  ComPtr(ComPtr&& other) noexcept : m_object(other.Detach()) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  ComPtr(ComPtr<U> other) : m_object(other.Detach()) {}
  ~ComPtr() { Reset(); }

  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(m_object, other.m_object);
    return *this;
  }

  /// Takes over the caller's reference.
  static ComPtr Adopt(T* object) {
    ComPtr owner;
    owner.m_object = object;
    return owner;
  }

  T* Get() const { return m_object; }
  T* operator->() const { return m_object; }
  T& operator*() const { return *m_object; }
  explicit operator bool() const { return m_object != nullptr; }

  void Reset() {
    if (T* object = Detach()) object->Release();
  }
  /// Hands the reference to the caller.
  T* Detach() { return std::exchange(m_object, nullptr); }

  /// Releases the object and gives the address that an out parameter fills.
  T** Put() {
    Reset();
    return &m_object;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }

  /// Another interface of the object; empty when it does not answer it.
  template <class U>
  ComPtr<U> As() const {
    void* other = nullptr;
    if (!m_object || FAILED(m_object->QueryInterface(IidOf<U>(), &other))) return {};
    return ComPtr<U>::Adopt(static_cast<U*>(other));
  }

 private:
  T* m_object = nullptr;
};

/// Creates an object of one of the engine's classes: through COM on Windows, where the DLL must be
/// registered and COM initialised, and straight from the linked library elsewhere.
template <class Interface>
[[nodiscard]] HRESULT CreateObject(REFCLSID clsid, ComPtr<Interface>* object) {
#ifdef _WIN32
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IidOf<Interface>(),
                          object->PutVoid());
#else
  ComPtr<IClassFactory> factory;
  const HRESULT result = DllGetClassObject(clsid, IID_IClassFactory, factory.PutVoid());
  if (FAILED(result)) return result;
  return factory->CreateInstance(nullptr, IidOf<Interface>(), object->PutVoid());
#endif
}

}  // namespace orvalt
