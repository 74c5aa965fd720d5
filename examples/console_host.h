// What the example hosts share: a progress bar, Ctrl-C, the engine's warnings, and the report of a
// success or a failure.
#pragma once

#include <orvalt/orvalt.h>

#include <filesystem>
#include <string>
#include <vector>

/// Thrown for a command line that makes no sense; the usage text is printed.
struct UsageError {};

/// Ends the job when `result` is a failure. `doing` completes the words "failed to"; `more`, when
/// given, follows on lines of its own.
void Check(HRESULT result, const std::string& doing, const std::string& more = {});

template <class Interface>
orvalt::ComPtr<Interface> Create(REFCLSID clsid) {
  orvalt::ComPtr<Interface> object;
  Check(orvalt::CreateObject(clsid, &object), "load the engine");
  return object;
}

/// A host object that outlives the engine's use of it, and so need not count references.
template <class Interface>
class LongLived : public Interface {
 public:
  HRESULT ORVALT_CALL QueryInterface(REFIID iid, void** out) override {
    *out = iid == IID_IUnknown || iid == orvalt::IidOf<Interface>() ? this : nullptr;
    return *out ? S_OK : E_NOINTERFACE;
  }
  ULONG ORVALT_CALL AddRef() override { return 2; }
  ULONG ORVALT_CALL Release() override { return 1; }
};

/// What ZmpgInfo finds in a file; zeros when it recognises nothing.
MpegFileInfo DescribeFile(const std::string& path);

/// What a disc asks of its sources, in the fitness flags of ZmpgInfo.
struct DiscNeeds {
  const char* name;   // as in "a Video CD"
  uint32_t meets;     // the ZMPEG_FITNESS of a stream that meets the disc's standard
  uint32_t accepted;  // those of one that the engine takes, although it is off the standard
  const char* needs;  // the standard, in words
};

enum class SourceKind { kVideo, kAudio, kAny };

/// Ends the job, before the engine is handed `path`, when it names no file, a folder, or a video
/// too short to hold one: the engine's codes for these say only that the stream is unusable.
void CheckSourceFile(const std::string& path, SourceKind kind);

/// Ends the job when an image is to be written at `path`, which is a folder.
void CheckImagePath(const std::string& path);

/// As Check, for a call that was handed the files `sources`. When it found a source unfit for the
/// disc, the report also tells what each source holds and what the disc needs.
void CheckSources(HRESULT result, const std::string& doing, const std::vector<std::string>& sources,
                  const DiscNeeds& disc);

/// Whether Ctrl-C has asked the job to stop.
bool Interrupted();

/// As Check, for the call that wrote an image at `path`. When Ctrl-C stopped it, the report also
/// says that the engine removed what it had written of the image.
void CheckImageWritten(HRESULT result, const std::string& path);

/// Bytes in the file, or in the files of the folder and its subfolders.
uint64_t SizeOf(const std::filesystem::path& path);

/// The playing time of the titles in a VIDEO_TS folder, in seconds, as each title set's IFO gives
/// it; 0 when it has none that can be read.
double DvdPlayingTime(const std::filesystem::path& videoTs);

/// The line that a host prints when it has written `what` at `where`: its size, and its playing
/// time unless `seconds` is negative.
std::string WrittenLine(const std::string& what, const std::filesystem::path& where,
                        double seconds = -1);

using Arguments = std::vector<std::string>;

/// Removes "`name` VALUE" from the arguments and gives the value; empty when it is not there.
std::string TakeOption(Arguments& arguments, const std::string& name);

/// Removes `name` from the arguments and says whether it was there.
bool TakeFlag(Arguments& arguments, const std::string& name);

/// Throws UsageError when an option is left over or fewer than `count` arguments remain.
void RequireOperands(const Arguments& arguments, size_t count);

/// What a job gives back on success: the line that says what it wrote.
using Job = std::string (*)(Arguments arguments, IZprogressSink* progress);

/// The body of main. Answers --help, then runs `job` with a sink that draws a progress bar on a
/// terminal and cancels on Ctrl-C. Prints each of the engine's warnings once, and on success the
/// job's line; on failure the engine's error lines and the code's name. Gives the exit status.
int RunHost(int argc, char** argv, const char* usage, Job job);
