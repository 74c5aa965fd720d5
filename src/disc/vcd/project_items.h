// The items of a Video CD project. Each owns a copy of what the host's record pointed to; the
// pointers of the record that it keeps are null.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "disc/vcd/vcd_format.h"
#include "engine/com/result.h"
#include "menu/still/picture_format.h"
#include "orvalt/com_ptr.h"
#include "orvalt/vcd.h"

namespace orvalt {

/// The files from which a track is made.
struct TrackFiles {
  std::string videoNames;  // each ended by its NUL
  int videoCount = 1;
  std::optional<std::string> audioNames;
  int audioCount = 1;
  size_t audioStream = 0;  // of those in the audio files, the one that was found to fit the disc

  bool AudioIsInVideo() const {
    return audioNames && std::string_view(audioNames->c_str()) == videoNames.c_str();
  }
};

struct CVcdTitle {
  /// Also analyses the sources, to see that they fit `format` and whether they can be copied.
  [[nodiscard]] HRESULT Load(const ZVCD_TITLE& title, const VcdFormat& format);

  TrackFiles files;
  bool remux = false;
  std::vector<ZVCD_ENTRY> entries;
};

/// A menu page as the host lays it out.
struct PageLayout {
  PixelSize size;  // at which the page fits the frame
  int32_t filter = 0;
  int32_t seconds = 0;
};

/// A picture from a file, one page of a host's source, or a slide show of all its pages.
struct CVcdMenu {
  [[nodiscard]] HRESULT Load(const ZVCD_MENU& menu);

  bool IsSlideShow() const { return pageCount > 0; }
  /// The share of the menu in the progress of a build.
  uint32_t PictureCount() const { return IsSlideShow() ? pageCount : 1; }

  /// ORV_E_NOT_READY without a source, which the other two need as well.
  [[nodiscard]] HRESULT GetFittedImageSize(int32_t sourcePage, PageLayout* layout) const;
  [[nodiscard]] HRESULT GetPageImage(int32_t sourcePage, PixelSize size, uint8_t* frame) const;
  /// The name of the page's audio file.
  std::optional<std::string> GetPageData(int32_t sourcePage) const;
  /// What the menu plays: its own audio file or, for a page of the host's source, the page's.
  std::optional<std::string> PlayedAudioFile() const;

  ZVCD_MENU record = {};
  std::optional<std::string> imageFile;
  std::optional<std::string> audioFile;
  std::vector<VcdLinkTarget> selections;

  ComPtr<IZvcdMenuSource> source;
  bool pal = false;        // of the source's pages; a picture file's height speaks for itself
  int32_t page = 0;        // the one that a menu of one page shows
  uint32_t pageCount = 0;  // of a slide show
};

struct CVcdPlayList {
  [[nodiscard]] HRESULT Load(const ZVCD_PLAYLIST& list);

  ZVCD_PLAYLIST record = {};
  std::vector<VcdLinkTarget> items;
};

struct CVcdSelectionList {
  [[nodiscard]] HRESULT Load(const ZVCD_SELECTIONLIST& list);

  ZVCD_SELECTIONLIST record = {};
  std::vector<VcdLinkTarget> selections;
};

}  // namespace orvalt
