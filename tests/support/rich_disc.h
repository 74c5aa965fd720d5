#pragma once

#include "support/media.h"
#include "support/pictures.h"
#include "support/vob_project.h"

namespace orvalt::test {

/// A VOB-model project with one of everything, ready to build. Its videos have half-second GOPs.
///
///   first play  goes to the title menu: a still with a column of buttons for titles 1 to 3
///   VTS 1       has a motion root menu with sound, whose one button plays title 1
///   title 1     two audio streams and a subtitle. VOB 1 (GOPs 0 to 7, chapters 1 and 2) continues
///               in the first angle of a seamless block (VOBs 2 and 3, GOPs 8 to 15, chapter 3),
///               and that in VOB 4 (chapter 4)
///   title 2     a block of two angles that change at once (VOBs 5 and 6)
///   title 3     in VTS 2: three photos of two seconds with sound, a chapter each
/// Every title returns to the title menu.
class RichDisc {
 public:
  static constexpr int kSeconds = 10;  // of title 1 and of its sources
  /// The buttons' pattern when it is not highlighted.
  static constexpr Rgb kButtonColour = {255, 255, 0};

  explicit RichDisc(Tv tv, ZDVDEX_MODE mode = ZDVDEX_MODE_DVD);

  const uint32_t gopFrames;
  const std::string video;
  const std::string otherAngle;
  const std::string ac3;
  const std::string mp2;

 private:
  void AddMenus(Tv tv);
  void AddMainTitle();
  void AddAngleTitle();
  void AddSlideShow(Tv tv);

  FakeSubPicStream m_buttonShapes;
  FakeSubPicStream m_subtitles;
  FakePhotoSet m_photos;

 public:
  VobProject project;  // last, so that it lets go of the host's objects first
};

/// An MPEG-2 stream as DvdVideo's, in closed GOPs of equal length, at which angles can be changed.
std::string AngleVideo(Tv tv, int seconds, const std::string& options = "");

}  // namespace orvalt::test
