// The host of the small jobs: its media, and objects that fail when they are told to.
#pragma once

#include <list>
#include <optional>

#include "support/jobs.h"
#include "support/pictures.h"
#include "support/vcd_host.h"
#include "support/vob_project.h"

namespace orvalt::test {

/// The paths of the jobs' media, made once for each process.
struct JobSources {
  static const JobSources& Get();

  TempFolder folder;
  std::string video;       // four GOPs of 15 frames
  std::string shortVideo;  // one GOP
  std::string vc1;
  std::string h264;
  std::string still;  // coded already
  std::string ac3;
  std::string mp2;
  std::string dts;
  std::string wav;
  std::string aiff24;  // whose samples are regrouped for the disc
  std::string programStream;
  std::string transportStream;  // with padding at its end
  std::string film;  // 23.976 frames a second, in a transport stream whose packets cut its headers
  std::string bmp;   // 720 x 480
  std::string png;
  std::string vcdVideo;
  std::string cdAudio;
  std::string svcdStream;
  std::string disc;   // holds a VIDEO_TS and an HVDVD_TS
  std::string extra;  // a folder of other files

 private:
  JobSources();
};

/// What one run of a job hands to the engine. Every callback that can fail asks the Fault first.
class JobHost {
 public:
  explicit JobHost(Fault& fault);
  ~JobHost();

  IByteStream* StreamOf(const std::string& path);
  IZprogressSink* Progress();
  /// A ready still and, if `drawn`, a photo that the engine has to code.
  IPhotoSet* Photos(bool drawn);
  ISubPicStream* Subtitles();
  IZvcdMenuSource* MenuPages();

  /// Both create what they name in the folder of the job's output.
  VobProject& NewVobProject(ZDVDEX_MODE mode);
  std::string MakeFolder(const std::string& name);
  const TempFolder& Output() const { return m_project ? m_project->Folder() : m_output; }
  bool IsShortOfMemory() const { return m_fault.kind == FaultKind::kAllocation; }

  const JobSources& sources = JobSources::Get();
  Bytes answer;  // of a job that writes no file

 private:
  template <class Fake, class... Arguments>
  Fake* Add(Arguments&&... arguments);

  Fault& m_fault;
  TempFolder m_output;
  std::list<std::shared_ptr<void>> m_fakes;
  std::optional<VobProject> m_project;  // last, so that it lets go of the fakes first
};

}  // namespace orvalt::test
