#include "console_host.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

const char* StageName(uint32_t stage) {
  switch (stage) {
    case ZSTAGE_MUX:
      return "Multiplexing";
    case ZSTAGE_FINALISE_VOB:
      return "Finalising";
    case ZSTAGE_ENCODE_MENUS:
      return "Encoding menus";
    case ZSTAGE_CDROM_FILES:
      return "Copying files";
    default:
      return "Writing the image";
  }
}

class ProgressBar final : public LongLived<IZprogressSink> {
 public:
  ~ProgressBar() {
    if (m_shown != kNothing) std::fprintf(stderr, "\r%*s\r", kLineWidth, "");
  }

  HRESULT ORVALT_CALL OnStage(uint32_t stage) override {
    m_stage = StageName(stage);
    Draw(0);
    return S_OK;
  }

  HRESULT ORVALT_CALL OnProgress(uint32_t percent, BOOL* cancel) override {
    if (percent != m_shown) Draw(percent);
    if (cancel) *cancel = g_interrupted;
    return S_OK;
  }

 private:
  static constexpr int kBarWidth = 40;
  static constexpr int kLineWidth = kBarWidth + 26;
  static constexpr uint32_t kNothing = UINT32_MAX;

  void Draw(uint32_t percent) {
    if (!m_onTerminal) return;
    m_shown = percent;
    const std::string bar(percent * kBarWidth / 100, '#');
    std::fprintf(stderr, "\r%-18s [%-*s] %3u%%", m_stage, kBarWidth, bar.c_str(), percent);
  }

  const bool m_onTerminal = isatty(STDERR_FILENO);
  const char* m_stage = "";
  uint32_t m_shown = kNothing;
};

/// Keeps the engine's error lines, which say why a call failed.
class ErrorLog final : public LongLived<IZXShareLogSink> {
 public:
  explicit ErrorLog(std::string& lines) : m_lines(lines) { m_log->SetLogSink(this, 0); }
  ~ErrorLog() { m_log->SetLogSink(nullptr, 0); }

  HRESULT ORVALT_CDECL Log(uint32_t, uint32_t, const SYSTEMTIME*, uint32_t, const uint32_t*,
                           uint32_t, const char* format, ...) override {
    char line[2048];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (std::string_view(line).starts_with("*Error")) m_lines += line;
    return S_OK;
  }

 private:
  const orvalt::ComPtr<IZXShareLogApi> m_log = Create<IZXShareLogApi>(CLSID_IZXShareLog);
  std::string& m_lines;
};

}  // namespace

void Check(HRESULT result, const std::string& doing) {
  if (SUCCEEDED(result)) return;
  const orvalt::ResultInfo info = orvalt::DescribeResult(result);
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
  throw std::runtime_error("failed to " + doing + ": " + info.meaning + " (" + info.name + ", " +
                           code + ")");
}

std::string TakeOption(Arguments& arguments, const std::string& name) {
  const auto option = std::ranges::find(arguments, name);
  if (option == arguments.end()) return {};
  if (option + 1 == arguments.end()) throw UsageError();
  std::string value = option[1];
  arguments.erase(option, option + 2);
  return value;
}

void RequireOperands(const Arguments& arguments, size_t count) {
  const auto isOption = [](const std::string& word) { return word.starts_with("--"); };
  if (arguments.size() < count || std::ranges::any_of(arguments, isOption)) throw UsageError();
}

int RunHost(int argc, char** argv, const char* usage,
            void (*job)(Arguments arguments, IZprogressSink* progress)) {
  const Arguments arguments(argv + 1, argv + argc);
  if (std::ranges::count(arguments, "--help") > 0) {
    std::fputs(usage, stdout);
    return 0;
  }
#ifdef _WIN32
  CoInitialize(nullptr);
#endif
  std::signal(SIGINT, [](int) { g_interrupted = 1; });

  std::string errorLines;
  try {
    const ErrorLog log(errorLines);
    ProgressBar progress;
    job(arguments, &progress);
    return 0;
  } catch (const UsageError&) {
    std::fputs(usage, stderr);
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s%s: %s\n", errorLines.c_str(), argv[0], error.what());
    return 1;
  }
}
