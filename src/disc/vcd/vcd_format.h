// What differs between a Video CD and a Super Video CD, and the numbers that both share.
#pragma once

#include <array>
#include <span>

#include "disc/cd/cd_xa_image_file.h"
#include "orvalt/progress.h"
#include "streams/container/pack_writer.h"

namespace orvalt {

/// Each Form 2 sector of a track or a segment carries one pack.
inline constexpr size_t kCdPackBytes = kForm2DataBytes;
using CdPack = std::array<uint8_t, kCdPackBytes>;
/// Where a pack is built: a CdPack, or its place in the image.
using CdPackSpan = std::span<uint8_t, kCdPackBytes>;

// The submodes and the coding information of those sectors.
inline constexpr uint8_t kSubmodeMpeg = kSubmodeForm2 | kSubmodeRealTime;
inline constexpr uint8_t kSubmodeMpegVideo = kSubmodeMpeg | kSubmodeVideo;
inline constexpr uint8_t kSubmodeMpegAudio = kSubmodeMpeg | kSubmodeAudio;
inline constexpr uint8_t kCodingMotionVideo = 0x0F;
inline constexpr uint8_t kCodingStill = 0x1F;
inline constexpr uint8_t kCodingHighResolutionStill = 0x3F;
inline constexpr uint8_t kCodingAudio = 0x7F;

/// The files of a Video CD give addresses in BCD minutes, which end at 99.
inline constexpr uint32_t kMaxDiscSectors = 100 * 60 * kCdSectorsPerSecond - kCdAddressOfSector0;

/// Empty sectors at the start of a track, before its first pack.
inline constexpr uint32_t kFrontMarginSectors = 30;

/// Menus are stored in segment play items, which have a fixed size.
inline constexpr uint32_t kSegmentItemSectors = 150;
inline constexpr uint32_t kMaxSegmentItems = 1980;
/// ENTRIES lists at most this many entries, and a play item beyond them names nothing.
inline constexpr size_t kMaxEntries = 500;
/// The CD-ROM XA file number of all segments; that of a track is its title's number.
inline constexpr uint8_t kSegmentFileNumber = 1;

/// Both formats run at 25 or 29.97 pictures a second.
constexpr uint32_t CdPictureTicks(bool pal) { return pal ? 3600 : 3003; }

inline constexpr StdBuffer kCdAudioBuffer = StdBuffer::Units128(32);

/// The most payload that the one packet of a pack can carry.
inline size_t PayloadRoom(size_t packBytes, const PesHeader& header, MpegSystem system) {
  return packBytes - PesHeaderBytes(header, system) -
         (system == MpegSystem::kMpeg1 ? kMpeg1PackHeaderBytes : kMpeg2PackHeaderBytes);
}

/// Makes the program end code the last of a pack's `packBytes`.
inline void WriteEndCode(std::span<uint8_t> pack, size_t packBytes) {
  PackWriter(pack.subspan(packBytes - kStartCodeBytes)).WriteProgramEnd();
}

struct VcdFormat {
  bool IsSvcd() const { return system == MpegSystem::kMpeg2; }

  const char* name;  // as the log has it
  const char* logTitle;
  ZPROGRESS_STAGE trackStage;
  MpegSystem system;

  size_t audioPackBytes;   // the rest of the sector is zero
  size_t audioChunkBytes;  // the payload of an audio pack with a time stamp

  std::span<const char* const> directories;  // of the root, in the order of creation
  const char* systemDirectory;
  const char* systemExtension;
  const char* mpegExtension;

  const char* infoIdentifier;
  const char* entriesIdentifier;
  uint8_t version;  // of INFO and ENTRIES
};

inline constexpr const char* kMpegavDirectory = "MPEGAV";
inline constexpr const char* kMpeg2Directory = "MPEG2";
inline constexpr const char* kSegmentDirectory = "SEGMENT";

inline constexpr const char* kVcdDirectories[] = {
    "VCD", kMpegavDirectory, kSegmentDirectory, "CDDA", "CDI", "EXT", "KARAOKE"};
inline constexpr const char* kSvcdDirectories[] = {"SVCD", kMpeg2Directory, kMpegavDirectory,
                                                   kSegmentDirectory, "EXT"};

inline constexpr VcdFormat kVcdFormat = {
    .name = "VCD",
    .logTitle = "BuildVCD",
    .trackStage = ZSTAGE_VCD_IMAGE,
    .system = MpegSystem::kMpeg1,
    .audioPackBytes = 2304,
    .audioChunkBytes = 2279,
    .directories = kVcdDirectories,
    .systemDirectory = "VCD",
    .systemExtension = "VCD",
    .mpegExtension = "DAT",
    .infoIdentifier = "VIDEO_CD",
    .entriesIdentifier = "ENTRYVCD",
    .version = 2,
};

inline constexpr VcdFormat kSvcdFormat = {
    .name = "SVCD",
    .logTitle = "BuildSVCD",
    .trackStage = ZSTAGE_SVCD_IMAGE,
    .system = MpegSystem::kMpeg2,
    .audioPackBytes = kCdPackBytes,
    .audioChunkBytes = 2293,
    .directories = kSvcdDirectories,
    .systemDirectory = "SVCD",
    .systemExtension = "SVD",
    .mpegExtension = "MPG",
    .infoIdentifier = "SUPERVCD",
    .entriesIdentifier = "ENTRYSVD",
    .version = 1,
};

}  // namespace orvalt
