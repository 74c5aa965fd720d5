/*
 * Loads a small COM server from a folder, creates objects from it and unloads it again. The folder
 * can be set while no server is loaded, and a live object keeps the server loaded, so objects must
 * be released before an unload can take effect. On Windows a second case finds the server through
 * the registry.
 */
#include "engine/loader/com_server_loader.h"

#include "support/engine.h"

#ifdef _WIN32
#include <shlwapi.h>

#include "platform/win32/registry.h"
#endif

namespace orvalt::test {
namespace {

constexpr CLSID kServerClass = ParseGuid("49f073e4-519c-4bfa-a9ea-92eb47438891");

TEST(ComServerLoader, LoadsOnFirstUseAndUnloadsOnlyWhenTheServerAgrees) {
  const TempFolder folder;
  CComServerLoader loader(kServerClass, "server");
  ComPtr<IUnknown> object;
  ASSERT_OK(loader.SetFolder(folder.Path()));
  EXPECT_RESULT(loader.CreateInstance(IID_IUnknown, object.PutVoid()), E_NOINTERFACE);

  folder.Write(std::string("server") + kLibraryExtension,
               LoadBytes(BuiltLibrary("minimal_server")));
  // The earlier failure is not remembered: the same loader finds the library once it is in the
  // folder.
  ASSERT_OK(loader.CreateInstance(IID_IUnknown, object.PutVoid()));
  loader.Unload();
  EXPECT_RESULT(loader.SetFolder(folder.Path()), E_FAIL) << "it is still loaded";
  object.Reset();
  loader.Unload();
  EXPECT_OK(loader.SetFolder(folder.Path()));
}

#ifdef _WIN32
TEST(ComServerLoader, FallsBackToTheRegisteredPath) {
  constexpr CLSID kRegisteredClass = ParseGuid("e335add1-f867-40a4-94c4-eea34aeb83c3");
  const TempFolder folder;
  const std::string classKey = "CLSID\\" + platform::GuidText(kRegisteredClass);
  CComServerLoader loader(kRegisteredClass, "server");
  // This folder stays empty, so the server can come from the registered path alone.
  ASSERT_OK(loader.SetFolder(folder.Path()));
  platform::CRegKeyLite key;
  ASSERT_TRUE(key.Create(HKEY_CLASSES_ROOT, classKey + "\\InprocServer32"));

  ComPtr<IUnknown> object;
  ASSERT_TRUE(key.SetValue(nullptr, "kernel32.dll"));  // a library, but no COM server
  EXPECT_RESULT(loader.CreateInstance(IID_IUnknown, object.PutVoid()), E_NOINTERFACE);
  ASSERT_TRUE(key.SetValue(nullptr, BuiltLibrary("minimal_server")));
  EXPECT_OK(loader.CreateInstance(IID_IUnknown, object.PutVoid()));
  SHDeleteKeyA(HKEY_CLASSES_ROOT, classKey.c_str());
}
#endif

}  // namespace
}  // namespace orvalt::test
