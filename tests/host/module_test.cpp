/*
 * Checks the module's COM entry points: class factories, the count that decides whether it may be
 * unloaded, aggregation, and the release of what it holds. Tests that depend on the count load a
 * PrivateEngine of their own, so that objects elsewhere in the process do not disturb it.
 */
#include <gmock/gmock.h>

#include "support/engine.h"
#include "support/fake_host.h"

namespace orvalt::test {
namespace {

TEST(Module, RefusesUnknownClassesAndNullPointers) {
  const TempFolder folder;
  const PrivateEngine engine(folder);
  ComPtr<IClassFactory> factory;
  // The id of the type library is a valid GUID but names no class.
  EXPECT_RESULT(engine.GetClassObject(LIBID_ORVALTLib, IID_IClassFactory, factory.PutVoid()),
                CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_RESULT(engine.GetClassObject(CLSID_IZXShareLog, IID_IClassFactory, nullptr), E_POINTER);

  ASSERT_OK(engine.GetClassObject(CLSID_IZXShareLog, IID_IClassFactory, factory.PutVoid()));
  EXPECT_RESULT(factory->CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);
  // Starts as a pointer that is not null, so that the check below shows the failing call clearing
  // it.
  void* object = &object;
  EXPECT_RESULT(factory->CreateInstance(nullptr, IID_IByteStream, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  factory.Reset();
  EXPECT_OK(engine.CanUnloadNow());
}

TEST(Module, StaysLoadedForObjectsFactoriesAndServerLocks) {
  const TempFolder folder;
  const PrivateEngine engine(folder);
  auto log = engine.Create<IZXShareLogApi>(CLSID_IZXShareLog);
  EXPECT_RESULT(engine.CanUnloadNow(), S_FALSE);
  log.Reset();
  EXPECT_OK(engine.CanUnloadNow());

  ComPtr<IClassFactory> factory;
  ASSERT_OK(engine.GetClassObject(CLSID_IZXShareLog, IID_IClassFactory, factory.PutVoid()));
  EXPECT_RESULT(engine.CanUnloadNow(), S_FALSE);
  ComPtr<IUnknown> again;
  // A second reference to the same factory keeps the module loaded after the first is gone.
  ASSERT_OK(factory->QueryInterface(IID_IUnknown, again.PutVoid()));
  factory.Reset();
  EXPECT_RESULT(engine.CanUnloadNow(), S_FALSE);
  // The lock outlives the factory that set it. Undoing it takes a new factory, which then holds
  // the module itself until it is released.
  ASSERT_OK(again.As<IClassFactory>()->LockServer(TRUE));
  again.Reset();
  EXPECT_RESULT(engine.CanUnloadNow(), S_FALSE);

  ASSERT_OK(engine.GetClassObject(CLSID_IZXShareLog, IID_IClassFactory, factory.PutVoid()));
  EXPECT_OK(factory->LockServer(FALSE));
  EXPECT_RESULT(engine.CanUnloadNow(), S_FALSE);
  factory.Reset();
  EXPECT_OK(engine.CanUnloadNow());
}

TEST(Module, AggregatedObjectTakesTheIdentityOfItsOuterObject) {
  const TempFolder folder;
  const PrivateEngine engine(folder);
  FakeProgress outer;
  ComPtr<IClassFactory> factory;
  ComPtr<IUnknown> inner;
  ASSERT_OK(engine.GetClassObject(CLSID_IZXShareLog, IID_IClassFactory, factory.PutVoid()));
  // An aggregated object can be asked for nothing but IUnknown at its creation.
  EXPECT_RESULT(factory->CreateInstance(&outer, IID_IZXShareLogApi, inner.PutVoid()),
                CLASS_E_NOAGGREGATION);
  ASSERT_OK(factory->CreateInstance(&outer, IID_IUnknown, inner.PutVoid()));
  {
    const auto log = inner.As<IZXShareLogApi>();
    ASSERT_TRUE(log);
    // The reference that `log` holds is counted on the outer object. `log` must therefore go
    // before `inner`, which owns the object behind it.
    EXPECT_EQ(outer.References(), 1);
    EXPECT_EQ(log.As<IUnknown>().Get(), &outer);
    EXPECT_TRUE(log.As<IZprogressSink>());
  }
  inner.Reset();
  factory.Reset();
  EXPECT_OK(engine.CanUnloadNow());
}

TEST(Module, ReleasesTheLogSinkWhenUnloaded) {
  LogCapture sink;
  const TempFolder folder;
  const int references = sink.References();
  {
    const PrivateEngine engine(folder);
    ASSERT_OK(engine.Create<IZXShareLogApi>(CLSID_IZXShareLog)->SetLogSink(&sink, 0));
    EXPECT_EQ(sink.References(), references + 1);
  }
  EXPECT_EQ(sink.References(), references);
}

TEST(Module, TellsItsPathCutToTheBuffer) {
  const auto log = Create<IZXShareLogApi>(CLSID_IZXShareLog);
  char path[512];
  ASSERT_OK(log->GetModulePath(path, sizeof path));
  EXPECT_THAT(path, testing::EndsWith(std::string("rvalt") + kLibraryExtension));

  char cut[] = "xxxxxx";
  EXPECT_OK(log->GetModulePath(cut, 5));
  // Room for 5 takes four characters and the terminator; the sixth byte stays as it was.
  EXPECT_EQ(std::string(cut, 6), std::string(path, 4) + '\0' + 'x');
  EXPECT_OK(log->GetModulePath(nullptr, 5));
  EXPECT_RESULT(log->GetModulePath(cut, 0), E_INVALIDARG);
}

}  // namespace
}  // namespace orvalt::test
