#pragma once

#include "disc/cd/cd_builder_base.h"
#include "disc/vcd/psd.h"

namespace orvalt {

/// A project with its file tree, and the build that turns both into the image of a Video CD or a
/// Super Video CD: menus and tracks first, then the tables and the file system that describe them.
class CVcdBuilder final : public CCdBuilderBase {
 public:
  /// The tree starts with the directories of `format`.
  explicit CVcdBuilder(const VcdFormat& format);

  VcdProject& Project() { return m_project; }

 private:
  struct Job;

  HRESULT Build(uint32_t flags, PathRef imagePath, const Progress& progress) override;
  void LogFlags(uint32_t flags) const;
  /// Also against `menuAudio`, the audio file that each menu plays.
  [[nodiscard]] HRESULT CheckImagePath(PathRef imagePath,
                                       std::span<const std::optional<std::string>> menuAudio) const;

  [[nodiscard]] HRESULT WriteMpegArea(Job& job);
  [[nodiscard]] HRESULT DescribeMpegArea(Job& job);
  [[nodiscard]] HRESULT WriteDataArea(Job& job);
  [[nodiscard]] HRESULT WriteSystemFiles(Job& job);

  const VcdFormat& m_format;
  VcdProject m_project;
};

}  // namespace orvalt
