// Menu buttons and their highlights. The engine copies all that these records point to.
#pragma once

#include "orvalt/subpicture.h"

/// A button of a DVD-Video or HD DVD menu. Its rectangle is in pixels and includes its edges.
struct ZDVD_BUTTON {
  uint32_t nXStart;
  uint32_t nXEnd;
  uint32_t nYStart;
  uint32_t nYEnd;
  uint32_t nUp;  // the numbers, from 1, of the buttons that the arrow keys lead to
  uint32_t nDown;
  uint32_t nLeft;
  uint32_t nRight;
  uint8_t command[8];    // the navigation command
  uint8_t nAutoAction;   // 1: selecting the button also activates it
  uint8_t nColorScheme;  // 1 to 3; 0 counts as 1
  uint8_t reserved1;
  uint8_t nNumCommands;      // HD DVD: up to 8 commands that take the place of `command`
  const uint8_t* pCommands;  // 8 bytes each
  uint8_t reserved2[20];
};
ORVALT_ASSERT_SIZE32(ZDVD_BUTTON, 68);
ORVALT_ASSERT_OFFSET32(ZDVD_BUTTON, nXEnd, 4);
ORVALT_ASSERT_OFFSET32(ZDVD_BUTTON, nYStart, 8);
ORVALT_ASSERT_OFFSET32(ZDVD_BUTTON, nYEnd, 12);
ORVALT_ASSERT_OFFSET32(ZDVD_BUTTON, nUp, 16);
ORVALT_ASSERT_OFFSET32(ZDVD_BUTTON, nDown, 20);
ORVALT_ASSERT_OFFSET32(ZDVD_BUTTON, nLeft, 24);
ORVALT_ASSERT_OFFSET32(ZDVD_BUTTON, nRight, 28);
ORVALT_ASSERT_OFFSET32(ZDVD_BUTTON, command, 32);
ORVALT_ASSERT_OFFSET32(ZDVD_BUTTON, nAutoAction, 40);
ORVALT_ASSERT_OFFSET32(ZDVD_BUTTON, nColorScheme, 41);
ORVALT_ASSERT_OFFSET32(ZDVD_BUTTON, nNumCommands, 43);
ORVALT_ASSERT_OFFSET32(ZDVD_BUTTON, pCommands, 44);

/// The buttons as they lie on one kind of display.
struct ZDVDEX_BUTTON_GROUP {
  const ZDVD_BUTTON* pButtons;
  uint8_t reserved[12];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_BUTTON_GROUP, 16);

/// One colour scheme: background, pattern, emphasis 1 and emphasis 2 under a highlighted button.
struct ZDVDEX_BUTTON_COLORS {
  ZSUBPIC_COLOR selection[4];
  ZSUBPIC_COLOR action[4];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_BUTTON_COLORS, 16);
ORVALT_ASSERT_OFFSET32(ZDVDEX_BUTTON_COLORS, action, 8);

enum ZDVDEX_BUTTON_COLOR_FLAGS : uint8_t {
  ZDVDEX_COLORS_YCBCR = 0x10,        // the palettes' entries are Cb, Cr, Y, alpha
  ZDVDEX_COLORS_FROM_IMAGES = 0x80,  // the two pointers name 8-bit BMP or PNG files
};

/// A colour scheme with the palettes for HD DVD's 8-bit sub-pictures.
struct ZDVDEX_BUTTON_COLORS_EX {
  ZDVDEX_BUTTON_COLORS colors;
  uint8_t nFlags;  // ZDVDEX_BUTTON_COLOR_FLAGS
  uint8_t reserved[3];
  uint16_t nNumSelectionColors;
  uint16_t nNumActionColors;
  /// 4 bytes an entry (red, green, blue, alpha), or the name of the image of the selected buttons.
  const void* pSelectionPalette;
  /// Likewise for activated buttons. Both images show the same picture in the same size.
  const void* pActionPalette;
};
ORVALT_ASSERT_SIZE32(ZDVDEX_BUTTON_COLORS_EX, 32);
ORVALT_ASSERT_OFFSET32(ZDVDEX_BUTTON_COLORS_EX, nFlags, 16);
ORVALT_ASSERT_OFFSET32(ZDVDEX_BUTTON_COLORS_EX, nNumSelectionColors, 20);
ORVALT_ASSERT_OFFSET32(ZDVDEX_BUTTON_COLORS_EX, nNumActionColors, 22);
ORVALT_ASSERT_OFFSET32(ZDVDEX_BUTTON_COLORS_EX, pSelectionPalette, 24);
ORVALT_ASSERT_OFFSET32(ZDVDEX_BUTTON_COLORS_EX, pActionPalette, 28);

enum ZDVDEX_HLI_FLAGS : uint8_t {
  ZDVDEX_HLI_COMMANDS_ONLY = 0x01,    // only the commands differ from the set before (HLI_SS 3)
  ZDVDEX_HLI_HD_GROUP = 0x04,         // HD DVD: a group is laid out for high definition
  ZDVDEX_HLI_EXTENDED_COLORS = 0x08,  // pColors points to ZDVDEX_BUTTON_COLORS_EX records
};

/// The displays that a button group is for; the bits may be combined.
enum ZDVDEX_BUTTON_DISPLAY : uint8_t {
  ZDVDEX_DISPLAY_NORMAL = 0x00,     // a 4:3 picture
  ZDVDEX_DISPLAY_WIDE = 0x01,       // a 16:9 picture on a 16:9 screen
  ZDVDEX_DISPLAY_LETTERBOX = 0x02,  // a 16:9 picture with bars on a 4:3 screen
  ZDVDEX_DISPLAY_PAN_SCAN = 0x04,   // a 16:9 picture cropped to a 4:3 screen
};

/// As an end frame: until the VOB ends.
inline constexpr uint32_t ZDVDEX_HLI_NO_END = 0xFFFFFFFF;

/// A set of buttons and the frames, counted from the start of the VOB, for which it holds.
struct ZDVDEX_HLI {
  uint32_t nStartFrame;
  uint32_t nEndFrame;
  uint32_t nSelectEndFrame;     // buttons can be chosen until then
  uint8_t nFlags;               // ZDVDEX_HLI_FLAGS
  uint8_t nNumButtonGroups;     // 1 to 3
  uint8_t groupDisplays[3];     // a ZDVDEX_BUTTON_DISPLAY for each group
  uint8_t nNumButtons;          // in each group; all groups together hold 36, on HD DVD 48
  uint8_t nButtonOffset;        // what the viewer's numbers are ahead of the buttons' own
  uint8_t nNumNumericButtons;   // so many can be chosen by number
  uint8_t nForcedSelectButton;  // selected at the start; 0 for none
  uint8_t nForcedActionButton;  // activated at nSelectEndFrame; 0 for none
  uint8_t nNumSubPicUses;       // up to 32
  uint8_t nNumButtonColors;     // 1 to 3
  const void* pColors;          // ZDVDEX_BUTTON_COLORS records, or their extended form
  const ZDVDEX_BUTTON_GROUP* pGroups;
  const uint8_t* pSubPicUses;    // HD DVD: a byte for each sub-picture stream (SP_USE)
  uint32_t nCommandChangeFrame;  // HD DVD: when the commands of ZDVDEX_HLI_COMMANDS_ONLY take over
  uint8_t reserved[24];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_HLI, 64);
ORVALT_ASSERT_OFFSET32(ZDVDEX_HLI, nEndFrame, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_HLI, nSelectEndFrame, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_HLI, nFlags, 12);
ORVALT_ASSERT_OFFSET32(ZDVDEX_HLI, nNumButtonGroups, 13);
ORVALT_ASSERT_OFFSET32(ZDVDEX_HLI, groupDisplays, 14);
ORVALT_ASSERT_OFFSET32(ZDVDEX_HLI, nNumButtons, 17);
ORVALT_ASSERT_OFFSET32(ZDVDEX_HLI, nButtonOffset, 18);
ORVALT_ASSERT_OFFSET32(ZDVDEX_HLI, nNumNumericButtons, 19);
ORVALT_ASSERT_OFFSET32(ZDVDEX_HLI, nForcedSelectButton, 20);
ORVALT_ASSERT_OFFSET32(ZDVDEX_HLI, nForcedActionButton, 21);
ORVALT_ASSERT_OFFSET32(ZDVDEX_HLI, nNumSubPicUses, 22);
ORVALT_ASSERT_OFFSET32(ZDVDEX_HLI, nNumButtonColors, 23);
ORVALT_ASSERT_OFFSET32(ZDVDEX_HLI, pColors, 24);
ORVALT_ASSERT_OFFSET32(ZDVDEX_HLI, pGroups, 28);
ORVALT_ASSERT_OFFSET32(ZDVDEX_HLI, pSubPicUses, 32);
ORVALT_ASSERT_OFFSET32(ZDVDEX_HLI, nCommandChangeFrame, 36);
