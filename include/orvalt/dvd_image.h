// DVD and HD DVD disc images of a finished folder (class ZdvdVideo).
#pragma once

#include "orvalt/disc_directory.h"
#include "orvalt/progress.h"

/// What AddImageFileEx takes from its folder: one of the three values below 4, or a set of bits of
/// which ZDVD_SCAN_HVDVD_TS or ZDVD_SCAN_BDMV is one. When only one of VIDEO_TS and AUDIO_TS is
/// taken, the other is added as an empty directory.
enum ZDVD_SCAN : uint32_t {
  ZDVD_SCAN_DVD_VIDEO = 0,         // alone: VIDEO_TS
  ZDVD_SCAN_DVD_AUDIO = 1,         // alone: AUDIO_TS
  ZDVD_SCAN_DVD_HYBRID = 2,        // alone (as is 3): VIDEO_TS, and AUDIO_TS if it is there
  ZDVD_SCAN_AUDIO_TS = 1U << 0,    // in a set: AUDIO_TS
  ZDVD_SCAN_VIDEO_TS = 1U << 1,    // in a set: VIDEO_TS
  ZDVD_SCAN_HVDVD_TS = 1U << 2,    // HVDVD_TS, with its advanced content
  ZDVD_SCAN_BDMV = 1U << 16,       // all of BDMV, under upper-case names
  ZDVD_SCAN_HVI_NAMES = 1U << 31,  // with any: HVI00001.IFO for HV000I01.IFO etc., from now on
};

/// The flags of WriteImageFile.
enum ZDVD_IMAGE : uint32_t {
  ZDVD_IMAGE_KIND_MASK = 0xFFFF,          // the bits that choose one of the next two
  ZDVD_IMAGE_RAW = 0,                     // the sectors themselves
  ZDVD_IMAGE_DESCRIPTION = 1,             // refers to the source files; no progress is reported
  ZDVD_IMAGE_METADATA_MIRROR = 1U << 24,  // HD DVD: a second copy of the metadata
  ZDVD_IMAGE_HD_DVD = 1U << 25,           // UDF 2.50 alone, in place of ISO 9660 with UDF 1.02
  ZDVD_IMAGE_UDF_200 = 1U << 26,          // DVD: UDF 2.00 in place of 1.02
  ZDVD_IMAGE_JOLIET = 1U << 27,           // DVD: adds a Joliet tree
};

inline constexpr IID IID_IZdvdImage = orvalt::ParseGuid("8be790e6-5634-490c-acc5-bf5db5dcb913");
inline constexpr IID IID_IZdvdImage2 = orvalt::ParseGuid("74f52e61-4500-425e-a388-d0a4b4ce81ae");

/// Adding, GetRootDirectory and writing give ORV_E_NOT_READY before NewImage.
struct IZdvdImage : IUnknown {
  static constexpr IID kIids[] = {IID_IZdvdImage, IID_IZdvdImage2};

  /// Starts over with an empty tree; the directories of the old one become invalid.
  virtual HRESULT ORVALT_CALL NewImage() = 0;
  /// Adds the DVD-Video files of the VIDEO_TS in `folder`, in the order that players expect.
  virtual HRESULT ORVALT_CALL AddImageFile(const char* folder) = 0;
  virtual HRESULT ORVALT_CALL AddImageFileW(const WCHAR* folder) = 0;
  /// For whatever else the disc is to hold.
  virtual HRESULT ORVALT_CALL GetRootDirectory(IDiscDirectory** root) = 0;
  /// Writes the image and its segment list `<imagePath>.kmr`; `flags` are ZDVD_IMAGE values. May be
  /// called again and again. A write that fails deletes the files that it had begun.
  virtual HRESULT ORVALT_CALL WriteImageFile(uint32_t flags, uint32_t reserved,
                                             const char* imagePath, const char* volumeName,
                                             IZprogressSink* progress) = 0;
  virtual HRESULT ORVALT_CALL WriteImageFileW(uint32_t flags, uint32_t reserved,
                                              const WCHAR* imagePath, const WCHAR* volumeName,
                                              IZprogressSink* progress) = 0;
  /// Gives 2.
  virtual HRESULT ORVALT_CALL GetImageVersion(uint32_t* version) = 0;
};

inline constexpr IID IID_IZdvdImageItems2 =
    orvalt::ParseGuid("2c24bc86-0294-4640-997e-c5f50975599c");

struct IZdvdImageItems2 : IUnknown {
  static constexpr IID kIids[] = {IID_IZdvdImageItems2};

  /// As AddImageFile, for the folders that the ZDVD_SCAN `flags` choose.
  virtual HRESULT ORVALT_CALL AddImageFileEx(const char* folder, uint32_t flags) = 0;
  virtual HRESULT ORVALT_CALL AddImageFileExW(const WCHAR* folder, uint32_t flags) = 0;
};

inline constexpr IID IID_IZdvdImageMaker =
    orvalt::ParseGuid("4a445e46-20b2-45be-9b58-81a3161677bc");

struct IZdvdImageMaker : IUnknown {
  static constexpr IID kIids[] = {IID_IZdvdImageMaker};

  /// NewImage, AddImageFile and WriteImageFile without flags.
  virtual HRESULT ORVALT_CALL MakeImageOneCall(const char* folder, const char* imagePath,
                                               const char* volumeName,
                                               IZprogressSink* progress) = 0;
};
