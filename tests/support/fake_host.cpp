/*
 * Implements the calls that the engine makes on host objects and records them for the test to look
 * at. The stream serves bytes under a counted lock, the progress sink can ask for a cancel, and
 * the log sink stays registered for its own lifetime. A broken calling rule, such as a read
 * without the lock, fails the running test, but the call still goes ahead.
 */
#include "support/fake_host.h"

#include <algorithm>
#include <cstdarg>

#include "support/engine.h"

namespace orvalt::test {

HRESULT MemoryStream::GetSize(uint64_t* size) {
  *size = m_bytes.size();
  return S_OK;
}

HRESULT MemoryStream::Seek(uint64_t position) {
  EXPECT_GT(m_locks, 0) << "Seek without the lock";
  m_position = position;
  return S_OK;
}

HRESULT MemoryStream::Read(void* buffer, uint32_t count, uint32_t* read) {
  EXPECT_GT(m_locks, 0) << "Read without the lock";
  largestRead = std::max(largestRead, count);
  // Seek accepts a position past the end, and a read there gives 0 bytes and S_OK. From position 8
  // of 10 bytes, a request for 4 delivers 2.
  const auto start = static_cast<size_t>(std::min<uint64_t>(m_position, m_bytes.size()));
  const size_t size = std::min<size_t>({count, maxReadBytes, m_bytes.size() - start});
  *read = 0;
  // A read may end exactly at failFrom: with 100, bytes 50 to 99 can be read, but one byte more
  // fails and leaves the position where it was.
  if (start + size > failFrom) return kHostFailure;
  std::copy_n(m_bytes.data() + start, size, static_cast<uint8_t*>(buffer));
  m_position += size;
  *read = static_cast<uint32_t>(size);
  return S_OK;
}

HRESULT MemoryStream::Lock() {
  ++m_locks;
  return S_OK;
}

HRESULT MemoryStream::Unlock() {
  --m_locks;
  return S_OK;
}

HRESULT FakeProgress::OnStage(uint32_t stage) {
  stages.push_back(stage);
  return S_OK;
}

HRESULT FakeProgress::OnProgress(uint32_t percent, BOOL* cancel) {
  EXPECT_LE(percent, 100U);
  // Compared before this report is added, so 2 cancels at the third report, and again at later
  // ones that pass `cancel`.
  if (cancel && percents.size() >= cancelAtReport) *cancel = TRUE;
  percents.push_back(percent);
  return S_OK;
}

LogCapture::LogCapture() : LogCapture(Create<IZXShareLogApi>(CLSID_IZXShareLog)) {}

LogCapture::LogCapture(ComPtr<IZXShareLogApi> log) : m_log(std::move(log)) {
  Must(m_log->SetLogSink(this, 0));
}

// Takes the sink away before the base destructor checks that no reference is left.
LogCapture::~LogCapture() { m_log->SetLogSink(nullptr, 0); }

HRESULT LogCapture::Log(uint32_t sourceId, uint32_t /*reserved1*/, const SYSTEMTIME* /*time*/,
                        uint32_t /*reserved2*/, const uint32_t* /*value*/, uint32_t level,
                        const char* format, ...) {
  EXPECT_EQ(sourceId, ZXLOG_SOURCE_ENGINE);
  EXPECT_STREQ(format, "%s");
  va_list arguments;
  va_start(arguments, format);
  // Reading the argument as a string holds only for the format "%s", which is why the format is
  // checked above.
  m_lines.push_back({level, va_arg(arguments, const char*)});
  va_end(arguments);
  return S_OK;
}

std::string LogCapture::Text() const {
  std::string text;
  for (const Line& line : m_lines) text += line.text;
  return text;
}

}  // namespace orvalt::test
