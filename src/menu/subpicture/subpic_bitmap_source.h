#pragma once

#include "menu/subpicture/subpic_source.h"
#include "menu/subpicture/subpic_unit.h"

namespace orvalt {

struct BmpHeader;

/// The one DVD-Video unit of a menu. It is forced, covers the screen and is transparent but where
/// a button is highlighted. From its first pack on, every VOBU gets the menu's buttons.
class CSubpicBitmapSource final : public CSubpicSource {
 public:
  CSubpicBitmapSource(uint8_t streamNumber, bool pal);

  /// Reads `stream` or, when that is null, the file: a 24-bit BMP of the screen's size, or a VOB
  /// whose first unit has the pixels.
  [[nodiscard]] HRESULT Encode(const char* path, IByteStream* stream, uint32_t startPts,
                               const DvdHli& hli);

  [[nodiscard]] HRESULT WritePack(PackSpan pack) override;
  bool GetHli(uint32_t vobuStart, uint32_t vobuEnd, DvdHli* hli) override;

 private:
  [[nodiscard]] HRESULT MakeUnit(std::span<const uint8_t>* /*unit*/) override { return S_FALSE; }
  [[nodiscard]] HRESULT EncodeBitmap(IByteStream& stream, const BmpHeader& header);
  [[nodiscard]] HRESULT LoadUnitFile(IByteStream& stream);

  SubpicFormat m_format;
  CSubpicUnit m_unit;
  DvdHli m_hli = {};
  bool m_hliValid = false;
};

}  // namespace orvalt
