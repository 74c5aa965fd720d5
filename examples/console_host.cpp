#include "console_host.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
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

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string Capitalised(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

const char* KindName(ZMPEG_STREAM_KIND kind) {
  switch (kind) {
    case ZKIND_MPEG1_PROGRAM:
      return "an MPEG-1 system stream";
    case ZKIND_MPEG2_PROGRAM:
      return "an MPEG-2 program stream";
    case ZKIND_TRANSPORT:
      return "a transport stream";
    default:
      return "an elementary stream";
  }
}

std::string VideoOf(const MpegFileInfo& info) {
  constexpr const char* kCodings[] = {"", "MPEG-1", "MPEG-2", "H.264", "VC-1"};
  constexpr const char* kShapes[] = {"", "square pixels", "4:3", "16:9"};
  std::string text =
      std::string(kCodings[info.nVideoType % std::size(kCodings)]) + ", " +
      std::to_string(info.nWidth) + " x " + std::to_string(info.nHeight) + ", " +
      (info.nFrameRate ? Number(info.nFrameRate / 1000.0) + " frames/s" : "an unusual frame rate");
  if (info.nAspect > 0 && info.nAspect < std::size(kShapes)) {
    text += ", " + std::string(kShapes[info.nAspect]);
  }
  if (info.nVideoBitRate) text += ", " + std::to_string(info.nVideoBitRate / 1000) + " kbit/s";
  return text;
}

std::string AudioOf(const MpegAudioInfo& audio) {
  std::string text;
  switch (audio.nType) {
    case ZAUDIO_LPCM:
      text = "LPCM";
      break;
    case ZAUDIO_MPEG:
      text = "MPEG Layer " + std::string(audio.nLayer == 1   ? "I"
                                         : audio.nLayer == 2 ? "II"
                                                             : "III");
      break;
    case ZAUDIO_AC3:
      text = "AC-3";
      break;
    case ZAUDIO_DTS:
    case ZAUDIO_DTS_HD:
      text = "DTS";
      break;
    case ZAUDIO_MLP:
      text = "MLP";
      break;
    case ZAUDIO_EAC3:
      text = "E-AC-3";
      break;
    case ZAUDIO_WAV:
    case ZAUDIO_AIFF:
      text = "PCM";
      break;
    default:
      return "of a kind that the engine does not know";
  }
  text += ", " + Number(audio.nSampleRate / 1000.0) + " kHz, " + std::to_string(audio.nChannels) +
          (audio.nChannels == 1 ? " channel" : " channels");
  if (audio.nBitRate) text += ", " + std::to_string(audio.nBitRate / 1000) + " kbit/s";
  return text;
}

std::string Verdict(uint32_t flags, const DiscNeeds& disc) {
  if (flags & disc.meets) return "fit for " + std::string(disc.name);
  if (flags & disc.accepted) {
    return "taken, although it is off the standard of " + std::string(disc.name);
  }
  return "not fit for " + std::string(disc.name);
}

/// What the file holds, a line for each stream, and how each fits the disc.
std::string DescribeFit(const std::string& path, const DiscNeeds& disc) {
  const MpegFileInfo info = DescribeFile(path);
  const uint32_t audioCount = std::min(info.nNumAudio, ZMPEG_MAX_AUDIO);
  if (info.nVideoType == ZVIDEO_NONE && audioCount == 0) {
    return path + " holds nothing that the engine knows\n";
  }
  std::string text = path + " is " + KindName(info.nStreamKind) + ":\n";
  if (info.nVideoType != ZVIDEO_NONE) {
    text += "  video: " + VideoOf(info) + "; " + Verdict(info.nVideoFlags, disc) + "\n";
  }
  for (uint32_t i = 0; i < audioCount; ++i) {
    text +=
        "  audio: " + AudioOf(info.audio[i]) + "; " + Verdict(info.audio[i].nFlags, disc) + "\n";
  }
  return text;
}

}  // namespace

void Check(HRESULT result, const std::string& doing, const std::string& more) {
  if (SUCCEEDED(result)) return;
  const orvalt::ResultInfo info = orvalt::DescribeResult(result);
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
  throw std::runtime_error("failed to " + doing + ": " + info.meaning + " (" + info.name + ", " +
                           code + ")" + (more.empty() ? "" : "\n" + more));
}

MpegFileInfo DescribeFile(const std::string& path) {
  MpegFileInfo info = {};
  const auto describer = Create<IZmpgInfoQueryEx>(CLSID_ZmpgInfo);
  Check(describer->GetInfoFromFileEx(path.c_str(), 0, &info), "describe " + path);
  return info;
}

void CheckSources(HRESULT result, const std::string& doing, const std::vector<std::string>& sources,
                  const DiscNeeds& disc) {
  if (result != ORV_E_VIDEO_UNUSABLE && result != ORV_E_AUDIO_UNUSABLE) {
    Check(result, doing);
    return;
  }
  std::string more;
  for (const std::string& source : sources) more += DescribeFit(source, disc);
  Check(result, doing, more + Capitalised(disc.name) + " needs " + disc.needs + ".");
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
