#pragma once

#include "engine/io/bit_writer.h"
#include "menu/still/forward_dct.h"
#include "menu/still/still_preset.h"

namespace orvalt {

/// Quantises intra blocks with the default matrix and the preset's step, and writes their
/// variable-length codes (ISO/IEC 13818-2, 7.2 and 7.4).
class BlockCoder {
 public:
  enum class Component { kLuma, kChroma };

  explicit BlockCoder(const StillPreset& preset);

  /// `dcPredictor` is the DC level of the component's previous block in the slice, or 0.
  void Write(const Block& block, Component component, int& dcPredictor, BitWriter& out) const;

 private:
  /// Bit n says that the nth coefficient of the scan has a level other than 0.
  uint64_t FindAcLevels(const Block& block) const;
  void WriteAc(uint32_t run, uint32_t level, bool negative, BitWriter& out) const;

  /// Both divisions of a coefficient, by its weight and by the step, as one multiplication.
  struct Quantiser {
    uint32_t bias;
    uint32_t reciprocal;  // times 2^32
  };

  bool m_mpeg2;
  int m_dcShift;
  std::array<Quantiser, kBlockValues> m_quantisers;
  Block m_deadZone;  // the largest magnitude whose level is 0
};

}  // namespace orvalt
