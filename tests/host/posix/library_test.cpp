/*
 * Pins the surface of the shared object: nm must list exactly the four COM entry points, sorted by
 * name, and both registration calls return E_NOTIMPL.
 */
#include "support/command.h"
#include "support/engine.h"

namespace orvalt::test {
namespace {

TEST(SharedObject, ExportsTheFourEntryPointsAndNothingElse) {
  EXPECT_EQ(MustRun("nm -D --defined-only -j " + Quote(BuiltLibrary("liborvalt"))),
            "DllCanUnloadNow\nDllGetClassObject\nDllRegisterServer\nDllUnregisterServer\n");
}

TEST(SharedObject, HasNoRegistry) {
  EXPECT_RESULT(DllRegisterServer(), E_NOTIMPL);
  EXPECT_RESULT(DllUnregisterServer(), E_NOTIMPL);
}

}  // namespace
}  // namespace orvalt::test
