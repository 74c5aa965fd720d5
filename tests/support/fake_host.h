// The objects that a host hands to the engine. They live on the test's stack and must outlive the
// engine's objects: each fails the test when it is destroyed with a reference outstanding.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "orvalt/orvalt.h"
#include "support/files.h"

namespace orvalt::test {

template <class... Interfaces>
class FakeObject : public Interfaces... {
 public:
  FakeObject() = default;
  FakeObject(const FakeObject&) = delete;
  FakeObject& operator=(const FakeObject&) = delete;
  virtual ~FakeObject() { EXPECT_EQ(References(), 0) << "the engine mishandled a host reference"; }

  HRESULT ORVALT_CALL QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (!(Answer<Interfaces>(iid, out) || ...)) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG ORVALT_CALL AddRef() override { return static_cast<ULONG>(++m_references); }
  ULONG ORVALT_CALL Release() override { return static_cast<ULONG>(--m_references); }

  /// The references that the engine holds.
  int References() const { return m_references; }

 private:
  template <class Interface>
  bool Answer(REFIID iid, void** out) {
    if (iid == IID_IUnknown || iid == IidOf<Interface>()) *out = static_cast<Interface*>(this);
    return *out != nullptr;
  }

  std::atomic<int> m_references = 0;
};

/// A code that only a host returns, to see that it is passed on.
inline constexpr HRESULT kHostFailure = HRESULT(0x80049999);

/// Bytes in memory as a host stream. Seeking or reading without the lock fails the test.
class MemoryStream : public FakeObject<IByteStream> {
 public:
  explicit MemoryStream(Bytes bytes) : m_bytes(std::move(bytes)) {}
  ~MemoryStream() override { EXPECT_EQ(m_locks, 0); }

  HRESULT ORVALT_CALL GetSize(uint64_t* size) override;
  HRESULT ORVALT_CALL Seek(uint64_t position) override;
  HRESULT ORVALT_CALL Read(void* buffer, uint32_t count, uint32_t* read) override;
  HRESULT ORVALT_CALL Lock() override;
  HRESULT ORVALT_CALL Unlock() override;

  uint32_t maxReadBytes = UINT32_MAX;  // delivers no more at a time
  uint64_t failFrom = UINT64_MAX;      // a read that reaches this position gives kHostFailure
  uint32_t largestRead = 0;            // the most asked for in one call

 private:
  Bytes m_bytes;
  uint64_t m_position = 0;
  int m_locks = 0;
};

class FakeProgress : public FakeObject<IZprogressSink> {
 public:
  HRESULT ORVALT_CALL OnStage(uint32_t stage) override;
  HRESULT ORVALT_CALL OnProgress(uint32_t percent, BOOL* cancel) override;

  size_t cancelAtReport = SIZE_MAX;  // counted from 0
  std::vector<uint32_t> stages;
  std::vector<uint32_t> percents;
};

/// Collects the engine's log for as long as it lives.
class LogCapture : public FakeObject<IZXShareLogSink> {
 public:
  struct Line {
    uint32_t level;
    std::string text;
  };

  LogCapture();
  /// For an engine other than the linked or registered one.
  explicit LogCapture(ComPtr<IZXShareLogApi> log);
  ~LogCapture() override;

  HRESULT ORVALT_CDECL Log(uint32_t sourceId, uint32_t reserved1, const SYSTEMTIME* time,
                           uint32_t reserved2, const uint32_t* value, uint32_t level,
                           const char* format, ...) override;

  const std::vector<Line>& Lines() const { return m_lines; }
  /// All lines, joined.
  std::string Text() const;
  void Clear() { m_lines.clear(); }

 private:
  ComPtr<IZXShareLogApi> m_log;
  std::vector<Line> m_lines;
};

}  // namespace orvalt::test
