#pragma once

#include "disc/vcd/disc_contents.h"
#include "disc/vcd/segment_mux.h"
#include "disc/vcd/vcd_project.h"
#include "menu/still/mpeg2_enc.h"

namespace orvalt {

struct MenuOptions {
  bool crop = false;
  bool strictCbr = false;
};

/// Fills the segment area of an image: codes the pages of each menu as stills, times them and has
/// them multiplexed with the menu's audio.
class MenuWriter {
 public:
  /// `audioFiles` hold what each menu of `project` plays, as PlayedAudioFile gave it.
  MenuWriter(const VcdFormat& format, const VcdProject& project,
             std::span<const std::optional<std::string>> audioFiles, MenuOptions options,
             CCdXaImageFile& image, const Progress& progress)
      : m_format(format),
        m_project(project),
        m_audioFiles(audioFiles),
        m_options(options),
        m_image(image),
        m_progress(progress) {}

  /// Starts at `*sector` and moves it past the last segment item.
  [[nodiscard]] HRESULT WriteMenus(uint32_t* sector, std::vector<WrittenSegment>* segments);

 private:
  /// Of the project's menu `menuIndex`.
  [[nodiscard]] HRESULT EncodeMenuSegments(size_t menuIndex,
                                           const std::optional<std::string>& audioFile,
                                           WrittenSegment* segment);
  [[nodiscard]] HRESULT WriteSinglePage(const CVcdMenu& menu, const char* audioFile,
                                        SegmentMux& mux);
  [[nodiscard]] HRESULT WriteSlideShow(size_t menuIndex, const char* audioFile, SegmentMux& mux);

  [[nodiscard]] HRESULT DrawPage(const CVcdMenu& menu, int32_t page, PageLayout* layout);
  /// The stills stay valid until the next page is coded.
  [[nodiscard]] HRESULT EncodeStills(uint32_t startPicture, PageStills* stills);
  bool IsPal() const { return IsPalFamily(m_encoder.Standard()); }

  const VcdFormat& m_format;
  const VcdProject& m_project;
  const std::span<const std::optional<std::string>> m_audioFiles;
  const MenuOptions m_options;
  CCdXaImageFile& m_image;
  const Progress& m_progress;

  CZMpeg2Enc m_encoder;
  std::vector<uint8_t> m_lowResolutionStill;
  uint64_t m_pagesDone = 0;  // of the menus before the current one
  uint64_t m_totalPages = 0;
};

}  // namespace orvalt
