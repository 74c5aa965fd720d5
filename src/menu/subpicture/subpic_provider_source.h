#pragma once

#include "menu/highlight/dvd_hli_schedule.h"
#include "menu/subpicture/subpic_source.h"
#include "menu/subpicture/subpic_unit.h"
#include "orvalt/com_ptr.h"

namespace orvalt {

/// Codes each bitmap of an ISubPicStream into a unit, and supplies the buttons of a DVD-Video VOB.
class CSubpicProviderSource final : public CSubpicSource {
 public:
  /// Without HD DVD packs the units are those of DVD-Video, whatever `format` asks for.
  CSubpicProviderSource(bool hdPacks, uint8_t streamNumber, const SubpicFormat& format);

  /// The provider's frame 0 is shown at `startPts`. `buttonSets` must outlive the source.
  [[nodiscard]] HRESULT Init(ISubPicStream& provider, uint32_t startPts,
                             std::span<const HliData> buttonSets);

  bool GetHli(uint32_t vobuStart, uint32_t vobuEnd, DvdHli* hli) override;

 private:
  [[nodiscard]] HRESULT MakeUnit(std::span<const uint8_t>* unit) override;
  size_t MaxPixels() const;
  bool IsAcceptable(uint32_t kind, uint32_t width, uint32_t height) const;
  void SetTimes(const SubPicInfo& info);
  [[nodiscard]] HRESULT CopyReadyUnit(const SubPicInfo& info);
  [[nodiscard]] HRESULT EncodeWithHostTable(std::span<const uint8_t> pixels, PixelSize size);
  [[nodiscard]] HRESULT EncodePixelMap(std::span<const uint8_t> pixels, PixelSize size,
                                       const SubPicInfo& info);

  SubpicFormat m_format;
  ComPtr<ISubPicStream> m_provider;
  uint32_t m_basePts = 0;
  CSubpicUnit m_unit;
  std::vector<uint8_t> m_readyUnit;
  DvdHliSchedule m_buttons;
};

}  // namespace orvalt
