#pragma once

#include <algorithm>

#include "orvalt/com_ptr.h"
#include "orvalt/progress.h"

namespace orvalt {

/// `done` of `total` as a whole percentage, at most 100; 0 when there is nothing to do.
constexpr uint32_t Percent(uint64_t done, uint64_t total) {
  return total == 0 ? 0 : static_cast<uint32_t>(std::min(done, total) * 100 / total);
}

/// A job's line to the host's progress sink, which may be missing. Copies share the sink.
class Progress {
 public:
  Progress() = default;
  explicit Progress(IZprogressSink* sink) : m_sink(sink) {}

  bool HasSink() const { return static_cast<bool>(m_sink); }

  void BeginStage(ZPROGRESS_STAGE stage) const {
    if (m_sink) m_sink->OnStage(stage);
  }

  /// E_ABORT when the host cancels. What the sink itself returns does not stop the job.
  [[nodiscard]] HRESULT Report(uint32_t percent) const {
    BOOL cancel = FALSE;
    if (m_sink) m_sink->OnProgress(percent, &cancel);
    return cancel ? E_ABORT : S_OK;
  }

  /// As Report, but a failure of the sink also ends the job.
  [[nodiscard]] HRESULT ReportChecked(uint32_t percent) const {
    BOOL cancel = FALSE;
    const HRESULT result = m_sink ? m_sink->OnProgress(percent, &cancel) : S_OK;
    if (FAILED(result)) return result;
    return cancel ? E_ABORT : S_OK;
  }

  /// Reports 100 percent without offering to cancel.
  void ReportFinished() const {
    if (m_sink) m_sink->OnProgress(100, nullptr);
  }

 private:
  ComPtr<IZprogressSink> m_sink;
};

}  // namespace orvalt
