// Where the fields of a navigation pack lie. The multiplexer writes those that it knows when it
// writes the VOBU; CVobFile::Finalise adds those that depend on other VOBUs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvalt::nav {

/// One of the private-stream-2 packets of the pack.
struct Packet {
  size_t start;  // of its start code in the pack
  uint8_t subStreamId;
  size_t dataBytes;  // after the sub-stream id

  constexpr size_t DataStart() const { return start + 7; }
};

/// What differs between DVD-Video and HD DVD. Field offsets count from the data of the DSI.
struct Layout {
  Packet pci;
  Packet dsi;
  size_t seamlessAngles;  // SML_AGLI: 9 x (address of 4 bytes, size of 2)
  size_t searchPointers;  // VOBU_SRI: 42 x 4 bytes
  size_t audioSync;       // A_SYNCA: 8 x 2 bytes
  size_t subpictureSync;  // SP_SYNCA: 32 x 4 bytes
};

inline constexpr Layout kDvd = {{38, 0x00, 979}, {1024, 0x01, 1017}, 180, 234, 402, 418};
inline constexpr Layout kHdDvd = {{304, 0x00, 976}, {1287, 0x01, 754}, 308, 362, 530, 546};
constexpr const Layout& LayoutOf(bool hdDvd) { return hdDvd ? kHdDvd : kDvd; }

/// General control information; HD DVD only.
namespace gci {
inline constexpr Packet kPacket = {41, 0x04, 256};
inline constexpr size_t kCategory = 0;
inline constexpr size_t kStartPtm = 2;
inline constexpr size_t kCellCode = 12;
inline constexpr uint8_t kAdvancedContent = 0x40;  // in kCategory
}  // namespace gci

/// Presentation control information.
namespace pci {
inline constexpr size_t kSector = 0;             // NV_PCK_LBN
inline constexpr size_t kCategory = 4;           // VOBU_CAT
inline constexpr size_t kUserOperations = 8;     // VOBU_UOP_CTL
inline constexpr size_t kStartPtm = 12;          // VOBU_S_PTM
inline constexpr size_t kEndPtm = 16;            // VOBU_E_PTM
inline constexpr size_t kSequenceEndPtm = 20;    // VOBU_SE_E_PTM
inline constexpr size_t kAngles = 60;            // NSML_AGLI: 9 x 4 bytes
inline constexpr size_t kHighlight = 96;         // HLI, which begins with HLI_SS; DVD only
inline constexpr size_t kHighlightEndPtm = 102;  // HLI_E_PTM
inline constexpr size_t kSelectionEndPtm = 106;  // BTN_SE_E_PTM
inline constexpr size_t kButtons = 142;          // BTNIT: 36 x 18 bytes
inline constexpr size_t kButtonPlaceBytes = 10;  // of a BTNIT entry, before its command
}  // namespace pci

/// Data search information.
namespace dsi {
inline constexpr size_t kScr = 0;                // NV_PCK_SCR
inline constexpr size_t kSector = 4;             // NV_PCK_LBN
inline constexpr size_t kEndAddress = 8;         // VOBU_EA
inline constexpr size_t kReferenceEnds = 12;     // VOBU_1STREF_EA to VOBU_3RDREF_EA
inline constexpr size_t kVobId = 24;             // VOBU_VOB_IDN
inline constexpr size_t kCellId = 26;            // disc property bits, VOBU_C_IDN
inline constexpr size_t kCellElapsedTime = 28;   // C_ELTM
inline constexpr size_t kSeamlessCategory = 32;  // VOBU_SML_CAT
inline constexpr size_t kIlvuEndAddress = 34;    // ILVU_EA, then NXT_ILVU_SA and NXT_ILVU_SZ
inline constexpr size_t kVobStartPtm = 44;       // VOB_V_S_PTM, then VOB_V_E_PTM
inline constexpr size_t kAudioStopPtms = 52;     // VOB_A_STP_PTM: 16 x 4 bytes
inline constexpr size_t kAudioGapLengths = 116;  // VOB_A_GAP_LEN: 16 x 4 bytes

// HD DVD only.
inline constexpr size_t kSecondaryAudioStopPtms = 180;
inline constexpr size_t kSecondaryAudioGapLengths = 244;
inline constexpr size_t kHighlightSync = 674;       // 4 bytes
inline constexpr size_t kSecondaryVideoSync = 680;  // 2 bytes
inline constexpr size_t kSecondaryAudioSync = 682;  // 8 x 2 bytes

// The first byte of kSeamlessCategory.
inline constexpr uint8_t kPreUnit = 0x80;
inline constexpr uint8_t kInterleaved = 0x40;
inline constexpr uint8_t kUnitStart = 0x20;
inline constexpr uint8_t kUnitEnd = 0x10;
}  // namespace dsi

}  // namespace orvalt::nav
