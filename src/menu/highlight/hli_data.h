#pragma once

#include <array>
#include <span>
#include <vector>

#include "engine/com/result.h"
#include "menu/image/colour.h"
#include "orvalt/highlight.h"

namespace orvalt {

/// The engine's copy of one ZDVDEX_HLI, with all that it points to.
struct HliData {
  static constexpr size_t kMaxGroups = 3;
  static constexpr size_t kMaxColourSchemes = 3;
  static constexpr size_t kDvdButtonSlots = 36;  // shared evenly by the groups
  static constexpr size_t kHdButtonSlots = 48;
  static constexpr size_t kCommandBytes = 8;
  static constexpr size_t kMaxButtonCommands = 8;
  static constexpr size_t kMaxSubpictureUses = 32;

  struct ColourScheme {
    ZDVDEX_BUTTON_COLORS colours = {};
    bool isYCbCr = false;                   // see ZDVDEX_COLORS_YCBCR
    std::vector<uint8_t> selectionPalette;  // 4 bytes an entry
    std::vector<uint8_t> actionPalette;
  };
  struct Button {
    ZDVD_BUTTON record = {};        // without its pointer
    std::vector<uint8_t> commands;  // what the pointer led to
  };

  /// Reads the images that the colour records name. The counts and pointers must be sound.
  [[nodiscard]] HRESULT CopyFrom(const ZDVDEX_HLI& source);

  ZDVDEX_HLI record = {};  // without its pointers
  std::vector<ColourScheme> colourSchemes;
  std::vector<std::vector<Button>> groups;
  std::vector<uint8_t> subpictureUses;
};

/// Checks a VOB's highlight records, logs what is wrong with them and replaces `hlis` by copies.
[[nodiscard]] HRESULT CopyHlis(int32_t nNumHlis, const ZDVDEX_HLI* pHlis, bool hdDvd,
                               std::vector<HliData>* hlis);

}  // namespace orvalt
