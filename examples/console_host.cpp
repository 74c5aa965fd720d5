/*
 * Gives console hosts their common frame: RunHost runs a host's job with a progress bar and turns
 * the outcome into output and an exit code. Check and its relatives turn a failed HRESULT into an
 * exception, which RunHost catches and prints. While the job runs, EngineLog feeds the engine's
 * log into g_lines, whose errors and warnings are printed after it. Ctrl-C sets g_interrupted,
 * which ProgressBar passes on as a request to cancel and Check reads to explain E_ABORT. Other
 * functions compare source files with a DiscNeeds, measure what was written and take options off
 * the command line.
 */
#include "console_host.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <stdexcept>

namespace {

// Written by the signal handler, which may portably set little beyond a variable of this type.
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

// Draws on stderr, which leaves stdout to the result line. It is also how Ctrl-C reaches the
// engine, so a job has to pass it on for cancelling to work, even where no bar is drawn.
class ProgressBar final : public LongLived<IZprogressSink> {
 public:
  ~ProgressBar() {
    // Overwrites the bar with spaces, so that what is printed next starts on a clean line. m_shown
    // is still kNothing when nothing was drawn, as when stderr is not a terminal.
    if (m_shown != kNothing) std::fprintf(stderr, "\r%*s\r", kLineWidth, "");
  }

  HRESULT ORVALT_CALL OnStage(uint32_t stage) override {
    m_stage = StageName(stage);
    Draw(0);
    return S_OK;
  }

  HRESULT ORVALT_CALL OnProgress(uint32_t percent, BOOL* cancel) override {
    if (percent != m_shown) Draw(percent);
    // The handler only sets the flag, so a cancel takes effect at the next progress report.
    if (cancel) *cancel = g_interrupted;
    return S_OK;
  }

 private:
  static constexpr int kBarWidth = 40;
  // The 26 are 18 columns for the stage, 4 for brackets and spaces and 4 for the percentage. A
  // longer stage name or another format needs a new sum, or the destructor leaves remains of the
  // bar.
  static constexpr int kLineWidth = kBarWidth + 26;
  static constexpr uint32_t kNothing = UINT32_MAX;

  void Draw(uint32_t percent) {
    if (!m_onTerminal) return;
    m_shown = percent;
    // Rounds down: 99 percent gives 39 marks, and 100 fills all 40.
    const std::string bar(percent * kBarWidth / 100, '#');
    std::fprintf(stderr, "\r%-18s [%-*s] %3u%%", m_stage, kBarWidth, bar.c_str(), percent);
  }

  const bool m_onTerminal = isatty(STDERR_FILENO);
  const char* m_stage = "";
  uint32_t m_shown = kNothing;
};

/// The engine's error and warning lines, each once, in the order in which they came.
class EngineLines {
 public:
  // Lines that start with neither prefix are dropped here, so the rest of the engine's log is not
  // shown.
  void Add(std::string_view line) {
    const bool isError = line.starts_with("*Error");
    if (!isError && !line.starts_with("*Warning:")) return;
    AddOwn(line, isError);
  }

  /// A line of the host's own.
  void AddOwn(std::string_view line, bool isError = false) {
    // Add and Text take the same lock, so lines may arrive on another thread than the one that
    // prints.
    const std::scoped_lock lock(m_mutex);
    if (std::ranges::find(m_lines, line, &Line::text) != m_lines.end()) return;
    m_lines.push_back({std::string(line), isError});
    // Text joins the lines as they are, so each must end its own line.
    if (!m_lines.back().text.ends_with('\n')) m_lines.back().text += '\n';
  }

  /// All of them after a failure; only the warnings after a success, where the errors were those
  /// of attempts that the engine recovered from.
  std::string Text(bool withErrors) const {
    const std::scoped_lock lock(m_mutex);
    std::string text;
    for (const Line& line : m_lines) {
      if (withErrors || !line.isError) text += line.text;
    }
    return text;
  }

 private:
  struct Line {
    std::string text;
    bool isError;
  };
  mutable std::mutex m_mutex;
  std::vector<Line> m_lines;
};

/// What RunHost prints at the end.
EngineLines g_lines;

/// Hands the engine's log to EngineLines while it lives.
class EngineLog final : public LongLived<IZXShareLogSink> {
 public:
  // m_log is initialised before this body runs. The engine holds a bare pointer to this object
  // from here on, so the destructor must take it back.
  explicit EngineLog(EngineLines& lines) : m_lines(lines) { m_log->SetLogSink(this, 0); }
  ~EngineLog() { m_log->SetLogSink(nullptr, 0); }

  HRESULT ORVALT_CDECL Log(uint32_t, uint32_t, const SYSTEMTIME*, uint32_t, const uint32_t*,
                           uint32_t, const char* format, ...) override {
    // vsnprintf cuts a longer line to 2047 characters and still terminates it.
    char line[2048];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    m_lines.Add(line);
    return S_OK;
  }

 private:
  const orvalt::ComPtr<IZXShareLogApi> m_log = Create<IZXShareLogApi>(CLSID_IZXShareLog);
  EngineLines& m_lines;
};

/// The first bytes of a file, or fewer when it is shorter; none when it cannot be read.
std::string HeadOf(const std::string& path, size_t count) {
  std::ifstream file(path, std::ios::binary);
  std::string head(count, '\0');
  file.read(head.data(), static_cast<std::streamsize>(count));
  // A short file sets the stream's failure bits, but gcount still tells how much came; it is 0
  // when the file did not open.
  head.resize(static_cast<size_t>(std::max<std::streamsize>(file.gcount(), 0)));
  return head;
}

// Bytes past the end read as 0, so the parsers below can follow offsets from a damaged or short
// file without checking each one. The cast keeps 0xE0 from becoming 0xFFFFFFE0 where char is
// signed.
uint32_t Byte(std::string_view bytes, size_t at) {
  return at < bytes.size() ? static_cast<uint8_t>(bytes[at]) : 0;
}
uint32_t Be16(std::string_view bytes, size_t at) {
  return Byte(bytes, at) << 8 | Byte(bytes, at + 1);
}
uint32_t Be32(std::string_view bytes, size_t at) {
  return Be16(bytes, at) << 16 | Be16(bytes, at + 2);
}
uint32_t Le16(std::string_view bytes, size_t at) {
  return Byte(bytes, at + 1) << 8 | Byte(bytes, at);
}
uint32_t Le32(std::string_view bytes, size_t at) {
  return Le16(bytes, at + 2) << 16 | Le16(bytes, at);
}

/// Whether the first start code in `bytes` begins an H.264 stream: an access unit delimiter, a
/// sequence parameter set or supplemental information. Those codes in MPEG video are slices,
/// which cannot come first.
bool StartsH264(std::string_view bytes) {
  // The length must be given, since the literal starts with a zero byte and would otherwise count
  // as empty.
  const size_t at = bytes.find(std::string_view("\0\0\1", 3));
  if (at == std::string_view::npos) return false;
  const uint32_t header = Byte(bytes, at + 3);
  // The low five bits are the NAL unit type and the top bit must be 0. 0x67 gives type 7, a
  // sequence parameter set; 0xB3, an MPEG sequence header, fails on its top bit.
  const uint32_t type = header & 0x1F;
  return (header & 0x80) == 0 && (type == 6 || type == 7 || type == 9);
}

/// Whether the file is H.264, elementary or in the first video packet of a transport stream
/// (ISO/IEC 13818-1).
bool IsH264(std::string_view head) {
  constexpr size_t kPacketBytes = 188;
  // A transport stream has the sync byte 0x47 at the start of each 188-byte packet; two in the
  // right places are taken as proof. Anything else is tried as an elementary stream.
  if (Byte(head, 0) != 0x47 || Byte(head, kPacketBytes) != 0x47) return StartsH264(head);
  for (size_t packet = 0; packet + kPacketBytes <= head.size(); packet += kPacketBytes) {
    const std::string_view bytes = head.substr(packet, kPacketBytes);
    const bool startsPes = (Byte(bytes, 1) & 0x40) != 0;
    // Bit 0 says that the packet has a payload, bit 1 that an adaptation field comes before it.
    const uint32_t control = Byte(bytes, 3) >> 4 & 3;
    if (!startsPes || !(control & 1)) continue;
    // After the 4-byte header comes the adaptation field, if there is one, with its own length
    // byte: a length of 7 puts the payload at 4 + 1 + 7 = 12.
    const size_t payload = 4 + (control & 2 ? 1 + Byte(bytes, 4) : 0);
    // The shift drops the stream number: 00 00 01 E0 reads as 0x000001E0 and becomes 0x1E.
    if (Be32(bytes, payload) >> 4 != 0x0000001E) continue;  // not a video stream, E0 to EF
    // A PES header has 9 fixed bytes, the last of which counts the optional ones: with 10 of them
    // the video starts 19 bytes into the payload.
    const size_t data = payload + 9 + Byte(bytes, payload + 8);
    // substr throws for a start past the end, so the offset is capped; the view is then empty and
    // the answer is no.
    return StartsH264(bytes.substr(std::min(bytes.size(), data)));
  }
  return false;
}

/// Whether the file is a WAV whose format tag is that of the extensible form.
bool IsExtensibleWav(std::string_view head) {
  if (head.size() < 12 || !head.starts_with("RIFF") || head.substr(8, 4) != "WAVE") return false;
  // Chunks start after the 12 bytes of the RIFF header. The 10 covers a chunk's 8-byte header and
  // the format tag. A length of 17 is stepped over as 18, and one of 16 stays 16. With 64 bits, a
  // huge length ends the loop instead of wrapping round.
  for (uint64_t chunk = 12; chunk + 10 <= head.size();
       chunk += 8 + (uint64_t{Le32(head, chunk + 4)} + 1) / 2 * 2) {  // chunks are of even length
    if (head.substr(chunk, 4) == "fmt ") return Le16(head, chunk + 8) == 0xFFFE;
  }
  return false;
}

/// Why ZmpgInfo finds nothing in a file, when the reason is a common one.
std::string WhyUnknown(const std::string& path, const DiscNeeds& disc) {
  const std::string head = HeadOf(path, 64 * 1024);
  if (IsH264(head)) return path + " holds H.264 video, which " + disc.name + " does not take\n";
  if (IsExtensibleWav(head)) {
    return path +
           " is WAV in the extensible form, which is not taken: only WAV with the plain "
           "PCM tag is\n";
  }
  return path + " holds nothing that the engine knows\n";
}

// %g drops trailing zeros: 29.97 stays as it is, and 48.0 becomes 48.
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
  // An aspect of 0 or one beyond the table is left out of the text.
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
  // One shared bit is enough. The standard is tested first, so a stream that has bits of both sets
  // counts as fit.
  if (flags & disc.meets) return "fit for " + std::string(disc.name);
  if (flags & disc.accepted) {
    return "taken, although it is off the standard of " + std::string(disc.name);
  }
  return "not fit for " + std::string(disc.name);
}

/// What the file holds, a line for each stream, and how each fits the disc.
std::string DescribeFit(const std::string& path, const DiscNeeds& disc, const MpegFileInfo& info) {
  // Keeps the loop within the audio array if the engine counts more streams than it holds.
  const uint32_t audioCount = std::min(info.nNumAudio, ZMPEG_MAX_AUDIO);
  if (info.nVideoType == ZVIDEO_NONE && audioCount == 0) return WhyUnknown(path, disc);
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
  std::string why;
  // Both are needed: E_ABORT without a Ctrl-C is reported like any other failure.
  if (result == E_ABORT && Interrupted()) {
    why = "stopped by Ctrl-C";
  } else {
    const orvalt::ResultInfo info = orvalt::DescribeResult(result);
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
    why = std::string(info.meaning) + " (" + info.name + ", " + code + ")";
  }
  throw std::runtime_error("failed to " + doing + ": " + why + (more.empty() ? "" : "\n" + more));
}

MpegFileInfo DescribeFile(const std::string& path) {
  MpegFileInfo info = {};
  const auto describer = Create<IZmpgInfoQueryEx>(CLSID_ZmpgInfo);
  Check(describer->GetInfoFromFileEx(path.c_str(), 0, &info), "describe " + path);
  return info;
}

void CheckSourceFile(const std::string& path, SourceKind kind) {
  // The engine tells the kind of a stream from its first 2048 bytes, and opens no shorter one.
  constexpr uintmax_t kShortestStream = 2048;
  std::error_code error;
  // With an error code, status reports a missing file as a file type instead of throwing, so the
  // message below can be used.
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  std::string why;
  if (!exists(status)) {
    why = "it was not found";
  } else if (is_directory(status) && kind != SourceKind::kAny) {
    why = "it is a folder, not a file";
  } else if (kind == SourceKind::kVideo && is_regular_file(status)) {
    // Asked only of regular files, as a pipe or device has no such size. 2047 bytes are refused
    // and 2048 pass.
    const uintmax_t bytes = std::filesystem::file_size(path, error);
    if (!error && bytes < kShortestStream) {
      why = "it is too short to hold video: " + std::to_string(bytes) + " bytes";
    }
  }
  if (!why.empty()) throw std::runtime_error("failed to add " + path + ": " + why);
}

void CheckImagePath(const std::string& path) {
  // A path that does not exist yet passes, as is usual for an image about to be written.
  if (!std::filesystem::is_directory(path)) return;
  throw std::runtime_error("failed to write " + path +
                           ": it is a folder; give the path of the image file to write");
}

void CheckSources(HRESULT result, const std::string& doing, const std::vector<std::string>& sources,
                  const DiscNeeds& disc) {
  // Three outcomes: a failure that is not about the streams is reported without looking at the
  // sources, a success may still add warnings, and an unusable stream is explained by describing
  // every source.
  if (FAILED(result) && result != ORV_E_VIDEO_UNUSABLE && result != ORV_E_AUDIO_UNUSABLE) {
    Check(result, doing);
    return;
  }
  const std::string needs = Capitalised(disc.name) + " needs " + disc.needs + ".";
  if (SUCCEEDED(result)) {
    // The engine takes some streams that are off the standard, and some players refuse them. The
    // title's video is that of the first source, its sound that of the last.
    for (const std::string& source : sources) {
      const MpegFileInfo info = DescribeFile(source);
      const auto isOff = [&](uint32_t flags) { return !(flags & disc.meets); };
      // With a video file and a sound file, the first is judged by its video and the second by its
      // sound; a single source is first and last at once and is judged by both.
      bool off =
          source == sources.front() && info.nVideoType != ZVIDEO_NONE && isOff(info.nVideoFlags);
      for (uint32_t i = 0; i < std::min(info.nNumAudio, ZMPEG_MAX_AUDIO); ++i) {
        off |= source == sources.back() && isOff(info.audio[i].nFlags);
      }
      // Stored as a warning and not as an error, so that it is printed after a success too.
      if (off) g_lines.AddOwn("Warning: " + DescribeFit(source, disc, info) + needs);
    }
    return;
  }
  std::string more;
  for (const std::string& source : sources) more += DescribeFit(source, disc, DescribeFile(source));
  Check(result, doing, more + needs);
}

bool Interrupted() { return g_interrupted != 0; }

void CheckImageWritten(HRESULT result, const std::string& path) {
  // The remark about the removed image is added only after a Ctrl-C; on success Check ignores it.
  Check(result, "write " + path, Interrupted() ? "The unfinished image was removed." : "");
}

uint64_t SizeOf(const std::filesystem::path& path) {
  if (!is_directory(path)) return file_size(path);
  uint64_t bytes = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
    if (entry.is_regular_file()) bytes += entry.file_size();
  }
  return bytes;
}

double DvdPlayingTime(const std::filesystem::path& videoTs) {
  // Places in a title set's IFO, whose sectors are 2048 bytes, and in its title PGC table.
  constexpr size_t kSectorBytes = 2048, kTitlePgcTableAt = 0xCC, kPgcTimeAt = 4;
  constexpr uint32_t kEntryPgc = 0x80000000;
  // Times are in binary-coded decimal, a digit in each half of the byte: 0x59 gives 5 * 10 + 9 =
  // 59.
  const auto bcd = [](uint32_t pair) { return (pair >> 4) * 10 + (pair & 0x0F); };
  double seconds = 0;
  for (int vts = 1; vts <= 99; ++vts) {
    char name[24];
    std::snprintf(name, sizeof name, "VTS_%02d_0.IFO", vts);
    const std::string ifo = HeadOf((videoTs / name).string(), 1 << 20);
    // HeadOf gives nothing for a missing file, so the first gap in the numbering ends the search.
    // Without any title set the sum stays 0.
    if (!ifo.starts_with("DVDVIDEO-VTS")) break;
    // The IFO gives the table's place in sectors, so 3 means byte 6144.
    const size_t table = Be32(ifo, kTitlePgcTableAt) * kSectorBytes;
    for (uint32_t pgc = 0; pgc < Be16(ifo, table); ++pgc) {
      // The table has an 8-byte header, then 8 bytes per PGC: 4 whose top bit marks an entry and 4
      // with the PGC's offset from the table. PGCs without the mark are not counted.
      if (!(Be32(ifo, table + 8 + 8 * pgc) & kEntryPgc)) continue;  // a title starts at its entry
      const size_t time = table + Be32(ifo, table + 12 + 8 * pgc) + kPgcTimeAt;
      // This byte holds the rate in its top two bits and the frames in the other six. The time 01
      // 02 03 52 is 1 hour, 2 minutes, 3 seconds and 12 frames at 25 a second, or 3723.48 seconds.
      const uint32_t frames = Byte(ifo, time + 3);
      const double rate = frames >> 6 == 1 ? 25 : 30000 / 1001.0;
      seconds += bcd(Byte(ifo, time)) * 3600 + bcd(Byte(ifo, time + 1)) * 60 +
                 bcd(Byte(ifo, time + 2)) + bcd(frames & 0x3F) / rate;
    }
  }
  return seconds;
}

std::string WrittenLine(const std::string& what, const std::filesystem::path& where,
                        double seconds) {
  const auto bytes = static_cast<double>(SizeOf(where));
  char size[32];
  // Units are decimal: 4,700,000,000 bytes print as 4.70 GB.
  std::snprintf(size, sizeof size, bytes < 1e9 ? "%.1f MB" : "%.2f GB",
                bytes < 1e9 ? bytes / 1e6 : bytes / 1e9);
  std::string line = "Wrote " + what + " in " + where.string() + ": " + size;
  // A negative time means that there is none to tell.
  if (seconds >= 0) {
    // Rounded before it is split, so 59.6 seconds become 0:01:00 and not 0:00:60.
    const auto whole = static_cast<unsigned>(std::lround(seconds));
    char time[32];
    std::snprintf(time, sizeof time, "%u:%02u:%02u", whole / 3600, whole / 60 % 60, whole % 60);
    line += std::string(", ") + time + " of playing time";
  }
  return line;
}

// Removes the option and its value, so that only operands remain in the end. An absent option
// gives an empty string, which the caller cannot tell from an empty value. Just the first
// occurrence is taken; RequireOperands refuses one that is left over.
std::string TakeOption(Arguments& arguments, const std::string& name) {
  const auto option = std::ranges::find(arguments, name);
  if (option == arguments.end()) return {};
  if (option + 1 == arguments.end()) throw UsageError();
  // Copied first, because erase moves later arguments into its place.
  std::string value = option[1];
  arguments.erase(option, option + 2);
  return value;
}

bool TakeFlag(Arguments& arguments, const std::string& name) {
  return std::erase(arguments, name) > 0;
}

// Call it after every TakeOption and TakeFlag: any word that still starts with -- counts as
// unknown. More operands than `count` are allowed.
void RequireOperands(const Arguments& arguments, size_t count) {
  const auto isOption = [](const std::string& word) { return word.starts_with("--"); };
  if (arguments.size() < count || std::ranges::any_of(arguments, isOption)) throw UsageError();
}

int RunHost(int argc, char** argv, const char* usage, Job job) {
  const Arguments arguments(argv + 1, argv + argc);
  if (std::ranges::count(arguments, "--help") > 0) {
    std::fputs(usage, stdout);
    return 0;
  }
#ifdef _WIN32
  CoInitialize(nullptr);
#endif
  // A second Ctrl-C ends the process at once.
  std::signal(SIGINT, [](int) {
    g_interrupted = 1;
    std::signal(SIGINT, SIG_DFL);
  });

  EngineLines& lines = g_lines;
  try {
    std::string written;
    {
      // The block ends the bar and the log before anything is printed: the bar is wiped and no
      // more lines come in. An exception unwinds both in the same way before it is caught.
      const EngineLog log(lines);
      ProgressBar progress;
      written = job(arguments, &progress);
    }
    std::fputs(lines.Text(/*withErrors=*/false).c_str(), stderr);
    std::fflush(stderr);
    std::printf("%s\n", written.c_str());
    return 0;
  } catch (const UsageError&) {
    std::fputs(usage, stderr);
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s%s: %s\n", lines.Text(/*withErrors=*/true).c_str(), argv[0],
                 error.what());
    // 130 is the shell's convention for an end by SIGINT: 128 plus signal 2.
    return Interrupted() ? 130 : 1;
  }
}
