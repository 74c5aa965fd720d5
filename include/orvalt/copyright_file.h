#pragma once

#include "orvalt/base.h"

struct ZCOPYRIGHT_FILE {
  uint32_t reserved;
  const char* pszFileName;  // copied, up to 259 bytes
};
ORVALT_ASSERT_SIZE32(ZCOPYRIGHT_FILE, 8);
ORVALT_ASSERT_OFFSET32(ZCOPYRIGHT_FILE, pszFileName, 4);

inline constexpr IID IID_IZcopyrightFile =
    orvalt::ParseGuid("a07d2558-560d-4355-a26d-bbd7b500da8e");

/// Answered by ZdvdVideo, ZvcdVideo and ZsvdVideo.
struct IZcopyrightFile : IUnknown {
  static constexpr IID kIids[] = {IID_IZcopyrightFile};

  /// Names the copyright file in the ISO 9660 volume descriptor of the images built afterwards.
  /// A null record or name changes nothing.
  virtual HRESULT ORVALT_CALL SetCopyrightFile(const ZCOPYRIGHT_FILE* record) = 0;
};
