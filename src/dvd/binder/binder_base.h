#pragma once

#include <memory>
#include <optional>

#include "dvd/binder/muxer_asset.h"
#include "dvd/binder/progress_shares.h"
#include "engine/io/format.h"

namespace orvalt {

/// Where and how a binder lays down its VOBs.
struct BindTarget {
  CVobFile& file;
  SplitMode splitMode = SplitMode::kNone;
  /// For a dual-layer DVD: the sector of the disc at which the file is expected to begin.
  std::optional<uint32_t> dualLayerSector = {};
  /// The angle id of a VOB outside an angle block.
  uint32_t singleAngleId = 0;
};

/// What all binders share: multiplexes one VOB or one block of angles into a VOB file and lays out
/// its cells, and keeps the multiplexers that a later VOB of the same binder will continue.
class CBinderBase {
 public:
  CBinderBase(Progress progress, bool hd) : m_progress(std::move(progress)), m_hd(hd) {}
  CBinderBase(const CBinderBase&) = delete;
  CBinderBase& operator=(const CBinderBase&) = delete;
  virtual ~CBinderBase() = default;

  /// Each of the three adds its VOB records to the file, still without cells. The descriptions must
  /// outlive the binder. `pictureFrames` gets the duration of the pictures, if they all agree.
  [[nodiscard]] HRESULT MuxStillVob(CStillPictureSequence& pictures, const VobDesc& vob,
                                    const BindTarget& target, ProgressShare share,
                                    std::optional<uint32_t>* pictureFrames);
  [[nodiscard]] HRESULT MuxVideoVob(const VobDesc& vob, uint32_t vobId, const BindTarget& target,
                                    ProgressShare share);
  [[nodiscard]] HRESULT MuxVideoInterleaving(std::span<const VobDesc* const> angles,
                                             uint32_t firstVobId, const BindTarget& target,
                                             ProgressShare share);

  /// Both give the record `vobIndex` of the file its cells.
  [[nodiscard]] static HRESULT BindVtsVideo(const VobDesc& vob, size_t vobIndex,
                                            const BindTarget& target);
  [[nodiscard]] static HRESULT BindVtsStill(const VobDesc& vob, size_t vobIndex,
                                            const BindTarget& target,
                                            std::optional<uint32_t> pictureFrames);

 protected:
  using Asset = std::unique_ptr<CMuxerAsset>;

  /// The multiplexer of a video VOB that continues no other, with all its sources but the video.
  [[nodiscard]] virtual HRESULT NewMuxerAsset(const VobDesc& vob, Asset* asset);
  /// As the log names the VOB to a host.
  virtual std::string VobName(uint32_t vobId) const { return Format("VOB %u", vobId); }

  Progress m_progress;
  bool m_hd;

 private:
  /// A new asset, or the one that the VOB's parent left.
  [[nodiscard]] HRESULT TakeMuxerAsset(const VobDesc& vob, uint32_t vobId, Asset* asset);
  [[nodiscard]] HRESULT RestoreMuxerAsset(uint32_t savedVobId, Asset* asset);
  [[nodiscard]] HRESULT SaveMuxerAsset(Asset asset);

  std::array<Asset, kMaxAngles> m_pSavedMuxerAsset;
};

}  // namespace orvalt
