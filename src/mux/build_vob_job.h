#pragma once

#include <optional>
#include <string>

#include "engine/com/progress.h"
#include "engine/log/auth_log.h"
#include "orvalt/byte_stream.h"

namespace orvalt {

class CSuperMux;

/// A source of the single-VOB job: a file, a host stream, or nothing.
struct VobJobSource {
  bool IsSet() const { return file || stream; }
  const char* Path() const { return file ? file->c_str() : nullptr; }

  std::optional<std::string> file = std::nullopt;
  ComPtr<IByteStream> stream = {};
};

/// Multiplexes one video and at most one audio stream into a DVD-Video VOB file, once it has
/// checked that they suit the format. The sources must outlive the job.
class CBuildVobJob {
 public:
  CBuildVobJob(const VobJobSource& video, const VobJobSource& audio, IZprogressSink* progress)
      : m_video(video), m_audio(audio), m_progress(progress) {}

  /// A failure leaves no output; a refused source leaves even an older file of that name alone.
  [[nodiscard]] HRESULT Build(const char* outputPath);

 private:
  [[nodiscard]] HRESULT Write(CSuperMux& mux, const char* outputPath);

  LogSection m_log{"BuildVOB"};
  const VobJobSource& m_video;
  const VobJobSource& m_audio;
  Progress m_progress;
};

}  // namespace orvalt
