#pragma once

#include <array>
#include <vector>

#include "dvd/project/vob_data.h"

namespace orvalt {

/// Describes the streams of an EVOB to advanced content, in the VTI or in the EVOB's time map.
using EvobAttributeRecord = std::array<uint8_t, 1024>;

/// The fields of an EvobAttributeRecord.
struct EvobAttributes {
  using StreamAttribute = std::array<uint8_t, 4>;

  struct Subpicture {
    uint8_t coding = 0;  // three bits
    ZDVD_DECODE_STREAMS streams = {ZDVD_NO_STREAM, ZDVD_NO_STREAM, ZDVD_NO_STREAM, ZDVD_NO_STREAM};
  };

  /// Of an EVOB of standard content, once the project check has derived its sub-picture streams.
  static EvobAttributes OfStandardContent(const CVobData& vob);

  /// The lists must be no longer than an EVOB can have streams and colours.
  EvobAttributeRecord Encode() const;

  uint16_t contents = 0;  // EVOB_TY: which kinds of stream there are
  StreamAttribute mainVideo = {};
  StreamAttribute subVideo = {};
  uint8_t lumaKeyStart = 0;
  uint8_t lumaKeyEnd = 0;
  std::vector<StreamAttribute> mainAudio;
  std::vector<ZDVDEX_DOWNMIX> downmixes;
  std::vector<StreamAttribute> subAudio;
  std::vector<Subpicture> subpictures;
  std::vector<YCbCr> sdPalette;
  std::vector<YCbCr> hdPalette;
};

}  // namespace orvalt
