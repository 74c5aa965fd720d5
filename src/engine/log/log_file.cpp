#include "engine/log/log_file.h"

#include "engine/io/bytes.h"
#include "engine/io/path.h"
#include "engine/log/log_line.h"
#include "platform/system.h"

namespace orvalt {
namespace {

constexpr char kSectionEnd[] = "----\n";

std::array<char, 24> TimeOfDay() {
  DiscFileTime now;
  now.SetNow();
  std::array<char, 24> text;
  std::snprintf(text.data(), text.size(), "\t%d:%02d:%02d\n", now.hour, now.minute, now.second);
  return text;
}

}  // namespace

CLogFile::~CLogFile() { CLogFile::Emit(LineKind::kPlain, kSectionEnd); }

void CLogFile::SetPath(const char* name) {
  const std::scoped_lock lock(m_mutex);
  if (m_file.IsOpen()) return;
  const std::string enginePath = platform::GetEnginePath();
  if (enginePath.empty()) return;
  m_dllVersion = platform::GetEngineVersion();
  m_path = JoinPath(FolderOf(enginePath), name);
}

void CLogFile::Open(const char* title) {
  Close();
  {
    const std::scoped_lock lock(m_mutex);
    if (FAILED(m_file.Open(m_path, /*readWrite=*/true)) || FAILED(m_file.SeekEnd())) {
      m_file.Discard();
      return;
    }
  }
  DiscFileTime now;
  now.SetNow();
  const platform::SystemVersion system = platform::GetSystemVersion();
  Printf("\n----\n");
  Printf("%s Log, %02d-%02d-%04d %d:%02d:%02d\n", title, now.month, now.day, now.year, now.hour,
         now.minute, now.second);
  Printf("OS: %s %s, DLL %s\n", system.name, system.servicePack.data(), m_dllVersion.c_str());
}

void CLogFile::Close() {
  if (!IsOpen()) return;
  Emit(LineKind::kPlain, kSectionEnd);
  const std::scoped_lock lock(m_mutex);
  m_file.Discard();
}

void CLogFile::Printf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const auto line = FormatLogLine(format, arguments);
  va_end(arguments);
  Emit(LineKind::kPlain, line.data());
}

void CLogFile::PrintfTimed(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const auto message = FormatLogLine(format, arguments);
  va_end(arguments);
  if (message[0] == '\0') return;

  const auto time = TimeOfDay();
  char line[sizeof message + sizeof time];
  std::snprintf(line, sizeof line, "%s%s", message.data(), time.data());
  Emit(LineKind::kTimed, line);
}

void CLogFile::TimeStamp() {
  if (IsOpen()) Emit(LineKind::kPlain, TimeOfDay().data());
}

void CLogFile::Emit(LineKind /*kind*/, const char* line) {
  const std::scoped_lock lock(m_mutex);
  // Unbuffered, so that the lines before a crash of the host are on disk.
  if (m_file.IsOpen()) static_cast<void>(m_file.WriteThrough(AsBytes(line)));
}

bool CLogFile::IsOpen() {
  const std::scoped_lock lock(m_mutex);
  return m_file.IsOpen();
}

}  // namespace orvalt
