#pragma once

#include <array>

#include "streams/container/byte_source.h"

namespace orvalt {

inline constexpr size_t kRiffCdxaHeaderBytes = 44;
/// Whether `head`, the first 16 bytes of a file or more, is that of a RIFF file of CD-XA sectors.
bool IsRiffCdxa(std::span<const uint8_t> head);

/// The packs in a RIFF file of raw CD-XA sectors, as Windows presents the tracks of a Video CD.
/// Any other file is delivered as it is.
class CCdxaSource final : public StreamSource {
 public:
  /// Both give ORV_E_READ for an empty source.
  [[nodiscard]] HRESULT Open(IByteStream& stream);
  [[nodiscard]] HRESULT OpenByName(const char* path);

  HRESULT Read(std::span<uint8_t> buffer, size_t* read) override;
  HRESULT Rewind() override;
  bool IsCdxa() const override { return m_sectorMode; }

 private:
  static constexpr size_t kRawSectorBytes = 2352;

  /// Leaves no payload at the end of the data.
  [[nodiscard]] HRESULT FillSector();

  bool m_sectorMode = false;
  std::array<uint8_t, kRawSectorBytes> m_sector = {};
  std::span<const uint8_t> m_payload;  // what is left of m_sector
};

}  // namespace orvalt
