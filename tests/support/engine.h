// Getting at the engine as a host does, and checking its results.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "orvalt/orvalt.h"
#include "support/files.h"

#define EXPECT_RESULT(call, code) EXPECT_TRUE(::orvalt::test::IsResult((call), (code)))
#define ASSERT_RESULT(call, code) ASSERT_TRUE(::orvalt::test::IsResult((call), (code)))
#define EXPECT_OK(call) EXPECT_RESULT(call, S_OK)
#define ASSERT_OK(call) ASSERT_RESULT(call, S_OK)

namespace orvalt::test {

testing::AssertionResult IsResult(HRESULT actual, HRESULT expected);
/// Names the first difference in place of printing both sides.
testing::AssertionResult SameBytes(std::span<const uint8_t> actual,
                                   std::span<const uint8_t> expected);

/// Throws, and so fails the test, for a failure code.
void Must(HRESULT result);

template <class Interface>
ComPtr<Interface> Create(REFCLSID clsid) {
  ComPtr<Interface> object;
  Must(CreateObject(clsid, &object));
  return object;
}

/// ASCII or UTF-8 text as the engine's wide text.
std::basic_string<WCHAR> Wide(const std::string& text);

/// The path of a library of this build, such as a stand-in, from its name without extension.
std::string BuiltLibrary(const std::string& name);
/// ".dll" or ".so".
extern const char* const kLibraryExtension;

/// A copy of the engine's library loaded from `folder`, for tests of what it finds beside itself.
class PrivateEngine {
 public:
  explicit PrivateEngine(const TempFolder& folder);
  PrivateEngine(const PrivateEngine&) = delete;
  PrivateEngine& operator=(const PrivateEngine&) = delete;
  ~PrivateEngine();

  const std::string& Path() const { return m_path; }
  HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out) const;
  HRESULT CanUnloadNow() const;

  template <class Interface>
  ComPtr<Interface> Create(REFCLSID clsid) const {
    ComPtr<IClassFactory> factory;
    ComPtr<Interface> object;
    Must(GetClassObject(clsid, IID_IClassFactory, factory.PutVoid()));
    Must(factory->CreateInstance(nullptr, IidOf<Interface>(), object.PutVoid()));
    return object;
  }

 private:
  std::string m_path;
  void* m_library = nullptr;
};

}  // namespace orvalt::test
