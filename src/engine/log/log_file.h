#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "engine/io/file_handle.h"
#include "engine/io/format.h"

namespace orvalt {

/// A text log of sections, one for each job, appended to a file that the user has created to turn
/// logging on. Writing never allocates or fails a job; a line longer than 1023 bytes is cut.
class CLogFile {
 public:
  virtual ~CLogFile();

  /// Names the file in the engine's own folder. Does nothing while a section is open.
  void SetPath(const char* name);

  /// Ends the open section and, when the file exists, begins one with its header.
  void Open(const char* title);
  void Close();

  ORVALT_PRINTF(2) void Printf(const char* format, ...);
  /// A trace line: the time of day and the line feed are added.
  ORVALT_PRINTF(2) void PrintfTimed(const char* format, ...);
  /// Ends the current line of an open section with the time of day.
  void TimeStamp();

 protected:
  enum class LineKind { kPlain, kTimed };

  /// Delivers a finished line; here, to the file when a section is open.
  virtual void Emit(LineKind kind, const char* line);

 private:
  bool IsOpen();

  std::mutex m_mutex;  // jobs on several threads share the log; never held while emitting
  std::string m_path;
  std::string m_dllVersion;
  CFileHandle m_file;
};

}  // namespace orvalt
