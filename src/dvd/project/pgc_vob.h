#pragma once

#include "dvd/project/pgc_commands.h"
#include "dvd/project/vob_desc.h"
#include "menu/highlight/hli_writer.h"
#include "orvalt/dvd_title_records.h"

namespace orvalt {

/// A title or a menu of the title model: one VOB with its one program chain. It is filled once
/// from a host's record; afterwards only its commands and chapters change.
struct CPgcVob {
  static constexpr size_t kMaxChapters = 99;
  using Palette = std::array<YCbCr, 16>;
  static const Palette kDefaultColours;

  [[nodiscard]] HRESULT SetFromTitle(const ZDVD_TITLE& record);
  [[nodiscard]] HRESULT SetFromStillTitle(const ZDVD_PHOTO_TITLE& record);
  [[nodiscard]] HRESULT SetFromMenu(const ZDVD_MENU& record);

  /// These three change nothing when they fail.
  [[nodiscard]] HRESULT SetCommands(int64_t pre, int64_t post, int64_t cell,
                                    const ZDVD_COMMAND* source);
  [[nodiscard]] HRESULT SetChapters(int32_t count, const ZDVD_CHAPTER* chapters);
  [[nodiscard]] HRESULT SetButtonCommand(size_t index, const ZDVD_COMMAND& command);

  /// A menu without picture or video has only commands.
  bool HasVob() const { return desc.sourceKind != VobSourceKind::kNone; }
  /// A menu's buttons as its navigation packs carry them.
  DvdHli BuildHighlight() const;

  VobDesc desc;  // a title's chapters are its cells, and there is at least one
  Palette colours = kDefaultColours;
  PgcCommands commands;
  uint32_t userOps = 0;

  // Menus; see ZDVD_MENU.
  MediaSource highlightImage;
  HliData buttons;
  bool wideMenu = false;  // ZDVD_DISPLAY_WIDE_MENU: it also gets a letterbox sub-picture
  uint8_t stillSeconds = 0;
  uint8_t cellCommand = 0;
  uint8_t analogProtection = 0;
  uint32_t loopFrame = 0;
};

}  // namespace orvalt
