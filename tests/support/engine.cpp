/*
 * Turns engine results into test results and loads a further copy of the engine's library at run
 * time. Codes and byte ranges are compared into messages for gtest, while Must throws for steps
 * that a test cannot go on without. PrivateEngine works through three small wrappers over the
 * platform's loader, so its own code is the same on Windows and elsewhere.
 */
#include "support/engine.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "support/build_folder.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace orvalt::test {
namespace {

#ifdef _WIN32
constexpr char kEngineName[] = "Orvalt";
void* OpenLibrary(const char* path) { return LoadLibraryA(path); }
void CloseLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }
void* FindExport(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
#else
constexpr char kEngineName[] = "liborvalt";
// RTLD_NOW makes an unresolved symbol fail here and not at a later call; RTLD_LOCAL keeps this
// copy's symbols from serving libraries loaded after it.
void* OpenLibrary(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }
void CloseLibrary(void* library) { dlclose(library); }
void* FindExport(void* library, const char* name) { return dlsym(library, name); }
#endif

// Names are looked up for failures alone, so S_FALSE gives just 0x1.
std::string ResultText(HRESULT result) {
  std::ostringstream text;
  text << "0x" << std::hex << std::uppercase << static_cast<uint32_t>(result);
  if (FAILED(result)) text << " (" << DescribeResult(result).name << ")";
  return text.str();
}

}  // namespace

#ifdef _WIN32
const char* const kLibraryExtension = ".dll";
#else
const char* const kLibraryExtension = ".so";
#endif

testing::AssertionResult IsResult(HRESULT actual, HRESULT expected) {
  if (actual == expected) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << ResultText(actual) << " in place of " << ResultText(expected);
}

testing::AssertionResult SameBytes(std::span<const uint8_t> actual,
                                   std::span<const uint8_t> expected) {
  if (std::equal(actual.data(), actual.data() + actual.size(), expected.data(),
                 expected.data() + expected.size())) {
    return testing::AssertionSuccess();
  }
  // mismatch stops at the end of the shorter range, so 3 bytes against 5 that begin alike give
  // offset 3.
  const auto offset = std::ranges::mismatch(actual, expected).in1 - actual.begin();
  return testing::AssertionFailure() << actual.size() << " bytes differ from the expected "
                                     << expected.size() << " at offset " << offset;
}

void Must(HRESULT result) {
  if (FAILED(result)) throw std::runtime_error("the engine gave " + ResultText(result));
}

// The detour through u8string makes path read the text as UTF-8, whatever the narrow encoding is.
// The UTF-16 units are then copied one to one, so a character beyond U+FFFF takes two WCHARs.
std::basic_string<WCHAR> Wide(const std::string& text) {
  const std::u16string wide =
      std::filesystem::path(std::u8string(text.begin(), text.end())).u16string();
  return {wide.begin(), wide.end()};
}

std::string BuiltLibrary(const std::string& name) {
  return BuildFolder() + name + kLibraryExtension;
}

PrivateEngine::PrivateEngine(const TempFolder& folder)
    : m_path(folder.Write(std::string("private") + kLibraryExtension,
                          LoadBytes(BuiltLibrary(kEngineName)))),
      m_library(OpenLibrary(m_path.c_str())) {
  // The destructor does not run after a throw here, so CloseLibrary never gets this null.
  if (!m_library) throw std::runtime_error("cannot load " + m_path);
}

// Objects made by this copy must be released before, as their code goes with the library.
PrivateEngine::~PrivateEngine() { CloseLibrary(m_library); }

HRESULT PrivateEngine::GetClassObject(REFCLSID clsid, REFIID iid, void** out) const {
  void* entry = FindExport(m_library, "DllGetClassObject");
  return reinterpret_cast<decltype(&DllGetClassObject)>(entry)(clsid, iid, out);
}

HRESULT PrivateEngine::CanUnloadNow() const {
  return reinterpret_cast<decltype(&DllCanUnloadNow)>(FindExport(m_library, "DllCanUnloadNow"))();
}

}  // namespace orvalt::test
