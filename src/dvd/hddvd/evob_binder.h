#pragma once

#include "dvd/binder/binder_base.h"
#include "dvd/hddvd/evob_record.h"
#include "mux/start_timing.h"

namespace orvalt {

/// Multiplexes the EVOBs of one folder of advanced content, each into a file of its own. Beyond
/// the streams of a VOB, an EVOB may carry secondary video and audio and an advanced stream.
class CEvobBinder final : public CBinderBase {
 public:
  CEvobBinder(const Progress& progress, EvobFolder folder)
      : CBinderBase(progress, /*hd=*/true), m_advancedObject(folder == EvobFolder::kObjects) {}

  /// An EVOB with main video, in the file `fileName`. One that continues it later names it by
  /// `vobId`.
  [[nodiscard]] HRESULT MuxEvob(const CEvobData& evob, uint32_t vobId, CVobFile& file,
                                ProgressShare share, std::string fileName);
  /// The angles of a block, which neither continue other EVOBs nor are continued.
  [[nodiscard]] HRESULT MuxInterleavedEvobs(std::span<const EvobRecord> angles, CVobFile& file,
                                            ProgressShare share);
  /// An object without main video: its secondary video, if any, takes that place.
  [[nodiscard]] HRESULT MuxSecondaryVideoEvob(const CEvobData& evob, CVobFile& file,
                                              ProgressShare share);

 private:
  /// `vob` is a CEvobData.
  [[nodiscard]] HRESULT NewMuxerAsset(const VobDesc& vob, Asset* asset) override;
  /// An EVOB is named by its file.
  std::string VobName(uint32_t /*vobId*/) const override { return m_fileName; }

  MuxSettings SettingsOf(const CEvobData& evob, const VobDesc& video, const StartPlan& plan) const;
  [[nodiscard]] HRESULT OpenAudio(CSuperMux& mux, const CEvobData& evob,
                                  const StartPlan& plan) const;

  bool m_advancedObject;
  std::string m_fileName;  // of the EVOB being multiplexed
};

}  // namespace orvalt
