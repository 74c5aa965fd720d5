// The engine's own result codes. Beside these it returns the standard COM codes.
#pragma once

#include "orvalt/base.h"

// clang-format off
/// One row for each code: its name, its value and what it means.
#define ORVALT_RESULT_CODES(X) \
  X(ORV_E_NOT_SUPPORTED,      0x80041389, "the operation or option is not supported") \
  X(ORV_E_NOT_READY,          0x8004138A, "there is no project, builder, output or source yet") \
  X(ORV_E_OPEN,               0x8004138B, "a file or folder was not found or cannot be opened") \
  X(ORV_E_CREATE,             0x8004138C, "a file cannot be created, or a VOB needs too many parts") \
  X(ORV_E_READ,               0x8004138D, "a read, seek or size query failed, or the source is empty") \
  X(ORV_E_WRITE,              0x8004138E, "a write failed") \
  X(ORV_E_GOP_TOO_LONG,       0x8004138F, "a GOP has more than 18 pictures") \
  X(ORV_E_PICTURE_SIZE,       0x80041390, "the picture size is not allowed") \
  X(ORV_E_FRAME_RATE,         0x80041391, "the frame rate is not allowed") \
  X(ORV_E_CHROMA_FORMAT,      0x80041392, "the video is not 4:2:0") \
  X(ORV_E_INCONSISTENT,       0x80041394, "a value is out of range or does not fit the project") \
  X(ORV_E_SAMPLE_RATE,        0x80041395, "the audio is not sampled at 48 kHz") \
  X(ORV_E_TOO_MANY_TITLES,    0x80041397, "there are more titles than the disc can hold") \
  X(ORV_E_TOO_MANY_CHAPTERS,  0x80041398, "a title has more than 99 chapters") \
  X(ORV_E_FORMAT,             0x80041399, "unknown format, missing stream or unfit attributes") \
  X(ORV_E_NOT_PROGRAM_STREAM, 0x8004139B, "the source is not an MPEG program stream") \
  X(ORV_E_BAD_HEADER,         0x8004139C, "a bitmap or MPEG header is damaged") \
  X(ORV_E_BITMAP_FORMAT,      0x8004139D, "the bitmap's depth or size is not supported") \
  X(ORV_E_NO_PICTURE,         0x8004139E, "the still encoder has no picture") \
  X(ORV_E_TOO_LARGE,          0x800413A0, "a still or sub-picture is too large, or a buffer too small") \
  X(ORV_E_ENTRY_LIST,         0x800413A1, "a Video CD title's entry list is bad") \
  X(ORV_E_BAD_REFERENCE,      0x800413A3, "a menu, title or cell refers to something that is not there") \
  X(ORV_E_DISK_FULL,          0x800413A4, "the disk is full") \
  X(ORV_E_PSD_TOO_LARGE,      0x800413A6, "the play sequence descriptor is too large") \
  X(ORV_E_VIDEO_UNUSABLE,     0x800413A7, "the video cannot be used on this disc") \
  X(ORV_E_AUDIO_UNUSABLE,     0x800413A8, "the audio cannot be used on this disc") \
  X(ORV_E_TOO_MANY_SEGMENTS,  0x800413A9, "there are more than 1980 segment items") \
  X(ORV_E_FILE,               0x800413AB, "a file could not be examined") \
  X(ORV_E_BAD_FOLDER,         0x800413AC, "the path does not name a usable folder") \
  X(ORV_E_NAME_NOT_ANSI,      0x800413AD, "the name cannot be written in the ANSI code page") \
  X(ORV_E_SUBPICTURE_SOURCE,  0x800413B5, "a sub-picture source is bad") \
  X(ORV_E_WRONG_MODEL,        0x800413B6, "the call belongs to the other authoring model") \
  X(ORV_E_NO_TITLES,          0x800413C0, "the disc has no title") \
  X(ORV_E_TITLE_VIDEO,        0x800413C6, "video attributes differ within a title domain") \
  X(ORV_E_VTSM_VIDEO,         0x800413C7, "video attributes differ within a title set's menus") \
  X(ORV_E_VMGM_VIDEO,         0x800413C8, "video attributes differ within the disc's menus") \
  X(ORV_E_FP_VIDEO,           0x800413C9, "video attributes differ within the first-play domain") \
  X(ORV_E_VTS_NUMBER,         0x800413CA, "a title set number is out of range") \
  X(ORV_E_VOB_NUMBER,         0x800413CB, "a VOB or cell number is out of range") \
  X(ORV_E_DOMAIN,             0x800413CC, "the domain does not exist or cannot have VOBs") \
  X(ORV_E_TOO_MANY_ANGLES,    0x800413CD, "there are more than 9 angles") \
  X(ORV_E_UNIT_NUMBER,        0x800413CF, "a language unit number is out of range") \
  X(ORV_E_PGC_NUMBER,         0x800413D0, "a PGC number is out of range") \
  X(ORV_E_VTS_TITLE_NUMBER,   0x800413D1, "the number of a title set's title is out of range") \
  X(ORV_E_TITLE_NUMBER,       0x800413D2, "a title number is out of range") \
  X(ORV_E_SUBPICTURE_COUNT,   0x800413D3, "there are more than 32 sub-picture streams") \
  X(ORV_E_TOO_MANY_CELLS,     0x800413D4, "a VOB or PGC has too many cells") \
  X(ORV_E_AUDIO_COUNT,        0x800413D5, "there are more than 8 audio streams") \
  X(ORV_E_NO_VTS,             0x800413D6, "the disc has no title set") \
  X(ORV_E_ENTRY_CELL,         0x800413D7, "a program's entry cell is out of range") \
  X(ORV_E_PGC_SHARED,         0x800413D8, "a PGC belongs to two titles") \
  X(ORV_E_PROGRAM_NUMBER,     0x800413D9, "a program number is out of range") \
  X(ORV_E_PARENTAL_NUMBER,    0x800413DA, "a parental unit number is out of range") \
  X(ORV_E_BUTTON_GROUP_COUNT, 0x800413DB, "a highlight needs 1 to 3 button groups") \
  X(ORV_E_NO_BUTTON_GROUPS,   0x800413DC, "a highlight's button groups are missing") \
  X(ORV_E_BUTTON_COLOR_COUNT, 0x800413DD, "a highlight needs 1 to 3 colour schemes") \
  X(ORV_E_NO_BUTTON_COLORS,   0x800413DE, "a highlight's colour schemes are missing") \
  X(ORV_E_BUTTON_COUNT,       0x800413DF, "the number of buttons is out of range") \
  X(ORV_E_NO_BUTTONS,         0x800413E0, "a button group's buttons are missing") \
  X(ORV_E_PARENTAL_ROWS,      0x800413E1, "a parental unit needs one row more than title sets") \
  X(ORV_E_NO_CHAPTERS,        0x800413E2, "a title has no chapter") \
  X(ORV_E_TITLE_SUBPICTURE,   0x800413E3, "sub-picture streams differ within a title domain") \
  X(ORV_E_VTSM_SUBPICTURE,    0x800413E4, "sub-picture streams differ within a title set's menus") \
  X(ORV_E_VMGM_SUBPICTURE,    0x800413E5, "sub-picture streams differ within the disc's menus") \
  X(ORV_E_FP_SUBPICTURE,      0x800413E6, "sub-picture streams differ within the first-play domain") \
  X(ORV_E_TITLE_AUDIO,        0x800413E7, "audio streams differ within a title domain") \
  X(ORV_E_VTSM_AUDIO,         0x800413E8, "audio streams differ within a title set's menus") \
  X(ORV_E_VMGM_AUDIO,         0x800413E9, "audio streams differ within the disc's menus") \
  X(ORV_E_FP_AUDIO,           0x800413EA, "audio streams differ within the first-play domain") \
  X(ORV_E_ARCHIVE_SOURCE,     0x800413EB, "a source of the archive is missing") \
  X(ORV_E_ARCHIVE_TOO_LARGE,  0x800413EC, "the archive would reach 4 GiB") \
  X(ORV_E_BAD_EVOB,           0x800413ED, "an EVOB description is bad") \
  X(ORV_E_SEGMENT_MISMATCH,   0x800413EE, "a later video segment of a VOB differs from the first") \
  X(ORV_E_TITLE_VOB,          0x800413EF, "angles or cells are amiss in a title domain") \
  X(ORV_E_VTSM_VOB,           0x800413F0, "angles or cells are amiss in a title set's menus") \
  X(ORV_E_VMGM_VOB,           0x800413F1, "angles or cells are amiss in the disc's menus") \
  X(ORV_E_FP_VOB,             0x800413F2, "angles or cells are amiss in the first-play domain") \
  X(ORV_E_INTERLEAVE,         0x800413F3, "the angles cannot be interleaved") \
  X(ORV_E_INTERNAL,           0x800413F4, "an internal check failed, or a VOB cannot continue another") \
  X(ORV_E_IMAGE_TYPE,         0x800413F5, "the type of the image file is not supported") \
  X(ORV_E_SHORT_PALETTE,      0x800413F8, "a BMP's palette is cut short")
// clang-format on

#define ORVALT_DEFINE_RESULT(name, value, meaning) inline constexpr HRESULT name = HRESULT(value);
ORVALT_RESULT_CODES(ORVALT_DEFINE_RESULT)
#undef ORVALT_DEFINE_RESULT

namespace orvalt {

struct ResultInfo {
  HRESULT code;
  const char* name;
  const char* meaning;
};

/// The name and meaning of a failure code, for a host's messages.
constexpr ResultInfo DescribeResult(HRESULT code) {
#define ORVALT_RESULT_ROW(name, value, meaning) {name, #name, meaning},
  constexpr ResultInfo kResults[] = {
      {E_ABORT, "E_ABORT", "the job was cancelled or has nothing to write"},
      {E_FAIL, "E_FAIL", "the operation failed"},
      {E_INVALIDARG, "E_INVALIDARG", "an argument is out of range"},
      {E_NOINTERFACE, "E_NOINTERFACE", "the object does not answer the interface"},
      {E_NOTIMPL, "E_NOTIMPL", "the operation is not implemented"},
      {E_OUTOFMEMORY, "E_OUTOFMEMORY", "there is not enough memory"},
      {E_POINTER, "E_POINTER", "a needed pointer is null"},
      {E_UNEXPECTED, "E_UNEXPECTED", "the engine met a fault of its own"},
      ORVALT_RESULT_CODES(ORVALT_RESULT_ROW)};
#undef ORVALT_RESULT_ROW
  for (const ResultInfo& result : kResults) {
    if (result.code == code) return result;
  }
  return {code, "unknown", "the code is not one of the engine's"};
}

}  // namespace orvalt
