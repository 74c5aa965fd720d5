// The COM base types. Windows supplies them; elsewhere they are declared here with the same widths
// and slot order, so that one host source serves both systems.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef _WIN32

#include <objbase.h>

#define ORVALT_CALL __stdcall
#define ORVALT_CDECL __cdecl
#define ORVALT_THISCALL __thiscall
#define ORVALT_WIDE(text) L##text

#else

#define ORVALT_CALL
#define ORVALT_CDECL
#define ORVALT_THISCALL
#define ORVALT_WIDE(text) u##text

using HRESULT = int32_t;
using ULONG = uint32_t;
using BOOL = int32_t;
using WCHAR = char16_t;  // wide text is UTF-16 on every system

inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];

  friend constexpr bool operator==(const GUID&, const GUID&) = default;
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

struct SYSTEMTIME {
  uint16_t wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};

constexpr bool SUCCEEDED(HRESULT result) { return result >= 0; }
constexpr bool FAILED(HRESULT result) { return result < 0; }

inline constexpr HRESULT S_OK = 0;                             // success
inline constexpr HRESULT S_FALSE = 1;                          // success, with a reservation
inline constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001);      // the slot does nothing
inline constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002);  // interface not answered
inline constexpr HRESULT E_POINTER = HRESULT(0x80004003);      // a needed pointer is null
inline constexpr HRESULT E_ABORT = HRESULT(0x80004004);        // cancelled
inline constexpr HRESULT E_FAIL = HRESULT(0x80004005);         // unspecified failure
inline constexpr HRESULT E_UNEXPECTED = HRESULT(0x8000FFFF);   // a fault inside the engine
inline constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000E);  // an allocation failed
inline constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057);   // an argument is out of range
inline constexpr HRESULT CLASS_E_NOAGGREGATION = HRESULT(0x80040110);      // must ask for IUnknown
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = HRESULT(0x80040111);  // unknown class

inline constexpr IID IID_IUnknown = {0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IClassFactory = {1, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
};

struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;
};

extern "C" {
/// Hands out the IClassFactory of one of the engine's classes.
[[gnu::visibility("default")]] HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out);
/// S_OK when no object and no server lock is alive, else S_FALSE.
[[gnu::visibility("default")]] HRESULT DllCanUnloadNow();
/// There is no registry here: both give E_NOTIMPL.
[[gnu::visibility("default")]] HRESULT DllRegisterServer();
[[gnu::visibility("default")]] HRESULT DllUnregisterServer();
}

#endif

/// Pin the binary layout that hosts of the 32-bit DLL rely on.
#define ORVALT_ASSERT_SIZE32(Record, bytes) \
  static_assert(sizeof(void*) != 4 || sizeof(Record) == (bytes))
#define ORVALT_ASSERT_OFFSET32(Record, field, offset) \
  static_assert(sizeof(void*) != 4 || offsetof(Record, field) == (offset))

namespace orvalt {

/// The identifier written as "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in lower case.
consteval GUID ParseGuid(const char (&text)[37]) {
  const auto hex = [&](int from, int digits) {
    uint32_t value = 0;
    for (int i = from; i < from + digits; ++i) {
      value = value * 16 + uint32_t(text[i] <= '9' ? text[i] - '0' : text[i] - 'a' + 10);
    }
    return value;
  };
  GUID guid = {hex(0, 8), uint16_t(hex(9, 4)), uint16_t(hex(14, 4)), {}};
  for (int i = 0; i < 8; ++i) guid.Data4[i] = uint8_t(hex((i < 2 ? 19 : 20) + 2 * i, 2));
  return guid;
}

/// The identifier to ask for to get `Interface`. Each of the engine's interfaces lists its
/// identifiers in `kIids`, oldest first; all versions share one table of methods.
template <class Interface>
const IID& IidOf() {
  return Interface::kIids[0];
}
template <>
inline const IID& IidOf<IUnknown>() {
  return IID_IUnknown;
}
template <>
inline const IID& IidOf<IClassFactory>() {
  return IID_IClassFactory;
}

}  // namespace orvalt
