// The DLL as Windows sees it. scripts/test-windows registers it before these tests run.

#include <gmock/gmock.h>

#include "support/command.h"
#include "support/engine.h"

// Needs the base types that the headers above bring in.
#include <oleauto.h>

namespace orvalt::test {
namespace {

using testing::EndsWith;

// One row of expectations for a class. Prefix and name give its ProgID, such as Orvalt2.ZdvdVideo;
// the name alone must also match the description in the registry and the type library.
struct RegisteredClass {
  CLSID clsid;
  std::string prefix;
  std::string name;
  bool programmable;
  std::vector<IID> interfaces;  // that it answers, besides IUnknown
};

// Two rows below share this list. kClasses copies it while being initialised, so the list must
// stay above it.
const std::vector<IID> kVideoCdInterfaces = {IID_IZvcdAuthor,  IID_IZvcdAuthor2,
                                             IID_IZvcdAuthor3, IID_IZvcdAuthor4,
                                             IID_IZvcdAuthor5, IID_IZcopyrightFile};

/// In the order of the object map.
const RegisteredClass kClasses[] = {
    {CLSID_ZdvdVideo,
     "Orvalt2",
     "ZdvdVideo",
     false,
     {IID_IZdvdVobMux, IID_IZdvdAuthor, IID_IZdvdAuthor2, IID_IZdvdAuthor3, IID_IZdvdAuthor4,
      IID_IZdvdAuthor5, IID_IZdvdImageMaker, IID_IZdvdImageItems2, IID_IZdvdImage, IID_IZdvdImage2,
      IID_IZdvdAuthorPlace, IID_IZcopyrightFile, IID_IZdvdAuthorEx, IID_IZdvdAuthorEx2,
      IID_IZdvdAuthorEx3, IID_IZhdAdvanced}},
    {CLSID_ZvcdVideo, "Orvalt2", "ZvcdVideo", false, kVideoCdInterfaces},
    {CLSID_ZsvdVideo, "Orvalt2", "ZsvdVideo", false, kVideoCdInterfaces},
    {CLSID_ZmpgInfo, "Orvalt2", "ZmpgInfo", false, {IID_IZmpgInfoQuery, IID_IZmpgInfoQueryEx}},
    {CLSID_ZdcdDataCd, "Orvalt", "ZdcdDataCd", false, {IID_IZdcdDataCdApi}},
    {CLSID_QVXDVDStream, "Orvalt", "QVXDVDStream", true, {IID_IQVXDVDStreamApi}},
    {CLSID_QVXArchivedData, "Orvalt", "QVXArchivedData", true, {IID_IQVXArchivedDataApi}},
    // It aggregates the free-threaded marshaler.
    {CLSID_QVXMpegEncoder,
     "Orvalt",
     "QVXMpegEncoder",
     true,
     {IID_IQVXMpegEncoderApi, IID_IMarshal}},
    {CLSID_IZXShareLog, "Orvalt", "IZXShareLog", true, {IID_IZXShareLogApi}},
};

/// A text value under HKEY_CLASSES_ROOT.
std::string RegistryValue(const std::string& key, const char* name = nullptr) {
  // The call's result is ignored: a key or value that does not exist leaves this text in place,
  // and the comparison in the test then fails with a readable word. A null name reads the key's
  // default value.
  char text[512] = "(missing)";
  DWORD size = sizeof text;
  RegGetValueA(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &size);
  return text;
}

// For keys that count by their presence alone, such as Programmable. The handle is closed only if
// the key was opened.
bool KeyExists(const std::string& name) {
  HKEY key = nullptr;
  return RegOpenKeyA(HKEY_CLASSES_ROOT, name.c_str(), &key) == ERROR_SUCCESS &&
         RegCloseKey(key) == ERROR_SUCCESS;
}

// The text form is 38 characters: 32 digits, 4 hyphens and 2 braces. The buffer has one more for
// the terminator, which the returned string leaves out.
std::string GuidText(const GUID& guid) {
  WCHAR text[39];
  StringFromGUID2(guid, text, 39);
  return {text, text + 38};
}

std::string DescribeDll(const std::string& filter) {
  return MustRun("i686-w64-mingw32-objdump -p " + Quote(BuiltLibrary("Orvalt")) + " | " + filter);
}

TEST(Dll, ExportsTheFourEntryPointsAndImportsOnlySystemLibraries) {
  // The range runs from the heading of the name table to the next blank line. Only lines with a
  // bracketed ordinal are printed, cut down to the name.
  EXPECT_EQ(DescribeDll(R"(sed -n '/Ordinal.Name Pointer. Table/,/^$/s/^\t\[.*\] //p')"),
            "DllCanUnloadNow\nDllGetClassObject\nDllRegisterServer\nDllUnregisterServer\n");
  // Lower case and sorting make the result independent of the spelling and order of the imports;
  // xargs joins them into one line.
  EXPECT_EQ(DescribeDll(R"(sed -n 's/.*DLL Name: //p' | tr A-Z a-z | sort | xargs)"),
            "advapi32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll shell32.dll shlwapi.dll "
            "version.dll\n");
}

TEST(Dll, CarriesItsVersionAndName) {
  const std::string path = BuiltLibrary("Orvalt");
  EXPECT_GT(GetFileVersionInfoSizeA(path.c_str(), nullptr), 0U);
  // As a data file the DLL is only mapped for its resources: its entry point does not run.
  HMODULE resources = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  char name[16] = {};
  LoadStringA(resources, 100, name, sizeof name);
  FreeLibrary(resources);
  EXPECT_STREQ(name, "Orvalt");
}

TEST(Dll, EveryClassIsRegisteredAndCreatedByItsProgId) {
  for (const auto& [clsid, prefix, name, programmable, interfaces] : kClasses) {
    SCOPED_TRACE(name);
    const std::string progId = prefix + "." + name;
    const std::string key = "CLSID\\" + GuidText(clsid);
    EXPECT_EQ(RegistryValue(progId + "\\CurVer"), progId + ".1");
    EXPECT_EQ(RegistryValue(key), name + " Class");
    EXPECT_EQ(RegistryValue(key + "\\ProgID"), progId + ".1");
    EXPECT_EQ(RegistryValue(key + "\\VersionIndependentProgID"), progId);
    EXPECT_EQ(KeyExists(key + "\\Programmable"), programmable);
    EXPECT_THAT(RegistryValue(key + "\\InprocServer32"), EndsWith("\\Orvalt.dll"));
    EXPECT_EQ(RegistryValue(key + "\\InprocServer32", "ThreadingModel"), "Both");
    EXPECT_EQ(RegistryValue(key + "\\TypeLib"), GuidText(LIBID_ORVALTLib));

    // The ProgID with and without its version must lead to the same class. The object is created
    // from the CLSID found, not from the one in the table.
    for (const std::string& id : {progId, progId + ".1"}) {
      CLSID found = {};
      ASSERT_OK(CLSIDFromProgID(Wide(id).c_str(), &found));
      EXPECT_EQ(GuidText(found), GuidText(clsid));
      EXPECT_TRUE(Create<IUnknown>(found));
    }
  }
}

TEST(Dll, StaysLoadedWhileAHostHoldsAClassFactory) {
  ComPtr<IClassFactory> factory;
  ASSERT_OK(CoGetClassObject(CLSID_ZvcdVideo, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             factory.PutVoid()));
  // A delay of 0 asks COM to unload at once any DLL that says it can go. With the default delay
  // the DLL might still be there for that reason alone, and the next check would prove nothing.
  CoFreeUnusedLibrariesEx(0, 0);
  // GetModuleHandleA takes no reference, so looking does not itself keep the DLL loaded.
  ASSERT_TRUE(GetModuleHandleA("Orvalt.dll"));
  ComPtr<IZvcdAuthor> author;
  EXPECT_OK(factory->CreateInstance(nullptr, IID_IZvcdAuthor, author.PutVoid()));
  EXPECT_OK(author->NewProject());

  author.Reset();
  factory.Reset();
  CoFreeUnusedLibrariesEx(0, 0);
  EXPECT_FALSE(GetModuleHandleA("Orvalt.dll"));
}

TEST(Dll, EveryClassAnswersItsOwnInterfacesAndNoOther) {
  // Those of every class, and those that the host implements or is handed.
  std::vector<IID> known = {IID_IByteStream,    IID_ISeqRead,       IID_IMediaStream,
                            IID_IDiscDirectory, IID_IZprogressSink, IID_IZXShareLogSink,
                            IID_IPhotoSet,      IID_ISubPicStream};
  // Each class is asked for the interfaces of all the others too. IID_IMarshal, for example,
  // enters through the row of QVXMpegEncoder, and the other classes must refuse it.
  for (const RegisteredClass& registered : kClasses) {
    known.insert(known.end(), registered.interfaces.begin(), registered.interfaces.end());
  }
  for (const RegisteredClass& registered : kClasses) {
    SCOPED_TRACE(registered.name);
    const ComPtr<IUnknown> object = Create<IUnknown>(registered.clsid);
    ASSERT_TRUE(object);
    for (const IID& iid : known) {
      ComPtr<IUnknown> answer;
      const bool own = std::ranges::count(registered.interfaces, iid) > 0;
      EXPECT_RESULT(object->QueryInterface(iid, answer.PutVoid()), own ? S_OK : E_NOINTERFACE)
          << GuidText(iid);
      // A refusal must also leave the pointer null, as COM requires.
      EXPECT_EQ(static_cast<bool>(answer), own) << GuidText(iid);
    }
  }
}

TEST(Dll, TheTypeLibraryNamesEveryClassWithAnInterfaceThatIsNeverAnswered) {
  ComPtr<ITypeLib> library;
  ASSERT_OK(LoadRegTypeLib(LIBID_ORVALTLib, 1, 0, LOCALE_NEUTRAL, library.Put()));
  for (const RegisteredClass& registered : kClasses) {
    SCOPED_TRACE(registered.name);
    ComPtr<ITypeInfo> coclass;
    BSTR name = nullptr;
    ASSERT_OK(library->GetTypeInfoOfGuid(registered.clsid, coclass.Put()));
    ASSERT_OK(coclass->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr));
    EXPECT_EQ(name, Wide(registered.name));
    SysFreeString(name);

    HREFTYPE reference = 0;
    ComPtr<ITypeInfo> declared;
    TYPEATTR* attributes = nullptr;
    // Index 0 is the first interface that the class lists. The call gives only a handle, which
    // GetRefTypeInfo turns into the interface's own description.
    ASSERT_OK(coclass->GetRefTypeOfImplType(0, &reference));
    ASSERT_OK(coclass->GetRefTypeInfo(reference, declared.Put()));
    ASSERT_OK(declared->GetTypeAttr(&attributes));
    void* answer = nullptr;
    // The GUID lies in memory that the type info manages, so the attributes are released only
    // after this query.
    EXPECT_RESULT(Create<IUnknown>(registered.clsid)->QueryInterface(attributes->guid, &answer),
                  E_NOINTERFACE);
    declared->ReleaseTypeAttr(attributes);
  }
}

}  // namespace
}  // namespace orvalt::test
