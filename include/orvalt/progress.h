#pragma once

#include "orvalt/base.h"

/// The stages that a long job announces.
enum ZPROGRESS_STAGE : uint32_t {
  ZSTAGE_MUX = 5901,           // multiplexing VOBs or EVOBs
  ZSTAGE_FINALISE_VOB = 5902,  // completing the navigation packs
  ZSTAGE_ENCODE_MENUS = 5903,  // encoding the menus
  ZSTAGE_DVD_IMAGE = 5907,     // writing a DVD or HD DVD image
  ZSTAGE_VCD_IMAGE = 5908,     // writing the tracks of a Video CD
  ZSTAGE_SVCD_IMAGE = 5910,    // writing the tracks of a Super Video CD
  ZSTAGE_CDROM_FILES = 5912,   // copying files into a CD image
  ZSTAGE_ARCHIVE = 5919,       // writing an advanced-content archive
};

inline constexpr IID IID_IZprogressSink = orvalt::ParseGuid("bd5004c0-6864-4070-99a1-9421656e1b34");

/// Implemented by the host to follow and cancel a long job. It is called on the thread of the job.
/// Every method that takes a sink also takes null.
struct IZprogressSink : IUnknown {
  static constexpr IID kIids[] = {IID_IZprogressSink};

  /// A ZPROGRESS_STAGE begins.
  virtual HRESULT ORVALT_CALL OnStage(uint32_t stage) = 0;
  /// The stage is `percent` done. Setting `*cancel` ends the job with E_ABORT; `cancel` is null
  /// when the job can no longer be cancelled.
  virtual HRESULT ORVALT_CALL OnProgress(uint32_t percent, BOOL* cancel) = 0;
};
