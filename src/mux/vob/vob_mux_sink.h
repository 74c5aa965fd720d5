#pragma once

#include "mux/vob/mux_sink.h"
#include "mux/vob/vob_file.h"

namespace orvalt {

/// Where a cell is to begin, and the VOBU at which it did.
struct CellSplitPoint {
  uint32_t threshold = 0;  // in frames or still pictures, as the SplitUnit says
  uint32_t vobuIndex = kNoVobu;
};

enum class SplitUnit { kNone, kFrames, kStills };

/// A cell begins after the first VOBU that ends no more than this before the cell's start.
inline constexpr uint32_t kSplitToleranceFrames = 4;

/// Writes the VOBUs of one VOB, or of one block of angles, into a CVobFile, and has each cell begin
/// on an ECC block. The binder sets the public members and reads them back afterwards.
class CVobMuxSink final : public IMuxSink, public IMuxPaddingSink {
 public:
  explicit CVobMuxSink(CVobFile& file) : m_pVobFile(&file) {}

  [[nodiscard]] HRESULT Begin() override;
  CHeapBlock& GetBuffer() override { return m_vobuBuffer; }
  [[nodiscard]] HRESULT WriteVobu(const MuxedVobu& vobu) override;
  [[nodiscard]] HRESULT End() override;

  std::span<uint8_t> GetPadding(bool stillEnded) override;
  [[nodiscard]] HRESULT WritePadding() override;

  SplitUnit m_nSplitMode = SplitUnit::kNone;
  std::vector<CellSplitPoint> m_splitPoints;
  uint32_t m_nAngleIndex = 0;   // of the angle being written, below kMaxAngles
  uint32_t m_nAngleIdBase = 0;  // the id of angle 0
  bool m_bHd = false;
  bool m_bDiscard = false;                               // nothing is written or counted
  std::array<uint32_t, kMaxAngles> m_nAngleFrames = {};  // written so far

 private:
  std::span<uint8_t> BufferedPacks(uint32_t count);
  void BeginCellIfDue(uint32_t reached);
  void OwePadding();

  CVobFile* m_pVobFile;
  CHeapBlock m_vobuBuffer;
  size_t m_nNextSplit = 0;
  uint32_t m_nPendingPadding = 0;  // packs
  uint32_t m_nStillsPadded = 0;
  /// How far back a sync mark may reach: that of a discarded VOBU would land in the previous VOB.
  uint32_t m_nReachableVobus = UINT16_MAX;
};

}  // namespace orvalt
