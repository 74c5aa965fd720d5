// What the fuzz targets share: ways to hand a byte string to the engine.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/io/byte_stream.h"
#include "engine/io/file_system.h"
#include "orvalt/orvalt.h"

namespace orvalt::fuzz {

/// Stops the run, for a step that does not depend on the input.
inline void Must(HRESULT result) {
  if (FAILED(result)) std::abort();
}

/// Whether a failure can only be a fault of the engine or of the harness, never one of the input.
inline bool IsEngineFault(HRESULT result) {
  for (const HRESULT fault : {E_UNEXPECTED, E_POINTER, E_NOINTERFACE, E_NOTIMPL, ORV_E_INTERNAL}) {
    if (result == fault) return true;
  }
  return false;
}

/// For a step whose input may be bad: true to go on, false for a normal end of the run, which a
/// failure that the input explains is; a fault of the engine stops the run.
inline bool Succeeds(HRESULT result) {
  if (IsEngineFault(result)) std::abort();
  return SUCCEEDED(result);
}

template <class Interface>
ComPtr<Interface> Create(REFCLSID clsid) {
  ComPtr<Interface> object;
  Must(CreateObject(clsid, &object));
  return object;
}

/// Borrowed bytes as a host stream.
class InputStream final : public ByteStreamBase {
 public:
  explicit InputStream(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

  HRESULT GetSize(uint64_t* size) override {
    *size = m_bytes.size();
    return S_OK;
  }
  HRESULT Seek(uint64_t position) override {
    m_position = std::min<uint64_t>(position, m_bytes.size());
    return S_OK;
  }
  HRESULT Read(void* buffer, uint32_t count, uint32_t* read) override {
    *read = static_cast<uint32_t>(std::min<size_t>(count, m_bytes.size() - m_position));
    std::copy_n(m_bytes.data() + m_position, *read, static_cast<uint8_t*>(buffer));
    m_position += *read;
    return S_OK;
  }
  HRESULT Lock() override { return S_OK; }
  HRESULT Unlock() override { return S_OK; }

 private:
  std::span<const uint8_t> m_bytes;
  size_t m_position = 0;
};

/// A path in memory-backed storage for an input or output; the file is deleted with the object.
class ScratchFile {
 public:
  explicit ScratchFile(const std::string& name)
      : m_path("/dev/shm/orvalt-fuzz-" + std::to_string(getpid()) + "-" + name) {}
  ScratchFile(const std::string& name, std::span<const uint8_t> content) : ScratchFile(name) {
    Must(WriteWholeFile(m_path, content));
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile() { RemoveFile(m_path); }

  const char* Path() const { return m_path.c_str(); }

 private:
  std::string m_path;
};

}  // namespace orvalt::fuzz
