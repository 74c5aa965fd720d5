#pragma once

#include "dvd/project/vob_desc.h"

namespace orvalt {

/// A VOB of the VOB model, or one angle. Set `mode`, then fill it once from a host's record.
struct CVobData : VobDesc {
  static constexpr size_t kMaxEvobColours = 16;

  /// `skipVideo` is for the part of an advanced-content EVOB that has only audio.
  [[nodiscard]] HRESULT SetVob(const ZDVDEX_VOB& record, bool skipVideo = false);
  [[nodiscard]] HRESULT SetPhotoSetVob(const ZDVDEX_PHOTOSET_VOB& record);
  [[nodiscard]] HRESULT SetStillVob(const ZDVDEX_STILL_VOB& record);

  [[nodiscard]] HRESULT SetCells(size_t nNumCells, const ZDVDEX_CELL* pCells);
  [[nodiscard]] HRESULT SetSubPicStreams(size_t nNumSubPicStreams,
                                         const ZDVDEX_SUBPIC_STREAM* pSubPicStreams,
                                         SourceAnalyser& analyser);
  [[nodiscard]] HRESULT SetHLIs(int32_t nNumHlis, const ZDVDEX_HLI* pHlis) {
    return CopyHlis(nNumHlis, pHlis, IsHdDvd(), &hlis);
  }

  bool seamless = false;  // see ZDVDEX_SEAMLESS_VOB

  // HD DVD: for the EVOB attribute record.
  bool evobAttrPresent = false;
  std::vector<YCbCr> sdColours;
  std::vector<YCbCr> hdColours;
  std::vector<ZDVDEX_DOWNMIX> downmixes;
};

}  // namespace orvalt
