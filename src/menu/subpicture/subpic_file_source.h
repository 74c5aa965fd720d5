#pragma once

#include "menu/subpicture/subpic_source.h"
#include "streams/container/media_stream.h"

namespace orvalt {

/// Takes the units of one sub-picture stream out of a VOB as they are, and moves them in time.
class CSubpicFileSource final : public CSubpicSource {
 public:
  using CSubpicSource::CSubpicSource;

  /// The source's first VOBU is to begin at `startPts`.
  [[nodiscard]] HRESULT Open(const char* paths, IByteStream* stream, int selector, int count,
                             uint32_t startPts);

 private:
  [[nodiscard]] HRESULT MakeUnit(std::span<const uint8_t>* unit) override;

  CMediaStream m_media;
  std::vector<uint8_t> m_unit;
  uint32_t m_ptsOffset = 0;
  uint32_t m_sourcePts = ZPTS_NONE;  // of the latest unit, on the source's clock
};

}  // namespace orvalt
